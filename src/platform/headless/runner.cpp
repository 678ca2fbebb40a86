#include "platform/headless/runner.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "audio/mixer.h"
#include "audio/sample_bank.h"
#include "audio/wav.h"
#include "export/take_keeper.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/options.h"
#include "platform/headless/script.h"
#include "platform/headless/scripted_ads.h"
#include "platform/headless/take_outputs.h"
#include "render/picture_bank.h"
#include "render/png.h"
#include "render/renderer.h"
#include "shell/game.h"

namespace headless {
namespace {

constexpr int kSamplesPerFrame = 48000 / eng::kFramesPerSecond;  // 800

bool loadScript(const Options& opt, Script* script) {
  if (opt.script.empty()) return true;
  std::string error;
  bool ok = false;
  if (opt.script == "-") {
    ok = parseScript(std::cin, "-", script, &error);
  } else {
    std::ifstream in(opt.script);
    if (!in) {
      std::cerr << opt.script << ": cannot read the script\n";
      return false;
    }
    ok = parseScript(in, opt.script, script, &error);
    // A folder opens like a file and then reads as nothing: refuse it rather than run empty.
    if (in.bad()) {
      std::cerr << opt.script << ": cannot read the script\n";
      return false;
    }
  }
  if (!ok) std::cerr << error << "\n";
  return ok;
}

// Files written by the run; each opened before the first frame so a bad path fails at once.
struct Outputs {
  std::FILE* trace = nullptr;
  audio::WavWriter wav;
  bool wavOn = false;

  ~Outputs() {
    if (trace != nullptr && trace != stdout) std::fclose(trace);
  }

  bool open(const Options& opt) {
    if (!opt.trace.empty()) {
      trace = opt.trace == "-" ? stdout : std::fopen(opt.trace.c_str(), "w");
      if (trace == nullptr) {
        std::cerr << opt.trace << ": cannot write the trace\n";
        return false;
      }
    }
    if (!opt.wav.empty()) {
      std::string error;
      if (!wav.open(opt.wav, &error)) {
        std::cerr << error << "\n";
        return false;
      }
      wavOn = true;
    }
    return true;
  }
};

}  // namespace

int runHeadless(int argc, const char* const* argv) {
  Options opt;
  std::string error;
  if (!parseOptions(argc, argv, &opt, &error)) {
    std::cerr << "nay --headless: " << error << "\n";
    return 2;
  }
  Script script;
  if (!loadScript(opt, &script)) return 2;
  std::optional<take::Take> takeIn;
  if (!readTakeIn(opt, &takeIn)) return 2;
  const std::int64_t lastScriptFrame = script.lastFrame();
  // A script file whose lines come in frame order is read again as it plays rather than held:
  // an hour of playing is hundreds of thousands of events.
  std::ifstream replay;
  if (!opt.script.empty() && opt.script != "-" && script.inFileOrder) {
    replay.open(opt.script);
    if (!replay) {
      std::cerr << opt.script << ": cannot read the script\n";
      return 2;
    }
    std::vector<ScriptEvent>().swap(script.events);  // let its memory go
  }

  const std::string assetDir = opt.assets.empty() ? defaultAssetDir() : opt.assets;
  audio::SampleBank samples;
  if (!samples.load(assetDir, game::soundNameList(), &error)) {
    std::cerr << "nay: " << error << "\n";
    return 1;
  }
  render::PictureBank pictures;
  if (!pictures.load(assetDir, game::pictureTable(), &error)) {
    std::cerr << "nay: " << error << "\n";
    return 1;
  }
  // Every picture is read at start, so that a bad one stops the run at once; but only shots
  // draw, so without them the pictures are let go and their memory serves the game.
  const bool drawing = !opt.shots.empty();
  if (!drawing) pictures = render::PictureBank();

  Outputs out;
  if (!out.open(opt)) return 1;

  audio::Mixer mixer(samples);
  ScriptedAds ads(opt.adFill);
  HeadlessPlatform platform(assets::kSceneWidth, assets::kSceneHeight);
  eng::Trace trace(out.trace);
  game::Game game(game::GameServices{&mixer, &ads, &platform, &trace, opt.seed});
  // A take is put back only when asked for, so that a run's trace is its script's alone.
  take::Keeper keeper;
  if (takeIn) keeper.load(game.engine(), *takeIn, take::From::Opened, nullptr);

  render::Renderer renderer(pictures, game::pictureTable());
  renderer.setBackground(game::pictureTable().find(assets::kBackgroundPicture));
  renderer.setFont(game::pictureTable().find(assets::kFontPicture));
  render::Image framebuffer;
  framebuffer.width = assets::kSceneWidth;
  framebuffer.height = assets::kSceneHeight;
  if (drawing)
    framebuffer.rgba.assign(static_cast<size_t>(framebuffer.width * framebuffer.height * 4), 0);

  std::multimap<std::int64_t, std::string> shots(opt.shots.begin(), opt.shots.end());
  const std::set<std::int64_t> dumps(opt.dumps.begin(), opt.dumps.end());
  const std::int64_t frames =
      opt.frames >= 0 ? opt.frames : lastScriptFrame + 1 + eng::kFramesPerSecond;

  ScriptPlayer player = replay.is_open() ? ScriptPlayer(replay) : ScriptPlayer(script);
  eng::DrawList drawList;
  std::vector<std::int16_t> pcm(kSamplesPerFrame * 2);
  for (std::int64_t f = 0; f < frames; ++f) {
    const eng::InputFrame input = player.frame(f);
    platform.setNetwork(player.networkConnected());
    const auto [shotBegin, shotEnd] = shots.equal_range(f);
    eng::FrameOptions fo;
    fo.draw = shotBegin != shotEnd ? &drawList : nullptr;
    fo.dump = dumps.count(f) > 0;
    game.frame(input, fo);
    keeper.afterFrame(game.engine());
    for (auto it = shotBegin; it != shotEnd; ++it) {
      renderer.render(drawList, framebuffer);
      if (!render::writePng(it->second, framebuffer, &error)) {
        std::cerr << error << "\n";
        return 1;
      }
    }
    if (out.wavOn) {
      mixer.renderInt16(pcm.data(), kSamplesPerFrame);
      if (!out.wav.write(pcm.data(), kSamplesPerFrame, &error)) {
        std::cerr << error << "\n";
        return 1;
      }
    } else {
      mixer.advance(kSamplesPerFrame);
    }
  }
  trace.flush();
  if (out.wavOn && !out.wav.close(&error)) {
    std::cerr << error << "\n";
    return 1;
  }
  return writeTakeOutputs(opt, game.engine(), samples);
}

}  // namespace headless
