// Ctrl+S in the window: no take gives "no take yet" and writes nothing; a held take lands in
// the music folder's Nay folder as a WAV and a MIDI file, twice under two names, and the
// notice names the folder.
#if defined(NAY_HAVE_SDL)
#include "platform/sdl/take_saver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "shell/game.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += (s.empty() ? "" : " ") + l;
  return s;
}

TEST(TakeSaver, SavesTheHeldTakeIntoTheMusicFolderOrSaysThereIsNone) {
  const fs::path music = fs::temp_directory_path() / ("nay-music-" + std::to_string(::getpid()));
  fs::remove_all(music);
  ASSERT_EQ(setenv("XDG_MUSIC_DIR", music.c_str(), 1), 0);
  audio::SampleBank bank;
  std::string error;
  ASSERT_TRUE(bank.load(NAY_ASSET_DIR, game::soundNameList(), &error)) << error;
  sdl::TakeSaver saver(bank);

  testing_game::Harness h(headless::ScriptedAds::kNever);
  h.run(1);
  h.pressPlay();
  EXPECT_EQ(joined(saver.save(h.engine())), "NO TAKE YET");
  EXPECT_FALSE(fs::exists(music / "Nay"));

  h.down(8, 60, 109);  // record: count-in, then the recording
  h.run(1);
  h.up(8);
  h.run(130);
  h.down(2, 90, 440);  // a2
  h.run(30);
  h.up(2);
  h.down(8, 60, 109);  // the end of the take
  h.run(1);
  h.up(8);
  h.run(2);
  const std::string notice = joined(saver.save(h.engine()));
  saver.save(h.engine());
  std::vector<fs::path> files;
  for (const auto& f : fs::directory_iterator(music / "Nay")) files.push_back(f.path());
  std::sort(files.begin(), files.end());
  ASSERT_EQ(files.size(), 4u) << notice;  // two saves, two names, nothing replaced
  EXPECT_EQ(files[0].extension(), ".mid");
  EXPECT_EQ(files[1].extension(), ".wav");
  EXPECT_GT(fs::file_size(files[1]), 44u);
  EXPECT_NE(notice.find("SAVED NAY-TAKE-"), std::string::npos) << notice;
  EXPECT_NE(notice.find("/NAY"), std::string::npos) << notice;

  unsetenv("XDG_MUSIC_DIR");
  fs::remove_all(music);
}

TEST(TakeSaver, NoticeShortensTheHomeFolderAndFitsTheScene) {
  const auto lines = sdl::TakeSaver::noticeFor(
      "/home/someone/Music/a very long folder name that goes on/Nay/nay-take-2026-12-24-113000.wav",
      "/home/someone");
  ASSERT_GE(lines.size(), 2u);
  for (const std::string& l : lines) EXPECT_LE(l.size(), 48u) << l;
  EXPECT_EQ(joined(lines).rfind("SAVED NAY-TAKE-2026-12-24-113000 .WAV AND .MID IN ~/MUSIC/", 0),
            0u)
      << joined(lines);
}

}  // namespace
#endif
