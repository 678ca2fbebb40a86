// The browser build's page geometry, house ads and address options.
#ifdef NAY_HAVE_WEB_CORE

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/common/house_ads.h"
#include "platform/web/core/letterbox.h"
#include "platform/web/core/web_options.h"

namespace {

struct FitCase {
  double w, h;         // the canvas element, CSS pixels
  double x, y, scale;  // where the scene lands
};

TEST(WebLetterbox, FitsTheSceneCentredWithBarsOnTheSidesThatDoNotFit) {
  const FitCase cases[] = {
      {614, 1000, 0, 0, 1},     // exactly the scene
      {307, 500, 0, 0, 0.5},    // half size
      {1000, 1000, 193, 0, 1},  // wide: bars left and right
      {412, 800, 0, (800 - 1000 * 412.0 / 614) / 2,
       412.0 / 614},  // a tall phone: bars above and below
  };
  for (const FitCase& c : cases) {
    const web::Letterbox box = web::Letterbox::fit(614, 1000, c.w, c.h);
    EXPECT_NEAR(box.x, c.x, 1e-9) << c.w << "x" << c.h;
    EXPECT_NEAR(box.y, c.y, 1e-9) << c.w << "x" << c.h;
    EXPECT_NEAR(box.scale, c.scale, 1e-9) << c.w << "x" << c.h;
  }
}

TEST(WebLetterbox, MapsTouchesBackToScenePixelsAndBarsOutsideTheScene) {
  const web::Letterbox box = web::Letterbox::fit(614, 1000, 412, 800);
  // The Play button's centre and back.
  EXPECT_NEAR(box.sceneX(box.cssX(302)), 302, 1e-9);
  EXPECT_NEAR(box.sceneY(box.cssY(314)), 314, 1e-9);
  EXPECT_NEAR(box.sceneY(box.y), 0, 1e-9);
  EXPECT_NEAR(box.sceneX(412), 614, 1e-9);
  EXPECT_LT(box.sceneY(10), 0);      // the bar above
  EXPECT_GT(box.sceneY(790), 1000);  // the bar below
}

TEST(WebLetterbox, AnElementWithNoAreaMapsAsTheIdentity) {
  const web::Letterbox box = web::Letterbox::fit(614, 1000, 0, 0);
  EXPECT_EQ(box.sceneX(12), 12);
  EXPECT_EQ(box.sceneY(34), 34);
}

class WebHouseAds : public ::testing::Test {
 protected:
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
  now = common::HouseAds::kFillMs;
  EXPECT_EQ(ads.interstitialStatus(), "Ready");
  ads.showInterstitial();
  EXPECT_TRUE(ads.cardShown());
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
  const std::vector<std::vector<const char*>> bad = {
      {"--seed", "x"},   {"--seed", "-1"}, {"--dump", "-3"},
      {"--dump", "4.5"}, {"--seed"},       {"--frames", "3"},
  };
  for (const auto& args : bad) {
    web::WebOptions opt;
    opt.seed = 7;
    std::string error;
    EXPECT_FALSE(parse(args, &opt, &error)) << args[0];
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(opt.seed, 7u);  // left as it was
  }
}

}  // namespace

#endif  // NAY_HAVE_WEB_CORE
