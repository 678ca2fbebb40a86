// The headless platform: a millisecond clock of frame x 1000 / 60, the scripted network state,
// and a display the size of the scene.
#pragma once

#include <cstdint>

#include "engine/platform.h"

namespace headless {

class HeadlessPlatform final : public eng::Platform {
 public:
  HeadlessPlatform(double width, double height) : width_(width), height_(height) {}

  void beginFrame(std::int64_t frame) override { frame_ = frame; }
  double millis() const override { return static_cast<double>(frame_) * 1000.0 / 60.0; }
  bool networkConnected() const override { return net_; }
  void openUrl(const std::string&) override {}  // traced by the engine; nothing to open here
  double interfaceWidth() const override { return width_; }
  double displayHeight() const override { return height_; }

  void setNetwork(bool on) { net_ = on; }

 private:
  double width_, height_;
  std::int64_t frame_ = 0;
  bool net_ = true;
};

}  // namespace headless
