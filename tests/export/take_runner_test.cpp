// A take recorded through the headless runner and written with --take-wav and --take-midi:
// the MIDI holds every note of the take at its exact tick and in tune, the shouts as markers,
// and the WAV is the runner's own sound of a pass over the take, sample for sample. Written
// with --take-out and read with --take-in, it replays as it did.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "assets/tuning.h"
#include "audio/wav.h"
#include "export/crc32.h"
#include "midi_notes.h"
#include "midi_reader.h"
#include "pads/pad_table.h"
#include "support/json.h"
#include "support/test_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_json::Value;

constexpr int kSamplesPerFrame = 800;
constexpr long kRecordPress = 20;            // the count-in starts here...
constexpr long kStick = kRecordPress + 115;  // ...and the writing stick is made here (k = 0)

std::string padPoint(int p) {
  const int row = game::padRow(p), col = game::padColumn(p);
  return std::to_string(90 + 145 * row) + " " +
         std::to_string(col == 0 ? 330 : 440 + 90 * (col - 1));
}
int pad(char row, int column) {
  return (row - 'a') * game::kColumns + column - 1;
}
std::string shoutPoint(int i) {
  return std::to_string(55 + 101 * i) + " 912";
}

// A take's input, in frames k after the writing stick was made.
struct Line {
  long k;
  std::string what;  // "down T X Y", "move T X Y", "up T"
};

std::vector<std::uint8_t> bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

audio::Sample wavOf(const std::string& path, int channels = 2) {
  audio::Sample s;
  std::string error;
  EXPECT_TRUE(audio::readWav(path, &s, &error)) << error;
  EXPECT_EQ(s.channels, channels) << path;
  return s;
}

class TakeRunner : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = test_dir::fresh("nay-take"); }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  int run(const std::string& script, const std::string& args, std::string* err = nullptr) {
    std::ofstream(path("s.txt")) << script;
    const std::string cmd = std::string(NAY_BINARY) + " --headless --script " + path("s.txt") +
                            " " + args + " 2>" + path("err.txt");
    const int raw = std::system(cmd.c_str());
    if (err != nullptr) {
      std::stringstream ss;
      ss << std::ifstream(path("err.txt")).rdbuf();
      *err = ss.str();
    }
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  // The title's Play, a count-in, the take's lines and its end at `endK`, a wait for every
  // live sound to die away, then a pass over the take with room to end.
  static std::string takeScript(const std::vector<Line>& lines, long endK, long* playAt) {
    std::ostringstream s;
    s << "5 down 0 302 314\n7 up 0\n"
      << kRecordPress << " down 1 60 109\n"
      << kRecordPress + 1 << " up 1\n";
    for (const Line& l : lines) s << kStick + l.k << " " << l.what << "\n";
    const long end = kStick + endK;
    s << end << " down 1 60 109\n" << end + 1 << " up 1\n";
    *playAt = end + 420;  // 7 s: past the longest shout
    s << *playAt << " down 1 215 109\n" << *playAt + 1 << " up 1\n";
    return s.str();
  }

  std::vector<Value> trace() const {
    std::stringstream ss;
    ss << std::ifstream(path("t.jsonl")).rdbuf();
    return testing_json::parseLines(ss.str());
  }

