// The browser build's entry: the page has put the generated assets into the in-memory file
// system under /assets before main runs (site/nay_loader.js). Loads them (the sounds are Ogg
// Vorbis, decoded here), starts the app and hands the loop to the page's animation frames.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "audio/sample_bank.h"
#include "platform/web/core/web_options.h"
#include "platform/web/export_api.h"
#include "platform/web/host.h"
#include "platform/web/take_api.h"
#include "platform/web/web_app.h"
#include "platform/web/web_input.h"
#include "render/picture_bank.h"
#include "render/picture_sets.h"
#include "render/picture_shrink.h"
#include "shell/game.h"

namespace {

constexpr const char* kAssetDir = "/assets";

// Alive for as long as the page.
struct Page {
  audio::SampleBank samples;
  render::PictureBank pictures;
  std::unique_ptr<web::WebApp> app;
  std::string traceOut;
};

Page& page() {
  static Page p;
  return p;
}

EM_BOOL onAnimationFrame(double nowMs, void*) {
  page().app->animationFrame(nowMs);
  return EM_TRUE;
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

// The page's visibility changed.
EMSCRIPTEN_KEEPALIVE void nay_set_hidden(int hidden) {
  if (page().app) page().app->setHidden(hidden != 0);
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
  if (!p.samples.load(kAssetDir, game::soundNameList(), &error, audio::SoundFiles::Ogg) ||
      !render::loadBankFromSet(&p.pictures, kAssetDir, game::pictureTable(),
                               web::host::pictureDensity(), &error)) {
    web::host::fail("nay: " + error);
    return 1;
  }
  p.app = std::make_unique<web::WebApp>(options, p.samples, p.pictures, kAssetDir);
  // The banks and the GPU hold their own copies now; the files would only double the memory.
  std::error_code ignored;
  std::filesystem::remove_all(kAssetDir, ignored);

  web::listenForInput(*p.app);
  web::offerTakeExport(p.app->engine(), p.samples);
  web::takes::attach(p.app->engine());
  emscripten_request_animation_frame_loop(onAnimationFrame, nullptr);
  return 0;
}
