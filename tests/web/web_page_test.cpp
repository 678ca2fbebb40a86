// The browser build's house ads and address options.
#ifdef NAY_HAVE_WEB_CORE

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/common/house_ads.h"
#include "platform/web/core/web_options.h"

namespace {

// The ads read the time through the lambda, so a test moves time along by assigning `now`. gtest
// builds a new fixture for each test, so each begins at 0 with nothing loaded.
class WebHouseAds : public ::testing::Test {
 protected:
  // Stays above `ads`: members are initialised in this order, and the clock handed to `ads` reads
  // this one.
  double now = 0;
  common::HouseAds ads{[this] { return now; }};
};

TEST_F(WebHouseAds, TheInterstitialIsReadyAMomentAfterALoadAndAShowUsesItUp) {
  EXPECT_EQ(ads.interstitialStatus(), "Not loaded");
  ads.showInterstitial();
  EXPECT_FALSE(ads.cardShown());
  ads.loadInterstitial();
  now = common::HouseAds::kFillMs - 1;
  ads.loadInterstitial();  // a repeated request does not put it off
  EXPECT_EQ(ads.interstitialStatus(), "Loading");
  ads.showInterstitial();
  EXPECT_FALSE(ads.cardShown());
  // The wait counts from the first load at 0. Had the second load restarted it, the ad would not
  // be ready until 2 * kFillMs - 1.
  now = common::HouseAds::kFillMs;
  EXPECT_EQ(ads.interstitialStatus(), "Ready");
  ads.showInterstitial();
  EXPECT_TRUE(ads.cardShown());
  // The ad is spent by the show itself, while its card is still open, not by closing the card.
  EXPECT_EQ(ads.interstitialStatus(), "Not loaded");
  ads.closeCard();
  EXPECT_FALSE(ads.cardShown());
}

TEST_F(WebHouseAds, TheBannerIsAStripOfThreeHundredTwentyByFiftyWhereTheGameMovesIt) {
  EXPECT_EQ(ads.bannerWidth(), 0);
  ads.addBanner("unit", 1, 0, 0);
  EXPECT_EQ(ads.bannerWidth(), 320);
  EXPECT_EQ(ads.bannerHeight(), 50);
  ads.moveBanner(46, 750);
  EXPECT_TRUE(ads.banner().shown);
  EXPECT_EQ(ads.banner().x, 46);
  EXPECT_EQ(ads.banner().y, 750);
  ads.removeBanner();
  EXPECT_FALSE(ads.banner().shown);
  EXPECT_EQ(ads.bannerHeight(), 0);
  ads.addBanner("unit", 7, 0, 0);  // a size the house does not make
  EXPECT_FALSE(ads.banner().shown);
}

// Puts a program name in the argv[0] slot, so that the options start at index 1. `args` is a copy,
// so the insertion leaves the caller's list alone.
bool parse(std::vector<const char*> args, web::WebOptions* out, std::string* error) {
  args.insert(args.begin(), "app");
  return web::parseWebOptions(static_cast<int>(args.size()), args.data(), out, error);
}

TEST(WebOptions, TheAddressTurnsOnTheTraceSeedsAndDumps) {
  web::WebOptions opt;
  std::string error;
  ASSERT_TRUE(parse({}, &opt, &error));
  EXPECT_FALSE(opt.trace);
  EXPECT_EQ(opt.seed, 1u);
  ASSERT_TRUE(parse({"--trace", "--seed", "42", "--dump", "5", "--dump", "90"}, &opt, &error));
  EXPECT_TRUE(opt.trace);
  EXPECT_EQ(opt.seed, 42u);
  EXPECT_EQ(opt.dumps, (std::vector<std::int64_t>{5, 90}));
}

TEST(WebOptions, BadValuesAreRefusedSayingWhich) {
  // In order: not a number, a negative seed, a negative dump, a fraction, a missing value, an
  // unknown option.
  const std::vector<std::vector<const char*>> bad = {
      {"--seed", "x"},   {"--seed", "-1"}, {"--dump", "-3"},
      {"--dump", "4.5"}, {"--seed"},       {"--frames", "3"},
  };
  for (const auto& args : bad) {
    web::WebOptions opt;
    // Differs from the default seed of 1, so the check below also catches a reset to defaults.
    opt.seed = 7;
    std::string error;
    EXPECT_FALSE(parse(args, &opt, &error)) << args[0];
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(opt.seed, 7u);  // left as it was
  }
}

}  // namespace

#endif  // NAY_HAVE_WEB_CORE
