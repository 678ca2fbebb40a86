// The six shout buttons: an Arabic label with its Latin name below, on a pill; frame 0 at rest,
// frame 1 lit.
#include <array>

#include "draw.h"
#include "recipes.h"
#include "shaped_text.h"

namespace assetgen {
namespace {

using draw::Colour;
using draw::rgb;

struct ShoutButton {
  const char* picture;
  const char* arabic;  // UTF-8
  const char* latin;
  Colour accent;
};

// Voices in orange, the nay phrases in teal, the crowd in violet and rose.
constexpr std::array<ShoutButton, 6> kButtons{{
    {"S_button_txt_yaslam", "\xd9\x8a\xd8\xa7 \xd8\xb3\xd9\x84\xd8\xa7\xd9\x85", "Yaslam",
     rgb(0xf08a3c)},                                                           // يا سلام
    {"S_button_txt_hala", "\xd9\x87\xd9\x84\xd8\xa7", "Hala", rgb(0xf08a3c)},  // هلا
    {"S_button_txt_l7n1", "\xd9\x84\xd8\xad\xd9\x86 \xd9\xa1", "Melody 1", rgb(0x3fb8a8)},  // لحن ١
    {"S_button_txt_l7n2", "\xd9\x84\xd8\xad\xd9\x86 \xd9\xa2", "Melody 2", rgb(0x3fb8a8)},  // لحن ٢
    {"S_button_txt_ta9feq", "\xd8\xaa\xd8\xb5\xd9\x81\xd9\x8a\xd9\x82", "Applause",
     rgb(0xa67be0)},  // تصفيق
    {"S_button_txt_za4rodeh", "\xd8\xb2\xd8\xba\xd8\xb1\xd9\x88\xd8\xaf\xd8\xa9", "Zaghrouta",
     rgb(0xe06f9c)},  // زغرودة
}};

void paintShout(cairo_t* cr, const Frame& f, const ShoutButton& b) {
  const bool lit = f.index == 1;
  const double inset = 3.0;
  const double w = f.width - 2.0 * inset, h = f.height - 2.0 * inset;
  if (lit)
    draw::glow(cr, f.width / 2.0, f.height / 2.0, f.width / 2.0, draw::withAlpha(b.accent, 0.6));
  const Colour top = lit ? draw::mix(b.accent, draw::kCream, 0.35) : rgb(0x3a2718);
  const Colour bottom = lit ? b.accent : rgb(0x160d07);
  draw::buttonFace(cr, inset, inset, w, h, 18.0, top, bottom, lit ? draw::kCream : b.accent);
  const Colour ink = lit ? draw::kInk : draw::kCream;
  draw::shapedText(cr, b.arabic, f.width / 2.0, f.height * 0.4, {"Noto Naskh Arabic", 21.0, true},
                   w - 14.0, ink);
  draw::shapedText(cr, b.latin, f.width / 2.0, f.height * 0.76, {"DejaVu Sans", 10.0, true},
                   w - 20.0, lit ? draw::kInk : draw::mix(b.accent, draw::kCream, 0.45));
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
