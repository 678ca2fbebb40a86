/*
 * Paints all frames of a strip into one cairo image in memory, then saves it as PNG. Cairo keeps
 * the first drawing error in its context, so one check after the last frame covers them all.
 */
#include "picture_file.h"

namespace assetgen {
namespace {

bool fail(const std::string& path, const std::string& what, std::string* error) {
  *error = path + ": " + what;
  return false;
}

// Each frame gets its own origin and clip, so a painter draws from 0,0 and cannot spill into its
// neighbours: with frames 40 wide, frame 2 starts at x = 80. Restoring undoes both before the next
// frame.
void paintFrames(cairo_t* cr, const StripSize& size, const Painter& paint) {
  for (int i = 0; i < size.frames; ++i) {
    cairo_save(cr);
    cairo_translate(cr, static_cast<double>(i * size.frameWidth), 0.0);
    cairo_rectangle(cr, 0.0, 0.0, size.frameWidth, size.frameHeight);
    cairo_clip(cr);
    paint(cr, Frame{size.frameWidth, size.frameHeight, i, size.frames});
    cairo_restore(cr);
  }
}

}  // namespace

bool writePicture(const StripSize& size, const Painter& paint, const std::string& path,
                  std::string* error, int density) {
  if (size.frameWidth <= 0 || size.frameHeight <= 0 || size.frames <= 0) {
    return fail(path, "frame size and count must be positive", error);
  }
  if (density < 1) return fail(path, "density must be at least 1", error);
  cairo_surface_t* surface = cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, size.frameWidth * size.frames * density, size.frameHeight * density);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    const std::string why = cairo_status_to_string(cairo_surface_status(surface));
    cairo_surface_destroy(surface);
    return fail(path, why, error);
  }
  cairo_t* cr = cairo_create(surface);
  // At density 2 a 40-unit frame covers 80 pixels, while the painter is still told 40.
  cairo_scale(cr, density, density);
  paintFrames(cr, size, paint);
  // The status must be read before the context is destroyed.
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  // After a drawing error no file is written, and that first error is the one reported.
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) return fail(path, cairo_status_to_string(status), error);
  return true;
}

}  // namespace assetgen
