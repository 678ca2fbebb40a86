/*
 * Turns lines of text into sample buffers with espeak-ng. The first request makes theBank() run
 * one engine session over every line of spokenLines(), trimming, resampling and fading each result
 * before storing it. After that speak() only looks a line up by equality, so an utterance that
 * differs in any compared field from those listed throws instead of being synthesised.
 */
#include "speech.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "dsp.h"
#include "resample.h"

namespace assetgen {
namespace {

constexpr double kSilence = 0.003;  // below this (of full scale) counts as silence
constexpr double kMargin = 0.004;   // seconds kept around the trimmed speech

// Where collect() delivers samples; synthesise() points it at a local buffer only while the engine
// speaks.
std::vector<std::int16_t>* collecting = nullptr;

// The engine hands over audio in chunks, and a null `wav` marks the end. Returning 0 tells it to
// carry on.
int collect(short* wav, int count, espeak_EVENT*) {
  if (wav != nullptr && count > 0 && collecting != nullptr)
    collecting->insert(collecting->end(), wav, wav + count);
  return 0;
}

void setParameter(espeak_PARAMETER p, int value) {
  if (espeak_SetParameter(p, value, 0) != EE_OK)
    throw std::runtime_error("espeak-ng: bad parameter");
}

Samples trimmed(const std::vector<std::int16_t>& pcm, double rate) {
  std::size_t first = pcm.size(), last = 0;
  for (std::size_t i = 0; i < pcm.size(); ++i) {
    if (std::abs(pcm[i]) > kSilence * 32768.0) {
      first = std::min(first, i);
      last = i;
    }
  }
  if (first > last) return {};
  const auto margin = static_cast<std::size_t>(kMargin * rate);
  // Unsigned subtraction would wrap, so speech starting inside the margin begins at 0: at 22050 Hz
  // the margin is 88 samples, and a first loud sample at 50 gives 0.
  first = first > margin ? first - margin : 0;
  last = std::min(pcm.size() - 1, last + margin);
  Samples s;
  for (std::size_t i = first; i <= last; ++i) s.push_back(static_cast<float>(pcm[i] / 32768.0));
  return s;
}

Samples synthesise(const Utterance& line, double rate) {
  if (espeak_SetVoiceByName(line.voice.c_str()) != EE_OK) {
    throw std::runtime_error("espeak-ng has no voice " + line.voice);
  }
  setParameter(espeakRATE, std::clamp(line.rate, espeakRATE_MINIMUM, espeakRATE_MAXIMUM));
  setParameter(espeakPITCH, std::clamp(line.pitch, 0, 100));
  setParameter(espeakRANGE, std::clamp(line.range, 0, 100));
  setParameter(espeakVOLUME, 100);
  setParameter(espeakWORDGAP, 0);
  std::vector<std::int16_t> pcm;
  collecting = &pcm;
  // The size counts the terminating zero.
  const espeak_ERROR said = espeak_Synth(line.text.c_str(), line.text.size() + 1, 0, POS_CHARACTER,
                                         0, espeakCHARS_UTF8, nullptr, nullptr);
  espeak_Synchronize();
  collecting = nullptr;
  if (said != EE_OK) throw std::runtime_error("espeak-ng could not say \"" + line.text + "\"");
  Samples s = resample(trimmed(pcm, rate), rate, kSampleRate);
  if (s.empty()) throw std::runtime_error("espeak-ng said nothing for \"" + line.text + "\"");
  dsp::fadeEdges(&s, kMargin, kMargin);
  return s;
}

struct Bank {
  std::vector<Utterance> lines;
  std::vector<Samples> sounds;
  std::string error;  // why the bank could not be made; every later call reports it
};

Bank speakAll() {
  std::srand(1);
  // Returns the sample rate; with DONT_EXIT a startup failure comes back as a value that
  // makeBank() can turn into a stored error.
  const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, NAY_ESPEAK_DATA_PARENT,
                                     espeakINITIALIZE_DONT_EXIT);
  if (rate <= 0) {
    throw std::runtime_error(std::string("espeak-ng cannot start with its data in ") +
                             NAY_ESPEAK_DATA_PARENT);
  }
  espeak_SetSynthCallback(collect);
  Bank bank{spokenLines(), {}, {}};
  // Sounds keep the order of the lines, since speak() pairs them by index. One failing line fails
  // the whole bank.
  for (const Utterance& line : bank.lines) bank.sounds.push_back(synthesise(line, rate));
  espeak_Terminate();
  return bank;
}

// espeak-ng cannot be started a second time in one process, so a failure is kept, not retried.
Bank makeBank() {
  try {
    return speakAll();
  } catch (const std::exception& e) {
    return {{}, {}, e.what()};
  }
}

// The static is initialised once even with concurrent callers, so `collecting` has one user.
const Bank& theBank() {
  static const Bank bank = makeBank();
  return bank;
}

}  // namespace

// Does the slow work ahead of time. A stored error surfaces only when speak() is called.
void speakEverything() {
  theBank();
}

Samples speak(const Utterance& line) {
  const Bank& bank = theBank();
  if (!bank.error.empty()) throw std::runtime_error(bank.error);
  const auto it = std::find(bank.lines.begin(), bank.lines.end(), line);
  if (it == bank.lines.end())
    throw std::runtime_error("\"" + line.text + "\" is not a spoken line");
  return bank.sounds[static_cast<std::size_t>(it - bank.lines.begin())];
}

}  // namespace assetgen
