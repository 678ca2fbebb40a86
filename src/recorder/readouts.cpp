// Two small displays of the recorder's top band: the record state as a number, for debugging,
// and the level bar stepped by the arrow keys. The scene may place either; no code creates
// them.
#include "recorder/readouts.h"

#include <algorithm>
#include <string>

#include "engine/canvas.h"
#include "recorder/record_button.h"
#include "shell/bind.h"

namespace game {
namespace {

constexpr double kReadoutX = 350, kReadoutTop = 600;
constexpr eng::Rgb kWhite{255, 255, 255};

class RecordStateReadout final : public Actor {
  void onDraw(eng::Canvas& canvas) override {
    const RecordButton* rec = recordButton(E());
    if (rec == nullptr) return;
    canvas.text(350, 600, std::to_string(rec->recording), eng::Align::Center, {255, 255, 255}, 0);
  }
};

// Stepping past the first or the last frame keeps showing that frame: the bar clamps at both
// ends rather than wrapping round.
class LevelBar final : public Actor {
  void onCreate() override { show(Pic::S_bar_up, 0, 0); }
  void onKeyRelease(eng::Key key) override {
    const int last = E().pictures().get(picture).frames - 1;
    if (key == eng::Key::Up) frame = std::min<double>(frame + 1, last);
    if (key == eng::Key::Down) frame = std::max<double>(frame - 1, 0);
  }
};

}  // namespace

void bindReadouts(eng::TypeRegistry& types) {
  bind<RecordStateReadout>(types, Obj::O_draw_recording);
  bind<LevelBar>(types, Obj::O_bar_up);
}

}  // namespace game
