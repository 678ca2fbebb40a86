// The game: every object type with its behaviour, the scene R_nay and the engine that runs it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "shell/actor.h"

namespace game {

// The tables the game is built from, made once and shared.
const eng::PictureTable& pictureTable();
const eng::TypeRegistry& typeRegistry();
std::vector<std::string> soundNameList();

struct GameServices {
  eng::AudioBackend* audio = nullptr;
  eng::AdExtension* ads = nullptr;
  eng::Platform* platform = nullptr;
  eng::Trace* trace = nullptr;
  std::uint64_t seed = 1;
};

class Game {
 public:
  explicit Game(const GameServices& services);

  eng::Engine& engine() { return *engine_; }
  Context& context() { return context_; }
  void frame(const eng::InputFrame& input, const eng::FrameOptions& options = {}) {
    engine_->frame(input, options);
  }

 private:
  Context context_;
  std::unique_ptr<eng::Engine> engine_;
};

}  // namespace game
