// The browser's platform services: the page's millisecond clock, navigator.onLine as the
// network test, store links in a new tab, and the viewport's size for the banner.
#pragma once

#include <string>

#include "engine/platform.h"

namespace web {

class WebPlatform final : public eng::Platform {
 public:
  WebPlatform();

  double millis() const override;
  bool networkConnected() const override;
  void openUrl(const std::string& url) override;
  double interfaceWidth() const override;
  double displayHeight() const override;

 private:
  double startMs_;
};

}  // namespace web