  // Records and replays the take, exports it after the pass, and checks both files against
  // the dots the trace shows and the runner's own sound of the pass.
  void checkTake(const std::vector<Line>& lines, long endK) {
    long playAt = 0;
    const std::string script = takeScript(lines, endK, &playAt);
    const long frames = playAt + endK + 30;
    ASSERT_EQ(run(script, "--frames " + std::to_string(frames) + " --trace " + path("t.jsonl") +
                              " --wav " + path("all.wav") + " --take-wav " + path("take.wav") +
                              " --take-midi " + path("take.mid")),
              0);
    const std::vector<Value> ev = trace();

    // The dots as the trace shows them, in frames after the writing stick was made.
    long stickAt = -1, passAt = -1, endDot = -1;
    std::map<int, std::vector<std::pair<long, bool>>> padDots;  // pad -> (k, on?)
    std::vector<std::pair<long, std::string>> shouts;
    for (const Value& e : ev) {
      if (e.s("ev") != "create") continue;
      const std::string obj = e.s("obj");
      const long k = static_cast<long>(e.n("x")) - 4;
      if (obj == "O_writing_stick") stickAt = static_cast<long>(e.n("f"));
      if (obj == "O_reading_stick" && passAt < 0) passAt = static_cast<long>(e.n("f"));
      if (obj == "O_end_record_dot") endDot = k;
      const std::string dot = "O_recording_dot_";
      if (obj.rfind(dot, 0) != 0) continue;
      const std::string kind = obj.substr(dot.size());
      if (kind[0] >= 'A' && kind[0] <= 'D' && kind.find("anim") == std::string::npos) {
        padDots[pad(static_cast<char>(kind[0] - 'A' + 'a'), kind[1] - '0')].push_back(
            {k, kind.substr(2) == "on"});
      } else if (kind[0] > 'D') {
        shouts.push_back({k, kind});
      }
    }
    ASSERT_EQ(stickAt, kStick);
    ASSERT_EQ(endDot, endK);
    ASSERT_EQ(passAt, playAt);

    // Expected notes: each on dot to its pad's next off dot, or to the end dot.
    struct Expect {
      int row;
      std::int64_t on, off;
      double cents;
    };
    std::vector<Expect> expect;
    for (auto& [p, dots] : padDots) {
      std::sort(dots.begin(), dots.end());
      for (std::size_t i = 0; i < dots.size(); ++i) {
        if (!dots[i].second) continue;
        const long off = i + 1 < dots.size() && !dots[i + 1].second ? dots[i + 1].first : endK;
        expect.push_back({game::padRow(p), dots[i].first * 16, off * 16,
                          assets::tuning::padCents(game::padRow(p), game::padColumn(p) + 1)});
      }
    }

    midi_test::File f;
    std::string why;
    ASSERT_TRUE(midi_test::readMidi(bytesOf(path("take.mid")), &f, &why)) << why;
    EXPECT_EQ(f.format, 1);
    EXPECT_EQ(f.division, 480);
    ASSERT_EQ(f.tracks.size(), 6u);
    EXPECT_EQ(f.tracks[1].name(), "Nay a (Rast)");
    EXPECT_EQ(f.tracks[4].name(), "Nay d (Sikah)");
    EXPECT_EQ(f.tracks[5].name(), "Shouts");
    bool tempo = false;
    for (const midi_test::Event& e : f.tracks[0].events)
      tempo |= e.status == 0xFF && e.meta == 0x51 && e.tick == 0 &&
               e.data == std::vector<std::uint8_t>{0x07, 0xA1, 0x20};
    EXPECT_TRUE(tempo) << "120 bpm at the start";
    // Each nay's track sets every member channel to the flute before its first note.
    for (int row = 1; row <= 4; ++row) {
      std::set<int> flute;
      for (const midi_test::Event& e : f.tracks[static_cast<std::size_t>(row)].events)
        if (e.kind() == 0xC0 && e.tick == 0 && e.data[0] == 77) flute.insert(e.channel());
      EXPECT_EQ(flute.size(), 14u) << "track " << row;
      EXPECT_EQ(flute.count(0), 0u) << "channel 1 is the manager's";
      EXPECT_EQ(flute.count(9), 0u) << "channel 10 is General MIDI's drums";
    }
    for (const midi_test::Track& t : f.tracks) {
      ASSERT_FALSE(t.events.empty());
      EXPECT_EQ(t.events.back().tick, endK * 16) << "every track lasts the take: " << t.name();
    }

    const midi_test::Notes got = midi_test::notesOf(f);
    for (const std::string& fault : got.faults) ADD_FAILURE() << fault;
    ASSERT_EQ(got.notes.size(), expect.size());
    std::vector<midi_test::Note> notes = got.notes;
    const auto byStart = [](auto& v) {
      std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) {
        return a.on != b.on ? a.on < b.on : a.cents < b.cents;
      });
    };
    byStart(notes);
    byStart(expect);
    for (std::size_t i = 0; i < notes.size(); ++i) {
      SCOPED_TRACE("note " + std::to_string(i) + " at tick " + std::to_string(expect[i].on));
      EXPECT_EQ(notes[i].track, 1 + expect[i].row);
      EXPECT_EQ(notes[i].on, expect[i].on);
      EXPECT_EQ(notes[i].off, expect[i].off);
      EXPECT_NEAR(notes[i].cents, expect[i].cents, 1.0);
    }

    // Shouts: a marker with the shout's name at the tick of its dot.
    const std::map<std::string, std::string> names = {
        {"yaslam1", "Yaslam 1"}, {"yaslam2", "Yaslam 2"}, {"yaslam3", "Yaslam 3"},
        {"yaslam4", "Yaslam 4"}, {"hala1", "Hala 1"},     {"hala2", "Hala 2"},
        {"hala3", "Hala 3"},     {"hala4", "Hala 4"},     {"l7n1", "Melody 1"},
        {"l7n2", "Melody 2"},    {"ta9feq", "Applause"},  {"za4rodeh", "Zaghrouta"}};
    std::vector<std::pair<std::int64_t, std::string>> markers, wanted;
    for (const midi_test::Event& e : f.tracks[5].events)
      if (e.status == 0xFF && e.meta == 0x06) markers.push_back({e.tick, e.text()});
    for (const auto& [k, kind] : shouts) wanted.push_back({k * 16, names.at(kind)});
    std::sort(markers.begin(), markers.end());
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(markers, wanted);

    // The sound: the runner's pass from its first frame to the end dot's frame. The play
    // button's click opens the runner's pass; the take has no click, so before the click has
    // died away the take must be silent, and from there on both are the same samples.
    const audio::Sample all = wavOf(path("all.wav"));
    const audio::Sample take = wavOf(path("take.wav"));
    ASSERT_EQ(take.frames, (endK + 1) * kSamplesPerFrame);
    ASSERT_GE(all.frames, (passAt + endK + 1) * kSamplesPerFrame);
    const audio::Sample click = wavOf(std::string(NAY_ASSET_DIR) + "/sounds/snd_click.wav", 1);
    const long clickFrames = (click.frames + kSamplesPerFrame - 1) / kSamplesPerFrame;
    long firstSound = endK;
    for (const auto& [p, dots] : padDots) firstSound = std::min(firstSound, dots.front().first);
    for (const auto& s : shouts) firstSound = std::min(firstSound, s.first);
    ASSERT_GE(firstSound, clickFrames) << "the take must start after the click";
    const std::size_t base = static_cast<std::size_t>(passAt) * kSamplesPerFrame * 2;
    long mismatches = 0, firstMismatch = -1;
    for (std::size_t i = 0; i < take.data.size(); ++i) {
      const bool inClick = i < static_cast<std::size_t>(clickFrames) * kSamplesPerFrame * 2;
      const std::int16_t want = inClick ? 0 : all.data[base + i];
      if (take.data[i] != want && mismatches++ == 0) firstMismatch = static_cast<long>(i / 2);
    }
    EXPECT_EQ(mismatches, 0) << "first at sample frame " << firstMismatch << " of the take";
    const bool audible = std::any_of(take.data.begin(), take.data.end(),
                                     [](std::int16_t v) { return v > 1000 || v < -1000; });
    EXPECT_EQ(audible, !expect.empty() || !shouts.empty());
  }

  fs::path dir_;
};

