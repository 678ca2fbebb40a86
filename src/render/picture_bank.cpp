/*
 * Checks picture strips against the table and stores them premultiplied, each at the position that
 * equals its id. load walks the table in id order and passes each decoded strip to add, which
 * appends only after all its checks pass. A failed load therefore leaves the pictures before the
 * failing one in the bank.
 */
#include "render/picture_bank.h"

#include "render/png.h"

namespace render {

bool PictureBank::load(const std::string& dir, const eng::PictureTable& table, std::string* error) {
  pictures_.clear();
  pictures_.reserve(static_cast<std::size_t>(table.size()));
  for (eng::PictureId id = 0; id < table.size(); ++id) {
    const eng::PictureInfo& info = table.get(id);
    const std::string path = dir + "/pictures/" + info.name + ".png";
    Image strip;
    if (!readPng(path, &strip, error)) return false;  // the message names the path
    std::string why;
    if (!add(info, strip, &why)) {
      if (error) *error = path + ": " + why;
      return false;
    }
  }
  return true;
}

bool PictureBank::add(const eng::PictureInfo& info, const Image& strip, std::string* error) {
  const int frames = info.frames;
  if (info.width <= 0 || info.height <= 0 || frames <= 0) {
    if (error) *error = info.name + " has no pixels in the picture table";
    return false;
  }
  // The product is taken in 64 bits so that a large width times frames cannot overflow. Four
  // frames of 32x32 need a 128x32 strip holding 16384 bytes; the byte count is checked too, since
  // the loop below trusts it.
  if (static_cast<std::int64_t>(strip.width) != static_cast<std::int64_t>(info.width) * frames ||
      strip.height != info.height ||
      strip.rgba.size() !=
          static_cast<std::size_t>(strip.width) * static_cast<std::size_t>(strip.height) * 4) {
    if (error) {
      *error = info.name + " is " + std::to_string(strip.width) + "x" +
               std::to_string(strip.height) + ", expected " + std::to_string(info.width * frames) +
               "x" + std::to_string(info.height) + " (" + std::to_string(frames) + " frames of " +
               std::to_string(info.width) + "x" + std::to_string(info.height) + ")";
    }
    return false;
  }
  BankPicture pic;
  pic.frameWidth = info.width;
  pic.frameHeight = info.height;
  pic.frames = frames;
  pic.premultiplied.resize(strip.rgba.size());
  bool opaque = true;
  for (std::size_t i = 0; i < strip.rgba.size(); i += 4) {
    const unsigned a = strip.rgba[i + 3];
    for (std::size_t k = 0; k < 3; ++k) {
      // Adding 127 rounds to the nearest value: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
      // Alpha 255 leaves a colour unchanged and alpha 0 makes it 0.
      pic.premultiplied[i + k] = static_cast<std::uint8_t>((strip.rgba[i + k] * a + 127) / 255);
    }
    pic.premultiplied[i + 3] = static_cast<std::uint8_t>(a);
    opaque = opaque && a == 255;
  }
  pic.opaque = opaque;
  pictures_.push_back(std::move(pic));
  return true;
}

}  // namespace render
