// The browser's audio thread mixes what the native mixer mixes, bit for bit: the built site's
// mixer module (nay_mixer.wasm, emscripten's build of the same sources) is driven under node
// as the worklet drives it (mixer_probe.mjs) through a script of the pads' synthesised voices
// (onsets, held notes, a cut, a fade, a looped sample), and every sample it makes is held
// against the native mixer's for the same commands. Run by ctest's web_mixer_matches_native
// once the browser test has built the site (NAY_WORKLET_MIXER names its module); skipped
// otherwise, and where there is no node.
#ifdef NAY_HAVE_WEB_CORE

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/pad_voices.h"
#include "audio/mixer.h"
#include "audio/sample_bank.h"
#include "platform/web/core/command_wire.h"

namespace {

namespace fs = std::filesystem;
using eng::AudioCommand;
using Kind = AudioCommand::Kind;

constexpr int kPads = assets::kPadVoices;

audio::Sample pcm(int channels, int frames, int step) {
  audio::Sample s;
  s.channels = channels;
  s.frames = frames;
  for (int i = 0; i < channels * frames; ++i)
    s.data.push_back(static_cast<std::int16_t>((i * step) % 24000 - 12000));
  return s;
}

AudioCommand cmd(Kind kind, eng::SoundId sound, float gain = 1, int ms = 0, bool loop = false,
                 std::uint32_t variant = 0) {
  AudioCommand c;
  c.kind = kind;
  c.sound = sound;
  c.gain = gain;
  c.ms = ms;
  c.priority = 1;
  c.loop = loop;
  c.variant = variant;
  return c;
}

// One step of the worklet's life: records it is posted, or frames it renders.
struct Step {
  std::vector<std::uint32_t> records;  // kRecordWords each
  int render = 0;
};

Step post(const std::vector<AudioCommand>& commands, int advance = 0) {
  Step s;
  for (const AudioCommand& c : commands) {
    s.records.resize(s.records.size() + web::wire::kRecordWords);
    web::wire::packCommand(c, s.records.data() + s.records.size() - web::wire::kRecordWords);
  }
  if (advance > 0) {
    s.records.resize(s.records.size() + web::wire::kRecordWords);
    web::wire::packAdvance(advance, s.records.data() + s.records.size() - web::wire::kRecordWords);
  }
  return s;
}

// Four pads' onsets and a looped sample; a fade, a cut and a new note; quanta of odd sizes; a
// stall; a stop of everything; then every pad at once.
std::vector<Step> script() {
  const auto loopSound = static_cast<eng::SoundId>(kPads);
  const auto shot = static_cast<eng::SoundId>(kPads + 1);
  std::vector<Step> steps;
  const auto render = [&](int quanta, int frames) {
    for (int q = 0; q < quanta; ++q) steps.push_back({{}, frames});
  };
  steps.push_back(
      post({cmd(Kind::Play, 0), cmd(Kind::Play, 5, 1, 0, false, 77),
            cmd(Kind::Play, 12, 1, 0, false, 123456), cmd(Kind::Play, 23, 1, 0, false, 4294967295u),
            cmd(Kind::Play, loopSound, 1, 0, true)}));
  render(60, 128);
  steps.push_back(post({cmd(Kind::RampGain, 5, 0, 200), cmd(Kind::Stop, 0),
                        cmd(Kind::Play, 0, 1, 0, false, 9), cmd(Kind::Play, shot)}));
  render(40, 128);
  render(13, 37);                   // quanta that split the notes' own blocks anywhere
  steps.push_back(post({}, 4800));  // the device stalled: the sound moved on unheard
  render(40, 128);
  steps.push_back(post({cmd(Kind::StopAll, eng::kNoSound)}));
  render(5, 256);
  std::vector<AudioCommand> all;
  for (int p = 0; p < kPads; ++p) {
    all.push_back(cmd(Kind::Play, p, 1, 0, false, static_cast<std::uint32_t>(1000 * p + 3)));
  }
  steps.push_back(post(all));
  render(375, 128);  // a second of every pad at once
  return steps;
}

void word(std::vector<std::uint32_t>& to, std::uint32_t w) {
  to.push_back(w);
}

// The script file mixer_probe.mjs reads: the bank as the page sends it (the pads' shapes do
// not matter: the module makes them from their recipes), then the steps.
std::vector<std::uint32_t> scriptFile(const std::vector<audio::Sample>& samples,
                                      const std::vector<Step>& steps) {
  std::vector<std::uint32_t> w;
  word(w, static_cast<std::uint32_t>(kPads + samples.size()));
  for (int p = 0; p < kPads; ++p) {
    word(w, 1);
    word(w, 0);
  }
  for (const audio::Sample& s : samples) {
    word(w, static_cast<std::uint32_t>(s.channels));
    word(w, static_cast<std::uint32_t>(s.frames));
    for (std::size_t i = 0; i < s.data.size(); i += 2) {
      const auto lo = static_cast<std::uint16_t>(s.data[i]);
      const auto hi = i + 1 < s.data.size() ? static_cast<std::uint16_t>(s.data[i + 1]) : 0;
      word(w, lo | static_cast<std::uint32_t>(hi) << 16);
    }
  }
  for (const Step& s : steps) {
    if (s.render > 0) {
      word(w, 2);
      word(w, static_cast<std::uint32_t>(s.render));
    } else {
      word(w, 1);
      word(w, static_cast<std::uint32_t>(s.records.size() / web::wire::kRecordWords));
      w.insert(w.end(), s.records.begin(), s.records.end());
    }
  }
  return w;
}

// The native mixer through the same records, as the worklet's nay_mix_post applies them.
std::vector<float> mixNatively(const std::vector<audio::Sample>& samples,
                               const std::vector<Step>& steps) {
  audio::SampleBank bank;
  for (int p = 0; p < kPads; ++p) bank.addVoice(assets::voiceRecipe(p), p);
  for (const audio::Sample& s : samples) bank.add(s);
  audio::Mixer mixer(bank, 64);
  std::vector<float> out;
  eng::EndNotice notice;
  for (const Step& s : steps) {
    if (s.render > 0) {
      std::vector<float> block(static_cast<std::size_t>(s.render) * 2);
      mixer.render(block.data(), s.render);
      out.insert(out.end(), block.begin(), block.end());
      continue;
    }
    for (std::size_t at = 0; at < s.records.size(); at += web::wire::kRecordWords) {
      const web::wire::Record r = web::wire::unpack(s.records.data() + at);
      if (r.type == web::wire::Record::Type::Command) mixer.send(r.command);
      if (r.type == web::wire::Record::Type::Advance) mixer.advance(r.frames);
    }
    while (mixer.receive(notice)) {
    }
  }
  return out;
}

TEST(WorkletMixer, MixesThePadsVoicesBitForBitAsTheNativeMixer) {
  const char* module = std::getenv("NAY_WORKLET_MIXER");
  if (module == nullptr) GTEST_SKIP() << "run by ctest's web_mixer_matches_native";
  const fs::path wasm = module;
  if (!fs::exists(wasm)) GTEST_SKIP() << "no browser build at " << wasm << " (tests/web/run)";
  if (std::system("command -v node >/dev/null 2>&1") != 0) GTEST_SKIP() << "no node";

  const std::vector<audio::Sample> samples = {pcm(1, 1000, 37), pcm(2, 700, 91)};
  const std::vector<Step> steps = script();
  const fs::path dir =
      fs::temp_directory_path() / ("nay-worklet-mixer-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::vector<std::uint32_t> file = scriptFile(samples, steps);
  std::ofstream(dir / "script.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()),
             static_cast<std::streamsize>(file.size() * sizeof(std::uint32_t)));
  const std::string command = "node " + std::string(NAY_SOURCE_DIR) +
                              "/tests/web/mixer_probe.mjs " + wasm.string() + " " +
                              (dir / "script.bin").string() + " " + (dir / "out.bin").string();
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(dir / "out.bin", std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  fs::remove_all(dir);

  const std::vector<float> native = mixNatively(samples, steps);
  ASSERT_EQ(bytes.size(), native.size() * sizeof(float));
  std::vector<float> wasmOut(native.size());
  std::memcpy(wasmOut.data(), bytes.data(), bytes.size());
  std::size_t differ = 0, first = native.size();
  for (std::size_t i = 0; i < native.size(); ++i) {
    if (std::memcmp(&native[i], &wasmOut[i], sizeof(float)) != 0 && differ++ == 0) first = i;
  }
  EXPECT_EQ(differ, 0u) << "first at frame " << first / 2 << ": native " << native[first]
                        << ", worklet " << wasmOut[first];
  float loudest = 0;
  for (const float v : native) loudest = std::max(loudest, std::fabs(v));
  EXPECT_GT(loudest, 0.1f) << "the script must sound";
}

}  // namespace

#endif  // NAY_HAVE_WEB_CORE
