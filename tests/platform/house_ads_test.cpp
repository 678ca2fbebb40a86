// The house ads: the interstitial's fill delay, showing it used up until the next load, the
// banner's size, and where the card's close button sits.
#if defined(NAY_HAVE_SDL)
#include "platform/common/house_ads.h"

#include <gtest/gtest.h>

#include "platform/sdl/card_layout.h"

namespace {

using common::HouseAds;

// The fake clock is the plain member now, which the lambda reads through this at each call, so a
// test moves time by assigning to it and never sleeps. Keep now declared before ads: members are
// initialised in declaration order, and the lambda must not read an unset clock.
class HouseAdsTest : public ::testing::Test {
 protected:
  double now = 0;
  HouseAds ads{[this] { return now; }};
};

TEST_F(HouseAdsTest, AnInterstitialIsReadyAMomentAfterTheLoadRequest) {
  EXPECT_EQ(ads.interstitialStatus(), "Not loaded");
  now = 100;
  ads.loadInterstitial();
  EXPECT_EQ(ads.interstitialStatus(), "Loading");
  // Loaded at 100, the ad must still be loading one millisecond short of the delay and ready
  // exactly on it.
  now = 100 + HouseAds::kFillMs - 1;
  EXPECT_EQ(ads.interstitialStatus(), "Loading");
  now = 100 + HouseAds::kFillMs;
  EXPECT_EQ(ads.interstitialStatus(), "Ready");
  // Other tests lean on this range: one repeats a request at 1000 while the first is pending,
  // another shows the ad at 2000.
  EXPECT_GE(HouseAds::kFillMs, 1000);
  EXPECT_LE(HouseAds::kFillMs, 2000);
}

TEST_F(HouseAdsTest, ALaterRequestDoesNotPutOffOneOnItsWay) {
  ads.loadInterstitial();
  now = 1000;
  ads.loadInterstitial();
  // The first request came at 0. Had the second, at 1000, restarted the delay, the ad would be
  // ready only at 1000 + kFillMs.
  now = HouseAds::kFillMs;
  EXPECT_EQ(ads.interstitialStatus(), "Ready");
}

TEST_F(HouseAdsTest, ShowingCoversTheScreenAndUsesTheAdUpUntilTheNextLoad) {
  ads.loadInterstitial();
  now = 2000;
  // No status is asked for between the load and this call, so showing must itself work out from
  // the clock that the ad is ready.
  ads.showInterstitial();
  EXPECT_TRUE(ads.cardShown());
  EXPECT_NE(ads.interstitialStatus(), "Ready");
  now = 60000;
  EXPECT_NE(ads.interstitialStatus(), "Ready");  // used up, however long one waits
  ads.closeCard();
  EXPECT_FALSE(ads.cardShown());
  ads.loadInterstitial();
  now += HouseAds::kFillMs;
  EXPECT_EQ(ads.interstitialStatus(), "Ready");
}

TEST_F(HouseAdsTest, ShowingWhatIsNotReadyShowsNothing) {
  ads.showInterstitial();
  EXPECT_FALSE(ads.cardShown());
  ads.loadInterstitial();
  now = 10;
  ads.showInterstitial();
  EXPECT_FALSE(ads.cardShown());
  now = HouseAds::kFillMs;
  EXPECT_EQ(ads.interstitialStatus(), "Ready");  // the early show did not use it up
}

TEST_F(HouseAdsTest, BannerSizeCodeOneIsThreeTwentyByFiftyWherePut) {
  EXPECT_EQ(ads.bannerWidth(), 0);
  ads.addBanner("unit", 1, 0, 0);
  EXPECT_EQ(ads.bannerWidth(), 320);
  EXPECT_EQ(ads.bannerHeight(), 50);
  ads.moveBanner(40, 750);
  EXPECT_TRUE(ads.banner().shown);
  EXPECT_EQ(ads.banner().x, 40);
  EXPECT_EQ(ads.banner().y, 750);
  ads.removeBanner();
  EXPECT_FALSE(ads.banner().shown);
  EXPECT_EQ(ads.bannerWidth(), 0);
  EXPECT_EQ(ads.bannerHeight(), 0);
}

TEST_F(HouseAdsTest, ABannerSizeWeDoNotMakeIsNoBanner) {
  ads.addBanner("unit", 1, 0, 0);
  // A valid banner is up first, so this also shows that an unknown size takes the old banner down
  // instead of leaving it.
  ads.addBanner("unit", 7, 0, 0);
  EXPECT_FALSE(ads.banner().shown);
  EXPECT_EQ(ads.bannerWidth(), 0);
}

TEST(CardLayout, TheCardSitsInsideEveryWindowWithTheCloseButtonInsideTheCard) {
  const double sizes[][2] = {{400, 800}, {614, 1000}, {1920, 1080}, {200, 200}, {3000, 4000}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(testing::Message() << s[0] << "x" << s[1]);
    const sdl::CardLayout l = sdl::layoutCard(s[0], s[1]);
    EXPECT_GE(l.card.x, 0);
    EXPECT_GE(l.card.y, 0);
    EXPECT_LE(l.card.x + l.card.w, s[0]);
    EXPECT_LE(l.card.y + l.card.h, s[1]);
    // Equal left and right margins give 2 * x + w = window width.
    EXPECT_NEAR(l.card.x * 2 + l.card.w, s[0], 1e-9);  // centred
    EXPECT_GT(l.card.h, l.card.w);                     // portrait
    EXPECT_GE(l.close.x, l.card.x);
    EXPECT_LE(l.close.x + l.close.w, l.card.x + l.card.w);
    EXPECT_GE(l.close.y, l.card.y);
    EXPECT_GT(l.close.x + l.close.w / 2, l.card.x + l.card.w / 2);  // on the right
    EXPECT_LT(l.close.y + l.close.h, l.card.y + l.card.h / 4);      // near the top
    EXPECT_GT(l.close.w, 0);
  }
  EXPECT_EQ(sdl::layoutCard(1920, 1080).close.w, 44);  // a finger's size where there is room
}

}  // namespace
#endif