// All four rows, quarter tones (a4, b5, c5, d2, d6 are half-flats), notes held across several
// rings, two notes of one row at once (a4 with a1, then d6 with d5), a slide from c5 to c6 that
// ends one note and starts the next in the same frame, shouts among them, and a rest of two
// seconds in which nothing sounds.
TEST_F(TakeRunner, BusyTakeKeepsEveryNoteShoutAndSample) {
  checkTake(
      {
          {20, "down 2 " + padPoint(pad('a', 4))},
          {30, "down 3 " + padPoint(pad('a', 1))},
          {40, "down 4 " + padPoint(pad('b', 5))},
          {60, "down 5 " + padPoint(pad('c', 5))},
          {70, "up 3"},
          {70, "down 6 " + padPoint(pad('d', 2))},
          {75, "down 7 " + shoutPoint(0)},  // yaslam, a drawn variant
          {76, "up 7"},
          {90, "up 4"},
          {90, "move 5 " + padPoint(pad('c', 6))},
          {100, "up 2"},
          {100, "down 7 " + shoutPoint(1)},  // hala
          {101, "up 7"},
          {110, "down 7 " + shoutPoint(4)},  // ta9feq
          {111, "up 7"},
          {120, "up 5"},
          {130, "up 6"},
          {250, "down 2 " + padPoint(pad('d', 6))},
          {260, "down 3 " + padPoint(pad('d', 5))},
          {262, "down 7 " + shoutPoint(0)},
          {263, "up 7"},
          {290, "up 3"},
          {300, "up 2"},
      },
      330);
}

