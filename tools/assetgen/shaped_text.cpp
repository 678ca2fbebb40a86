/*
 * Text is laid out at the wanted size, measured by its ink, laid out again smaller if too wide,
 * and then placed so that the ink's middle falls on the given point. Warming up goes through the
 * same layout helper, but only measures.
 */
#include "shaped_text.h"

#include <pango/pangocairo.h>

namespace assetgen::draw {
namespace {

PangoLayout* layoutFor(cairo_t* cr, const std::string& text, ShapedFont font, double pixels) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, font.family);
  pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  // An absolute size is in device units times PANGO_SCALE, so the font resolution does not alter
  // it.
  pango_font_description_set_absolute_size(desc, pixels * PANGO_SCALE);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  pango_layout_set_text(layout, text.c_str(), -1);
  return layout;
}

}  // namespace

void shapedText(cairo_t* cr, const std::string& text, double cx, double cy, ShapedFont font,
                double maxWidth, Colour c) {
  cairo_save(cr);
  PangoLayout* layout = layoutFor(cr, text, font, font.pixels);
  PangoRectangle ink, logical;
  pango_layout_get_extents(layout, &ink, &logical);
  const double width = static_cast<double>(ink.width) / PANGO_SCALE;
  // Blank text has no ink width, and the second test keeps it out of the division. Ink 150 wide
  // with a limit of 100 takes a 20 pixel font down to about 13.3.
  if (width > maxWidth && width > 0.0) {
    g_object_unref(layout);
    layout = layoutFor(cr, text, font, font.pixels * maxWidth / width);
    pango_layout_get_extents(layout, &ink, &logical);
  }
  const double x = static_cast<double>(ink.x) / PANGO_SCALE;
  const double y = static_cast<double>(ink.y) / PANGO_SCALE;
  const double w = static_cast<double>(ink.width) / PANGO_SCALE;
  const double h = static_cast<double>(ink.height) / PANGO_SCALE;
  // Pango draws from the layout's top left corner, so the ink's own offset is taken off as well as
  // half its size.
  cairo_move_to(cr, cx - x - w / 2.0, cy - y - h / 2.0);
  setColour(cr, c);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
  cairo_restore(cr);
}

void warmUpShapedText() {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_t* cr = cairo_create(s);
  for (const ShapedFont f : {kArabic, kLatin}) {
    PangoLayout* layout = layoutFor(cr, "\xd9\x86\xd8\xa7\xd9\x8a Nay", f, f.pixels);
    PangoRectangle ink, logical;
    // Asking for the extents forces the layout to be computed.
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    g_object_unref(layout);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

}  // namespace assetgen::draw
