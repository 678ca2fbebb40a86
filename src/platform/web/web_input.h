// The page's touch, mouse and key events (html5.h callbacks) routed into the app's touch
// slots, with positions through the canvas's letterbox into scene pixels. Each one wakes the
// frame loop.
#pragma once

namespace web {

class FrameLoop;
class WebApp;

// Registers the callbacks on the canvas and the window; `app` and `loop` must outlive them.
void listenForInput(WebApp& app, FrameLoop& loop);

}  // namespace web
