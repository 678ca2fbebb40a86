// Per-platform settings fixed when the app is built: store pages and ad unit ids.
#pragma once

namespace game {

struct PlatformSettings {
  const char* moreappslink;  // the maker's developer listing
  const char* kestrinlink;   // the four sibling apps' store pages
  const char* morviclink;
  const char* selklink;
  const char* dravilink;
  const char* interstitialUnit;
  const char* adAppId;
  const char* bannerUnit;
  int thewait;
  double sbl;
};

// thisisos: 1 Android, 2 iOS.
const PlatformSettings& platformSettings(int thisisos);

// The platform this build is for (the build option NAY_PLATFORM).
int builtForOs();

}  // namespace game