// A take that ends while two notes are held: both end at the end dot.
TEST_F(TakeRunner, NotesHeldAtTheEndEndThere) {
  checkTake({{10, "down 2 " + padPoint(pad('b', 4))},
             {25, "down 3 " + padPoint(pad('c', 2))},
             {40, "down 4 " + padPoint(pad('a', 2))},
             {50, "up 4"}},
            70);
}

// Ended right after the count-in: only the end dot. The files are a silent WAV and a MIDI
// file with its tracks and no notes.
TEST_F(TakeRunner, EmptyTakeIsSilenceAndNoNotes) {
  checkTake({}, 6);
}

// Without a take held after the last frame, the runner says so and exits 1, having written
// everything else it was asked for, and leaves no take files.
TEST_F(TakeRunner, NoTakeHeldIsRefusedAfterTheOtherOutputs) {
  const std::string title = "5 down 0 302 314\n7 up 0\n";
  const std::string record = "20 down 1 60 109\n21 up 1\n";
  const struct {
    const char* what;
    std::string script;
    long frames;
  } cases[] = {
      {"nothing recorded", title, 200},
      {"still recording", title + record, 300},
      {"count-in running", title + record, 100},
      // A take, then the record button, Yes on the question: a new count-in erases it.
      {"erased by a new count-in",
       title + record + "200 down 1 60 109\n201 up 1\n240 down 1 60 109\n241 up 1\n" +
           "250 down 1 390 424\n251 up 1\n",
       300},
  };
  const struct {
    std::string options, says;
  } asks[] = {
      {" --take-wav " + path("x.wav") + " --take-midi " + path("x.mid"), "no take to export\n"},
      {" --take-out " + path("x.naytake"), "no take to save\n"},
  };
  for (const auto& c : cases) {
    for (const auto& ask : asks) {
      SCOPED_TRACE(std::string(c.what) + ": " + ask.says);
      fs::remove(path("t.jsonl"));
      fs::remove(path("all.wav"));
      std::string err;
      EXPECT_EQ(run(c.script,
                    "--frames " + std::to_string(c.frames) + " --trace " + path("t.jsonl") +
                        " --wav " + path("all.wav") + ask.options,
                    &err),
                1);
      EXPECT_EQ(err, ask.says);
      EXPECT_GT(fs::file_size(path("t.jsonl")), 0u);
      EXPECT_EQ(wavOf(path("all.wav")).frames, c.frames * kSamplesPerFrame);
      EXPECT_FALSE(fs::exists(path("x.wav")));
      EXPECT_FALSE(fs::exists(path("x.mid")));
      EXPECT_FALSE(fs::exists(path("x.naytake")));
    }
  }
}

std::vector<std::string> linesFrom(const std::string& file, long frame) {
  std::vector<std::string> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (testing_json::parse(line).n("f") >= static_cast<double>(frame)) out.push_back(line);
  }
  return out;
}

