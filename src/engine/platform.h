// Services of the platform the game runs on, other than sound, input and ads.
#pragma once

#include <cstdint>
#include <string>

namespace eng {

class Platform {
 public:
  virtual ~Platform() = default;
  virtual void beginFrame(std::int64_t /*frame*/) {}
  virtual double millis() const = 0;  // since the app started
  virtual bool networkConnected() const = 0;
  virtual void openUrl(const std::string& url) = 0;
  virtual double interfaceWidth() const = 0;  // of the drawing layer, in display pixels
  virtual double displayHeight() const = 0;
  // Game start's display and power switches; platforms without them ignore them.
  virtual void setDrawThroughOffscreenBuffer(bool /*on*/) {}
  virtual void setDoubleTapAsSecondButton(bool /*on*/) {}
  virtual void setPowerSaving(bool /*on*/) {}
};

}  // namespace eng
