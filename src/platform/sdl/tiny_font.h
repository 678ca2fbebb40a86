// A 5 x 7 font of the printable ASCII characters, for the house ads' few words and the save
// notice's file names (the scene's own font has digits only). Text is drawn as filled cells
// through a callback, so it works with any painter; a character it lacks (any other UTF-8
// character counts as one) is drawn as a box.
#pragma once

#include <functional>
#include <string_view>

namespace sdl {

inline constexpr int kGlyphW = 5;
inline constexpr int kGlyphH = 7;
inline constexpr int kGlyphAdvance = 6;  // one blank column between letters

// The rows of a glyph, '#' for ink; null for a character the font does not have.
const char* const* glyphRows(char c);

// Width of `text` in cells (blanks at the end excluded).
int textCells(std::string_view text);

// Calls `cell(x, y)` with the cell coordinates of every inked cell of `text`.
void forEachInkCell(std::string_view text, const std::function<void(int, int)>& cell);

}  // namespace sdl
