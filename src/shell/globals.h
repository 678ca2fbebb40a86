// The app globals: set at game start and kept across scene restarts.
#pragma once

#include <string>

#include "engine/engine.h"

namespace game {

struct Globals final : eng::Globals {
  int thisisos = 1;  // 1 Android, 2 iOS
  std::string moreappslink, kestrinlink, morviclink, selklink, dravilink;
  std::string bannerid;
  int thewait = 16;  // frames from a store-link tap to its link opening
  double sbl = 2;    // seconds after a shown interstitial before the next is requested
  int adblack = 0;
  int adlimit = 0;
  int adload = 1;
  double adshowtime = -30;
  double sba = 30;
  int backsize1 = 0, backsize2 = 0, backsize3 = 0, backsize4 = 0;  // row counters a..d

  // Row counter of row 0..3 (a..d).
  int& backsize(int row);

  void describe(eng::VarSink& vars) const override;
};

}  // namespace game
