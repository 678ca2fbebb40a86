/*
 * Builds applause by summing many independent streams of synthetic claps into one mono buffer.
 * Each clapper gets a random character once, then claps at a slightly uneven rate until its stop
 * time. One random generator is passed through the whole run, so the seed fixes the result, and
 * adding, removing or reordering a draw changes every clap after it.
 */
#include "crowd.h"

#include <algorithm>
#include <cmath>

#include "dsp.h"

namespace assetgen {
namespace {

struct Clapper {
  double start, stop, rate, gain, centre, q, decay;
};

Clapper makeClapper(const Applause& a, dsp::Random* r) {
  Clapper c{};
  // The square root crowds the values towards 1: with joinSeconds = 1, half the clappers start
  // after about 0.71 s.
  c.start = a.joinSeconds * std::sqrt(r->uniform());  // most join late in the swell
  c.stop = r->uniform(a.leaveFrom, a.leaveTo);
  c.rate = r->uniform(3.2, 5.2);
  c.gain = r->uniform(0.25, 1.0);
  c.centre = r->uniform(700.0, 2600.0);
  c.q = r->uniform(0.9, 2.4);
  c.decay = r->uniform(0.004, 0.011);
  return c;
}

// One clap: a noise burst with a sharp onset and an exponential tail, coloured by the hands.
Samples clap(const Clapper& c, double level, dsp::Random* r) {
  // After seven decay times the tail is down to about a thousandth, so cutting it there makes no
  // click.
  Samples s(static_cast<std::size_t>(dsp::samplesFor(c.decay * 7.0)));
  dsp::Biquad hands = dsp::Biquad::bandPass(c.centre * r->uniform(0.9, 1.1), c.q);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / dsp::kRate;
    const double onset = std::min(1.0, t / 0.0006);
    s[i] = static_cast<float>(level * onset * std::exp(-t / c.decay) * hands.process(r->bipolar()));
  }
  return s;
}

void addClapper(const Clapper& c, Samples* out, dsp::Random* r) {
  for (double t = c.start; t < c.stop; t += (1.0 / c.rate) * r->uniform(0.86, 1.14)) {
    const double tiring = std::clamp((c.stop - t) / 0.9, 0.0, 1.0);
    // Starts at 0.3 and reaches full strength 0.28 s after the first clap.
    const double joining = std::clamp((t - c.start) / 0.4 + 0.3, 0.0, 1.0);
    const double level = c.gain * joining * (0.35 + 0.65 * tiring) * r->uniform(0.7, 1.0);
    dsp::mixInto(out, clap(c, level, r), dsp::samplesFor(t));
  }
}

}  // namespace

Samples renderApplause(const Applause& a) {
  Samples out(static_cast<std::size_t>(dsp::samplesFor(a.seconds)), 0.0f);
  dsp::Random r(a.seed);
  for (int i = 0; i < a.clappers; ++i) addClapper(makeClapper(a, &r), &out, &r);
  // mixInto grows the buffer for a clap that runs past the end; cutting it back first puts the
  // fade on the true last samples.
  out.resize(static_cast<std::size_t>(dsp::samplesFor(a.seconds)));
  dsp::fadeEdges(&out, 0.01, 0.4);
  return out;
}

}  // namespace assetgen
