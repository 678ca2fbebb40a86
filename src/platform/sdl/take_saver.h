// Ctrl+S in the window: the take held at that moment goes into the user's music folder (a
// folder Nay in it) as a WAV, a MIDI file and a take file under a new timestamped name, and a
// notice over the scene says for a few seconds where they went, or that there is no take yet.
// The same notice tells what the window's keeping of takes has to say.
#pragma once

#include <string>
#include <vector>

#include "audio/sample_bank.h"
#include "engine/engine.h"
#include "render/image.h"

namespace sdl {

class TakeSaver {
 public:
  static constexpr int kNoticeFrames = 240;  // 4 s

  explicit TakeSaver(const audio::SampleBank& samples) : samples_(samples) {}

  // Writes the take of `engine` now; the notice tells how it went. Returns the notice's lines.
  const std::vector<std::string>& save(eng::Engine& engine);
  // Shows `text` as the notice.
  void tell(const std::string& text);
  // Draws the notice, while it lasts, over the scene's framebuffer; one call per frame.
  void paint(render::Image& frame);
  bool showing() const { return framesLeft_ > 0; }

  // The notice's lines for a take written to `files` (one folder), the home folder as ~.
  static std::vector<std::string> noticeFor(const std::vector<std::string>& files,
                                            const std::string& home);

 private:
  const audio::SampleBank& samples_;
  std::vector<std::string> lines_;
  int framesLeft_ = 0;
};

}  // namespace sdl
