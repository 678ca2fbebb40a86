// The advertising extension: the platform's side, and the traced calls the game makes into it.
#pragma once

#include <cstdint>
#include <string>

namespace eng {

class Trace;

class AdExtension {
 public:
  virtual ~AdExtension() = default;
  virtual void beginFrame(std::int64_t /*frame*/) {}
  virtual void start(const std::string& interstitialUnit, const std::string& appId) = 0;
  virtual void loadInterstitial() = 0;
  virtual std::string interstitialStatus() = 0;  // "Ready" when one can be shown
  virtual void showInterstitial() = 0;
  virtual void addBanner(const std::string& unit, int sizeCode, double x, double y) = 0;
  virtual double bannerWidth() = 0;  // display pixels
  virtual double bannerHeight() = 0;
  virtual void moveBanner(double x, double y) = 0;
  virtual void removeBanner() = 0;
};

// What the game calls: each call is traced as an "ad" event and handed on.
class Ads {
 public:
  Ads(AdExtension* ext, Trace& trace) : ext_(ext), trace_(trace) {}

  void start(const std::string& interstitialUnit, const std::string& appId);
  void loadInterstitial();
  std::string interstitialStatus();
  void showInterstitial();
  void addBanner(const std::string& unit, int sizeCode, double x, double y);
  double bannerWidth();
  double bannerHeight();
  void moveBanner(double x, double y);
  void removeBanner();

 private:
  AdExtension* ext_;
  Trace& trace_;
};

}  // namespace eng
