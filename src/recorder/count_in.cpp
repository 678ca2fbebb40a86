// The count-in O_1234: erases the strip and the transport, shows its four frames while its cue
// plays, then starts the recording. Creating one anywhere starts a new take.
#include "recorder/count_in.h"

#include "recorder/clock.h"
#include "recorder/record_button.h"
#include "recorder/strip.h"
#include "shell/bind.h"

namespace game {
namespace {

// Frames each picture frame shows, timer k showing frame k + 1; the last one is shorter.
constexpr int kStepFrames[] = {30, 30, 30, 25};
constexpr int kLastStep = 3;

class CountIn final : public Actor {
  void onCreate() override {
    if (exists(E(), Obj::O_end_record_dot)) ++context(E()).takes.erased;
    clearStrip(E());
    showClock(E(), false);
    each<RecordButton>(E(), Obj::O_record,
                       [](RecordButton& r) { r.recording = RecordButton::kIdle; });
    showRecordButton(E(), Pic::S_record, 0, 0);
    destroyAll(E(), Obj::O_play_record);
    destroyAll(E(), Obj::O_stop_record);
    play(E(), Snd::snd_1234, 1);
    show(Pic::S_1234, 0, 0);
    arm(0, kStepFrames[0]);
  }

  void onTimer(int timer) override {
    if (timer < kLastStep) {
      show(Pic::S_1234, timer + 1, 0);
      arm(timer + 1, kStepFrames[timer + 1]);
    } else if (timer == kLastStep) {
      startRecording();
    }
  }

  void startRecording() {
    setClock(E(), 0, 0);
    each<RecordButton>(E(), Obj::O_record, [](RecordButton& r) {
      r.arm(RecordButton::kClockTick, RecordButton::kClockTickFrames);
    });
    showRecordButton(E(), Pic::S_record, 1, kRecordAnimSpeed);
    each<RecordButton>(E(), Obj::O_record,
                       [](RecordButton& r) { r.recording = RecordButton::kRecording; });
    startWriting(E());
    showClock(E(), true);
    destroy();
  }
};

}  // namespace

void bindCountIn(eng::TypeRegistry& types) {
  bind<CountIn>(types, Obj::O_1234);
}

}  // namespace game
