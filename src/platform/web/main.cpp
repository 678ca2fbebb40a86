// The browser build's entry: the page has put the pictures into the in-memory file system
// under /assets before main runs (site/nay_loader.js). Loads them, starts the app and its
// frame loop (frame_loop.h). The sounds are not decoded here: the page's web
// workers decode them as they come and send them to where the mixer is (the audio worklet,
// or with the ScriptProcessor fallback this thread's bank, through nay_bank_sample); their
// Ogg files go under /assets/sounds as well, where an export of a take decodes again what it
// needs.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "assets/pad_voices.h"
#include "audio/sample_bank.h"
#include "platform/web/core/web_options.h"
#include "platform/web/export_api.h"
#include "platform/web/frame_loop.h"
#include "platform/web/host.h"
#include "platform/web/take_api.h"
#include "platform/web/web_app.h"
#include "platform/web/web_input.h"
#include "render/picture_bank.h"
#include "render/picture_sets.h"
#include "render/picture_shrink.h"
#include "render/png.h"
#include "shell/game.h"

namespace {

constexpr const char* kAssetDir = "/assets";

// Alive for as long as the page.
struct Page {
  audio::SampleBank samples;
  render::PictureBank pictures;
  std::unique_ptr<web::WebApp> app;
  std::unique_ptr<web::FrameLoop> loop;
  std::string traceOut;
};

Page& page() {
  static Page p;
  return p;
}

}  // namespace

extern "C" {

// The trace lines recorded since the last call; empty when the page runs without ?trace=1.
EMSCRIPTEN_KEEPALIVE const char* nay_trace_take() {
  Page& p = page();
  p.traceOut = p.app ? p.app->takeTrace() : std::string();
  return p.traceOut.c_str();
}

// window.nay.dump(): every instance and the globals into the trace after the next step.
EMSCRIPTEN_KEEPALIVE void nay_dump_next() {
  if (page().app) page().app->dumpNextStep();
}

// window.nay.holdSteps(on): no steps while on.
EMSCRIPTEN_KEEPALIVE void nay_hold_steps(int held) {
  if (page().app) page().app->holdSteps(held != 0);
}

// The house-ad card's close button.
EMSCRIPTEN_KEEPALIVE void nay_close_card() {
  if (page().app) page().app->closeCard();
}

// 1 while the title screen is up (an O_play exists), 0 on the playing screen, -1 before the
// game runs: the page holds a screen wake lock only while playing.
EMSCRIPTEN_KEEPALIVE int nay_title_up() {
  return page().app ? (page().app->titleUp() ? 1 : 0) : -1;
}

// window.nay.capture(): the next frame as drawn and as the software renderer paints it.
EMSCRIPTEN_KEEPALIVE void nay_capture_next() {
  if (page().app) page().app->captureNextFrame();
}

// The picture set for a scene shown at `devicePerScene` device pixels to a scene pixel: the
// page's loader makes the same choice before the game runs, and a test checks it against this.
EMSCRIPTEN_KEEPALIVE int nay_pick_density(double devicePerScene) {
  return render::pickDensity(devicePerScene);
}

// Room in the fallback mixer's bank for sound `id` (`frames` frames of `channels` int16
// samples), which the page fills with the PCM a worker decoded; null for a bad id or shape.
EMSCRIPTEN_KEEPALIVE std::int16_t* nay_bank_sample(int id, int channels, int frames) {
  audio::SampleBank& bank = page().samples;
  if (!bank.contains(id) || channels < 1 || channels > 2 || frames < 0) return nullptr;
  audio::Sample s;
  s.channels = channels;
  s.frames = frames;
  s.data.assign(static_cast<std::size_t>(channels) * static_cast<std::size_t>(frames), 0);
  bank.put(id, std::move(s));
  return const_cast<std::int16_t*>(bank.sample(id).data.data());
}

// The page's visibility changed.
EMSCRIPTEN_KEEPALIVE void nay_set_hidden(int hidden) {
  if (page().app) page().app->setHidden(hidden != 0);
  if (page().loop) page().loop->setHidden(hidden != 0);
}

// 1 while the frame loop rests on its timer (nothing touched for a while), else 0.
EMSCRIPTEN_KEEPALIVE int nay_loop_resting() {
  return page().loop && page().loop->resting() ? 1 : 0;
}

}  // extern "C"

int main(int argc, char** argv) {
  web::WebOptions options;
  std::string error;
  if (!web::parseWebOptions(argc, argv, &options, &error)) {
    web::host::fail("nay: " + error);
    return 2;
  }
  Page& p = page();
  // The page's sounds must be the game's: each file fills its place in the bank by index.
  const std::vector<std::string> names = game::soundNameList();
  std::string wrong;
  if (web::host::soundBankSize() != static_cast<int>(names.size())) wrong = "the bank's size";
  for (int i = 0; wrong.empty() && i < static_cast<int>(names.size()); ++i) {
    const std::string& name = names[static_cast<std::size_t>(i)];
    const std::string file = web::host::soundFileName(i);
    // A voice the mixer plays from its recipe has no file; every other sound has one.
    const bool voice = assets::voiceRecipeIndex(name) >= 0;
    if (file.empty() && !voice) wrong = "no file for " + name;
    if (!file.empty() && (voice || file != name)) wrong = file + " in the place of " + name;
  }
  if (!wrong.empty()) {
    web::host::fail("nay: the site's sound files are not the game's sounds (" + wrong +
                    "; a build's lists are out of step: build the site again)");
    return 1;
  }
  // The fallback's bank: the pads' voices, and the files' sounds as the page's workers decode
  // them. With the worklet the bank is the worklet's, and this one stays empty (making the
  // voices' tables would only hold up the first frame).
  p.samples.resize(static_cast<int>(names.size()));
  if (!web::host::audioInWorklet()) p.samples.putCatalogueVoices(names);
  // The page's workers decoded the pictures already; the files are read only where they did not.
  render::setDecodedPictures(web::host::decodedPicture);
  if (!render::loadBankFromSet(&p.pictures, kAssetDir, game::pictureTable(),
                               web::host::pictureDensity(), &error)) {
    web::host::fail("nay: " + error);
    return 1;
  }
  p.app = std::make_unique<web::WebApp>(options, p.samples, p.pictures, kAssetDir);
  // The bank and the GPU hold their own copies of the pictures now; the files and the decoded
  // pixels would only double the memory. The sounds' files stay, for exports.
  render::setDecodedPictures(nullptr);
  web::host::forgetDecodedPictures();
  std::error_code ignored;
  for (int density = 1; density <= render::kMaxDensity; ++density) {
    std::filesystem::remove_all(std::string(kAssetDir) + "/" + render::pictureSetDir(density),
                                ignored);
  }

  p.loop = std::make_unique<web::FrameLoop>(*p.app);
  web::listenForInput(*p.app, *p.loop);
  web::offerTakeExport(p.app->engine(), p.samples, kAssetDir);
  web::takes::attach(p.app->engine());
  p.loop->start();
  return 0;
}
