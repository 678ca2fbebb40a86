#include "platform/web/host.h"

#include <emscripten/emscripten.h>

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
EM_JS(void, jsShowAds, (int card, int banner, double x, double y, double w, double h), {
  nayHost.ads.show(card !== 0, banner !== 0, x, y, w, h);
});
EM_JS(double, jsAudioPlayed, (), { return nayHost.audio.played(); });
EM_JS(int, jsAudioLead, (), { return nayHost.audio.lead(); });
EM_JS(void, jsAudioPush, (const float* samples, int frames), {
  nayHost.audio.push(HEAPF32.subarray(samples >> 2, (samples >> 2) + frames * 2));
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
void fail(const std::string& message) {
  jsFail(message.c_str());
}

}  // namespace web::host
