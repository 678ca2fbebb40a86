#include "recorder/erase_question.h"

#include "ads/gate.h"
#include "engine/var_sink.h"
#include "pads/pad.h"
#include "pads/pad_table.h"
#include "shell/bind.h"

namespace game {
namespace {

constexpr int kLingerFrames = 2;
constexpr int kFadeMs = 500;
constexpr double kCountInX = 313, kCountInY = 500;

// The pads that a touch lifted from the panel lets go of: columns 1 to 5 of rows a and b.
constexpr int kGuardedPads[] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10};

void closeEveryPanel(eng::Engine& e) {
  each<QuestionPanel>(e, Obj::O_are_you_sure_Q, [](QuestionPanel& q) { q.close(); });
}

}  // namespace

void QuestionPanel::onCreate() {
  latch = TouchLatch{};
  visible = true;
}

void QuestionPanel::onStep() {
  touchGuard(*this, latch, [this] {
    for (const int p : kGuardedPads) each<Pad>(E(), padType(p), [](Pad& pd) { pd.letGo(); });
  });
}

void QuestionPanel::close() {
  visible = false;
  arm(0, kLingerFrames);
}

void QuestionPanel::onTimer(int timer) {
  if (timer != 0) return;
  latch.clicked = 0;
  destroy();
}

void QuestionPanel::describe(eng::VarSink& vars) const {
  vars.var("ii", latch.ii);
  vars.var("clicked", latch.clicked);
}

void AnswerButton::onCreate() {
  latch = TouchLatch{};
}

void AnswerButton::onStep() {
  releaseButton(*this, latch, [this] { onUser(kPress); });
}

void AnswerButton::onUser(int n) {
  if (n != kPress) return;
  if (answer_ == Answer::Yes) {
    yes();
  } else {
    no();
  }
}

// The count-in's creation erases the take, ends any pass and resets the record button.
// Yes makes no click of its own: the count-in is heard at once.
void AnswerButton::yes() {
  latch.clicked = 1;
  interstitialGate(E());
  for (int p = 0; p < kPads; ++p) rampGain(E(), padSound(p), 0, kFadeMs);
  setAllPadsClickable(E(), 1);
  create(E(), Obj::O_1234, kCountInX, kCountInY);
  destroy();
  destroyAll(E(), Obj::O_are_you_sure_N);
  closeEveryPanel(E());
}

// Leaves the take, the record state, any pass and the clock as they are.
void AnswerButton::no() {
  interstitialGate(E());
  play(E(), Snd::snd_click, 1);
  latch.clicked = 1;
  destroy();
  destroyAll(E(), Obj::O_are_you_sure_Y);
  closeEveryPanel(E());
}

void AnswerButton::describe(eng::VarSink& vars) const {
  vars.var("ii", latch.ii);
  vars.var("clicked", latch.clicked);
}

void bindEraseQuestion(eng::TypeRegistry& types) {
  bind<QuestionPanel>(types, Obj::O_are_you_sure_Q);
  bind<AnswerButton>(types, Obj::O_are_you_sure_Y, AnswerButton::Answer::Yes);
  bind<AnswerButton>(types, Obj::O_are_you_sure_N, AnswerButton::Answer::No);
}

}  // namespace game
