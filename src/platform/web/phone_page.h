// The page's phone habits, as the C++ side sees them (site/nay_phone.js does the rest): the
// safe area the game's interface layer stands for, and the backdrop the page paints beside
// the letterboxed scene.
#pragma once

#include "platform/common/house_ads.h"
#include "platform/web/core/backdrop.h"

namespace web::phone {

// The viewport less the safe-area insets (notch, rounded corners, home indicator), in CSS
// pixels: the game's interface width and display height. The banner is drawn inside it.
common::LayerSize interfaceLayer();

// The colours of the bars above and below the scene (and blended beside it).
void setBackdrop(const Backdrop& backdrop);

}  // namespace web::phone
