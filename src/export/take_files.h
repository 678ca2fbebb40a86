// Writing a take to files: the sound as a WAV (48 kHz, 16-bit stereo), the notes as MIDI and
// the take itself as a take file, either to given paths or, never overwriting anything, under a
// timestamped name in a folder.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "audio/sample_bank.h"
#include "export/take.h"
#include "export/take_render.h"

namespace take {

// `needed`, if given, is told of each sound before the render plays it (take_render.h).
bool writeTakeWav(const Take& take, const audio::SampleBank& bank, const std::string& path,
                  std::string* error, const SoundNeeded& needed = {});
bool writeTakeMidi(const Take& take, const std::string& path, std::string* error);

// The user's music folder: XDG_MUSIC_DIR from the environment, else from
// $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/user-dirs.dirs), else ~/Music. `env` reads an
// environment variable (null when unset). "" when not even a home folder is known.
std::string musicFolder(const std::function<const char*(const char*)>& env);

// Makes `folder` and its parents where they are missing; false, with a message, if it cannot
// be made or is not a folder.
bool makeFolders(const std::string& folder, std::string* error);

struct TakePaths {
  std::string wav, midi, take;
};

// Makes `folder` (and its parents) and creates three new, empty files in it named
// nay-take-YYYY-MM-DD-HHMMSS (local time) with .wav, .mid and .naytake, adding -2, -3, ... to
// the name while any of them is taken, so that nothing already there is ever replaced.
std::optional<TakePaths> reserveTakeFiles(const std::string& folder, std::time_t now,
                                          std::string* error);

// The three files of the take under a new name in `folder`; on failure nothing half-written
// is left behind.
std::optional<TakePaths> exportTake(const Take& take, const audio::SampleBank& bank,
                                    const std::string& folder, std::time_t now, std::string* error);

}  // namespace take
