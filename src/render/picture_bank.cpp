#include "render/picture_bank.h"

#include <algorithm>
#include <utility>

#include "render/png.h"

namespace render {
namespace {

bool clear(const std::uint8_t* p) {
  return (p[0] | p[1] | p[2] | p[3]) == 0;
}

// The box of a frame's texels that are not clear (all four bytes zero once premultiplied).
// Each row is read from both ends only as far as its first texel that is not clear, so an
// opaque frame costs a texel or two a row (this runs for every picture as the game starts).
PixelRect visibleBox(const BankPicture& pic, int f) {
  if (pic.opaque) return PixelRect{0, 0, pic.frameWidth, pic.frameHeight};
  PixelRect box{pic.frameWidth, pic.frameHeight, 0, 0};
  const std::uint8_t* rows = pic.frame(f);
  for (int y = 0; y < pic.frameHeight; ++y) {
    const std::uint8_t* row = rows + static_cast<std::size_t>(y) * pic.rowBytes();
    int x0 = 0;
    while (x0 < pic.frameWidth && clear(row + 4 * x0)) ++x0;
    if (x0 == pic.frameWidth) continue;
    int x1 = pic.frameWidth;
    while (clear(row + 4 * (x1 - 1))) --x1;
    box.x0 = std::min(box.x0, x0);
    box.x1 = std::max(box.x1, x1);
    box.y0 = std::min(box.y0, y);
    box.y1 = y + 1;
  }
  return box.empty() ? PixelRect{} : box;
}

}  // namespace

bool PictureBank::load(const std::string& dir, const eng::PictureTable& table, std::string* error) {
  pictures_.clear();
  pictures_.reserve(static_cast<std::size_t>(table.size()));
  for (eng::PictureId id = 0; id < table.size(); ++id) {
    const eng::PictureInfo& info = table.get(id);
    const std::string path = dir + "/pictures/" + info.name + ".png";
    Image strip;
    if (!readPng(path, &strip, error)) return false;  // the message names the path
    std::string why;
    if (!add(info, std::move(strip), &why)) {
      if (error) *error = path + ": " + why;
      return false;
    }
  }
  return true;
}

bool PictureBank::add(const eng::PictureInfo& info, Image strip, std::string* error) {
  const int frames = info.frames;
  if (info.width <= 0 || info.height <= 0 || frames <= 0) {
    if (error) *error = info.name + " has no pixels in the picture table";
    return false;
  }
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
  // Most texels are wholly opaque or wholly clear: only the others are multiplied.
  std::vector<std::uint8_t>& px = strip.rgba;
  bool opaque = true;
  for (std::size_t i = 0; i < px.size(); i += 4) {
    const unsigned a = px[i + 3];
    if (a == 255) continue;
    opaque = false;
    for (std::size_t k = 0; k < 3; ++k) {
      px[i + k] = static_cast<std::uint8_t>((px[i + k] * a + 127) / 255);
    }
  }
  pic.premultiplied = std::move(px);
  pic.opaque = opaque;
  for (int f = 0; f < frames; ++f) pic.visible.push_back(visibleBox(pic, f));
  pictures_.push_back(std::move(pic));
  return true;
}

}  // namespace render
