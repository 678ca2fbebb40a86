#include "platform/common/house_ads.h"

namespace common {
namespace {

struct BannerSize {
  int code;
  double w, h;
};

// The one banner size the game asks for.
constexpr BannerSize kBannerSizes[] = {{1, 320, 50}};

}  // namespace

void HouseAds::start(const std::string&, const std::string&) {}  // house ads need no account

void HouseAds::loadInterstitial() {
  if (loading_) return;  // a later request does not put off one already on its way
  loading_ = true;
  readyAt_ = clockMs_() + kFillMs;
}

std::string HouseAds::interstitialStatus() {
  if (ready()) return "Ready";
  return loading_ ? "Loading" : "Not loaded";
}

void HouseAds::showInterstitial() {
  if (!ready()) return;
  loading_ = false;
  cardShown_ = true;
}

void HouseAds::addBanner(const std::string&, int sizeCode, double x, double y) {
  for (const BannerSize& s : kBannerSizes) {
    if (s.code != sizeCode) continue;
    banner_ = {true, x, y, s.w, s.h};
    return;
  }
  banner_ = BannerRect{};  // a size we do not make: no banner
}

void HouseAds::moveBanner(double x, double y) {
  banner_.x = x;
  banner_.y = y;
}

void HouseAds::keepBannerPlaced(const LayerSize& was, const LayerSize& now) {
  if (!banner_.shown || was.w <= 0 || was.h <= 0) return;
  const double fromCentre = banner_.x + banner_.w / 2 - was.w / 2;
  const double fromBottom = was.h - (banner_.y + banner_.h);
  banner_.x = now.w / 2 + fromCentre - banner_.w / 2;
  banner_.y = now.h - fromBottom - banner_.h;
}

}  // namespace common
