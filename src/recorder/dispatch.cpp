#include "recorder/dispatch.h"

#include <algorithm>

#include "pads/pad.h"
#include "pads/pad_table.h"
#include "recorder/dot_kinds.h"
#include "recorder/pad_voices.h"
#include "recorder/record_button.h"
#include "recorder/recording_dot.h"
#include "recorder/strip.h"
#include "recorder/transport.h"

namespace game {
namespace {

constexpr int kRingSize = 1;  // middle
constexpr double kSwellX = 1.025, kSwellY = 1.01;
constexpr int kOffFadeMs = 500;
constexpr int kReplayPriority = 10;
constexpr int kShoutPriority = 1;
constexpr int kShoutLitTimer = 0;

// The shout dots in kind-list order: the button that lights up, its picture, the sound the dot
// plays and the frames the button stays lit.
struct ShoutReplay {
  Obj button;
  Pic picture;
  Snd sound;
  int frames;
};

constexpr ShoutReplay kShoutReplays[kShoutDotKinds] = {
    {Obj::O_button_za4rodeh, Pic::S_button_txt_za4rodeh, Snd::snd_za4rodeh, 210},
    {Obj::O_button_ta9feq, Pic::S_button_txt_ta9feq, Snd::snd_ta9feq, 360},
    {Obj::O_button_l7n1, Pic::S_button_txt_l7n1, Snd::snd_l7n1, 210},
    {Obj::O_button_l7n2, Pic::S_button_txt_l7n2, Snd::snd_l7n2, 190},
    {Obj::O_button_yaslam, Pic::S_button_txt_yaslam, Snd::snd_yaslam_1, 80},
    {Obj::O_button_yaslam, Pic::S_button_txt_yaslam, Snd::snd_yaslam_2, 80},
    {Obj::O_button_yaslam, Pic::S_button_txt_yaslam, Snd::snd_yaslam_3, 80},
    {Obj::O_button_yaslam, Pic::S_button_txt_yaslam, Snd::snd_yaslam_4, 80},
    {Obj::O_button_hala, Pic::S_button_txt_hala, Snd::snd_hala_1, 40},
    {Obj::O_button_hala, Pic::S_button_txt_hala, Snd::snd_hala_2, 40},
    {Obj::O_button_hala, Pic::S_button_txt_hala, Snd::snd_hala_3, 40},
    {Obj::O_button_hala, Pic::S_button_txt_hala, Snd::snd_hala_4, 40},
};

void setClickable(eng::Engine& e, int p, int clickable) {
  each<Pad>(e, padType(p), [&](Pad& pd) { pd.clickable = clickable; });
}

void ringAt(eng::Engine& e, int p) {
  const eng::Instance* pd = first(e, padType(p));
  if (pd != nullptr) e.effects().ring(pd->x, pd->y, kRingSize, kPadRows[padRow(p)].holdRing);
}

// The note starts over at full gain, played as it was recorded; the pad ignores touches until
// its off dot.
void startNote(eng::Engine& e, int p, std::uint32_t variant) {
  const Snd sound = padSound(p);
  setClickable(e, p, 0);
  stop(e, sound);
  setGain(e, sound, 1);
  play(e, sound, kReplayPriority, false, variant);
  globals(e).backsize(padRow(p)) += 1;
  setNayScale(e, padRow(p), kSwellX, kSwellY);
  ringAt(e, p);
}

void endNote(eng::Engine& e, int p) {
  setClickable(e, p, 1);
  rampGain(e, padSound(p), 0, kOffFadeMs);
  int& counter = globals(e).backsize(padRow(p));
  counter = std::max(counter - 1, 0);  // a pause rests the rows under notes the take still holds
  if (counter == 0) setNayScale(e, padRow(p), 1, 1);
}

// A held note that fell silent (after a resume stopped every pad sound) comes back at its next
// anim dot. It stands aside while the stick is paused, so a paused take stays silent.
void sustain(eng::Engine& e, const eng::Instance& stick, int p, std::uint32_t variant) {
  const Snd sound = padSound(p);
  if (stick.speed() == 0 || isPlaying(e, sound)) return;
  setClickable(e, p, 0);
  stop(e, sound);
  setGain(e, sound, 1);
  globals(e).backsize(padRow(p)) += 1;
  setNayScale(e, padRow(p), kSwellX, kSwellY);
  play(e, sound, kReplayPriority, false, variant);
}

void replayPadDot(eng::Engine& e, const eng::Instance& stick, RecordingDot& dot, int kind) {
  const int p = padOfDot(kind);
  const bool fresh = dot.readable == 1;
  if (fresh) dot.readable = 0;
  switch (roleOfDot(kind)) {
    case PadDotRole::On:
      if (fresh) startNote(e, p, dotVariant(dot));
      break;
    case PadDotRole::Off:
      if (fresh) endNote(e, p);
      break;
    case PadDotRole::Anim:
      if (fresh) ringAt(e, p);
      sustain(e, stick, p, dotVariant(dot));
      break;
  }
}

void replayShoutDot(eng::Engine& e, RecordingDot& dot, const ShoutReplay& shout) {
  if (dot.readable != 1) return;
  each(e, shout.button, [&](eng::Instance& b) { b.show(assets::pic(shout.picture), 1, 0); });
  play(e, shout.sound, kShoutPriority);
  each(e, shout.button, [&](eng::Instance& b) { b.arm(kShoutLitTimer, shout.frames); });
  dot.readable = 0;
}

// The stop button's reset without its gate and click; row counters, nays, shouts and loops
// are left alone.
void endOfPass(eng::Engine& e, eng::Instance& stick) {
  fadeAllPads(e);
  rearmPadDots(e);
  setAllPadsClickable(e, 1);
  rearmShoutDots(e);
  stopCountdown(e);
  restoreClock(e);
  showRecordButton(e, Pic::S_record_green, 0, 0);
  showPlayReady(e);
  destroyAll(e, Obj::O_stop_record);
  stick.destroy();
}

}  // namespace

void replayDot(eng::Engine& e, eng::Instance& stick, eng::Instance& dot) {
  const int kind = dotIndex(dot.type());
  if (kind < 0) return;
  if (kind == kEndDotIndex) {
    endOfPass(e, stick);
  } else if (kind < kPadDotKinds) {
    replayPadDot(e, stick, static_cast<RecordingDot&>(dot), kind);
  } else {
    replayShoutDot(e, static_cast<RecordingDot&>(dot), kShoutReplays[kind - kPadDotKinds]);
  }
}

}  // namespace game
