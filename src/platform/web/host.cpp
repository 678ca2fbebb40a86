/*
 * Carries calls between the C++ side and the page's script, with plain numbers passed directly and
 * everything else through the wasm heap. A pointer reaches the script as a byte address, so it is
 * shifted right by 2 for four-byte elements or by 3 for doubles to index the matching heap view.
 * Blocks are handed over either as a subarray, a view of the caller's memory, or as a slice, a
 * copy the page may keep. Strings come back in fixed buffers that the C++ wrapper owns, and no
 * state is kept here between calls.
 */
#include "platform/web/host.h"

#include <emscripten/emscripten.h>

#include "platform/web/core/command_wire.h"
#include "render/damage.h"

namespace web::host {
namespace {

// clang-format off
EM_JS(void, jsCanvasRect, (double* out), {
  const r = document.getElementById('canvas').getBoundingClientRect();
  HEAPF64[out >> 3] = r.left;
  HEAPF64[(out >> 3) + 1] = r.top;
  HEAPF64[(out >> 3) + 2] = r.width;
  HEAPF64[(out >> 3) + 3] = r.height;
});
EM_JS(double, jsViewportWidth, (), { return window.innerWidth; });
EM_JS(double, jsViewportHeight, (), { return window.innerHeight; });
EM_JS(int, jsOnline, (), { return navigator.onLine ? 1 : 0; });
EM_JS(int, jsTouchDevice, (), { return (navigator.maxTouchPoints || 0) > 0 ? 1 : 0; });
EM_JS(void, jsOpenUrl, (const char* url), { nayHost.openUrl(UTF8ToString(url)); });
// `rects`: `count` rectangles of four ints (x0, y0, x1, y1).
EM_JS(void, jsPresent, (const std::uint8_t* rgba, int w, int h, const int* rects, int count), {
  nayHost.present(HEAPU8.buffer, rgba, w, h, HEAP32.subarray(rects >> 2, (rects >> 2) + 4 * count));
});
EM_JS(void, jsFrameDone, (int steps, int painted), { nayHost.frameDone(steps, painted !== 0); });
// The page's choice of drawer (nayHost.glChoice): 1 for WebGL, its reason copied to `out`.
EM_JS(int, jsGlChoice, (char* out, int size), {
  const c = nayHost.glChoice || { webgl: true, why: "" };
  stringToUTF8(c.why, out, size);
  return c.webgl ? 1 : 0;
});
EM_JS(void, jsSayRenderer, (const char* kind, const char* why), {
  nayHost.renderer(UTF8ToString(kind), UTF8ToString(why));
});
// An unset or zero density counts as 1, the plain picture set.
EM_JS(int, jsPictureDensity, (), { return nayHost.density || 1; });
EM_JS(double, jsDevicePixelRatio, (), { return window.devicePixelRatio || 1; });
// Both images are copied, so the page may keep them after the C++ buffers are gone. A null `gl`
// arrives as address 0 and is passed on as null.
EM_JS(void, jsCaptured, (const std::uint8_t* gl, int gw, int gh, const std::uint8_t* sw, int sw_, int sh), {
  nayHost.captured(gl ? HEAPU8.slice(gl, gl + gw * gh * 4) : null, gw, gh,
                   HEAPU8.slice(sw, sw + sw_ * sh * 4), sw_, sh);
});
EM_JS(void, jsShowAds, (int card, int banner, double x, double y, double w, double h), {
  nayHost.ads.show(card !== 0, banner !== 0, x, y, w, h);
});
EM_JS(double, jsAudioPlayed, (), { return nayHost.audio.played(); });
EM_JS(int, jsAudioLead, (), { return nayHost.audio.lead(); });
// The page gets a view, not a copy, so it has to take the samples before the call returns. Stereo
// makes two floats a frame: 480 frames span 960 floats.
EM_JS(void, jsAudioPush, (const float* samples, int frames), {
  nayHost.audio.push(HEAPF32.subarray(samples >> 2, (samples >> 2) + frames * 2));
});
// The ScriptProcessor fallback and a page without sound both give 0 here.
EM_JS(int, jsAudioInWorklet, (), { return nayHost.audio.mode === 'worklet' ? 1 : 0; });
EM_JS(int, jsAudioRunning, (), { return nayHost.audio.running() ? 1 : 0; });
EM_JS(int, jsSoundsReady, (), { return nayHost.sounds.ready ? 1 : 0; });
EM_JS(void, jsSayWaiting, (int waiting), { nayHost.sounds.sayWaiting(waiting !== 0); });
EM_JS(int, jsSoundBankSize, (), { return nayHost.sounds.bank; });
// The name of sound file `index` copied to `out` (at most `size` bytes with its end).
EM_JS(void, jsSoundFileName, (int index, char* out, int size), {
  stringToUTF8(nayHost.sounds.names[index] || "", out, size);
});
// Copied out of the heap, so the caller may reuse its records at once. Three records make 18
// words, or 72 bytes.
EM_JS(void, jsAudioPost, (const std::uint32_t* records, int count), {
  nayHost.audio.post(HEAPU32.slice(records >> 2, (records >> 2) + count * 6));
});
// The page writes straight into the heap, from word index `out >> 2`.
EM_JS(int, jsAudioTakeNotices, (std::uint32_t* out, int most), {
  return nayHost.audio.takeNotices(HEAPU32, out >> 2, most);
});
EM_JS(void, jsFail, (const char* message), { nayHost.fail(UTF8ToString(message)); });
// The decoded picture at `path` (under /assets/): its size into size[0..1], 1; 0 without one.
EM_JS(int, jsDecodedSize, (const char* path, int* size), {
  const p = nayHost.sounds.pictures.get(UTF8ToString(path).replace("/assets/", ""));
  if (!p) return 0;
  HEAP32[size >> 2] = p.width;
  HEAP32[(size >> 2) + 1] = p.height;
  return 1;
});
// Call only after jsDecodedSize() has found the same path: a missing picture is not checked for
// here and would throw. `out` needs room for width x height x 4 bytes.
EM_JS(void, jsDecodedPixels, (const char* path, std::uint8_t* out), {
  HEAPU8.set(nayHost.sounds.pictures.get(UTF8ToString(path).replace("/assets/", "")).rgba, out);
});
EM_JS(void, jsForgetDecoded, (), { nayHost.sounds.forgetPictures(); });
// clang-format on

}  // namespace

ElementRect canvasRect() {
  // The script fills these in the order left, top, width, height, which is also the field order of
  // ElementRect.
  double r[4] = {0, 0, 0, 0};
  jsCanvasRect(r);
  return {r[0], r[1], r[2], r[3]};
}

double viewportWidth() {
  return jsViewportWidth();
}
double viewportHeight() {
  return jsViewportHeight();
}
bool online() {
  return jsOnline() != 0;
}
bool touchDevice() {
  return jsTouchDevice() != 0;
}
void openUrl(const std::string& url) {
  jsOpenUrl(url.c_str());
}
void present(const std::uint8_t* rgba, int width, int height,
             const std::vector<render::PixelRect>& rects) {
  // Four ints for each rectangle, so the second one starts at flat[4]. The array has a fixed size,
  // and rectangles past kMostRects are not passed on; an empty list gives a count of 0.
  int flat[4 * render::Damage::kMostRects];
  int n = 0;
  for (const render::PixelRect& r : rects) {
    if (n == render::Damage::kMostRects) break;
    flat[4 * n] = r.x0;
    flat[4 * n + 1] = r.y0;
    flat[4 * n + 2] = r.x1;
    flat[4 * n + 3] = r.y1;
    ++n;
  }
  jsPresent(rgba, width, height, flat, n);
}

void frameDone(int steps, bool painted) {
  jsFrameDone(steps, painted ? 1 : 0);
}
bool glChosen(std::string* why) {
  // stringToUTF8 keeps within the size given, end included, so a reason longer than 255 bytes is
  // cut short.
  char text[256] = {};
  const bool webgl = jsGlChoice(text, sizeof text) != 0;
  *why = text;
  return webgl;
}
void sayRenderer(const std::string& kind, const std::string& why) {
  jsSayRenderer(kind.c_str(), why.c_str());
}
int pictureDensity() {
  return jsPictureDensity();
}
double devicePixelRatio() {
  return jsDevicePixelRatio();
}
void captured(const std::uint8_t* gl, int glW, int glH, const std::uint8_t* sw, int swW, int swH) {
  jsCaptured(gl, glW, glH, sw, swW, swH);
}

void showAds(bool card, const common::BannerRect& banner) {
  jsShowAds(card ? 1 : 0, banner.shown ? 1 : 0, banner.x, banner.y, banner.w, banner.h);
}

// A double holds the count exactly far beyond an int's range, which 48 kHz frames would pass after
// about 12.4 hours.
double audioPlayed() {
  return jsAudioPlayed();
}
int audioLead() {
  return jsAudioLead();
}
void audioPush(const float* samples, int frames) {
  jsAudioPush(samples, frames);
}
bool audioInWorklet() {
  return jsAudioInWorklet() != 0;
}
bool audioRunning() {
  return jsAudioRunning() != 0;
}
bool soundsReady() {
  return jsSoundsReady() != 0;
}
void sayWaitingForSounds(bool waiting) {
  jsSayWaiting(waiting ? 1 : 0);
}
int soundBankSize() {
  return jsSoundBankSize();
}
std::string soundFileName(int index) {
  // Room for 127 bytes and the end. main compares this name with the game's own, so a name cut
  // short here would be refused as a mismatch.
  char name[128] = {};
  jsSoundFileName(index, name, sizeof name);
  return name;
}
void audioPost(const std::uint32_t* records, int count) {
  static_assert(wire::kRecordWords == 6, "jsAudioPost slices records of six words");
  jsAudioPost(records, count);
}
int audioTakeNotices(std::uint32_t* out, int most) {
  return jsAudioTakeNotices(out, most);
}

bool decodedPicture(const std::string& path, render::Image* out) {
  int size[2] = {0, 0};
  // The size comes first because the pixels need a buffer to land in. A missing picture or an
  // empty size returns before `out` is touched.
  if (jsDecodedSize(path.c_str(), size) == 0 || size[0] <= 0 || size[1] <= 0) return false;
  out->width = size[0];
  out->height = size[1];
  // Widened before multiplying, so that the product is not worked out in int. A 640 x 480 picture
  // takes 1,228,800 bytes.
  out->rgba.resize(static_cast<std::size_t>(size[0]) * static_cast<std::size_t>(size[1]) * 4);
  jsDecodedPixels(path.c_str(), out->rgba.data());
  return true;
}

void forgetDecodedPictures() {
  jsForgetDecoded();
}

// This only tells the page and then returns, so the caller must stop by itself, as main does by
// returning a non-zero code.
void fail(const std::string& message) {
  jsFail(message.c_str());
}

}  // namespace web::host
