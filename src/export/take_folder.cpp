/*
 * Keeps a single take file at path(): keep() replaces it, erased() deletes it, and restore() reads
 * it back or moves it to a free name, where the next keep() cannot overwrite it. Failures are told
 * through say_ and not returned, so say_ must hold a callable.
 */
#include "export/take_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "export/take_files.h"

namespace take {

std::string FolderShelf::dataFolder(const std::function<const char*(const char*)>& env) {
  const char* data = env("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored and HOME decides.
  if (data != nullptr && data[0] == '/') return std::string(data) + "/nay";
  const char* home = env("HOME");
  if (home == nullptr || home[0] == '\0') return "";
  return std::string(home) + "/.local/share/nay";
}

std::optional<Take> FolderShelf::restore(std::time_t now) {
  const std::string kept = path();
  struct stat st {};
  // lstat looks at a symbolic link itself, so a link whose target is gone still counts as a kept
  // file.
  if (::lstat(kept.c_str(), &st) != 0) return std::nullopt;  // nothing kept
  Take t;
  std::string error;
  if (readTakeFile(kept, &t, &error)) return t;
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string stem = folder_ + "/take-unreadable-" + stamp;
  for (int n = 1; n < 1000; ++n) {
    const std::string aside =
        stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + kTakeFileExtension;
    // A link never replaces a file already there; where the file system has no links, a
    // rename to a name that is free does the same.
    bool moved = false;
    if (::link(kept.c_str(), aside.c_str()) == 0) {
      ::unlink(kept.c_str());
      moved = true;
    } else if (errno == EEXIST || ::lstat(aside.c_str(), &st) == 0) {
      continue;  // that name is taken
    } else {
      moved = ::rename(kept.c_str(), aside.c_str()) == 0;
    }
    // The failure here is not a taken name, so further numbers are not tried.
    if (!moved) break;
    say_("the kept take could not be read (" + error + "); it was set aside as " + aside);
    return std::nullopt;
  }
  say_("the kept take could not be read (" + error + ") nor set aside (" + std::strerror(errno) +
       "); starting without it");
  return std::nullopt;
}

void FolderShelf::keep(const std::vector<std::uint8_t>& file) {
  std::string error;
  // The folder is made on every keep, so one deleted while the app runs comes back.
  if (!makeFolders(folder_, &error) || !replaceFileWhole(file, path(), &error))
    say_("the take could not be kept: " + error);
}

void FolderShelf::erased(bool wasKept) {
  if (!wasKept) return;
  // A file already gone is what was wanted, so ENOENT is no failure.
  if (::unlink(path().c_str()) != 0 && errno != ENOENT)
    say_("the erased take is still kept: " + path() + " (" + std::strerror(errno) + ")");
}

}  // namespace take
