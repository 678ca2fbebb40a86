// The erase question: the panel that guards the pads beneath it, and its Yes and No buttons.
// The record button opens and closes it; Yes erases the take by starting a count-in.
#pragma once

#include "shell/actor.h"
#include "shell/touch_button.h"

namespace game {

// Shown (`visible`) while the question is open; hidden for its last two frames after an
// answer. Hidden or shown, its presence keeps the pads from starting notes.
class QuestionPanel final : public Actor {
 public:
  TouchLatch latch;  // clicked: 1 while a touch point rests on it

  // Hides the panel and lets it go two frames later.
  void close();

 private:
  void onCreate() override;
  void onStep() override;
  void onTimer(int timer) override;
  void describe(eng::VarSink& vars) const override;
};

// Yes and No: release buttons whose `ii` stays -1.
class AnswerButton final : public Actor {
 public:
  enum class Answer { Yes, No };
  explicit AnswerButton(Answer answer) : answer_(answer) {}

  TouchLatch latch;

  static constexpr int kPress = 0;  // custom handler

 private:
  void onCreate() override;
  void onStep() override;
  void onUser(int n) override;
  void describe(eng::VarSink& vars) const override;

  void yes();
  void no();

  const Answer answer_;
};

}  // namespace game
