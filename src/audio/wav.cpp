/*
 * Reads WAV files by walking their RIFF chunks, and writes them as a fixed 44-byte header followed
 * by stereo frames. On the way in, readWav collects the bytes and parseWav notes the format and
 * data chunks, checks them and builds a Sample, touching the caller's only at the end. On the way
 * out, a WavWriter is opened, written to any number of times and closed; close seeks back to fill
 * in the two sizes that open left at zero. Numbers are put together byte by byte, so the host's
 * byte order does not matter.
 */
#include "audio/wav.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

namespace audio {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// 12 bytes of RIFF header, 24 of fmt chunk (8 + 16) and 8 of data chunk header, as WavWriter::open
// lays them out.
constexpr std::size_t kHeaderBytes = 44;
// A RIFF size field is 32 bits; keep the whole file under that.
constexpr std::int64_t kMaxDataBytes = std::numeric_limits<std::uint32_t>::max() - kHeaderBytes;

std::uint16_t u16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more would be
// shifted into the sign bit.
std::uint32_t u32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool tagIs(const std::uint8_t* p, const char* tag) {
  return std::memcmp(p, tag, 4) == 0;
}

void putU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v & 0xFF);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

void putU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

bool refuse(const std::string& name, const std::string& what, std::string* error) {
  if (error != nullptr) *error = name + ": " + what;
  return false;
}

// The first 16 bytes of a fmt chunk, field by field in file order; for an extensible chunk,
// readFormat replaces the tag with the one from the sub-format.
struct Format {
  std::uint16_t tag = 0;
  std::uint16_t channels = 0;
  std::uint32_t rate = 0;
  std::uint32_t byteRate = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bits = 0;
};

// Relies on the caller having checked that `size` bytes follow p; it only makes sure that the size
// covers the offsets it reads.
bool readFormat(const std::uint8_t* p, std::uint32_t size, const std::string& name, Format* f,
                std::string* error) {
  if (size < 16) return refuse(name, "fmt chunk is too short", error);
  f->tag = u16(p);
  f->channels = u16(p + 2);
  f->rate = u32(p + 4);
  f->byteRate = u32(p + 8);
  f->blockAlign = u16(p + 12);
  f->bits = u16(p + 14);
  if (f->tag == kFormatExtensible) {
    // The real format is the first two bytes of the sub-format GUID.
    if (size < 40) return refuse(name, "extensible fmt chunk is too short", error);
    f->tag = u16(p + 24);
  }
  return true;
}

bool checkFormat(const Format& f, const std::string& name, std::string* error) {
  if (f.tag != kFormatPcm) {
    return refuse(name, "format " + std::to_string(f.tag) + " is not integer PCM", error);
  }
  if (f.bits != 16) {
    return refuse(name, std::to_string(f.bits) + " bits per sample, need 16", error);
  }
  if (f.channels != 1 && f.channels != 2) {
    return refuse(name, std::to_string(f.channels) + " channels, need 1 or 2", error);
  }
  if (f.rate != static_cast<std::uint32_t>(kSampleRate)) {
    return refuse(name, std::to_string(f.rate) + " Hz, need 48000", error);
  }
  // The channels and rate are known to be good by now, so this leaves just two cases: mono with 2
  // and 96000, stereo with 4 and 192000.
  if (f.blockAlign != f.channels * 2 || f.byteRate != f.rate * f.blockAlign) {
    return refuse(name, "block align or byte rate does not match the format", error);
  }
  return true;
}

}  // namespace

