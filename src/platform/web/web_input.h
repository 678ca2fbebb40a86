// The page's touch, mouse and key events (html5.h callbacks) routed into the app's touch
// slots, with positions through the canvas's letterbox into scene pixels.
#pragma once

namespace web {

class WebApp;

// Registers the callbacks on the canvas and the window; `app` must outlive them.
void listenForInput(WebApp& app);

}  // namespace web
