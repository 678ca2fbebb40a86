#include "platform/web/export_api.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "audio/ogg_reader.h"
#include "export/take.h"
#include "export/take_files.h"
#include "shell/game.h"

namespace web {
namespace {

eng::Engine* gEngine = nullptr;
const audio::SampleBank* gSamples = nullptr;
std::string gAssetDir;

bool complete(const audio::SampleBank& bank) {
  for (eng::SoundId id = 0; id < bank.size(); ++id) {
    if (bank.sample(id).frames <= 0) return false;
  }
  return bank.size() > 0;
}

}  // namespace

void offerTakeExport(eng::Engine& engine, const audio::SampleBank& samples,
                     const std::string& assetDir) {
  gEngine = &engine;
  gSamples = &samples;
  gAssetDir = assetDir;
}

}  // namespace web

extern "C" {

// 1: both files written (kTakeWavPath, kTakeMidiPath); 0: no take is held; -1: writing failed.
EMSCRIPTEN_KEEPALIVE int nay_export_take() {
  if (web::gEngine == nullptr || web::gSamples == nullptr) return 0;
  const std::optional<take::Take> t = take::copyTake(*web::gEngine);
  if (!t) return 0;
  std::string error;
  bool written = false;
  if (web::complete(*web::gSamples)) {
    written = take::writeTakeWav(*t, *web::gSamples, web::kTakeWavPath, &error);
  } else {
    // The sounds the take plays, decoded once each as the render first plays them, and gone
    // with this bank when the file is written.
    audio::SampleBank bank;
    const std::vector<std::string> names = game::soundNameList();
    bank.resize(static_cast<int>(names.size()));
    bank.putCatalogueVoices(names);  // the pads, played from their recipes
    const auto needed = [&](eng::SoundId id) {
      if (!bank.contains(id) || bank.sample(id).frames > 0) return true;
      audio::Sample s;
      if (!audio::readOgg(
              web::gAssetDir + "/sounds/" + names[static_cast<std::size_t>(id)] + ".ogg", &s,
              &error)) {
        return false;
      }
      return bank.put(id, std::move(s));
    };
    written = take::writeTakeWav(*t, bank, web::kTakeWavPath, &error, needed);
  }
  if (!written || !take::writeTakeMidi(*t, web::kTakeMidiPath, &error)) {
    std::fprintf(stderr, "nay: %s\n", error.c_str());
    return -1;
  }
  return 1;
}

}  // extern "C"
