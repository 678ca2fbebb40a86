/*
 * Compares the mixer's counts of lost commands, lost notices and sounding voices with the game's
 * own view of its sounds, and returns the first mismatch as text.
 */
#include "fuzz/sound_checks.h"

namespace fuzzing {

std::string checkSounds(GameRig& rig) {
  const audio::Mixer& m = rig.mixer();
  if (m.droppedCommands() > 0)
    return std::to_string(m.droppedCommands()) + " sound commands dropped";
  if (m.droppedNotices() > 0) return std::to_string(m.droppedNotices()) + " end notices dropped";
  const eng::Audio& a = rig.engine().audio();
  for (eng::SoundId s = 0; s < a.soundCount(); ++s) {
    if (!a.isPlaying(s) && m.voicesOf(s) > 0)
      return a.name(s) + " sounds while the game counts it stopped";
  }
  return "";
}

}  // namespace fuzzing
