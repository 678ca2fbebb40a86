// The six shout buttons: a label on a pill, frame 0 at rest, frame 1 lit.
#include <array>

#include "draw.h"
#include "recipes.h"

namespace assetgen {
namespace {

using draw::Colour;
using draw::rgb;

struct ShoutButton {
  const char* picture;
  const char* label;
  Colour accent;
};

// Voices in orange, the nay phrases in teal, the crowd in violet and rose.
constexpr std::array<ShoutButton, 6> kButtons{{
    {"S_button_txt_yaslam", "Yaslam", rgb(0xf08a3c)},
    {"S_button_txt_hala", "Hala", rgb(0xf08a3c)},
    {"S_button_txt_l7n1", "Nay 1", rgb(0x3fb8a8)},
    {"S_button_txt_l7n2", "Nay 2", rgb(0x3fb8a8)},
    {"S_button_txt_ta9feq", "Applause", rgb(0xa67be0)},
    {"S_button_txt_za4rodeh", "Zaghrouta", rgb(0xe06f9c)},
}};

void paintShout(cairo_t* cr, const Frame& f, const ShoutButton& b) {
  const bool lit = f.index == 1;
  const double inset = 3.0;
  const double w = f.width - 2.0 * inset, h = f.height - 2.0 * inset;
  if (lit)
    draw::glow(cr, f.width / 2.0, f.height / 2.0, f.width / 2.0, draw::withAlpha(b.accent, 0.6));
  const Colour top = lit ? draw::mix(b.accent, draw::kCream, 0.35) : rgb(0x3a2718);
  const Colour bottom = lit ? b.accent : rgb(0x160d07);
  draw::buttonFace(cr, inset, inset, w, h, h / 2.0, top, bottom, lit ? draw::kCream : b.accent);
  draw::centredText(cr, b.label, f.width / 2.0, f.height / 2.0, {17.0, true}, w - 12.0,
                    lit ? draw::kInk : draw::kCream);
}

}  // namespace

PictureGroup shoutPictures() {
  PictureGroup g{"shouts", {}};
  for (const ShoutButton& b : kButtons) {
    g.recipes.push_back({b.picture, [b](cairo_t* cr, const Frame& f) { paintShout(cr, f, b); }});
  }
  return g;
}

}  // namespace assetgen
