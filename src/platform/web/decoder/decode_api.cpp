// The page's decoder: the game's own Ogg Vorbis reader and PNG codec on their own, compiled
// into a small standalone wasm file (nay_decode.wasm) that site/nay_decoder.js runs in web
// workers, so that the sounds and pictures are decoded off the page's main thread, several at
// once where there are cores, into exactly the samples and pixels the game's own decoding
// gives. One file at a time:
//   nay_decode_input(size) and nay_decode_name(size): room for the file's bytes and its name;
//   nay_decode_ogg() or nay_decode_png(): 1 decoded, 0 refused (nay_decode_error() says why,
//   naming the file);
//   nay_decode_channels(), nay_decode_frames(), nay_decode_samples(): the decoded sound;
//   nay_decode_width(), nay_decode_height(), nay_decode_pixels(): the decoded picture (RGBA);
//   nay_decode_release(): the memory back, before the next file.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "audio/ogg_reader.h"
#include "render/png.h"

namespace {

struct Decoder {
  std::vector<std::uint8_t> input;
  std::string name;
  audio::Sample sound;
  render::Image picture;
  std::string error;
};

Decoder& decoder() {
  static Decoder d;
  return d;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE std::uint8_t* nay_decode_input(int size) {
  Decoder& d = decoder();
  d.input.assign(static_cast<std::size_t>(size > 0 ? size : 0), 0);
  return d.input.data();
}

EMSCRIPTEN_KEEPALIVE char* nay_decode_name(int size) {
  Decoder& d = decoder();
  d.name.assign(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  return d.name.data();
}

EMSCRIPTEN_KEEPALIVE int nay_decode_ogg() {
  Decoder& d = decoder();
  d.sound = audio::Sample{};
  d.error.clear();
  const bool ok = audio::parseOgg(d.input, d.name, &d.sound, &d.error);
  std::vector<std::uint8_t>().swap(d.input);
  return ok ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int nay_decode_png() {
  Decoder& d = decoder();
  d.picture = render::Image{};
  d.error.clear();
  std::string why;
  const bool ok = render::decodePng(d.input, &d.picture, &why);
  if (!ok) d.error = d.name + ": " + why;  // as the game's own reading of the file says it
  std::vector<std::uint8_t>().swap(d.input);
  return ok ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int nay_decode_width() {
  return decoder().picture.width;
}
EMSCRIPTEN_KEEPALIVE int nay_decode_height() {
  return decoder().picture.height;
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* nay_decode_pixels() {
  return decoder().picture.rgba.data();
}

EMSCRIPTEN_KEEPALIVE int nay_decode_channels() {
  return decoder().sound.channels;
}
EMSCRIPTEN_KEEPALIVE int nay_decode_frames() {
  return decoder().sound.frames;
}
EMSCRIPTEN_KEEPALIVE const std::int16_t* nay_decode_samples() {
  return decoder().sound.data.data();
}
EMSCRIPTEN_KEEPALIVE const char* nay_decode_error() {
  return decoder().error.c_str();
}

EMSCRIPTEN_KEEPALIVE void nay_decode_release() {
  Decoder& d = decoder();
  d.sound = audio::Sample{};
  d.picture = render::Image{};
  std::vector<std::uint8_t>().swap(d.input);
}

}  // extern "C"
