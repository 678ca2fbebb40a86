/*
 * Turns a take into bytes and back, and moves those bytes to and from disk. The bytes are a
 * 32-byte little-endian header followed by one record per dot: a kind byte, then the distance in
 * frames from the dot before. Writing runs encodeTake and then replaceFileWhole, which normally
 * fills a temporary file and renames it over the target; reading loads the file and hands it to
 * decodeTake. Both directions check the clock, the kinds and the order of the dots, and the
 * caller's result is assigned only once everything has passed.
 */
#include "export/take_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "export/crc32.h"
#include "recorder/dot_kinds.h"

namespace take {
namespace {

constexpr std::uint8_t kMagic[8] = {0x89, 'N', 'A', 'Y', 'T', 'A', 'K', 'E'};
// Every version keeps magic, version, header size, body size and checksum where they are, so
// that any file's size and checksum can be checked before its version is believed.
constexpr std::size_t kPrefixBytes = 20;
constexpr std::size_t kCrcAt = 16;
constexpr std::size_t kHeaderBytes = 32;        // version 1
constexpr int kBodyKinds = game::kEndDotIndex;  // the end dot lives in the header
constexpr std::size_t kMinDotBytes = 2;         // a kind and a one-byte step
constexpr int kMaxStepBytes = 5;                // 31 bits in sevens

// Put together byte by byte, so the result does not depend on the machine's byte order: 01 02 00
// 00 reads as 513.
std::uint32_t u32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}
std::uint16_t u16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// The checksum covers every byte but its own four.
std::uint32_t fileCrc(const std::uint8_t* data, std::size_t size) {
  // Bytes 0 to 15, then everything from 20 on, chained into one sum. The size must be at least
  // kPrefixBytes, or the subtraction below would wrap.
  const std::uint32_t head = crc32(0, data, kCrcAt);
  return crc32(head, data + kPrefixBytes, size - kPrefixBytes);
}

// Returns false whatever happens, so that a caller can report and give up in one statement; a null
// `error` drops the message.
bool fail(const std::string& name, const std::string& fault, std::string* error) {
  if (error != nullptr) *error = name + ": " + fault;
  return false;
}

// Reads errno, so it has to run before another system call can change it.
std::string systemError(const std::string& path, const char* what) {
  return path + ": " + what + " (" + std::strerror(errno) + ")";
}

// Dots are stored by frame, then by kind: the order copyTake gives and the one a reader
// insists on, so that a take has exactly one file.
bool inOrder(const TakeDot& before, const TakeDot& dot) {
  return before.frame < dot.frame || (before.frame == dot.frame && before.kind <= dot.kind);
}

// A single write may take fewer bytes than it was given, so the loop goes on from where the last
// one stopped. A call interrupted by a signal is tried again.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

// Leaves room for the header, appends the dots while checking them, and fills in the header last,
// when the sizes are known. On refusal `out` is left as it was.
bool encodeTake(const Take& take, std::vector<std::uint8_t>* out, std::string* error) {
  const auto refuse = [error](const std::string& fault) {
    if (error != nullptr) *error = fault;
    return false;
  };
  if (take.endFrame < 0 || take.endFrame > kTakeMaxFrames)
    return refuse("its length of " + std::to_string(take.endFrame) +
                  " frames is more than a take file holds");
  // At 60 frames a second, 7,500 frames last 125 whole seconds: a clock of 2:05 passes and 2:06 is
  // refused.
  if (take.clockSecs < 0 || take.clockSecs > 59 || take.clockMins < 0 ||
      std::int64_t{take.clockMins} * 60 + take.clockSecs > take.endFrame / 60)
    return refuse("its clock does not fit its length");
  std::vector<std::uint8_t> bytes(kHeaderBytes);
  bytes.reserve(kHeaderBytes + take.dots.size() * 3);
  std::int64_t at = 0;
  for (std::size_t i = 0; i < take.dots.size(); ++i) {
    const TakeDot& d = take.dots[i];
    if (d.kind < 0 || d.kind >= kBodyKinds) return refuse("a dot of no kind");
    if (d.frame < 0 || d.frame > take.endFrame) return refuse("a dot past its end");
    // Also keeps the step below from being negative, which the unsigned cast would turn into a
    // huge number.
    if (i > 0 && !inOrder(take.dots[i - 1], d)) return refuse("dots out of order");
    bytes.push_back(static_cast<std::uint8_t>(d.kind));
    auto step = static_cast<std::uint64_t>(d.frame - at);
    at = d.frame;
    // Seven bits a byte, lowest first, with the top bit set while more follow: a step of 300
    // becomes AC 02. The test comes last so that a step of 0 still writes its one byte.
    do {
      const auto low = static_cast<std::uint8_t>(step & 0x7F);
      step >>= 7;
      bytes.push_back(step != 0 ? low | 0x80 : low);
    } while (step != 0);
  }
  if (take.dots.size() > 0xFFFFFFFFu || bytes.size() > kTakeFileMaxBytes)
    return refuse("too many dots for a take file");
  // Taken only now, because a push_back above may have moved the buffer.
  std::uint8_t* h = bytes.data();
  std::memcpy(h, kMagic, sizeof kMagic);
  put16(h + 8, kTakeFileVersion);
  put16(h + 10, kHeaderBytes);
  put32(h + 12, static_cast<std::uint32_t>(bytes.size() - kHeaderBytes));
  put32(h + 20, static_cast<std::uint32_t>(take.dots.size()));
  put32(h + 24, static_cast<std::uint32_t>(take.endFrame));
  put32(h + 28, static_cast<std::uint32_t>(take.clockMins * 60 + take.clockSecs));
  // Comes last, since the sum covers the other header fields.
  put32(h + kCrcAt, fileCrc(h, bytes.size()));
  *out = std::move(bytes);
  return true;
}

// The checks work from the outside in: magic, prefix, total size, checksum, version, and only then
// the fields and dots of this version's layout. An intact file from a newer version is thus told
// apart from a damaged one. The take is built in a local and moved to `out` at the very end.
bool decodeTake(const std::uint8_t* data, std::size_t size, const std::string& name, Take* out,
                std::string* error) {
  if (size < sizeof kMagic || std::memcmp(data, kMagic, sizeof kMagic) != 0)
    return fail(name, "not a take file", error);
  if (size < kPrefixBytes)
    return fail(name, "cut short: " + std::to_string(size) + " bytes, not even a header", error);
  const unsigned version = u16(data + 8);
  const std::uint64_t headerBytes = u16(data + 10);
  const std::uint64_t bodyBytes = u32(data + 12);
  if (version == 0 || headerBytes < kPrefixBytes)
    return fail(name, "damaged: its header makes no sense", error);
  // Both parts are 64 bits wide here, so their sum cannot wrap.
  const std::uint64_t want = headerBytes + bodyBytes;
  if (size < want)
    return fail(name,
                "cut short: " + std::to_string(size) + " of its " + std::to_string(want) + " bytes",
                error);
  if (size > want)
    return fail(name, "damaged: " + std::to_string(size - want) + " bytes more than it says",
                error);
  if (fileCrc(data, size) != u32(data + kCrcAt))
    return fail(name, "damaged: its checksum does not match", error);
  if (version > kTakeFileVersion)
    return fail(name,
                "made by a newer version of Nay (take file version " + std::to_string(version) +
                    "; this one reads version " + std::to_string(kTakeFileVersion) + ")",
                error);
  if (headerBytes != kHeaderBytes)
    return fail(name, "damaged: a header of " + std::to_string(headerBytes) + " bytes", error);

  // The header is now known to be 32 bytes and the size to match it, so these reads stay inside
  // the data.
  const std::uint64_t count = u32(data + 20);
  const std::int64_t endFrame = u32(data + 24);
  const std::uint64_t clock = u32(data + 28);
  // Checked before the reserve below, so that memory is never set aside for more dots than the
  // body could hold: 10 bytes allow at most 5.
  if (count > bodyBytes / kMinDotBytes)
    return fail(name,
                "damaged: " + std::to_string(count) + " dots cannot fit in " +
                    std::to_string(bodyBytes) + " bytes",
                error);
  if (endFrame > kTakeMaxFrames)
    return fail(name, "damaged: a take of " + std::to_string(endFrame) + " frames", error);
  if (clock > static_cast<std::uint64_t>(endFrame / 60))
    return fail(name, "damaged: its clock reads more than the take lasts", error);

  Take t;
  t.endFrame = endFrame;
  t.clockMins = static_cast<int>(clock / 60);
  t.clockSecs = static_cast<int>(clock % 60);
  t.dots.reserve(static_cast<std::size_t>(count));
  const std::uint8_t* p = data + kHeaderBytes;
  const std::uint8_t* const end = data + size;
  std::int64_t at = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::string which = "dot " + std::to_string(i + 1);
    // Covers the kind and the first step byte; the loop below checks for the end before each byte
    // it reads.
    if (end - p < static_cast<std::ptrdiff_t>(kMinDotBytes))
      return fail(name, "damaged: " + which + " is cut short", error);
    const int kind = *p++;
    if (kind >= kBodyKinds)
      return fail(name, "damaged: " + which + " is of no known kind (" + std::to_string(kind) + ")",
                  error);
    std::uint64_t step = 0;
    // The reverse of encodeTake's loop: AC 02 gives 44 + 2 * 128 = 300. A fifth byte that still
    // announces another is refused on the next round, so the shift never exceeds 28.
    for (int b = 0;; ++b) {
      if (b == kMaxStepBytes) return fail(name, "damaged: " + which + " is badly written", error);
      if (p == end) return fail(name, "damaged: " + which + " is cut short", error);
      const std::uint8_t byte = *p++;
      step |= std::uint64_t{byte & 0x7Fu} << (7 * b);
      if ((byte & 0x80) == 0) {
        // One way to write each number: a last byte of 0 would be a longer way to write it.
        if (byte == 0 && b > 0) return fail(name, "damaged: " + which + " is badly written", error);
        break;
      }
    }
    // `at` never passes endFrame, so the difference is not negative. With an end at 600 and the
    // last dot at 590, a step of 10 is accepted and 11 is refused.
    if (step > static_cast<std::uint64_t>(endFrame - at))
      return fail(name, "damaged: " + which + " lies past the end of the take", error);
    at += static_cast<std::int64_t>(step);
    const TakeDot dot{kind, at};
    // Steps cannot go backwards, so this fails only when a step of 0 brings a smaller kind than
    // the dot before. Two equal dots are allowed.
    if (!t.dots.empty() && !inOrder(t.dots.back(), dot))
      return fail(name, "damaged: " + which + " is out of order", error);
    t.dots.push_back(dot);
  }
  if (p != end)
    return fail(name, "damaged: " + std::to_string(end - p) + " bytes after the last dot", error);
  *out = std::move(t);
  return true;
}

