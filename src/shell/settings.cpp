/*
 * Holds one constant settings table per platform and tells which platform the build targets; the
 * value from builtForOs is what platformSettings takes.
 */
#include "shell/settings.h"

namespace game {
namespace {

// Filled by position, so the order must match PlatformSettings: two swapped strings would still
// compile.
constexpr PlatformSettings kAndroid = {
    "https://play.google.com/store/apps/developer?id=Vornak+Studio",
    "https://play.google.com/store/apps/details?id=com.vornak.kestrin",
    "https://play.google.com/store/apps/details?id=com.vornak.morvic",
    "https://play.google.com/store/apps/details?id=com.vornak.selk",
    "https://play.google.com/store/apps/details?id=com.vornak.dravi",
    "vornak-nay-android-interstitial",
    "vornak-nay-android-app",
    "vornak-nay-android-banner",
    16,
    2,
};

constexpr PlatformSettings kIos = {
    "https://apps.apple.com/developer/vornak-studio/id1480000000",
    "https://apps.apple.com/app/kestrin/id1480000101",
    "https://apps.apple.com/app/morvic/id1480000102",
    "https://apps.apple.com/app/selk/id1480000103",
    "https://apps.apple.com/app/dravi/id1480000104",
    "vornak-nay-ios-interstitial",
    "vornak-nay-ios-app",
    "vornak-nay-ios-banner",
    4,
    7,
};

}  // namespace

// Only 2 selects iOS; any other value gets the Android table.
const PlatformSettings& platformSettings(int thisisos) { return thisisos == 2 ? kIos : kAndroid; }

int builtForOs() {
#if defined(NAY_PLATFORM_IOS)
  // Without NAY_PLATFORM_IOS defined, the build counts as Android.
  return 2;
#else
  return 1;
#endif
}

}  // namespace game
