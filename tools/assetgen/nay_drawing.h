// Draws an upright nay: a cane tube with nodes, finger holes and a horn mouthpiece at the top.
// Used by the four playing nays, the title nay and the app icon.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "draw.h"

namespace assetgen {

struct NayShape {
  double cx = 0;          // centre line
  double top = 0;         // top of the mouthpiece
  double mouthpiece = 0;  // where the mouthpiece meets the cane
  double bottom = 0;
  double width = 0;           // of the tube
  std::vector<double> holes;  // centres of the finger holes, top to bottom
  double holeWidth = 0, holeHeight = 0;
};

struct NayLook {
  draw::Colour cane;
  std::uint64_t seed = 1;  // the grain
};

// Eight nodes, splitting the cane into nine segments, placed between the holes.
std::vector<double> nayNodes(const NayShape& shape);

void drawNay(cairo_t* cr, const NayShape& shape, const NayLook& look);

}  // namespace assetgen
