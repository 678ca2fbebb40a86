// Ad pacing: the interstitial gate, its back-key form, the cap reset and banner placement.
#pragma once

#include "engine/engine.h"

namespace game {

// Shows an interstitial if the cap is open, more than `sba` seconds have passed since the last
// one and one is ready; otherwise clears the cap. Never stops the handler that runs it.
void interstitialGate(eng::Engine& e);

// The same tests; a show asks the restarted scene for the black overlay instead of making one.
void backKeyGate(eng::Engine& e);

// Clears the cap without a gate.
void capReset(eng::Engine& e);

// Adds the banner and moves it to the bottom centre; bw and bh receive its measured size.
void placeBanner(eng::Engine& e, double& bw, double& bh);

// The scene's creation step: the black overlay after an interstitial shown by the back key.
void adSceneCreationStep(eng::Engine& e);

}  // namespace game
