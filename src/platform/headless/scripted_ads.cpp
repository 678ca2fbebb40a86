#include "platform/headless/scripted_ads.h"

namespace headless {

void ScriptedAds::loadInterstitial() {
  if (fill_ == kNever) return;
  const std::int64_t at = frame_ + fill_;
  // A later request does not put off one already on its way.
  if (readyAt_ < 0 || at < readyAt_) readyAt_ = at;
}

std::string ScriptedAds::interstitialStatus() {
  if (readyAt_ >= 0 && frame_ >= readyAt_) return "Ready";
  return readyAt_ >= 0 ? "Loading" : "Not loaded";
}

void ScriptedAds::showInterstitial() {
  if (readyAt_ >= 0 && frame_ >= readyAt_) readyAt_ = -1;
}

}  // namespace headless
