// The browser's platform services: the page's millisecond clock, navigator.onLine as the
// network test, store links in a new tab, and the page's safe area (the viewport less its insets)
// as the interface layer the banner is placed in.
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
