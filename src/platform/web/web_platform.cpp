#include "platform/web/web_platform.h"

#include <emscripten/emscripten.h>

#include "platform/web/host.h"

namespace web {

WebPlatform::WebPlatform() : startMs_(emscripten_get_now()) {}

double WebPlatform::millis() const {
  return emscripten_get_now() - startMs_;
}
bool WebPlatform::networkConnected() const {
  return host::online();
}
void WebPlatform::openUrl(const std::string& url) {
  host::openUrl(url);
}
double WebPlatform::interfaceWidth() const {
  return host::viewportWidth();
}
double WebPlatform::displayHeight() const {
  return host::viewportHeight();
}

}  // namespace web
