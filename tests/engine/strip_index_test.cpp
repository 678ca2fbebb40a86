// The scene's x index of strip types: every search by x, in any order and however far it jumps,
// finds exactly the live instances whose x lies in [lo, hi), in x order (equal x: creation
// order), also after instances are made out of order, destroyed or reclaimed. A dynamic stick
// with an overlap handler meets the dots under its box as it moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "engine/engine.h"

namespace {

class Stick final : public eng::Instance {
 public:
  std::vector<double>* met = nullptr;

 private:
  void onOverlap(eng::Instance& dot) override { met->push_back(dot.x); }
};

class StripIndex : public ::testing::Test {
 protected:
  StripIndex() {
    eng::PictureInfo box;
    box.name = "S_box";
    box.width = box.height = 2;
    box.bbox = {0, 0, 2, 2};
    const eng::PictureId pic = pictures_.add(box);
    eng::ObjectType dot;
    dot.name = "O_dot";
    dot.picture = pic;
    dot.kind = eng::ObjectType::Kind::Strip;
    dot_ = types_.add(std::move(dot));
    eng::ObjectType stick;
    stick.name = "O_stick";
    stick.picture = pic;
    stick.make = [this] {
      auto s = std::make_unique<Stick>();
      s->met = &met_;
      return s;
    };
    stick.overlaps = {dot_};
    stick_ = types_.add(std::move(stick));
    engine_ = std::make_unique<eng::Engine>(types_, pictures_, eng::SceneSpec{}, eng::Services{});
    engine_->frame({});
  }

  eng::Scene& scene() { return engine_->scene(); }
  eng::Instance* drop(double x) { return scene().create(dot_, x, 0); }

  // The serials the index finds in [lo, hi), and those a scan of every instance finds.
  std::vector<std::uint64_t> found(double lo, double hi) {
    std::vector<std::uint64_t> out;
    scene().eachInXRange(dot_, lo, hi, [&](eng::Instance& i) { out.push_back(i.serial()); });
    return out;
  }
  std::vector<std::uint64_t> expected(double lo, double hi) {
    std::vector<const eng::Instance*> in;
    scene().eachLive([&](const eng::Instance& i) {
      if (i.type() == dot_ && i.x >= lo && i.x < hi) in.push_back(&i);
    });
    std::stable_sort(in.begin(), in.end(), [](const eng::Instance* a, const eng::Instance* b) {
      return a->x < b->x || (a->x == b->x && a->serial() < b->serial());
    });
    std::vector<std::uint64_t> out;
    for (const eng::Instance* i : in) out.push_back(i->serial());
    return out;
  }
  void expectSame(double lo, double hi) {
    EXPECT_EQ(found(lo, hi), expected(lo, hi)) << "range [" << lo << ", " << hi << ")";
  }

  eng::PictureTable pictures_;
  eng::TypeRegistry types_;
  eng::TypeId dot_ = 0, stick_ = 0;
  std::vector<double> met_;
  std::unique_ptr<eng::Engine> engine_;
};

// A take left to right, with several dots on some pixels, read by ranges that creep forward,
// stand still, jump ahead, jump back and fall outside the take.
TEST_F(StripIndex, RangesInAnyOrderFindWhatAScanFinds) {
  for (int i = 0; i < 3000; ++i) drop(4 + i / 3);
  struct Range {
    double lo, hi;
  };
  const std::vector<Range> ranges = {
      {0, 1},       {0, 5},       {4, 5},     {5, 6},       {5, 6},     {6, 7.5},   {7.5, 9},
      {9, 9},       {30, 31},     {31, 32},   {32, 40},     {900, 903}, {10, 12},   {10.5, 11},
      {1003, 1010}, {1002, 1004}, {-50, 4.5}, {2000, 2001}, {0, 5000},  {500, 501}, {501, 502},
  };
  for (const Range& r : ranges) expectSame(r.lo, r.hi);
}

// Dots made out of x order, including before and between the dots a search stopped at.
TEST_F(StripIndex, DotsMadeOutOfOrderAreFoundByTheNextSearch) {
  for (int i = 0; i < 100; ++i) drop(10 * i);
  expectSame(500, 501);
  drop(500);    // equal x, after the one already there
  drop(499.5);  // just before where the search stopped
  expectSame(499, 501);
  expectSame(500, 501);
  drop(505);  // between the answer and the next dot
  expectSame(501, 511);
  drop(-3);
  expectSame(-5, 0);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> at(-20, 1020);
  for (int i = 0; i < 500; ++i) {
    const double x = std::round(at(rng) * 2) / 2;
    drop(x);
    expectSame(x - 3, x + 3);
  }
  for (double lo = -20; lo < 1020; lo += 7) expectSame(lo, lo + 4);
}

// Destroyed dots drop out at once, and the index stays whole once the frame reclaims them.
TEST_F(StripIndex, DestroyedDotsLeaveTheSearchAtOnceAndAfterReclaim) {
  std::vector<eng::Instance*> dots;
  for (int i = 0; i < 400; ++i) dots.push_back(drop(i / 2));
  expectSame(50, 60);
  for (size_t i = 0; i < dots.size(); i += 3) scene().destroy(*dots[i]);
  expectSame(50, 60);
  engine_->frame({});
  for (double lo = -1; lo < 210; lo += 1.5) expectSame(lo, lo + 2.5);
  expectSame(0, 1000);
  scene().destroyAll(dot_);
  engine_->frame({});
  EXPECT_TRUE(found(-1000, 1000).empty());
  drop(7);
  expectSame(0, 10);
}

// A stick moving right one pixel a frame over dots one pixel apart meets every dot, in order,
// once for each frame its box covers it; sent back to the start it meets them all again.
TEST_F(StripIndex, AMovingStickMeetsEveryDotUnderIt) {
  for (int i = 0; i < 200; ++i) drop(10 + i);
  eng::Instance* stick = scene().create(stick_, 0, 0);
  stick->hspeed = 1;
  std::vector<double> want;
  for (int f = 0; f < 250; ++f) {
    // After this frame's motion the box covers [x, x + 2); a dot's box [d, d + 2) overlaps it
    // when d lies in (x - 2, x + 2).
    const double x = stick->x + 1;
    for (int i = 0; i < 200; ++i) {
      const double d = 10 + i;
      if (d > x - 2 && d < x + 2) want.push_back(d);
    }
    engine_->frame({});
  }
  EXPECT_EQ(met_, want);
  met_.clear();
  stick->x = 100;
  engine_->frame({});
  EXPECT_EQ(met_, (std::vector<double>{100, 101, 102}));
}

}  // namespace
