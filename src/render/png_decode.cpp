/*
 * Decodes 8-bit, non-interlaced PNG data into straight-alpha RGBA8. decodePng has readChunks check
 * and gather the header, palette, transparency and joined image data into a Contents, then
 * inflates that data, undoes the row filters in place and converts the rows. Later stages lean on
 * earlier checks: unfilter and toRgba index the rows without bounds tests because the inflated
 * size has already been matched to the header. *out is written only at the very end.
 */
#include <algorithm>
#include <array>
#include <cstring>

#include "render/inflate.h"
#include "render/png.h"
#include "render/png_format.h"

namespace render {
namespace {

// Returns false so that a caller can report and leave in one statement; a null error just drops
// the message.
bool fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

struct Header {
  int width = 0;
  int height = 0;
  std::uint8_t colourType = 0;
  int channels = 0;  // bytes per pixel in the scanlines
};

// What the chunks say, gathered before any pixel is decoded.
struct Contents {
  bool haveHeader = false;
  Header header;
  // Empty means that no PLTE chunk has been read, since parsePalette refuses an empty one.
  std::vector<std::uint8_t> palette;  // RGBA per entry
  bool haveColourKey = false;         // tRNS of grey and RGB images: one transparent colour
  std::array<std::uint16_t, 3> colourKey{};
  // The payloads of all IDAT chunks in file order: they form one zlib stream that may be split at
  // any byte.
  std::vector<std::uint8_t> idat;
};

// Gives 0 for an unknown type, which parseHeader turns into an error. A palette pixel is a single
// index byte.
int channelsOf(std::uint8_t colourType) {
  switch (colourType) {
    case png::Grey:
      return 1;
    case png::Rgb:
      return 3;
    case png::Palette:
      return 1;
    case png::GreyAlpha:
      return 2;
    case png::Rgba:
      return 4;
    default:
      return 0;
  }
}

bool parseHeader(std::span<const std::uint8_t> d, Header* h, std::string* error) {
  // Checked first, because the reads below go up to d[12].
  if (d.size() != 13) return fail(error, "IHDR chunk has the wrong length");
  const std::uint32_t w = png::readBe32(d.data());
  const std::uint32_t hgt = png::readBe32(d.data() + 4);
  const std::uint8_t depth = d[8];
  const std::uint8_t type = d[9];
  if (w == 0 || hgt == 0) return fail(error, "image has zero width or height");
  // Both limits matter: 8192x8192 passes the side limit but has twice the allowed pixels, while
  // 8192x4096 just fits. Sizes are compared unsigned, so the casts to int further down cannot go
  // negative.
  if (w > kMaxPngSide || hgt > kMaxPngSide ||
      static_cast<std::int64_t>(w) * static_cast<std::int64_t>(hgt) > kMaxPngPixels) {
    return fail(error,
                "image is too large (" + std::to_string(w) + "x" + std::to_string(hgt) + ")");
  }
  if (channelsOf(type) == 0) {
    return fail(error, "unknown colour type " + std::to_string(type));
  }
  if (depth == 16) return fail(error, "16-bit PNG images are not supported (8-bit only)");
  if (depth != 8) {
    return fail(error, "bit depth " + std::to_string(depth) + " is not supported (8-bit only)");
  }
  if (d[10] != 0) return fail(error, "unknown compression method");
  if (d[11] != 0) return fail(error, "unknown filter method");
  if (d[12] == 1) return fail(error, "interlaced PNG images are not supported");
  if (d[12] != 0) return fail(error, "unknown interlace method");
  h->width = static_cast<int>(w);
  h->height = static_cast<int>(hgt);
  h->colourType = type;
  h->channels = channelsOf(type);
  return true;
}

bool parsePalette(std::span<const std::uint8_t> d, Contents* c, std::string* error) {
  if (!c->palette.empty()) return fail(error, "more than one PLTE chunk");
  if (d.empty() || d.size() % 3 != 0 || d.size() / 3 > 256) {
    return fail(error, "PLTE chunk has a bad length");
  }
  if (c->header.colourType == png::Grey || c->header.colourType == png::GreyAlpha) {
    return fail(error, "PLTE chunk in a grey image");
  }
  for (std::size_t i = 0; i < d.size(); i += 3) {
    // Entries start opaque; a later tRNS chunk may lower their alpha.
    c->palette.insert(c->palette.end(), {d[i], d[i + 1], d[i + 2], 255});
  }
  return true;
}

bool parseTransparency(std::span<const std::uint8_t> d, Contents* c, std::string* error) {
  switch (c->header.colourType) {
    case png::Palette:
      if (c->palette.empty()) return fail(error, "tRNS chunk before PLTE");
      // A shorter tRNS is fine: with 16 colours and 3 bytes, only the alphas at offsets 3, 7 and
      // 11 change, and the other entries stay opaque.
      if (d.size() > c->palette.size() / 4)
        return fail(error, "tRNS chunk longer than the palette");
      for (std::size_t i = 0; i < d.size(); ++i) c->palette[i * 4 + 3] = d[i];
      return true;
    case png::Grey:
    case png::Rgb: {
      const std::size_t n = c->header.colourType == png::Grey ? 1 : 3;
      if (d.size() != 2 * n) return fail(error, "tRNS chunk has the wrong length");
      for (std::size_t i = 0; i < n; ++i) {
        // Keys are big-endian 16-bit values even for 8-bit samples: bytes 0, 200 give 200. A key
        // above 255 matches no pixel in toRgba.
        c->colourKey[i] = static_cast<std::uint16_t>(d[2 * i] << 8 | d[2 * i + 1]);
      }
      c->haveColourKey = true;
      return true;
    }
    default:
      return fail(error, "tRNS chunk in an image with an alpha channel");
  }
}

bool isLetter(std::uint8_t ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

bool readChunks(const std::vector<std::uint8_t>& bytes, Contents* c, std::string* error) {
  if (bytes.size() < png::kSignature.size() ||
      !std::equal(png::kSignature.begin(), png::kSignature.end(), bytes.begin())) {
    return fail(error, "not a PNG file (bad signature)");
  }
  std::size_t pos = png::kSignature.size();
  for (;;) {
    // pos never passes the end, so the subtraction cannot wrap. Twelve bytes are the length, type
    // and CRC that even an empty chunk has.
    if (bytes.size() - pos < 12) return fail(error, "file is truncated (no IEND chunk)");
    const std::uint32_t len = png::readBe32(&bytes[pos]);
    const std::uint8_t* type = &bytes[pos + 4];
    const std::string name(reinterpret_cast<const char*>(type), 4);
    if (!std::all_of(type, type + 4, isLetter)) return fail(error, "bad chunk type");
    // Compared by subtraction, so that a huge length cannot overflow a sum; the test above
    // guarantees the 12 bytes taken off here.
    if (len > 0x7FFFFFFFu || bytes.size() - pos - 12 < len) {
      return fail(error, "file is truncated (chunk " + name + ")");
    }
    const std::span<const std::uint8_t> data(&bytes[pos + 8], len);
    const std::uint32_t stored = png::readBe32(&bytes[pos + 8 + len]);
    // The CRC covers the type and the data but not the length field, hence len + 4 bytes from the
    // type.
    if (crc32(std::span<const std::uint8_t>(type, len + 4)) != stored) {
      return fail(error, "CRC mismatch in chunk " + name);
    }
    // Moves to the next chunk: a 13-byte IHDR at position 8 puts it at 33.
    pos += 12 + static_cast<std::size_t>(len);

    // The palette and transparency parsers read the colour type, so the header must come before
    // them.
    if (!c->haveHeader && name != "IHDR") return fail(error, "first chunk is not IHDR");
    bool ok = true;
    if (name == "IHDR") {
      if (c->haveHeader) return fail(error, "more than one IHDR chunk");
      ok = parseHeader(data, &c->header, error);
      c->haveHeader = true;
    } else if (name == "PLTE") {
      ok = parsePalette(data, c, error);
    } else if (name == "tRNS") {
      ok = parseTransparency(data, c, error);
    } else if (name == "IDAT") {
      c->idat.insert(c->idat.end(), data.begin(), data.end());
    } else if (name == "IEND") {
      // Bytes after IEND are not looked at.
      return true;
    } else if (type[0] & 0x20) {
      // Ancillary chunk (lower-case first letter): safe to ignore.
    } else {
      return fail(error, "unknown critical chunk " + name);
    }
    if (!ok) return false;
  }
}

// Undoes the per-row filters in place; rows stay prefixed by their filter byte.
bool unfilter(std::vector<std::uint8_t>& raw, const Header& h, std::string* error) {
  // The distance back to the same channel of the pixel on the left.
  const auto bpp = static_cast<std::size_t>(h.channels);
  const std::size_t rowBytes = static_cast<std::size_t>(h.width) * bpp;
  const std::size_t stride = rowBytes + 1;
  // Stands in for the row above the first one, which the filters take as zeros.
  const std::vector<std::uint8_t> zeroRow(rowBytes, 0);
  for (int y = 0; y < h.height; ++y) {
    std::uint8_t* row = raw.data() + static_cast<std::size_t>(y) * stride;
    const std::uint8_t filter = row[0];
    std::uint8_t* cur = row + 1;
    // Points at a row that is already unfiltered, so rows must be handled from top to bottom.
    const std::uint8_t* up = y == 0 ? zeroRow.data() : cur - stride;
    switch (filter) {
      case png::None:
        break;
      case png::Sub:
        // The first pixel has no left neighbour and stays as it is. Sums wrap modulo 256: 200 +
        // 100 becomes 44.
        for (std::size_t i = bpp; i < rowBytes; ++i)
          cur[i] = static_cast<std::uint8_t>(cur[i] + cur[i - bpp]);
        break;
      case png::Up:
        for (std::size_t i = 0; i < rowBytes; ++i)
          cur[i] = static_cast<std::uint8_t>(cur[i] + up[i]);
        break;
      case png::Average:
        for (std::size_t i = 0; i < rowBytes; ++i) {
          // An int keeps the ninth bit of the sum: left 200 and up 101 average to 150, and a
          // stored 120 then becomes 270 - 256 = 14.
          const int left = i >= bpp ? cur[i - bpp] : 0;
          cur[i] = static_cast<std::uint8_t>(cur[i] + ((left + up[i]) >> 1));
        }
        break;
      case png::Paeth:
        for (std::size_t i = 0; i < rowBytes; ++i) {
          const int left = i >= bpp ? cur[i - bpp] : 0;
          const int upLeft = i >= bpp ? up[i - bpp] : 0;
          cur[i] = static_cast<std::uint8_t>(cur[i] + png::paethPredictor(left, up[i], upLeft));
        }
        break;
      default:
        return fail(error,
                    "bad filter type " + std::to_string(filter) + " in row " + std::to_string(y));
    }
  }
  return true;
}

bool toRgba(const std::vector<std::uint8_t>& raw, const Contents& c, Image* out,
            std::string* error) {
  const Header& h = c.header;
  const auto bpp = static_cast<std::size_t>(h.channels);
  const std::size_t stride = static_cast<std::size_t>(h.width) * bpp + 1;
  Image img;
  img.width = h.width;
  img.height = h.height;
  img.rgba.resize(static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.height) * 4);
  std::uint8_t* dst = img.rgba.data();
  const std::size_t paletteSize = c.palette.size() / 4;
  for (int y = 0; y < h.height; ++y) {
    const std::uint8_t* src = raw.data() + static_cast<std::size_t>(y) * stride + 1;
    for (int x = 0; x < h.width; ++x, src += bpp, dst += 4) {
      switch (h.colourType) {
        case png::Grey:
          dst[0] = dst[1] = dst[2] = src[0];
          dst[3] = c.haveColourKey && src[0] == c.colourKey[0] ? 0 : 255;
          break;
        case png::GreyAlpha:
          dst[0] = dst[1] = dst[2] = src[0];
          dst[3] = src[1];
          break;
        case png::Rgb:
          std::memcpy(dst, src, 3);
          dst[3] = c.haveColourKey && src[0] == c.colourKey[0] && src[1] == c.colourKey[1] &&
                           src[2] == c.colourKey[2]
                       ? 0
                       : 255;
          break;
        case png::Palette:
          // A palette may have fewer than 256 entries, so an index byte can point past its end.
          if (src[0] >= paletteSize) {
            return fail(error, "palette index " + std::to_string(src[0]) + " out of range");
          }
          std::memcpy(dst, &c.palette[static_cast<std::size_t>(src[0]) * 4], 4);
          break;
        // Only Rgba is left here, as parseHeader refuses unknown types.
        default:
          std::memcpy(dst, src, 4);
          break;
      }
    }
  }
  *out = std::move(img);
  return true;
}

}  // namespace

bool decodePng(const std::vector<std::uint8_t>& bytes, Image* out, std::string* error) {
  Contents c;
  if (!readChunks(bytes, &c, error)) return false;
  if (c.idat.empty()) return fail(error, "no IDAT chunk");
  if (c.header.colourType == png::Palette && c.palette.empty()) {
    return fail(error, "palette image without a PLTE chunk");
  }
  const Header& h = c.header;
  // Every row carries one filter byte: a 10x4 RGB image needs (30 + 1) * 4 = 124 bytes. This is
  // also the output limit for inflateZlib, so excess data fails there and a mismatch afterwards
  // means too little.
  const std::size_t expected =
      (static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.channels) + 1) *
      static_cast<std::size_t>(h.height);
  std::vector<std::uint8_t> raw;
  std::string why;
  if (!inflateZlib(c.idat, expected, &raw, &why)) return fail(error, "image data: " + why);
  if (raw.size() != expected) return fail(error, "image data is shorter than the image");
  if (!unfilter(raw, h, error)) return false;
  return toRgba(raw, c, out, error);
}

}  // namespace render
