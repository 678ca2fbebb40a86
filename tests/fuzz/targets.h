// The fuzz targets as plain functions: the libFuzzer entry points call them and abort on what
// they report, and the tests replay the seed corpora through them. Each returns "" when the
// input was handled as it should be, otherwise what went wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// Bytes as a touch storm (touch_storm.h) played through the whole game, every invariant
// checked after every frame. At most kGameFrames frames per input.
inline constexpr int kGameFrames = 6000;
std::string fuzzGame(const std::uint8_t* data, std::size_t size);

// Bytes as a headless runner script: parsed, and when valid played into the game.
inline constexpr int kScriptFrames = 1500;
std::string fuzzScript(const std::uint8_t* data, std::size_t size);

// What the targets did in this process, for the end of a fuzzing run ("played N game frames").
std::string fuzzReport();

// The first byte picks the reader (even: PNG, odd: WAV), the rest is the file.
std::string fuzzAssets(const std::uint8_t* data, std::size_t size);

// The rest after the first byte as a take file (an odd first byte gives it a good checksum);
// a take read is written back and, up to kTakeFrames long, played in the game.
inline constexpr int kTakeFrames = 1500;
std::string fuzzTake(const std::uint8_t* data, std::size_t size);

}  // namespace fuzzing
