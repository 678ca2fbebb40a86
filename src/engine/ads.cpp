/*
 * Passes the game's ad calls on to the platform's extension, writing an "ad" trace event first for
 * those that act. The event does not depend on ext_, so the same calls leave the same events with
 * or without an extension. The status and size queries are not traced; with no extension they
 * answer "Unavailable" and 0.
 */
#include "engine/ads.h"

#include "engine/trace.h"

namespace eng {

void Ads::start(const std::string& interstitialUnit, const std::string& appId) {
  trace_.event("ad").str("op", "start").str("unit", interstitialUnit).str("app", appId);
  if (ext_ != nullptr) ext_->start(interstitialUnit, appId);
}

void Ads::loadInterstitial() {
  trace_.event("ad").str("op", "load");
  if (ext_ != nullptr) ext_->loadInterstitial();
}

// A caller waiting for "Ready" never sees it when there is no extension.
std::string Ads::interstitialStatus() {
  return ext_ != nullptr ? ext_->interstitialStatus() : std::string("Unavailable");
}

void Ads::showInterstitial() {
  trace_.event("ad").str("op", "show");
  if (ext_ != nullptr) ext_->showInterstitial();
}

void Ads::addBanner(const std::string& unit, int sizeCode, double x, double y) {
  trace_.event("ad").str("op", "banner_add").str("unit", unit).num("size", sizeCode).num("x", x).num(
      "y", y);
  if (ext_ != nullptr) ext_->addBanner(unit, sizeCode, x, y);
}

double Ads::bannerWidth() { return ext_ != nullptr ? ext_->bannerWidth() : 0; }
double Ads::bannerHeight() { return ext_ != nullptr ? ext_->bannerHeight() : 0; }

void Ads::moveBanner(double x, double y) {
  trace_.event("ad").str("op", "banner_move").num("x", x).num("y", y);
  if (ext_ != nullptr) ext_->moveBanner(x, y);
}

void Ads::removeBanner() {
  trace_.event("ad").str("op", "banner_remove");
  if (ext_ != nullptr) ext_->removeBanner();
}

}  // namespace eng
