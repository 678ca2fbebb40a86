// Ctrl+S in the window: no take gives "No take yet" and writes nothing; a held take lands in
// the music folder's Nay folder as a WAV and a MIDI file, twice under two names, and the
// notice names the folder and the files as they are spelled.
#if defined(NAY_HAVE_SDL)
#include "platform/sdl/take_saver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string_view>

#include "export/take.h"
#include "export/take_file.h"
#include "platform/sdl/tiny_font.h"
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
  EXPECT_EQ(joined(saver.save(h.engine())), "No take yet");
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
  ASSERT_EQ(files.size(), 6u) << notice;  // two saves, two names, nothing replaced
  EXPECT_EQ(files[0].extension(), ".mid");
  EXPECT_EQ(files[1].extension(), ".naytake");
  EXPECT_EQ(files[2].extension(), ".wav");
  EXPECT_GT(fs::file_size(files[2]), 44u);
  take::Take kept;
  ASSERT_TRUE(take::readTakeFile(files[1].string(), &kept, &error)) << error;
  EXPECT_EQ(kept, take::copyTake(h.engine()));
  // The first save's three files, named whole after the folder as spelled.
  int named = 0;
  for (const fs::path& f : files)
    named += notice.find(" " + f.filename().string()) != std::string::npos;
  EXPECT_EQ(named, 3) << notice;
  EXPECT_EQ(notice.rfind("Saved the take in " + (music / "Nay").string() + ": nay-take-", 0), 0u)
      << notice;

  unsetenv("XDG_MUSIC_DIR");
  fs::remove_all(music);
}

// The notice names the folder as it is spelled on disk (paths are case-sensitive) and each
// file whole, wrapping a long folder to the scene's width.
TEST(TakeSaver, NoticeSpellsTheFolderAndTheFilesAsOnDisk) {
  const std::string home = "/home/Some.One";
  EXPECT_EQ(
      sdl::TakeSaver::noticeFor({home + "/Music/Nay/nay-take-2026-12-24-113000.wav",
                                 home + "/Music/Nay/nay-take-2026-12-24-113000.mid"},
                                home),
      (std::vector<std::string>{"Saved the take in ~/Music/Nay:", "nay-take-2026-12-24-113000.wav",
                                "nay-take-2026-12-24-113000.mid"}));
  EXPECT_EQ(sdl::TakeSaver::noticeFor({"/srv/Takes/nay-take-2026-12-24-113000-2.wav"}, home),
            (std::vector<std::string>{"Saved the take in /srv/Takes:",
                                      "nay-take-2026-12-24-113000-2.wav"}));
  const auto lines = sdl::TakeSaver::noticeFor(
      {home + "/Music/a Very long folder name that goes on/Nay/nay-take-2026-12-24-113000.wav"},
      home);
  ASSERT_GE(lines.size(), 3u);
  for (const std::string& l : lines) EXPECT_LE(l.size(), 48u) << l;
  EXPECT_EQ(joined(lines),
            "Saved the take in ~/Music/a Very long folder name that goes on/Nay: "
            "nay-take-2026-12-24-113000.wav");
}

// Every printable character has a glyph of its own, so a name is shown as it is spelled; a
// character outside the font (one UTF-8 character, whatever its bytes) takes one box.
TEST(TinyFont, DrawsEveryPrintableCharacterDistinctlyAndOthersAsOneBox) {
  const auto ink = [](std::string_view text) {
    std::string cells;
    sdl::forEachInkCell(
        text, [&](int x, int y) { cells += std::to_string(x) + "," + std::to_string(y) + ";"; });
    return cells;
  };
  std::set<std::string> seen;
  for (char c = '!'; c <= '~'; ++c) {
    EXPECT_NE(sdl::glyphRows(c), nullptr) << c;
    EXPECT_TRUE(seen.insert(ink(std::string(1, c))).second) << "'" << c << "' looks like another";
  }
  EXPECT_EQ(ink(" "), "");
  EXPECT_EQ(sdl::textCells("M\xc3\xbasica"), 6 * sdl::kGlyphAdvance - 1);
  EXPECT_FALSE(ink("\xc3\xba").empty());
  EXPECT_EQ(ink("\xc3\xba\xc3\xba"), ink("\xe2\x82\xac\xc3\xba")) << "one box per character";
  EXPECT_EQ(ink("a\xc3\xba"
                "b"),
            ink("a\x01"
                "b"))
      << "the box stands where the character does";
}

}  // namespace
#endif
