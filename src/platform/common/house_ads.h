// The advertising extension of the desktop window and the browser page: house ads for the
// maker's own instruments.
//
// The interstitial is "Ready" a moment after a load request; showing it puts a full-screen
// card over the scene until the user closes it, and uses it up until the next load. The banner
// is a strip whose size code 1 is 320 x 50 logical pixels (window points, CSS pixels), drawn
// where the game moves it. The game sees only the interface; the platform draws the card and
// the strip and routes the card's close button.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/ads.h"

namespace common {

struct BannerRect {
  bool shown = false;
  double x = 0, y = 0, w = 0, h = 0;  // logical pixels of the window or page
};

// The size of what the banner is drawn on (the window, or the page's safe area).
struct LayerSize {
  double w = 0, h = 0;
  bool operator==(const LayerSize&) const = default;
};

class HouseAds final : public eng::AdExtension {
 public:
  static constexpr double kFillMs = 1500;  // from a load request to "Ready"

  // `clockMs`: the platform's millisecond clock.
  explicit HouseAds(std::function<double()> clockMs) : clockMs_(std::move(clockMs)) {}

  void start(const std::string& interstitialUnit, const std::string& appId) override;
  void loadInterstitial() override;
  std::string interstitialStatus() override;
  void showInterstitial() override;
  void addBanner(const std::string& unit, int sizeCode, double x, double y) override;
  double bannerWidth() override { return banner_.shown ? banner_.w : 0; }
  double bannerHeight() override { return banner_.shown ? banner_.h : 0; }
  void moveBanner(double x, double y) override;
  void removeBanner() override { banner_ = BannerRect{}; }

  // The platform's side.
  bool cardShown() const { return cardShown_; }
  void closeCard() { cardShown_ = false; }
  const BannerRect& banner() const { return banner_; }
  // The layer changed size from `was` to `now` (a rotation, a resized window): the banner
  // keeps its distance from the bottom edge and from the centre line, as a banner anchored at
  // the bottom does, instead of staying where it was (off screen after a rotation). Nothing
  // moves while `was` has no area (the layer had not been measured).
  void keepBannerPlaced(const LayerSize& was, const LayerSize& now);

 private:
  bool ready() const { return loading_ && clockMs_() >= readyAt_; }

  std::function<double()> clockMs_;
  bool loading_ = false;  // a requested interstitial is on its way or ready
  double readyAt_ = 0;
  bool cardShown_ = false;
  BannerRect banner_;
};

}  // namespace common
