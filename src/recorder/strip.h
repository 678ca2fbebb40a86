// The recording strip: a take is a row of dots along y = 400, each lying where the writing
// stick stood when its event happened, so that a dot's x is its time stamp. These are the
// operations that the recorder and the other subsystems perform on the strip.
#pragma once

#include <cstdint>

#include "assets/catalog.h"
#include "engine/engine.h"
#include "engine/object_type.h"

namespace game {

// Where both sticks start.
inline constexpr double kStripX = 4;
inline constexpr double kStripY = 400;
// Both sticks move right at one pixel per frame: one pixel of strip is one frame.
inline constexpr double kStickDirection = 0;  // degrees
inline constexpr double kStickSpeed = 1;

// Drops a dot of `kind` at the writing stick's position; does nothing without a writing stick.
void dropDot(eng::Engine& e, assets::Obj kind);

// Which performance of a pad's voice a note started now is (audio_backend.h): while a take is
// recorded, the frame of the take its dot lies at, so that a replay or an export of the take
// plays it as it was played (dotVariant); otherwise the game's frame, so that every press
// sounds new.
std::uint32_t noteVariant(eng::Engine& e);
// The performance a dot's note was played with while it was recorded.
std::uint32_t dotVariant(const eng::Instance& dot);

// Creates the writing stick at the strip's start.
void startWriting(eng::Engine& e);
// Drops the end dot, then destroys the writing stick.
void stopWriting(eng::Engine& e);

// Creates the reading stick at the strip's start.
void startPass(eng::Engine& e);
// Halts the reading stick; its direction stays right.
void pausePass(eng::Engine& e);
// Sets the reading stick moving right again at one pixel per frame.
void resumePass(eng::Engine& e);
// Destroys the reading stick.
void endPass(eng::Engine& e);

// Makes every dot of the 72 pad kinds, or of the 12 shout kinds, readable again, in the order
// of the kind list; rearm() does both, pad kinds first. The end dot has no flag.
void rearmPadDots(eng::Engine& e);
void rearmShoutDots(eng::Engine& e);
void rearm(eng::Engine& e);

// Destroys the writing stick, then the reading stick, then every dot of all 85 kinds in the
// order of the kind list.
void clearStrip(eng::Engine& e);

// The sticks and the dot kinds. The reading stick answers overlaps with the 85 kinds in
// kind-list order, so that the end dot comes after every other dot met in the same frame.
void bindStrip(eng::TypeRegistry& types);

}  // namespace game
