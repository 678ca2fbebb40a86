/*
 * Passes ad calls on to a scripted network, counting some of them and putting a set status or
 * banner size in place of the real answer. Counters and overrides live in the wrapper, so they
 * survive setFill, which swaps the network itself.
 */
#include "fuzz/fickle_ads.h"

namespace fuzzing {

FickleAds::FickleAds(int fillFrames)
    : scripted_(std::make_unique<headless::ScriptedAds>(fillFrames)) {}

void FickleAds::setFill(int fillFrames) {
  scripted_ = std::make_unique<headless::ScriptedAds>(fillFrames);
  // The new network has seen no frame yet, so it is handed the current one at once.
  scripted_->beginFrame(frame_);
}

void FickleAds::setBannerSize(std::optional<double> width, std::optional<double> height) {
  width_ = width;
  height_ = height;
}

void FickleAds::beginFrame(std::int64_t frame) {
  frame_ = frame;
  scripted_->beginFrame(frame);
}

void FickleAds::start(const std::string& unit, const std::string& app) {
  scripted_->start(unit, app);
}

void FickleAds::loadInterstitial() {
  scripted_->loadInterstitial();
}

std::string FickleAds::interstitialStatus() {
  ++statusQueries_;
  // Asked even when overridden, so the scripted network sees the same queries either way.
  const std::string honest = scripted_->interstitialStatus();
  return status_ ? *status_ : honest;
}

void FickleAds::showInterstitial() {
  ++shows_;
  scripted_->showInterstitial();
}

void FickleAds::addBanner(const std::string& unit, int sizeCode, double x, double y) {
  ++bannerAdds_;
  scripted_->addBanner(unit, sizeCode, x, y);
}

double FickleAds::bannerWidth() {
  return width_ ? *width_ : scripted_->bannerWidth();
}
double FickleAds::bannerHeight() {
  return height_ ? *height_ : scripted_->bannerHeight();
}
void FickleAds::moveBanner(double x, double y) {
  scripted_->moveBanner(x, y);
}
void FickleAds::removeBanner() {
  scripted_->removeBanner();
}

}  // namespace fuzzing
