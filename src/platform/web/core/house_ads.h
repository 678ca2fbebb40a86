// The browser's advertising extension: house ads for the maker's own instruments, as on the
// desktop. The interstitial is "Ready" a moment after a load request; showing it puts a card
// over the page until the user closes it, and uses it up until the next load. The banner's
// size code 1 is a 320 x 50 strip (CSS pixels), drawn where the game moves it. The page draws
// the card and the strip; this keeps their state.
#pragma once

#include <functional>
#include <string>

#include "engine/ads.h"

namespace web {

struct BannerRect {
  bool shown = false;
  double x = 0, y = 0, w = 0, h = 0;  // CSS pixels of the page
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

  // The page's side.
  bool cardShown() const { return cardShown_; }
  void closeCard() { cardShown_ = false; }
  const BannerRect& banner() const { return banner_; }

 private:
  bool ready() const { return loading_ && clockMs_() >= readyAt_; }

  std::function<double()> clockMs_;
  bool loading_ = false;  // a requested interstitial is on its way or ready
  double readyAt_ = 0;
  bool cardShown_ = false;
  BannerRect banner_;
};

}  // namespace web
