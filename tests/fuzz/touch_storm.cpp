#include "fuzz/touch_storm.h"

#include <iterator>

namespace fuzzing {
namespace {

// The scene's controls, where touches mostly land: the pads, the recorder, the erase
// question, the shouts, the loop buttons and selectors, the title screen's Play and links.
constexpr Point kControls[] = {
    // pads a1..d6 (the first of each row is tall, or short while the loop panel is open)
    {90, 330},
    {90, 440},
    {90, 530},
    {90, 620},
    {90, 710},
    {90, 800},
    {235, 330},
    {235, 440},
    {235, 530},
    {235, 620},
    {235, 710},
    {235, 800},
    {380, 330},
    {380, 440},
    {380, 530},
    {380, 620},
    {380, 710},
    {380, 800},
    {525, 330},
    {525, 440},
    {525, 530},
    {525, 620},
    {525, 710},
    {525, 800},
    {90, 349},
    {235, 349},
    {380, 349},
    {525, 349},
    // record, play, stop
    {60, 109},
    {215, 109},
    {270, 109},
    // the erase question: panel, Yes, No
    {307, 410},
    {390, 424},
    {224, 424},
    // shouts
    {55, 912},
    {156, 912},
    {257, 912},
    {358, 912},
    {459, 912},
    {560, 912},
    // loop play/stop, loop controller, loop panel
    {470, 109},
    {522, 109},
    {578, 109},
    // selectors
    {46, 209},
    {133, 209},
    {220, 209},
    {307, 209},
    {394, 209},
    {481, 209},
    {568, 209},
    {46, 290},
    {133, 290},
    {220, 290},
    {307, 290},
    {394, 290},
    {481, 290},
    {568, 290},
    // title screen: Play, more games, the four sibling apps
    {302, 314},
    {307, 700},
    {90, 790},
    {235, 790},
    {380, 790},
    {525, 790},
};
constexpr int kControlCount = static_cast<int>(std::size(kControls));

// Frames to run after a step, by its pause bits: mostly none or a few, sometimes a long hold.
constexpr int kPauses[16] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 3, 5, 8, 20, 60, 240, 1200};

constexpr int kFills[] = {0, 1, 30, 60, 300, headless::ScriptedAds::kNever};

Point control(ByteSource& in) {
  return kControls[in.below(kControlCount)];
}

}  // namespace

Point readPosition(ByteSource& in) {
  const int p = in.byte();
  if (p < 224) {
    const Point c = kControls[p % kControlCount];
    const int j = in.byte();
    return {c.x + ((j & 15) - 8) * 3, c.y + ((j >> 4) - 8) * 3};
  }
  if (p < 254) return {in.between(-120, 734), in.between(-120, 1120)};
  if (p == 254) {
    const double far[] = {-1e9, -1000, 1e4, 1e9};
    return {far[in.below(4)], far[in.below(4)]};
  }
  return control(in);
}

int TouchStorm::step(ByteSource& in, GameRig& rig) {
  const int b = in.byte();
  const int op = b & 15;
  if (op <= 4) {
    const int tp = in.below(eng::kTouchPoints);
    const Point p = readPosition(in);
    down(tp, p.x, p.y);
  } else if (op <= 7) {
    const int tp = in.below(eng::kTouchPoints);
    const Point p = readPosition(in);
    move(tp, p.x, p.y);
  } else if (op <= 9) {
    up(in.below(eng::kTouchPoints));
  } else if (op == 10) {
    const eng::Key keys[] = {eng::Key::Back, eng::Key::Up, eng::Key::Down};
    key(keys[in.below(3)]);
  } else if (op == 11) {
    rig.platform.setNetwork((in.byte() & 1) != 0);
  } else if (op == 12) {
    rig.ads.setFill(kFills[in.below(static_cast<int>(std::size(kFills)))]);
  } else if (op == 13) {
    const int k = in.below(static_cast<int>(std::size(kOddStatuses)) + 1);
    rig.ads.setStatus(k == 0 ? std::nullopt : std::optional<std::string>(kOddStatuses[k - 1]));
  } else if (op == 14) {
    constexpr int n = static_cast<int>(std::size(kOddBannerSides));
    const int k = in.below(n + 1);
    if (k == 0) {
      rig.ads.setBannerSize(std::nullopt, std::nullopt);
    } else {
      rig.ads.setBannerSize(kOddBannerSides[k - 1], kOddBannerSides[(k + 1) % n]);
    }
  } else {
    liftAll();
  }
  return kPauses[b >> 4];
}

void TouchStorm::down(int tp, double x, double y) {
  eng::TouchPoint& t = input_.touch[static_cast<std::size_t>(tp)];
  if (t.held) {
    move(tp, x, y);
    return;
  }
  if (t.up) return;
  t.held = t.down = true;
  t.x = x;
  t.y = y;
}

void TouchStorm::move(int tp, double x, double y) {
  eng::TouchPoint& t = input_.touch[static_cast<std::size_t>(tp)];
  if (!t.held) return;
  t.x = x;
  t.y = y;
}

// Lifted where it is; a finger that went down in this same frame makes a tap.
void TouchStorm::up(int tp) {
  eng::TouchPoint& t = input_.touch[static_cast<std::size_t>(tp)];
  if (!t.held) return;
  t.held = false;
  t.up = true;
}

void TouchStorm::liftAll() {
  for (int tp = 0; tp < eng::kTouchPoints; ++tp) up(tp);
}

void TouchStorm::key(eng::Key k) {
  input_.backReleased = input_.backReleased || k == eng::Key::Back;
  input_.upReleased = input_.upReleased || k == eng::Key::Up;
  input_.downReleased = input_.downReleased || k == eng::Key::Down;
}

int TouchStorm::fingersDown() const {
  int n = 0;
  for (const eng::TouchPoint& t : input_.touch) n += t.held ? 1 : 0;
  return n;
}

void TouchStorm::frameDone() {
  for (eng::TouchPoint& t : input_.touch) t.down = t.up = false;
  input_.backReleased = input_.upReleased = input_.downReleased = false;
}

}  // namespace fuzzing
