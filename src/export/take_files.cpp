/*
 * Claims names first and fills them afterwards: a take's three files are created empty under one
 * free name, then the sound, the notes and the take itself are written to those paths in turn. If
 * a writer fails, the three files are removed together. Failure comes back as false or an empty
 * optional with a message in `error`, which must not be null because the failure paths write
 * through it.
 */
#include "export/take_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "audio/wav.h"
#include "export/midi_file.h"
#include "export/take_file.h"
#include "export/take_render.h"

namespace take {
namespace {

// Reads errno, so call it straight after the call that failed, before another library call can
// change it.
std::string systemError(const std::string& path, const char* what) {
  return path + ": " + what + " (" + std::strerror(errno) + ")";
}

// The value of XDG_MUSIC_DIR in a user-dirs.dirs file: "$HOME/..." or an absolute path.
std::string fromUserDirs(const std::string& file, const std::string& home) {
  // A file that is missing or cannot be opened needs no check of its own: the first getline fails
  // and the result is "".
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_MUSIC_DIR=\"";
    // The key must start the line, so a commented-out entry does not match. The first line that
    // matches decides; later ones are not read.
    if (line.rfind(key, 0) != 0) continue;
    const std::size_t close = line.find('"', key.size());
    if (close == std::string::npos) return "";
    std::string v = line.substr(key.size(), close - key.size());
    if (v.rfind("$HOME", 0) == 0) {
      if (home.empty()) return "";
      // Drops the five characters of $HOME and keeps the rest: with home /home/a, "$HOME/Music"
      // becomes /home/a/Music.
      v = home + v.substr(5);
    }
    return !v.empty() && v[0] == '/' ? v : "";
  }
  return "";
}

// 1: made, 0: taken, -1: failed.
int createNew(const std::string& path, std::string* error) {
  // O_EXCL makes the test for an existing file and the creation one step, so two exports running
  // at once cannot both claim a name.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd >= 0) {
    close(fd);
    return 1;
  }
  if (errno == EEXIST) return 0;
  *error = systemError(path, "cannot create the file");
  return -1;
}

}  // namespace

bool makeFolders(const std::string& folder, std::string* error) {
  // Makes the parents from the top down, cutting the path before each slash and at its end: "/a/b"
  // gives "/a" at i = 2, then "/a/b" at i = 4. Starting at 1 keeps a leading slash from yielding
  // an empty name.
  for (std::size_t i = 1; i <= folder.size(); ++i) {
    if (i < folder.size() && folder[i] != '/') continue;
    const std::string part = folder.substr(0, i);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
      *error = systemError(part, "cannot make the folder");
      return false;
    }
  }
  struct stat st {};
  // EEXIST above also covers a plain file of that name, so the final path is checked to be a
  // folder. An empty `folder` skips the loop and fails here.
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *error = folder + ": not a folder";
    return false;
  }
  return true;
}

bool writeTakeWav(const Take& take, const audio::SampleBank& bank, const std::string& path,
                  std::string* error, const SoundNeeded& needed) {
  audio::WavWriter wav;
  if (!wav.open(path, error)) return false;
  // A failed write makes the sink return false, which ends the render early with the writer's
  // message in `error`.
  const bool rendered = renderTake(
      take, bank,
      [&](const std::int16_t* pcm, int frames) { return wav.write(pcm, frames, error); }, needed);
  if (!rendered) return false;
  return wav.close(error);
}

bool writeTakeMidi(const Take& take, const std::string& path, std::string* error) {
  const std::vector<std::uint8_t> bytes = takeMidi(take);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    *error = systemError(path, "cannot write the MIDI file");
    return false;
  }
  const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the test so that the file is closed even after a short write. It can
  // also fail by itself, when buffered bytes reach the disk only now.
  if (std::fclose(f) != 0 || !wrote) {
    *error = path + ": cannot write the MIDI file";
    return false;
  }
  return true;
}

std::string musicFolder(const std::function<const char*(const char*)>& env) {
  const char* h = env("HOME");
  const std::string home = h != nullptr ? h : "";
  const char* direct = env("XDG_MUSIC_DIR");
  if (direct != nullptr && direct[0] == '/') return direct;
  const char* config = env("XDG_CONFIG_HOME");
  const std::string configDir =
      config != nullptr && config[0] == '/' ? config : (home.empty() ? "" : home + "/.config");
  // An entry that is absent or unusable comes back as "" and falls through to ~/Music.
  if (!configDir.empty()) {
    const std::string v = fromUserDirs(configDir + "/user-dirs.dirs", home);
    if (!v.empty()) return v;
  }
  return home.empty() ? "" : home + "/Music";
}

std::optional<TakePaths> reserveTakeFiles(const std::string& folder, std::time_t now,
                                          std::string* error) {
  if (!makeFolders(folder, error)) return std::nullopt;
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "nay-take-%Y-%m-%d-%H%M%S", &local);
  for (int n = 1; n < 1000; ++n) {
    const std::string stem =
        folder + "/" + stamp + (n == 1 ? std::string() : "-" + std::to_string(n));
    TakePaths p{stem + ".wav", stem + ".mid", stem + kTakeFileExtension};
    // All three names or none: a name of which any file is taken is passed over whole.
    std::vector<const std::string*> made;
    int got = 1;
    for (const std::string* f : {&p.wav, &p.midi, &p.take}) {
      got = createNew(*f, error);
      if (got != 1) break;
      made.push_back(f);
    }
    if (got == 1) return p;
    // Removes just what this round created. If .mid is taken, the new .wav goes, the existing .mid
    // stays, and the next number is tried.
    for (const std::string* f : made) unlink(f->c_str());
    if (got < 0) return std::nullopt;
  }
  *error = folder + ": no free name for the take";
  return std::nullopt;
}

std::optional<TakePaths> exportTake(const Take& take, const audio::SampleBank& bank,
                                    const std::string& folder, std::time_t now,
                                    std::string* error) {
  std::optional<TakePaths> p = reserveTakeFiles(folder, now, error);
  if (!p) return std::nullopt;
  // Stops at the first writer that fails, so its message is the one left in `error`.
  if (writeTakeWav(take, bank, p->wav, error) && writeTakeMidi(take, p->midi, error) &&
      writeTakeFile(take, p->take, error))
    return p;
  unlink(p->wav.c_str());
  unlink(p->midi.c_str());
  unlink(p->take.c_str());
  return std::nullopt;
}

}  // namespace take
