// A store-link button: a tap (the single-pointer press, touch point 0) clicks and, `thewait`
// frames later, opens the store page held in one of the link globals. A link still pending
// when the button is destroyed never opens.
#pragma once

#include <string>

#include "shell/actor.h"
#include "shell/touch_button.h"

namespace game {

using LinkGlobal = std::string Globals::*;

class StoreLink : public Actor {
 public:
  StoreLink(LinkGlobal link, int linkTimer) : link_(link), linkTimer_(linkTimer) {}

  TouchLatch latch;  // clicked: 1 while the link is pending

 protected:
  void onCreate() override;
  void onTimer(int timer) override;
  void describe(eng::VarSink& vars) const override;

 private:
  void onPointerPress() override;
  void tap();
  void openLink();

  const LinkGlobal link_;
  const int linkTimer_;
};

}  // namespace game
