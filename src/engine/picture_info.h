// What the engine knows of a picture: its size, frames, origin and collision box.
// Pixels are the renderer's business.
#pragma once

#include <string>
#include <vector>

#include "engine/types.h"

namespace eng {

struct PictureInfo {
  std::string name;    // the system's name, e.g. "S_record"
  int width = 0;       // one frame, in pixels
  int height = 0;
  int frames = 1;
  double originX = 0;  // the point of the frame that sits at the instance's position
  double originY = 0;
  Box bbox;            // collision and touch box, in frame pixels (before scaling)
};

// The table of every picture, indexed by PictureId.
class PictureTable {
 public:
  PictureId add(PictureInfo info);
  PictureId find(const std::string& name) const;  // kNoPicture if unknown
  const PictureInfo& get(PictureId id) const { return pictures_[static_cast<size_t>(id)]; }
  int size() const { return static_cast<int>(pictures_.size()); }

 private:
  std::vector<PictureInfo> pictures_;
};

}  // namespace eng
