// Repainting only what changed: a frame painted from one draw list and then repainted, inside
// the damage rectangles alone, from the next list must equal a whole paint of the next list,
// byte for byte. Checked over random lists and changes of every kind (moves, scales, turns,
// mirrors, fades, frames, text, rings, commands added, dropped and reordered, shapes half off
// the frame), and over the game's own frames, title and playing screen, with the real pictures.
#include "render/damage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "assets/catalog.h"
#include "render/render_fixture.h"
#include "render/renderer.h"
#include "shell/game.h"
#include "support/harness.h"

namespace render {
namespace {

// Paints `was` whole, repaints the damage towards `now`, and compares with `now` painted whole.
// Returns the share of the frame repainted (or -1 on a mismatch, with a failure reported).
double repaintMatches(const Renderer& renderer, Damage& damage, const eng::DrawList& was,
                      const eng::DrawList& now, int w, int h, const std::string& what) {
  Image partial;
  partial.width = w;
  partial.height = h;
  renderer.render(was, partial);
  const std::vector<PixelRect>& rects = damage.between(was, now, w, h);
  long long area = 0;
  for (const PixelRect& r : rects) {
    EXPECT_FALSE(r.empty()) << what;
    EXPECT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= w && r.y1 <= h) << what;
    renderer.render(now, partial, &r);
    area += r.area();
  }
  EXPECT_LE(rects.size(), static_cast<std::size_t>(Damage::kMostRects)) << what;
  Image whole;
  whole.width = w;
  whole.height = h;
  renderer.render(now, whole);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (std::memcmp(partial.pixel(x, y), whole.pixel(x, y), 4) != 0) {
        ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") differs after the repaint of "
                      << rects.size() << " rects";
        return -1;
      }
    }
  }
  return static_cast<double>(area) / (static_cast<double>(w) * h);
}

class DamageRandom : public test::RenderFixture {
 protected:
  void SetUp() override {
    // A background with a gradient, so that a repaint that misses it shows.
    Image bg = test::solid(kWidth, kHeight, 0, 0, 0);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        std::uint8_t* p = bg.pixel(x, y);
        p[0] = static_cast<std::uint8_t>(x * 2);
        p[1] = static_cast<std::uint8_t>(y * 3);
      }
    renderer.setBackground(addPicture("S_bg", kWidth, kHeight, 1, 0, 0, bg));
    // Two frames of translucent, textured pictures of odd sizes and origins.
    for (int k = 0; k < 3; ++k) {
      const int w = 7 + 5 * k, h = 5 + 4 * k;
      Image strip = test::solid(w * 2, h, 0, 0, 0, 0);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 2; ++x) {
          std::uint8_t* p = strip.pixel(x, y);
          p[0] = static_cast<std::uint8_t>(40 * k + 9 * x);
          p[1] = static_cast<std::uint8_t>(200 - 11 * y);
          p[2] = static_cast<std::uint8_t>(x < w ? 60 : 220);
          p[3] = static_cast<std::uint8_t>((x + y) % 3 == 0 ? 255 : 120 + 10 * y);
        }
      pictures.push_back(addPicture("S_p" + std::to_string(k), w, h, 2, w / 3.0, h / 2.0, strip));
    }
    Image digits = test::solid(40, 6, 250, 250, 250);
    font = addPicture("S_font", 4, 6, 10, 0, 0, digits);
    renderer.setFont(font);
  }

  eng::DrawCmd randomCommand(std::mt19937& rng) {
    std::uniform_real_distribution<double> x(-15, kWidth + 15), y(-15, kHeight + 15);
    std::uniform_int_distribution<int> pick(0, 9);
    eng::DrawList one;
    const int kind = pick(rng);
    // Some on a quarter-pixel grid, where a move may land on a texel's edge exactly.
    const bool grid = pick(rng) < 4;
    const auto place = [&](double v) { return grid ? std::round(v * 4) / 4 : v; };
    if (kind < 7) {
      const double angles[] = {0, 0, 90, 180, 270, 33.5, -71};
      const double scales[] = {1, 1, -1, 0.5, 1.37, 2.2};
      one.picture(pictures[static_cast<std::size_t>(pick(rng) % 3)], pick(rng) % 2, place(x(rng)),
                  place(y(rng)), scales[pick(rng) % 6], scales[pick(rng) % 6],
                  angles[pick(rng) % 7], pick(rng) < 7 ? 1.0 : 0.1 * pick(rng));
    } else if (kind < 9) {
      const eng::Align aligns[] = {eng::Align::Left, eng::Align::Center, eng::Align::Right};
      one.text(x(rng), y(rng), std::to_string(pick(rng) * 37), aligns[pick(rng) % 3],
               eng::Rgb{static_cast<std::uint8_t>(pick(rng) * 25), 90, 200}, 0);
    } else {
      one.ring(x(rng), y(rng), 3 + pick(rng) * 2.5, 1 + pick(rng) * 0.4, eng::Rgb{255, 255, 0},
               0.2 + 0.08 * pick(rng));
    }
    return one.cmds().front();
  }

  static eng::DrawList listOf(const std::vector<eng::DrawCmd>& cmds) {
    eng::DrawList out;
    for (const eng::DrawCmd& c : cmds) {
      switch (c.kind) {
        case eng::DrawCmd::Kind::Picture:
          out.picture(c.picture, c.frame, c.x, c.y, c.xscale, c.yscale, c.angle, c.alpha);
          break;
        case eng::DrawCmd::Kind::Text:
          out.text(c.x, c.y, c.text, c.align, c.rgb, c.font);
          break;
        case eng::DrawCmd::Kind::Ring:
          out.ring(c.x, c.y, c.radius, c.thickness, c.rgb, c.alpha);
          break;
      }
    }
    return out;
  }

  std::vector<eng::PictureId> pictures;
  eng::PictureId font = eng::kNoPicture;
};

