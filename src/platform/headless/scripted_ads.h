// The headless ad extension: an interstitial that is "Ready" a set number of frames after each
// load request, used up by a show until the next load; a 320 x 50 banner.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ads.h"

namespace headless {

class ScriptedAds final : public eng::AdExtension {
 public:
  static constexpr int kNever = -1;

  explicit ScriptedAds(int fillFrames) : fill_(fillFrames) {}

  void beginFrame(std::int64_t frame) override { frame_ = frame; }
  void start(const std::string&, const std::string&) override {}
  void loadInterstitial() override;
  std::string interstitialStatus() override;
  void showInterstitial() override;
  void addBanner(const std::string&, int, double, double) override { banner_ = true; }
  double bannerWidth() override { return banner_ ? 320 : 0; }
  double bannerHeight() override { return banner_ ? 50 : 0; }
  void moveBanner(double, double) override {}
  void removeBanner() override { banner_ = false; }

 private:
  int fill_;
  std::int64_t frame_ = 0;
  std::int64_t readyAt_ = -1;  // frame from which the requested interstitial is ready; -1: none
  bool banner_ = false;
};

}  // namespace headless