bool readTakeFile(const std::string& path, Take* out, std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return fail(path, std::string("cannot be read (") + std::strerror(errno) + ")", error);
  struct stat st {};
  std::vector<std::uint8_t> bytes;
  std::string fault;
  // Asks about the open descriptor rather than the path, so the answer holds for the very file
  // that is read. A fault is kept in a string so that the refusals share the one close below.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    fault = "not a file";
  } else if (static_cast<std::uint64_t>(st.st_size) > kTakeFileMaxBytes) {
    fault = "too large to be a take (" + std::to_string(st.st_size) + " bytes)";
  } else {
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      // End of file and a read error both end the loop; decodeTake then measures what arrived
      // against the size its header gives.
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);  // a file that shrank as it was read is judged by what arrived
  }
  ::close(fd);
  if (!fault.empty()) return fail(path, fault, error);
  return decodeTake(bytes.data(), bytes.size(), path, out, error);
}

// An existing target that is not a regular file is either refused, if a directory, or written
// directly. Otherwise the bytes go to a temporary file that is renamed over the target.
bool replaceFileWhole(const std::vector<std::uint8_t>& bytes, const std::string& given,
                      std::string* error) {
  const auto failed = [&](const std::string& what) {
    if (error != nullptr) *error = systemError(given, what.c_str());
    return false;
  };
  struct stat st {};
  if (::stat(given.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) {
      // The stat succeeded and left no useful errno, yet the message is made from it.
      errno = EISDIR;
      return failed("cannot be written");
    }
    // A pipe or a device (/dev/stdout) has nothing to replace: it is written as it stands.
    const int out = ::open(given.c_str(), O_WRONLY | O_CLOEXEC);
    const bool ok = out >= 0 && writeAll(out, bytes.data(), bytes.size());
    // Some write errors surface only at close, so a failed close counts as a failed write.
    if (out >= 0 && ::close(out) != 0 && ok) return failed("cannot be written");
    return ok || failed("cannot be written");
  }
  // Through a link to the file it names, so that the link stays a link.
  char resolved[PATH_MAX];
  // realpath gives null for a file that does not exist yet; the given name is then used as it
  // stands.
  const std::string path = ::realpath(given.c_str(), resolved) != nullptr ? resolved : given;
  // Beside the target, because rename cannot cross file systems. mkstemp overwrites the six X's in
  // place, so `temp` then holds the real name.
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return failed("cannot be written");
  // Whole on the disk before it takes the name: a crash leaves the old file or the new one.
  bool ok = writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0 && ::fchmod(fd, 0644) == 0;
  std::string fault = "cannot be written";
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    fault = "cannot be put in place";
  }
  if (!ok) {
    // unlink may change errno, which the message still needs.
    const int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    return failed(fault);
  }
  const std::size_t slash = path.rfind('/');
  // The slash is kept so that "/a" gives "/" and not an empty name; a bare "a" gives ".".
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The file already has its name, so a folder that cannot be opened does not make the call fail.
  if (dir >= 0) {
    ::fsync(dir);  // the new name, too, survives a crash
    ::close(dir);
  }
  return true;
}

bool writeTakeFile(const Take& take, const std::string& path, std::string* error) {
  std::vector<std::uint8_t> bytes;
  std::string why;
  // Encoded before the path is touched, so a refused take leaves an existing file as it was.
  if (!encodeTake(take, &bytes, &why)) {
    if (error != nullptr) *error = path + ": the take cannot be written: " + why;
    return false;
  }
  return replaceFileWhole(bytes, path, error);
}

}  // namespace take