bool parseWav(const std::vector<std::uint8_t>& bytes, const std::string& name, Sample* out,
              std::string* error) {
  if (bytes.size() < 12) return refuse(name, "too short for a RIFF header", error);
  const std::uint8_t* b = bytes.data();
  if (!tagIs(b, "RIFF")) return refuse(name, "not a RIFF file", error);
  if (!tagIs(b + 8, "WAVE")) return refuse(name, "RIFF file is not WAVE", error);

  Format format;
  bool haveFormat = false;
  const std::uint8_t* data = nullptr;
  std::uint32_t dataBytes = 0;
  std::size_t at = 12;
  // Fewer than 8 bytes left cannot hold a chunk header and are ignored. The condition also keeps
  // the subtraction below from wrapping under zero.
  while (at + 8 <= bytes.size()) {
    const std::uint8_t* chunk = b + at;
    const std::uint32_t size = u32(chunk + 4);
    if (size > bytes.size() - at - 8) {
      return refuse(name, "chunk '" + std::string(chunk, chunk + 4) + "' runs past the end", error);
    }
    // The chunks may come in either order, because checkFormat and the data tests wait until the
    // walk is over. A repeated chunk replaces the earlier one, and unknown chunks are stepped
    // over.
    if (tagIs(chunk, "fmt ")) {
      if (!readFormat(chunk + 8, size, name, &format, error)) return false;
      haveFormat = true;
    } else if (tagIs(chunk, "data")) {
      data = chunk + 8;
      dataBytes = size;
    }
    at += 8 + static_cast<std::size_t>(size) + (size & 1u);  // chunks are padded to even sizes
  }
  if (!haveFormat) return refuse(name, "no fmt chunk", error);
  // Must come before the divisions below: it makes sure that blockAlign is 2 or 4, not 0.
  if (!checkFormat(format, name, error)) return false;
  if (data == nullptr) return refuse(name, "no data chunk", error);
  if (dataBytes % format.blockAlign != 0) {
    return refuse(name, "data size is not a whole number of frames", error);
  }
  if (dataBytes == 0) return refuse(name, "no audio frames", error);
  if (dataBytes / format.blockAlign > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) {
    return refuse(name, "too many frames", error);
  }

  Sample s;
  s.channels = format.channels;
  s.frames = static_cast<int>(dataBytes / format.blockAlign);
  // 400 bytes of stereo are 100 frames but 200 values.
  s.data.resize(dataBytes / 2);
  for (std::size_t i = 0; i < s.data.size(); ++i) {
    s.data[i] = static_cast<std::int16_t>(u16(data + 2 * i));
  }
  *out = std::move(s);
  return true;
}

bool readWav(const std::string& path, Sample* out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return refuse(path, "cannot open", error);
  // A folder opens like a file, and then the first read throws.
  std::error_code kindError;
  if (!std::filesystem::is_regular_file(path, kindError)) return refuse(path, "not a file", error);
  // Whole blocks at a time, to the end of what the file gives: start-up reads every sound.
  constexpr std::size_t kBlock = std::size_t{1} << 16;
  std::vector<std::uint8_t> bytes;
  std::error_code sizeError;
  const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
  // The loop grows the buffer by a whole block before each read, so the extra block spares a
  // reallocation. A file of exactly 131072 bytes needs a third pass that reads nothing, with the
  // buffer at 196608. If the size is unknown, the loop still works and just reallocates.
  if (!sizeError && size <= static_cast<std::uintmax_t>(kMaxDataBytes))
    bytes.reserve(static_cast<std::size_t>(size) + kBlock);
  for (;;) {
    const std::size_t had = bytes.size();
    bytes.resize(had + kBlock);
    const std::streamsize got = in.rdbuf()->sgetn(reinterpret_cast<char*>(bytes.data() + had),
                                                  static_cast<std::streamsize>(kBlock));
    // Trims the block to what arrived, so no zero bytes from the resize are left at the end.
    bytes.resize(had + static_cast<std::size_t>(std::max<std::streamsize>(got, 0)));
    if (got < static_cast<std::streamsize>(kBlock)) break;
  }
  if (in.bad()) return refuse(path, "read error", error);
  return parseWav(bytes, path, out, error);
}

// With no file open, close returns at once; the null is allowed because refuse tests for it.
WavWriter::~WavWriter() {
  close(nullptr);
}

