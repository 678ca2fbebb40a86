// The page's phone habits that need no browser: the banner kept in its place when the page
// turns or resizes, and the colours of the bars beside the letterboxed scene.
#ifdef NAY_HAVE_WEB_CORE

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/common/house_ads.h"
#include "platform/web/core/backdrop.h"

namespace {

class BannerOnRotation : public ::testing::Test {
 protected:
  common::HouseAds ads{[] { return 0.0; }};
  // As the game places it: centred at the bottom of the layer.
  void placeAtBottom(const common::LayerSize& layer) {
    ads.addBanner("unit", 1, 0, 0);
    ads.moveBanner(layer.w / 2 - ads.bannerWidth() / 2, layer.h - ads.bannerHeight());
  }
};

TEST_F(BannerOnRotation, ABottomBannerStaysCentredAtTheBottomThroughTurnsAndResizes) {
  const common::LayerSize portrait{390, 810}, landscape{844, 369}, window{1280, 720};
  placeAtBottom(portrait);
  common::LayerSize was = portrait;
  for (const common::LayerSize& now : {landscape, portrait, window, landscape}) {
    ads.keepBannerPlaced(was, now);
    was = now;
    const common::BannerRect& b = ads.banner();
    EXPECT_DOUBLE_EQ(b.x, now.w / 2 - 160) << now.w << "x" << now.h;
    EXPECT_DOUBLE_EQ(b.y, now.h - 50) << now.w << "x" << now.h;
    EXPECT_EQ(b.w, 320);
    EXPECT_EQ(b.h, 50);
  }
}

TEST_F(BannerOnRotation, ABannerOffTheCentreKeepsItsOffsetsAndNothingMovesWithoutAMeasure) {
  ads.addBanner("unit", 1, 0, 0);
  ads.moveBanner(10,
                 700);  // its middle 25 left of the centre line of 390, 60 above the bottom of 810
  ads.keepBannerPlaced({0, 0}, {844, 369});  // the layer had not been measured
  EXPECT_EQ(ads.banner().x, 10);
  EXPECT_EQ(ads.banner().y, 700);
  ads.keepBannerPlaced({390, 810}, {844, 369});
  EXPECT_DOUBLE_EQ(ads.banner().x, 422 - 25 - 160);
  EXPECT_DOUBLE_EQ(ads.banner().y, 369 - 60 - 50);
  ads.removeBanner();
  ads.keepBannerPlaced({844, 369}, {390, 810});
  EXPECT_FALSE(ads.banner().shown);  // a removed banner does not come back
}

// A 3 x 2 premultiplied picture: its top and bottom rows.
TEST(WebBackdrop, TheBarsTakeTheAverageColourOfTheTopAndBottomRows) {
  const std::vector<std::uint8_t> pixels = {
      // top: two opaque colours and a half-transparent white, premultiplied
      30, 20, 10, 255, 90, 60, 30, 255, 128, 128, 128, 128, 0, 0,  // two bytes of padding
      // bottom: a transparent pixel does not darken the row
      12, 8, 4, 255, 0, 0, 0, 0, 12, 8, 4, 255, 0, 0};
  const web::Backdrop b = web::backdropOf(pixels.data(), 3, 2, 14);
  // (30 + 90 + 128) * 255 / (255 + 255 + 128)
  EXPECT_EQ(b.top, (web::Rgb{99, 83, 67}));
  EXPECT_EQ(b.bottom, (web::Rgb{12, 8, 4}));
  EXPECT_EQ(web::backdropOf(pixels.data(), 0, 2, 14).top, web::Rgb{});
  const std::vector<std::uint8_t> clear(8, 0);
  EXPECT_EQ(web::backdropOf(clear.data(), 1, 2, 4).bottom, web::Rgb{});
}

}  // namespace

#endif  // NAY_HAVE_WEB_CORE
