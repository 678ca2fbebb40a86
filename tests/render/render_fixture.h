// Pictures made in memory and a small framebuffer, for the renderer tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/draw_list.h"
#include "engine/picture_info.h"
#include "render/picture_bank.h"
#include "render/renderer.h"

namespace render::test {

inline Image solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                   std::uint8_t a = 255) {
  Image img;
  img.assign(w, h, r, g, b, a);
  return img;
}

class RenderFixture : public testing::Test {
 protected:
  static constexpr int kWidth = 100;
  static constexpr int kHeight = 80;

  // Adds a picture to the table and its pixels to the bank (same id in both).
  eng::PictureId addPicture(const std::string& name, int w, int h, int frames, double ox, double oy,
                            const Image& strip) {
    eng::PictureInfo info;
    info.name = name;
    info.width = w;
    info.height = h;
    info.frames = frames;
    info.originX = ox;
    info.originY = oy;
    std::string error;
    EXPECT_TRUE(bank.add(info, strip, &error)) << error;
    return table.add(info);
  }

  const Image& render(int w = kWidth, int h = kHeight) {
    fb.width = w;
    fb.height = h;
    renderer.render(list, fb);
    return fb;
  }
  // The colour of a frame with nothing drawn.
  std::array<std::uint8_t, 4> clearColour() {
    eng::DrawList empty;
    Image blank;
    blank.width = 1;
    blank.height = 1;
    renderer.render(empty, blank);
    return {blank.rgba[0], blank.rgba[1], blank.rgba[2], blank.rgba[3]};
  }
  static std::array<std::uint8_t, 4> at(const Image& img, int x, int y) {
    const std::uint8_t* p = img.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
  }

  eng::PictureTable table;
  PictureBank bank;
  Renderer renderer{bank, table};
  eng::DrawList list;
  Image fb;
};

}  // namespace render::test
