#include "platform/web/host.h"

#include <emscripten/emscripten.h>

#include "platform/web/core/command_wire.h"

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
EM_JS(void, jsPresent, (const std::uint8_t* rgba, int w, int h), {
  nayHost.present(HEAPU8.buffer, rgba, w, h);
});
EM_JS(void, jsFramed, (), { nayHost.framed(); });
// The page's choice of drawer (nayHost.glChoice): 1 for WebGL, its reason copied to `out`.
EM_JS(int, jsGlChoice, (char* out, int size), {
  const c = nayHost.glChoice || { webgl: true, why: "" };
  stringToUTF8(c.why, out, size);
  return c.webgl ? 1 : 0;
});
EM_JS(void, jsSayRenderer, (const char* kind, const char* why), {
  nayHost.renderer(UTF8ToString(kind), UTF8ToString(why));
});
EM_JS(int, jsPictureDensity, (), { return nayHost.density || 1; });
EM_JS(double, jsDevicePixelRatio, (), { return window.devicePixelRatio || 1; });
EM_JS(void, jsCaptured, (const std::uint8_t* gl, int gw, int gh, const std::uint8_t* sw, int sw_, int sh), {
  nayHost.captured(gl ? HEAPU8.slice(gl, gl + gw * gh * 4) : null, gw, gh,
                   HEAPU8.slice(sw, sw + sw_ * sh * 4), sw_, sh);
});
EM_JS(void, jsShowAds, (int card, int banner, double x, double y, double w, double h), {
  nayHost.ads.show(card !== 0, banner !== 0, x, y, w, h);
});
EM_JS(double, jsAudioPlayed, (), { return nayHost.audio.played(); });
EM_JS(int, jsAudioLead, (), { return nayHost.audio.lead(); });
EM_JS(void, jsAudioPush, (const float* samples, int frames), {
  nayHost.audio.push(HEAPF32.subarray(samples >> 2, (samples >> 2) + frames * 2));
});
EM_JS(int, jsAudioInWorklet, (), { return nayHost.audio.mode === 'worklet' ? 1 : 0; });
EM_JS(int, jsAudioRunning, (), { return nayHost.audio.running() ? 1 : 0; });
EM_JS(void, jsAudioSample, (int channels, int frames, const std::int16_t* data), {
  nayHost.audio.addSample(channels, frames, HEAP16.slice(data >> 1, (data >> 1) + channels * frames));
});
EM_JS(void, jsAudioSamplesDone, (), { nayHost.audio.shareSamples(); });
EM_JS(void, jsAudioPost, (const std::uint32_t* records, int count), {
  nayHost.audio.post(HEAPU32.slice(records >> 2, (records >> 2) + count * 6));
});
EM_JS(int, jsAudioTakeNotices, (std::uint32_t* out, int most), {
  return nayHost.audio.takeNotices(HEAPU32, out >> 2, most);
});
EM_JS(void, jsFail, (const char* message), { nayHost.fail(UTF8ToString(message)); });
// clang-format on

}  // namespace

ElementRect canvasRect() {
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
void present(const std::uint8_t* rgba, int width, int height) {
  jsPresent(rgba, width, height);
}

void framed() {
  jsFramed();
}
bool glChosen(std::string* why) {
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
void audioShareSamples(const audio::SampleBank& bank) {
  for (eng::SoundId id = 0; id < bank.size(); ++id) {
    const audio::Sample& s = bank.sample(id);
    // A synthesised voice has no samples to send: the worklet makes it from its recipe.
    jsAudioSample(s.channels, bank.instrument(id) != nullptr ? 0 : s.frames, s.data.data());
  }
  jsAudioSamplesDone();
}
void audioPost(const std::uint32_t* records, int count) {
  static_assert(wire::kRecordWords == 6, "jsAudioPost slices records of six words");
  jsAudioPost(records, count);
}
int audioTakeNotices(std::uint32_t* out, int most) {
  return jsAudioTakeNotices(out, most);
}

void fail(const std::string& message) {
  jsFail(message.c_str());
}

}  // namespace web::host
