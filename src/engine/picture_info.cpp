/*
 * Stores pictures with their index as id, and looks names up by a linear scan.
 */
#include "engine/picture_info.h"

#include <utility>

namespace eng {

PictureId PictureTable::add(PictureInfo info) {
  pictures_.push_back(std::move(info));
  return static_cast<PictureId>(pictures_.size() - 1);
}

PictureId PictureTable::find(const std::string& name) const {
  for (size_t i = 0; i < pictures_.size(); ++i) {
    // Of duplicate names, the first added wins.
    if (pictures_[i].name == name) return static_cast<PictureId>(i);
  }
  return kNoPicture;
}

}  // namespace eng
