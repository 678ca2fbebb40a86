// The sound commands as the page posts them to the audio worklet's mixer: a mixer fed through
// the wire plays exactly what a mixer fed directly plays, and records that are not
// understood are refused rather than applied as something else.
#ifdef NAY_HAVE_WEB_CORE

#include "platform/web/core/command_wire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <variant>
#include <vector>

#include "assets/pad_voices.h"
#include "audio/mixer.h"
#include "audio/sample_bank.h"

namespace {

using eng::AudioCommand;
using Kind = AudioCommand::Kind;
using web::wire::Record;

// Makes a sawtooth whose values stay within -10000..9999, so the narrowing to 16 bits loses
// nothing. `i` runs over interleaved values, not frames. With step 37, value 540 is 19980 - 10000
// = 9980, and value 541 wraps from 20017 to 17 and gives -9983.
audio::Sample tone(int channels, int frames, int step) {
  audio::Sample s;
  s.channels = channels;
  s.frames = frames;
  for (int i = 0; i < channels * frames; ++i) {
    s.data.push_back(static_cast<std::int16_t>((i * step) % 20000 - 10000));
  }
  return s;
}

// The steps below pass these by position, so the order matters: `command(Kind::Play, 2, 1, 0, 10,
// true, 4294967295u)` is sound 2 at gain 1, ms 0, priority 10, looped, with that epoch and variant
// 0.
AudioCommand command(Kind kind, eng::SoundId sound, float gain = 1, int ms = 0,
                     std::uint8_t priority = 0, bool loop = false, std::uint32_t epoch = 0,
                     std::uint32_t variant = 0) {
  AudioCommand c;
  c.variant = variant;
  c.kind = kind;
  c.sound = sound;
  c.gain = gain;
  c.ms = ms;
  c.priority = priority;
  c.loop = loop;
  c.epoch = epoch;
  return c;
}

// Frames that pass without output; they reach the mixer through `advance`, or as a record of their
// own.
struct Advance {
  int frames;
};
// Frames mixed into `Heard::samples`, two floats for each.
struct Render {
  int frames;
};
using Step = std::variant<AudioCommand, Advance, Render>;

// Everything the mixer put out: the samples rendered and the notices, in order.
struct Heard {
  std::vector<float> samples;
  std::vector<std::uint32_t> notices;
};

// Empties the mixer's notices, two words each: the sound, then its epoch. The cast turns sound -1
// into 4294967295, which compares the same in both runs.
void drain(audio::Mixer& m, Heard& h) {
  eng::EndNotice n;
  while (m.receive(n)) {
    h.notices.push_back(static_cast<std::uint32_t>(n.sound));
    h.notices.push_back(n.epoch);
  }
}

// Runs the steps on a new mixer, so two runs over one bank start alike. Only commands and advances
// differ by route: rendering is called directly either way, as the wire has no record for it.
Heard play(const audio::SampleBank& bank, const std::vector<Step>& steps, bool throughWire) {
  audio::Mixer m(bank);
  Heard h;
  for (const Step& s : steps) {
    if (const auto* r = std::get_if<Render>(&s)) {
      std::vector<float> out(static_cast<std::size_t>(r->frames) * 2);
      m.render(out.data(), r->frames);
      h.samples.insert(h.samples.end(), out.begin(), out.end());
    } else if (!throughWire) {
      if (const auto* c = std::get_if<AudioCommand>(&s)) m.send(*c);
      if (const auto* a = std::get_if<Advance>(&s)) m.advance(a->frames);
    } else {
      std::uint32_t words[web::wire::kRecordWords];
      if (const auto* c = std::get_if<AudioCommand>(&s)) web::wire::packCommand(*c, words);
      if (const auto* a = std::get_if<Advance>(&s)) web::wire::packAdvance(a->frames, words);
      const Record rec = web::wire::unpack(words);
      // A refused record would reach neither branch below and drop its step, so the refusal itself
      // is reported here.
      EXPECT_NE(rec.type, Record::Type::Bad);
      if (rec.type == Record::Type::Command) m.send(rec.command);
      if (rec.type == Record::Type::Advance) m.advance(rec.frames);
    }
    // Drained after every step, so the notices are gathered as the script goes on instead of
    // piling up in the mixer.
    drain(m, h);
  }
  return h;
}

TEST(WebCommandWire, AMixerFedThroughTheWirePlaysWhatOneFedDirectlyPlays) {
  // The steps name sounds by the order of adding: 0, 1 and 2 are the samples and 3 the voice, so 7
  // and -1 name nothing in this bank.
  audio::SampleBank bank;
  bank.add(tone(1, 700, 37));
  bank.add(tone(2, 300, 91));
  bank.add(tone(1, 400, 13));             // looped past its end
  bank.addVoice(assets::voiceRecipe(3));  // a pad's voice: its variant picks what it plays
  const std::vector<Step> steps = {
      command(Kind::Play, 0, 1, 0, 1, false, 3),
      command(Kind::Play, 2, 1, 0, 10, true, 4294967295u),  // the largest epoch
      command(Kind::Play, 3, 1, 0, 1, false, 11, 4294967295u),
      command(Kind::Play, 3, 1, 0, 1, false, 12, 70001),
      Render{256},
      command(Kind::RampGain, 2, 0.25f, 7),
      command(Kind::SetGain, 0, 1.5f),
      Render{256},
      Advance{800},  // the device was not running: the one-shot ends unheard
      command(Kind::Play, 1, 1, 0, 0, false, 9),
      command(Kind::RampGain, 1, 0, 3),
      Render{300},
      command(Kind::SetGain, 2, std::numeric_limits<float>::quiet_NaN()),  // made 0 by the mixer
      Render{128},
      command(Kind::SetGain, 2, 2),
      command(Kind::Play, 7, 1, 0, 1, false, 5),  // unknown: ends at once
      command(Kind::Play, -1, 1, 0, 1, false, 6),
      Render{128},
      command(Kind::Stop, 2),
      command(Kind::Play, 0, 1, 0, 0, true, 8),
      Render{512},
      command(Kind::StopAll, eng::kNoSound),
      Render{64},
  };
  const Heard direct = play(bank, steps, false);
  const Heard wired = play(bank, steps, true);
  ASSERT_EQ(direct.samples.size(), wired.samples.size());
  // Compared without tolerance, and stopped at the first difference so that one early slip doesn't
  // print thousands of failures: the renders add up to 1644 frames, 3288 samples.
  for (std::size_t i = 0; i < direct.samples.size(); ++i) {
    ASSERT_EQ(direct.samples[i], wired.samples[i]) << "sample " << i;
  }
  EXPECT_EQ(direct.notices, wired.notices);
  // This counts words, not notices: 8 words are four notices, two of them for the unknown sounds.
  EXPECT_GE(direct.notices.size(), 8u);  // the ended one-shots and the two unknown sounds
  // Two silent runs would also be equal, so at least one sample must be clearly above zero.
  bool sounded = false;
  for (const float v : direct.samples) sounded = sounded || std::fabs(v) > 0.01f;
  EXPECT_TRUE(sounded);
}

TEST(WebCommandWire, RecordsNotUnderstoodAreRefused) {
  std::uint32_t words[web::wire::kRecordWords];
  // The variant has its top bit set, which shows that all 32 bits survive the trip.
  web::wire::packCommand(command(Kind::Play, 3, 0.75f, 250, 10, true, 2, 0xfedcba98u), words);
  EXPECT_EQ(web::wire::unpack(words).command.variant, 0xfedcba98u);
  // Overwrites the first record; `words` then stays a good command, which the cases below start
  // from.
  web::wire::packCommand(command(Kind::RampGain, 3, 0.75f, 250, 10, true, 2), words);
  const Record good = web::wire::unpack(words);
  ASSERT_EQ(good.type, Record::Type::Command);
  EXPECT_EQ(good.command.kind, Kind::RampGain);
  EXPECT_EQ(good.command.sound, 3);
  EXPECT_EQ(good.command.gain, 0.75f);
  EXPECT_EQ(good.command.ms, 250);
  EXPECT_EQ(good.command.priority, 10);
  EXPECT_TRUE(good.command.loop);
  EXPECT_EQ(good.command.epoch, 2u);

  struct Case {
    const char* what;
    std::uint32_t first;
  };
  const Case cases[] = {
      {"a kind past the last", 5},
      {"flags past the loop bit", static_cast<std::uint32_t>(Kind::Play) | 1u << 17},
      {"a marker word that is not the advance's", 0xac000000u},
  };
  for (const Case& c : cases) {
    std::uint32_t bad[web::wire::kRecordWords];
    // Only the first word of a good record is changed, so a refusal can come from nothing else.
    std::copy(words, words + web::wire::kRecordWords, bad);
    bad[0] = c.first;
    EXPECT_EQ(web::wire::unpack(bad).type, Record::Type::Bad) << c.what;
  }

  // A negative count is still a valid record, but comes out as 0 frames.
  web::wire::packAdvance(-5, words);  // no time goes backwards
  const Record back = web::wire::unpack(words);
  EXPECT_EQ(back.type, Record::Type::Advance);
  EXPECT_EQ(back.frames, 0);
  // Word 1 holds the frame count, and word 0 still marks an advance. 0x80000000 is 2147483648, one
  // more than the largest 32-bit int, so it is refused, not clamped like the negative count.
  words[1] = 0x80000000u;  // more frames than an int holds
  EXPECT_EQ(web::wire::unpack(words).type, Record::Type::Bad);
}

}  // namespace

#endif  // NAY_HAVE_WEB_CORE
