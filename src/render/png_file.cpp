/*
 * Moves pictures between PNG files and Image, leaving the format itself to decodePng and
 * encodePng. A read first asks the function set by setDecodedPictures and turns to the disk only
 * when none is set or it returns false. Failures return false and put the path and a reason in
 * *error, which may be null.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "render/png.h"

namespace render {
namespace {

DecodedPictures& decoded() {
  static DecodedPictures pictures;
  return pictures;
}

}  // namespace

void setDecodedPictures(DecodedPictures pictures) {
  decoded() = std::move(pictures);
}

bool readPng(const std::string& path, Image* out, std::string* error) {
  if (decoded() && decoded()(path, out)) return true;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": cannot open";
    return false;
  }
  // A folder opens like a file, and then the first read throws.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    if (error) *error = path + ": not a file";
    return false;
  }
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  if (in.bad()) {
    if (error) *error = path + ": read error";
    return false;
  }
  std::string why;
  if (!decodePng(bytes, out, &why)) {
    if (error) *error = path + ": " + why;
    return false;
  }
  return true;
}

bool writePng(const std::string& path, const Image& image, std::string* error) {
  std::vector<std::uint8_t> bytes;
  std::string why;
  // Encoding comes before the open, which truncates, so a picture that cannot be encoded leaves an
  // existing file as it was.
  if (!encodePng(image, &bytes, &why)) {
    if (error) *error = path + ": " + why;
    return false;
  }
  std::ofstream outFile(path, std::ios::binary | std::ios::trunc);
  outFile.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so a late write failure also reaches the check below.
  outFile.close();
  if (!outFile) {
    if (error) *error = path + ": cannot write";
    return false;
  }
  return true;
}

}  // namespace render