TEST_F(DamageRandom, RepaintingTheDamageEqualsAWholePaint) {
  std::mt19937 rng(7);
  Damage damage(table, font);
  std::uniform_int_distribution<int> pick(0, 99);
  for (int round = 0; round < 1000; ++round) {
    std::vector<eng::DrawCmd> cmds;
    const int n = 1 + pick(rng) % 12;
    for (int i = 0; i < n; ++i) cmds.push_back(randomCommand(rng));
    std::vector<eng::DrawCmd> next = cmds;
    const int changes = 1 + pick(rng) % 3;
    for (int c = 0; c < changes; ++c) {
      const std::size_t i = static_cast<std::size_t>(pick(rng)) % next.size();
      switch (pick(rng) % 8) {
        case 0:
          next[i].x += 0.25;
          break;  // a slow drift, under a pixel
        case 1:
          next[i].y -= 7;
          next[i].x += 3;
          break;  // a jump
        case 2:
          next[i].xscale *= 1.01;
          next[i].yscale *= 1.01;
          break;
        case 3:
          next[i].angle += 12;
          break;
        case 4:
          next[i].alpha = next[i].alpha > 0.5 ? 0.3 : 1.0;
          next[i].frame ^= 1;
          break;
        case 5:
          next[i].text += "7";
          next[i].radius += 1;
          break;
        case 6:
          next.erase(next.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        default:
          next.insert(next.begin() + static_cast<std::ptrdiff_t>(i), randomCommand(rng));
      }
      if (next.empty()) next.push_back(randomCommand(rng));
    }
    const double share = repaintMatches(renderer, damage, listOf(cmds), listOf(next), kWidth,
                                        kHeight, "round " + std::to_string(round));
    if (share < 0) return;
  }
}

TEST_F(DamageRandom, TheSameListNeedsNoRepaint) {
  Damage damage(table, font);
  std::mt19937 rng(3);
  std::vector<eng::DrawCmd> cmds;
  for (int i = 0; i < 10; ++i) cmds.push_back(randomCommand(rng));
  EXPECT_TRUE(damage.between(listOf(cmds), listOf(cmds), kWidth, kHeight).empty());
  // Off the frame entirely: a change there repaints nothing.
  eng::DrawList far, farther;
  far.picture(pictures[0], 0, -500, -500, 1, 1, 0, 1);
  farther.picture(pictures[0], 0, -480, -500, 1, 1, 0, 1);
  EXPECT_TRUE(damage.between(far, farther, kWidth, kHeight).empty());
}

TEST_F(DamageRandom, ManyScatteredChangesBecomeOneRectangle) {
  Damage damage(table, font);
  eng::DrawList was, now;
  for (int i = 0; i < 12; ++i) {
    was.ring(5 + 8 * i, 5 + 6 * i, 1, 1, eng::Rgb{255, 0, 0}, 1);
    now.ring(5 + 8 * i, 5 + 6 * i, 1, 1, eng::Rgb{0, 255, 0}, 1);
  }
  const std::vector<PixelRect>& rects = damage.between(was, now, kWidth, kHeight);
  ASSERT_EQ(rects.size(), 1u);
  const PixelRect first = commandBounds(now.cmds().front(), table, font);
  const PixelRect last = commandBounds(now.cmds().back(), table, font);
  EXPECT_EQ(rects[0], (PixelRect{std::max(0, first.x0), std::max(0, first.y0),
                                 std::min(kWidth, last.x1), std::min(kHeight, last.y1)}));
}

TEST(Damage, NonFiniteOrEmptyCommandsHaveNoBounds) {
  eng::PictureTable table;
  eng::PictureInfo info;
  info.width = 10;
  info.height = 10;
  const eng::PictureId id = table.add(info);
  eng::DrawList list;
  list.picture(id, 0, std::nan(""), 5, 1, 1, 0, 1);
  list.picture(id, 0, 5, 5, 0, 1, 0, 1);
  list.picture(id, 0, 5, 5, 1, 1, std::numeric_limits<double>::infinity(), 1);
  for (const eng::DrawCmd& cmd : list.cmds()) EXPECT_TRUE(commandBounds(cmd, table, -1).empty());
}

// The game's own frames: each frame repainted from the one before it matches a whole paint, on
// the title (pulsing, bobbing) and the playing screen (fingers, rings, the loop panel). On the
// playing screen at rest only a small part of the frame is repainted.
TEST(DamageGame, TheGamesFramesRepaintToTheirWholePaint) {
  PictureBank bank;
  std::string why;
  ASSERT_TRUE(bank.load(NAY_ASSET_DIR, game::pictureTable(), &why)) << why;
  Renderer renderer(bank, game::pictureTable());
  const eng::PictureId bg = game::pictureTable().find(assets::kBackgroundPicture);
  const eng::PictureId font = game::pictureTable().find(assets::kFontPicture);
  renderer.setBackground(bg);
  renderer.setFont(font);
  Damage damage(game::pictureTable(), font);
  testing_game::Harness h;
  eng::DrawList was, now;
  h.draw = &now;
  h.run(1);
  double restShare = 1;
  bool mismatch = false;
  const auto step = [&](const std::string& what) {
    was = now;
    h.run(1);
    const double share = mismatch ? 0
                                  : repaintMatches(renderer, damage, was, now, assets::kSceneWidth,
                                                   assets::kSceneHeight,
                                                   what + " at frame " + std::to_string(h.frame()));
    if (share < 0) mismatch = true;
    return share;
  };
  for (int i = 0; i < 50; ++i) step("title");
  h.pressPlay();
  for (int i = 0; i < 60; ++i) step("after Play");
  h.down(1, 90, 530);
  h.down(2, 235, 620);
  for (int i = 0; i < 40; ++i) step("two fingers");
  h.move(1, 100, 540);
  for (int i = 0; i < 10; ++i) step("a finger slides");
  h.up(1);
  h.up(2);
  for (int i = 0; i < 90; ++i) step("fingers lifted");
  restShare = 0;
  int unchanged = 0;
  for (int i = 0; i < 32; ++i) {
    const double share = step("at rest");
    restShare = std::max(restShare, share);
    if (share == 0) ++unchanged;
  }
  // The badge bobs a quarter pixel a frame and nothing else moves: a few hundred pixels of the
  // 614,000, on one frame in four.
  EXPECT_LT(restShare, 0.01);
  EXPECT_GT(restShare, 0.0);
  EXPECT_GE(unchanged, 20);
  h.down(3, 578, 109);  // the loop panel's button
  step("panel pressed");
  h.up(3);
  for (int i = 0; i < 40; ++i) step("panel open");
}

}  // namespace
}  // namespace render