// --take-out, then --take-in and Play at the same frame: from Play's frame on the second run
// is the first, event for event and sample for sample, through the pass and after it.
TEST_F(TakeRunner, ATakeFileReplaysAsTheTakeItWasSavedFrom) {
  const std::vector<Line> lines = {
      {12, "down 2 " + padPoint(pad('a', 4))},
      {30, "down 3 " + padPoint(pad('c', 2))},
      {40, "down 7 " + shoutPoint(1)},
      {41, "up 7"},
      {70, "up 3"},
      {100, "up 2"},
      {150, "down 4 " + padPoint(pad('d', 6))},
      {160, "down 5 " + padPoint(pad('b', 1))},
      // Held past the take's end, then let go: nothing of the live playing sounds at Play.
      {230, "up 4"},
      {230, "up 5"},
  };
  constexpr long kEndK = 200;
  long playAt = 0;
  const std::string script = takeScript(lines, kEndK, &playAt);
  const long frames = playAt + kEndK + 120;
  const std::string common = " --frames " + std::to_string(frames) + " --ad-fill never";
  ASSERT_EQ(run(script, common + " --trace " + path("a.jsonl") + " --wav " + path("a.wav") +
                            " --take-out " + path("t.naytake")),
            0);
  std::string err;
  ASSERT_EQ(run("5 down 0 302 314\n7 up 0\n" + std::to_string(playAt) + " down 1 215 109\n" +
                    std::to_string(playAt + 1) + " up 1\n",
                common + " --trace " + path("b.jsonl") + " --wav " + path("b.wav") + " --take-in " +
                    path("t.naytake"),
                &err),
            0)
      << err;
  const std::vector<std::string> a = linesFrom(path("a.jsonl"), playAt);
  const std::vector<std::string> b = linesFrom(path("b.jsonl"), playAt);
  EXPECT_EQ(b, a);
  EXPECT_GT(a.size(), 40u);
  const audio::Sample wa = wavOf(path("a.wav")), wb = wavOf(path("b.wav"));
  ASSERT_EQ(wa.frames, frames * kSamplesPerFrame);
  ASSERT_EQ(wb.frames, wa.frames);
  const auto from = static_cast<long>(playAt * kSamplesPerFrame * 2);
  EXPECT_TRUE(std::equal(wa.data.begin() + from, wa.data.end(), wb.data.begin() + from));
  EXPECT_TRUE(std::any_of(wa.data.begin() + from, wa.data.end(),
                          [](std::int16_t v) { return v > 1000 || v < -1000; }));
}

// A take file that cannot be read: its name and fault, exit 2, and nothing written.
TEST_F(TakeRunner, AnUnreadableTakeInStopsTheRunBeforeAnythingIsWritten) {
  long playAt = 0;
  ASSERT_EQ(run(takeScript({{5, "down 2 " + padPoint(pad('a', 1))}, {9, "up 2"}}, 20, &playAt),
                "--take-out " + path("good.naytake")),
            0);
  const std::vector<std::uint8_t> good = bytesOf(path("good.naytake"));
  ASSERT_GT(good.size(), 32u);
  std::vector<std::uint8_t> newer = good;
  newer[8] = 9;
  std::uint32_t crc = take::crc32(0, newer.data(), 16);
  crc = take::crc32(crc, newer.data() + 20, newer.size() - 20);
  for (int i = 0; i < 4; ++i) newer[16 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
  const auto write = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    return path(name);
  };
  const struct {
    std::string file, says;
  } cases[] = {
      {path("none.naytake"), "cannot be read"},
      {write("cut.naytake", {good.begin(), good.end() - 1}), "cut short"},
      {write("text.naytake", {'h', 'i', '\n'}), "not a take file"},
      {write("newer.naytake", newer), "made by a newer version of Nay (take file version 9"},
      {dir_.string(), "not a file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    fs::remove(path("t.jsonl"));
    std::string err;
    EXPECT_EQ(run("5 down 0 302 314\n7 up 0\n",
                  "--take-in " + c.file + " --trace " + path("t.jsonl") + " --wav " +
                      path("w.wav") + " --take-out " + path("o.naytake"),
                  &err),
              2);
    EXPECT_EQ(err.rfind(c.file + ": ", 0), 0u) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_FALSE(fs::exists(path("t.jsonl")));
    EXPECT_FALSE(fs::exists(path("w.wav")));
    EXPECT_FALSE(fs::exists(path("o.naytake")));
  }
}

// A take file that cannot be written is a message naming it and exit 1; the other outputs
// are still there.
TEST_F(TakeRunner, UnwritableTakeFileIsAMessage) {
  long playAt = 0;
  std::string err;
  const std::string bad = path("no/such/folder/take.mid");
  EXPECT_EQ(run(takeScript({}, 6, &playAt),
                "--frames 200 --wav " + path("all.wav") + " --take-midi " + bad, &err),
            1);
  EXPECT_NE(err.find(bad), std::string::npos) << err;
  EXPECT_EQ(wavOf(path("all.wav")).frames, 200 * kSamplesPerFrame);
}

}  // namespace
