// The seed corpora, replayed through the fuzz targets: none breaks anything, and each game seed
// still reaches the part of the game it was written for (a stale seed would fuzz the title
// screen only).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "fuzz/storm_run.h"
#include "fuzz/targets.h"
#include "recorder/record_button.h"
#include "shell/actor.h"

namespace {

namespace fs = std::filesystem;
using assets::Obj;

// Directory iteration has no specified order, so the paths are sorted to make replays and their
// failure messages come in the same order on every machine. A missing directory throws, which
// fails the test that asked for it.
std::vector<fs::path> seeds(const std::string& target) {
  std::vector<fs::path> out;
  for (const auto& f :
       fs::directory_iterator(fs::path(NAY_SOURCE_DIR) / "tests/fuzz/corpus" / target))
    out.push_back(f.path());
  std::sort(out.begin(), out.end());
  return out;
}

// Binary mode keeps line-ending translation from altering the seed. A file that cannot be opened
// gives an empty vector.
std::vector<std::uint8_t> bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using Target = std::string (*)(const std::uint8_t*, std::size_t);

class Corpus : public ::testing::TestWithParam<std::pair<const char*, Target>> {};

TEST_P(Corpus, EverySeedPassesItsTarget) {
  const auto [name, target] = GetParam();
  const std::vector<fs::path> files = seeds(name);
  // Without this, an empty directory would pass, since the loop below would have nothing to
  // replay.
  ASSERT_FALSE(files.empty());
  for (const fs::path& f : files) {
    const std::vector<std::uint8_t> b = bytes(f);
    EXPECT_EQ(target(b.data(), b.size()), "") << f;
  }
}

// Each name serves twice: as the directory under tests/fuzz/corpus and as the test's suffix, where
// gtest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Targets, Corpus,
                         ::testing::Values(std::make_pair("game", &fuzzing::fuzzGame),
                                           std::make_pair("script", &fuzzing::fuzzScript),
                                           std::make_pair("assets", &fuzzing::fuzzAssets),
                                           std::make_pair("take", &fuzzing::fuzzTake)),
                         [](const auto& p) { return std::string(p.param.first); });

// What a game seed got to, frame by frame.
std::set<std::string> reached(const fs::path& seed) {
  std::set<std::string> seen;
  bool playing = false;
  const auto observe = [&](fuzzing::GameRig& rig) {
    eng::Engine& e = rig.engine();
    const bool title = game::exists(e, Obj::O_play);
    // Compares with the previous frame, so it must come before the update of playing. The title
    // screen at launch is no restart; only a title that follows a frame without one counts.
    if (playing && title) seen.insert("restart");
    playing = !title;
    if (playing) seen.insert("playing");
    const game::RecordButton* rec = game::recordButton(e);
    if (rec != nullptr && rec->recording == game::RecordButton::kTakeHeld) seen.insert("take");
    if (game::exists(e, Obj::O_reading_stick)) seen.insert("pass");
    if (game::exists(e, Obj::O_are_you_sure_Q)) seen.insert("question");
    if (game::exists(e, Obj::O_number_1)) seen.insert("selectors");
    if (game::exists(e, Obj::O_1234)) seen.insert("count-in");
    if (rig.ads.shows() > 0) seen.insert("interstitial");
    // Steps k from 0 to 13 away from the first loop sound, so the fourteen loop sounds must keep
    // consecutive ids.
    for (int k = 0; k < 14; ++k)
      if (game::isPlaying(e, assets::offset(assets::Snd::snd_ahat_1, k))) seen.insert("loop");
  };
  const std::vector<std::uint8_t> b = bytes(seed);
  // The observer runs after a frame has passed its checks, the settling frames after the last byte
  // included. A broken invariant ends the run early, leaving only the marks gathered until then.
  EXPECT_EQ(fuzzing::playStorm(b.data(), b.size(), observe), "") << seed;
  return seen;
}

TEST(GameSeeds, EachReachesWhatItWasWrittenFor) {
  // Keys are file names in corpus/game. Marks form a set, so neither their order nor extra ones
  // matter: back_key passes whether "take" came before or after "restart".
  const std::vector<std::pair<std::string, std::vector<std::string>>> aims = {
      {"pads", {"playing"}},
      {"take_and_playback", {"count-in", "take", "pass"}},
      {"pause_resume_stop", {"take", "pass"}},
      {"erase_question", {"take", "question", "count-in"}},
      {"loop_panel", {"selectors", "loop"}},
      {"back_key", {"restart", "take"}},
      {"ads_and_network", {"playing", "interstitial"}},
      {"storm", {"playing"}},
  };
  const fs::path dir = fs::path(NAY_SOURCE_DIR) / "tests/fuzz/corpus/game";
  for (const auto& [seed, aim] : aims) {
    const std::set<std::string> seen = reached(dir / seed);
    for (const std::string& a : aim)
      EXPECT_TRUE(seen.count(a) > 0) << seed << " never got to " << a;
  }
}

}  // namespace
