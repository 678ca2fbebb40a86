#include "platform/web/web_input.h"

#include <emscripten/html5.h>

#include <cstring>

#include "assets/catalog.h"
#include "platform/common/letterbox.h"
#include "platform/web/frame_loop.h"
#include "platform/web/host.h"
#include "platform/web/web_app.h"

namespace web {
namespace {

constexpr const char* kCanvas = "#canvas";

using ScenePoint = common::Point;

// Viewport (client) coordinates to scene pixels, through the canvas's box and letterbox.
class SceneMapper {
 public:
  // The canvas's box is measured when the mapper is made, so one mapper serves one event and the
  // next sees a moved or resized canvas.
  SceneMapper() : rect_(host::canvasRect()) {
    box_ = common::Letterbox::fit(assets::kSceneWidth, assets::kSceneHeight, rect_.width,
                                  rect_.height);
  }
  ScenePoint map(double clientX, double clientY) const {
    return box_.toScene({clientX - rect_.left, clientY - rect_.top});
  }

 private:
  host::ElementRect rect_;
  common::Letterbox box_;
};

// What the callbacks serve: the app, and the loop that every input wakes.
struct Listener {
  WebApp* app = nullptr;
  FrameLoop* loop = nullptr;
};

// An input arrived: the loop wakes, and the app it goes to.
WebApp& arrived(void* user) {
  const Listener& l = *static_cast<Listener*>(user);
  l.loop->wake();
  return *l.app;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  WebApp& app = arrived(user);
  if (app.cardShown()) return EM_TRUE;
  common::TouchSlots& touches = app.touches();
  const SceneMapper mapper;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (t.isChanged == 0) continue;
    const ScenePoint p = mapper.map(static_cast<double>(t.clientX), static_cast<double>(t.clientY));
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        touches.fingerDown({0, t.identifier}, p.x, p.y);
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        touches.fingerMove({0, t.identifier}, p.x, p.y);
        break;
      default:
        touches.fingerUp({0, t.identifier}, p.x, p.y);
        break;  // end and cancel
    }
  }
  // Handled here: the browser neither scrolls, zooms nor makes up mouse events from it.
  return EM_TRUE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  WebApp& app = arrived(user);
  if (app.cardShown()) return EM_FALSE;
  const bool left = e->button == 0;
  const ScenePoint p =
      SceneMapper().map(static_cast<double>(e->clientX), static_cast<double>(e->clientY));
  common::TouchSlots& touches = app.touches();
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (left) touches.mouseDown(p.x, p.y);
      break;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      touches.mouseMove(p.x, p.y);
      break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (left) touches.mouseUp(p.x, p.y);
      break;
    default:
      break;
  }
  return EM_FALSE;
}

bool isBackKey(const char* key) {
  return std::strcmp(key, "Escape") == 0 || std::strcmp(key, "Backspace") == 0;
}

EM_BOOL onKeyUp(int, const EmscriptenKeyboardEvent* e, void* user) {
  WebApp& app = arrived(user);
  if (isBackKey(e->key)) {
    if (app.cardShown()) {
      app.closeCard();  // as the card's close button
    } else {
      app.touches().keyReleased(eng::Key::Back);
    }
    return EM_TRUE;
  }
  if (std::strcmp(e->key, "ArrowUp") == 0) {
    app.touches().keyReleased(eng::Key::Up);
    return EM_TRUE;
  }
  if (std::strcmp(e->key, "ArrowDown") == 0) {
    app.touches().keyReleased(eng::Key::Down);
    return EM_TRUE;
  }
  return EM_FALSE;
}

// Backspace and the arrows would otherwise go back in history or scroll.
EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* e, void* user) {
  arrived(user);
  return isBackKey(e->key) || std::strcmp(e->key, "ArrowUp") == 0 ||
         std::strcmp(e->key, "ArrowDown") == 0;
}

}  // namespace

void listenForInput(WebApp& app, FrameLoop& loop) {
  static Listener listener;
  listener = Listener{&app, &loop};
  void* user = &listener;
  emscripten_set_touchstart_callback(kCanvas, user, EM_FALSE, onTouch);
  emscripten_set_touchmove_callback(kCanvas, user, EM_FALSE, onTouch);
  emscripten_set_touchend_callback(kCanvas, user, EM_FALSE, onTouch);
  emscripten_set_touchcancel_callback(kCanvas, user, EM_FALSE, onTouch);
  emscripten_set_mousedown_callback(kCanvas, user, EM_FALSE, onMouse);
  // Moves and the release are followed past the canvas's edge, so a drag never sticks.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_FALSE, onMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_FALSE, onMouse);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_FALSE, onKeyUp);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_FALSE, onKeyDown);
}

}  // namespace web
