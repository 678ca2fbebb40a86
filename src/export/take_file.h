// The take file: a take as a small file of our own (docs/take-file.md), and back. Reading
// trusts nothing it has not checked against the file: the magic, then the sizes against the
// file's own length, then the checksum, and only then the version and the contents, each
// count against the bytes that must hold it. A refused file gets a message naming it and the
// fault; the take read into is left as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "export/take.h"

namespace take {

inline constexpr const char* kTakeFileExtension = ".naytake";
inline constexpr int kTakeFileVersion = 1;
// No take comes near this (8 million dots); anything larger is refused before it is read.
inline constexpr std::size_t kTakeFileMaxBytes = std::size_t{16} << 20;
// About 414 days of recording: the frame fields are 31 bits.
inline constexpr std::int64_t kTakeMaxFrames = 0x7FFFFFFF;

// The file's bytes; false (with a message) for a take no file can hold: dots out of order or
// beyond the end dot, an unknown kind, a clock that reads more than the take lasts, or a take
// longer than kTakeMaxFrames.
bool encodeTake(const Take& take, std::vector<std::uint8_t>* out, std::string* error);

// Reads a whole file already in memory; `name` labels the messages.
bool decodeTake(const std::uint8_t* data, std::size_t size, const std::string& name, Take* out,
                std::string* error);

bool readTakeFile(const std::string& path, Take* out, std::string* error);

// Writes the take beside `path` and renames it into place, so that `path` always holds either
// what it held before or the whole new take.
bool writeTakeFile(const Take& take, const std::string& path, std::string* error);

// Writes `bytes` to `path` the same way (through a symbolic link, to the file it names; a pipe
// or a device such as /dev/stdout is simply written).
bool replaceFileWhole(const std::vector<std::uint8_t>& bytes, const std::string& path,
                      std::string* error);

}  // namespace take
