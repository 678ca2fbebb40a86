// The length and distance alphabets of deflate, shared by the encoder and the decoder.
#pragma once

#include <array>
#include <cstdint>

namespace render::deflate {

inline constexpr int kLengthCodes = 29;  // symbols 257..285
inline constexpr int kDistanceCodes = 30;
inline constexpr int kMaxMatch = 258;
inline constexpr int kMinMatch = 3;
// Also the largest distance the tables can express: 24577 plus 13 extra bits, at most 8191.
inline constexpr int kWindow = 32768;
inline constexpr int kEndOfBlock = 256;

// Symbol 257 + i means kLengthBase[i] plus a number sent in kLengthExtra[i] bits: length 20 is
// symbol 269, base 19, with 1 in 2 bits.
inline constexpr std::array<std::uint16_t, kLengthCodes> kLengthBase = {
    3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
inline constexpr std::array<std::uint8_t, kLengthCodes> kLengthExtra = {
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Works like the lengths: distance 100 is symbol 13, base 97, with 3 in 5 bits.
inline constexpr std::array<std::uint16_t, kDistanceCodes> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
inline constexpr std::array<std::uint8_t, kDistanceCodes> kDistanceExtra = {
    0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Code lengths of the fixed Huffman code.
constexpr int fixedLiteralLength(int symbol) {
  // Symbols 286 and 287 stand for no length, but the code is complete only with all 288.
  if (symbol < 144) return 8;
  if (symbol < 256) return 9;
  if (symbol < 280) return 7;
  return 8;
}
inline constexpr int kFixedDistanceLength = 5;

}  // namespace render::deflate