// Closes the file without filling in its sizes. From then on write refuses and close returns true,
// so the fault is reported by the call that met it.
bool WavWriter::fail(const std::string& what, std::string* error) {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  return refuse(path_, what, error);
}

bool WavWriter::open(const std::string& path, std::string* error) {
  // A writer can be reused: the previous file is finished first, and if that fails the new one is
  // not created.
  if (file_ != nullptr && !close(error)) return false;
  path_ = path;
  frames_ = 0;
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) return refuse(path, "cannot create", error);
  // Sizes stay zero until close() knows them.
  std::array<std::uint8_t, kHeaderBytes> h{};
  std::memcpy(h.data(), "RIFF", 4);
  std::memcpy(h.data() + 8, "WAVEfmt ", 8);
  // The fmt chunk holds what checkFormat accepts: 16 bytes long, PCM, 2 channels, 48000 Hz, 192000
  // bytes a second, 4 bytes a frame, 16 bits.
  putU32(h.data() + 16, 16);
  putU16(h.data() + 20, kFormatPcm);
  putU16(h.data() + 22, 2);
  putU32(h.data() + 24, kSampleRate);
  putU32(h.data() + 28, kSampleRate * 4);
  putU16(h.data() + 32, 4);
  putU16(h.data() + 34, 16);
  std::memcpy(h.data() + 36, "data", 4);
  if (std::fwrite(h.data(), 1, h.size(), file_) != h.size()) return fail("write error", error);
  return true;
}

bool WavWriter::write(const std::int16_t* interleaved, int frames, std::string* error) {
  if (file_ == nullptr) return refuse(path_, "write to a closed WAV writer", error);
  if (frames <= 0) return true;
  // Tested before anything is written, so a refused call leaves the file as it was and still open.
  // The sum is 64-bit, and the limit comes to 1073741812 frames.
  if ((frames_ + frames) * 4 > kMaxDataBytes)
    return refuse(path_, "too long for a WAV file", error);
  // Little-endian on every host: convert through a small fixed buffer.
  std::array<std::uint8_t, 4096> buf{};
  const std::size_t values = static_cast<std::size_t>(frames) * 2;
  for (std::size_t done = 0; done < values;) {
    // At most 2048 values a pass: 3000 frames are 6000 values, written as 2048, 2048 and 1904.
    const std::size_t n = std::min(values - done, buf.size() / 2);
    for (std::size_t i = 0; i < n; ++i) {
      putU16(buf.data() + 2 * i, static_cast<std::uint16_t>(interleaved[done + i]));
    }
    if (std::fwrite(buf.data(), 2, n, file_) != n) return fail("write error", error);
    done += n;
  }
  frames_ += frames;
  return true;
}

bool WavWriter::close(std::string* error) {
  if (file_ == nullptr) return true;
  // Fits in 32 bits because write holds the total under kMaxDataBytes.
  const auto dataBytes = static_cast<std::uint32_t>(frames_ * 4);
  std::array<std::uint8_t, 4> v{};
  // The RIFF size leaves out its own first 8 bytes: 48000 frames give 192000 data bytes and a RIFF
  // size of 192036.
  putU32(v.data(), dataBytes + static_cast<std::uint32_t>(kHeaderBytes - 8));
  bool ok = std::fseek(file_, 4, SEEK_SET) == 0 && std::fwrite(v.data(), 1, 4, file_) == 4;
  putU32(v.data(), dataBytes);
  ok = ok && std::fseek(file_, 40, SEEK_SET) == 0 && std::fwrite(v.data(), 1, 4, file_) == 4;
  // fclose stands first so that it runs even after a failed write; its result counts because
  // buffered bytes may reach the file only then.
  ok = (std::fclose(file_) == 0) && ok;
  file_ = nullptr;
  return ok || refuse(path_, "write error while closing", error);
}

}  // namespace audio
