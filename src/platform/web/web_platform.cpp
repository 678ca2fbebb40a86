/*
 * Answers the engine's questions about the page by asking the browser afresh on each call; the one
 * thing kept is the start time, from which millis counts.
 */
#include "platform/web/web_platform.h"

#include <emscripten/emscripten.h>

#include "platform/web/host.h"
#include "platform/web/phone_page.h"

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
  return phone::interfaceLayer().w;
}
double WebPlatform::displayHeight() const {
  return phone::interfaceLayer().h;
}

}  // namespace web
