// An ad network that changes its mind: the scripted extension of the headless runner with a
// fill time that can change at any moment, and odd answers an unreliable network may give
// (status texts that are not quite "Ready", banners of no, negative or absurd size).
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "platform/headless/scripted_ads.h"

namespace fuzzing {

class FickleAds final : public eng::AdExtension {
 public:
  explicit FickleAds(int fillFrames);

  // A fresh network with another fill time: an interstitial on its way is forgotten.
  void setFill(int fillFrames);
  // Answers `status` to every status query instead of the real one; nullopt: honest again.
  void setStatus(std::optional<std::string> status) { status_ = std::move(status); }
  // Reports this banner size instead of the real one; nullopt: honest again.
  void setBannerSize(std::optional<double> width, std::optional<double> height);

  int shows() const { return shows_; }
  int statusQueries() const { return statusQueries_; }
  int bannerAdds() const { return bannerAdds_; }

  void beginFrame(std::int64_t frame) override;
  void start(const std::string& unit, const std::string& app) override;
  void loadInterstitial() override;
  std::string interstitialStatus() override;
  void showInterstitial() override;
  void addBanner(const std::string& unit, int sizeCode, double x, double y) override;
  double bannerWidth() override;
  double bannerHeight() override;
  void moveBanner(double x, double y) override;
  void removeBanner() override;

 private:
  std::unique_ptr<headless::ScriptedAds> scripted_;
  std::int64_t frame_ = 0;
  std::optional<std::string> status_;
  std::optional<double> width_, height_;
  int shows_ = 0, statusQueries_ = 0, bannerAdds_ = 0;
};

// Odd status texts and banner sizes, for fuzzers and fault tests to pick from.
inline constexpr const char* kOddStatuses[] = {
    "",       "ready",   "READY",   "Ready ",     " Ready", "Loading",
    "Failed", "Ready\n", "error 3", "Not loaded", "Readyy", "\xff\xfe",
};
inline constexpr double kOddBannerSides[] = {0, -320, 1e12, -1e12,
                                             std::numeric_limits<double>::quiet_NaN()};

}  // namespace fuzzing
