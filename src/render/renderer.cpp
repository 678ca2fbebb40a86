/*
 * Paints a draw list into an RGBA frame: first the background or a clear colour, then the commands
 * in list order. Pictures, digits and the background all pass through frameOf to drawSprite, while
 * rings go to drawRing. The bank supplies a picture's pixels and the table its origin.
 */
#include "render/renderer.h"

#include "render/blend.h"
#include "render/draw_picture.h"
#include "render/draw_ring.h"

namespace render {
namespace {

constexpr eng::Rgb kClearColour{12, 12, 18};

Sprite frameOf(const BankPicture& pic, int frame) {
  // Wraps any index into 0 to frames - 1, negatives included: with 4 frames, 5 gives 1 and -1
  // gives 3. The frame count must not be zero.
  const int f = ((frame % pic.frames) + pic.frames) % pic.frames;
  return Sprite{pic.frame(f),    pic.rowBytes(), pic.frameWidth,
                pic.frameHeight, pic.opaque,     pic.visible[static_cast<std::size_t>(f)]};
}

}  // namespace

Renderer::Renderer(const PictureBank& bank, const eng::PictureTable& table)
    : bank_(bank), table_(table) {}

void Renderer::render(const eng::DrawList& list, Image& fb, const PixelRect* clip) const {
  if (fb.width <= 0 || fb.height <= 0) return;
  // Widened before multiplying, so a large frame does not overflow int; the check above keeps
  // negative sizes out of the cast.
  const std::size_t size =
      static_cast<std::size_t>(fb.width) * static_cast<std::size_t>(fb.height) * 4;
  // A clip is painted into what the frame already holds; only a whole paint may start afresh.
  if (fb.rgba.size() != size) {
    if (clip != nullptr) return;
    fb.rgba.resize(size);
  }
  if (fb.bounds(clip).empty()) return;
  clear(fb, clip);
  for (const eng::DrawCmd& cmd : list.cmds()) {
    switch (cmd.kind) {
      case eng::DrawCmd::Kind::Picture:
        drawPicture(cmd, fb, clip);
        break;
      case eng::DrawCmd::Kind::Text:
        drawText(cmd, fb, clip);
        break;
      case eng::DrawCmd::Kind::Ring:
        drawRing(cmd.x, cmd.y, cmd.radius, cmd.thickness, cmd.rgb, cmd.alpha, fb, clip);
        break;
    }
  }
}

void Renderer::clear(Image& fb, const PixelRect* clip) const {
  const BankPicture* bg = bank_.find(background_);
  // An opaque background as large as the frame hides whatever was there.
  if (!(bg && bg->opaque && bg->frameWidth >= fb.width && bg->frameHeight >= fb.height)) {
    const PixelRect r = fb.bounds(clip);
    for (int y = r.y0; y < r.y1; ++y) {
      for (int x = r.x0; x < r.x1; ++x) {
        std::uint8_t* p = fb.pixel(x, y);
        p[0] = kClearColour.r;
        p[1] = kClearColour.g;
        p[2] = kClearColour.b;
        p[3] = 255;
      }
    }
  }
  if (bg) drawSprite(frameOf(*bg, 0), Placement{}, Paint{}, fb, clip);
}

void Renderer::drawPicture(const eng::DrawCmd& cmd, Image& fb, const PixelRect* clip) const {
  const BankPicture* pic = bank_.find(cmd.picture);
  // The id must be known to both the bank and the table; otherwise the command draws nothing.
  if (!pic || cmd.picture >= table_.size()) return;
  const eng::PictureInfo& info = table_.get(cmd.picture);
  const Placement place{cmd.x,      cmd.y,      info.originX, info.originY,
                        cmd.xscale, cmd.yscale, cmd.angle};
  drawSprite(frameOf(*pic, cmd.frame), place, Paint{blend::opacity255(cmd.alpha), eng::Rgb{}}, fb,
             clip);
}

void Renderer::drawText(const eng::DrawCmd& cmd, Image& fb, const PixelRect* clip) const {
  // The app draws with font 0 only, so every text uses it.
  const BankPicture* font = bank_.find(font_);
  if (!font) return;
  const double advance = font->frameWidth;
  const double width = advance * static_cast<double>(cmd.text.size());
  // cmd.x is the left edge, centre or right edge of the text, by alignment. Three characters 20
  // wide take 60, so at x = 100 they start at 100, 70 or 40.
  double x = cmd.x;
  if (cmd.align == eng::Align::Center) x -= width / 2;
  if (cmd.align == eng::Align::Right) x -= width;
  const Paint paint{blend::opacity255(cmd.alpha), cmd.rgb};
  for (const char ch : cmd.text) {
    if (ch >= '0' && ch <= '9') {
      // The digit is its own frame index, drawn with no origin offset, at full scale and
      // unrotated.
      drawSprite(frameOf(*font, ch - '0'), Placement{x, cmd.y, 0, 0, 1, 1, 0}, paint, fb, clip);
    }
    x += advance;
  }
}

}  // namespace render
