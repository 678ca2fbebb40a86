// The real window end to end: nay under Xvfb with SDL's disk audio driver, Play clicked with
// xdotool, the house interstitial closed, a pad pressed; then the trace shows the Play action
// and the pad's note, and the captured sound starts within two frames of the pad's frame. And
// a take recorded there is back after the window opens again.
#if defined(NAY_HAVE_SDL)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "export/take_file.h"
#include "platform/common/letterbox.h"
#include "platform/sdl/card_layout.h"
#include "support/json.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kWinW = 400, kWinH = 800;
constexpr int kFrames = 720;
constexpr int kFramesPerStep = 800;  // audio frames per game frame at 48 kHz

bool onPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "");
  for (std::string d; std::getline(dirs, d, ':');) {
    if (!d.empty() && access((d + "/" + tool).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// Starts a program with extra environment variables; its output goes to `log`.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& log) {
  std::vector<std::string> vars(env);
  for (char** e = environ; *e != nullptr; ++e) vars.emplace_back(*e);
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  for (const std::string& v : vars) envp.push_back(const_cast<char*>(v.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

// The exit status, or -1 if it has not ended within `seconds` (it is then killed).
int waitFor(pid_t pid, double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (Clock::now() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

std::string asanOptions() {
  const char* given = std::getenv("ASAN_OPTIONS");
  return std::string("ASAN_OPTIONS=") + (given != nullptr ? std::string(given) + ":" : "") +
         "detect_leaks=0";
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// An X server of our own; its display number is chosen by the server.
class Xvfb {
 public:
  bool start(const fs::path& log) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                  "-nolisten", "tcp"},
                 {}, log.string());
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (pid_ > 0 && poll(&p, 1, 10000) > 0) {
      char c = 0;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    display_ = number.empty() ? "" : ":" + number;
    return !display_.empty();
  }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitFor(pid_, 5);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

class WindowEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool"}) {
      if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed (Debian: xvfb, xdotool)";
    }
    dir = fs::temp_directory_path() / ("nay-window-" + std::to_string(getpid()));
    fs::create_directories(dir);
    ASSERT_TRUE(x.start(dir / "xvfb.log")) << slurp(dir / "xvfb.log");
  }
  void TearDown() override {
    if (!HasFailure() && !dir.empty()) fs::remove_all(dir);
  }

  // Runs xdotool on our display; returns its output.
  std::string xdotool(const std::string& args) const {
    const std::string cmd = "DISPLAY=" + x.display() + " timeout 10 xdotool " + args;
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[256];
      while (fgets(buf, sizeof buf, p) != nullptr) out += buf;
      pclose(p);
    }
    return out;
  }
  std::string at(common::Point p) const {
    return std::to_string(std::lround(p.x)) + " " + std::to_string(std::lround(p.y));
  }

  Xvfb x;
  fs::path dir;
};

// Frames whose step wrote the sample-frame count, from --audio-clock.
struct AudioClock {
  std::map<long, unsigned long long> at;
  unsigned long long end = 0;
  bool paused = false;
};

AudioClock readClock(const fs::path& p) {
  AudioClock c;
  std::ifstream in(p);
  for (std::string line; std::getline(in, line);) {
    std::istringstream s(line);
    std::string first;
    s >> first;
    if (first == "end") {
      s >> c.end;
    } else if (first == "pause" || first == "resume") {
      c.paused = true;
    } else if (!first.empty() && first[0] != '#') {
      unsigned long long n = 0;
      s >> n;
      c.at[std::stol(first)] = n;
    }
  }
  return c;
}

float peak(const std::vector<float>& stereo, long from, long to) {
  float m = 0;
  for (long i = std::max(0L, from) * 2; i < to * 2 && i < static_cast<long>(stereo.size()); ++i)
    m = std::max(m, std::abs(stereo[static_cast<size_t>(i)]));
  return m;
}

TEST_F(WindowEndToEnd, PlayThenAPadSoundsWithinTwoFramesThroughTheRealInputAndAudioPath) {
  const fs::path trace = dir / "trace.jsonl", clock = dir / "clock.txt", sound = dir / "sound.raw";
  const pid_t nay =
      spawn({NAY_BINARY, "--window", "400x800", "--frames", std::to_string(kFrames), "--trace",
             trace.string(), "--audio-clock", clock.string()},
            {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=disk",
             "SDL_DISKAUDIOFILE=" + sound.string(), "XDG_DATA_HOME=" + (dir / "data").string(),
             // In sanitizer builds: the system libraries under SDL (D-Bus, the GL drivers it loads
             // and unloads) keep allocations past SDL_Quit that are not ours to free.
             asanOptions()},
            (dir / "nay.log").string());
  ASSERT_GT(nay, 0);
  const std::string window = xdotool("search --sync --onlyvisible --name '^Nay$'");
  ASSERT_FALSE(window.empty()) << "no window appeared: " << slurp(dir / "nay.log");
  const std::string id = window.substr(0, window.find('\n'));
  const auto shown = Clock::now();
  const auto after = [&](double s) {
    std::this_thread::sleep_until(shown + std::chrono::duration<double>(s));
  };

  const common::Letterbox box = common::Letterbox::fit(614, 1000, kWinW, kWinH);
  const sdl::Rect close = sdl::layoutCard(kWinW, kWinH).close;
  // The window shows before the assets are loaded and the game starts (slow in sanitizer
  // builds); the interstitial asked for at game start is ready 1.5 s after that.
  after(4.5);
  xdotool("mousemove --window " + id + " " + at(box.toTarget({302, 314})) + " click 1");
  after(5.3);
  xdotool("mousemove --window " + id + " " + at({close.x + close.w / 2, close.y + close.h / 2}) +
          " click 1");
  after(6.3);
  xdotool("mousemove --window " + id + " " + at(box.toTarget({235, 530})) +
          " mousedown 1 sleep 0.3 mouseup 1");  // O_click_b3
  ASSERT_EQ(waitFor(nay, 60), 0) << slurp(dir / "nay.log");

  // The trace: the Play action with the interstitial, then the pad's note and nothing between.
  const std::vector<testing_json::Value> ev = testing_json::parseLines(slurp(trace));
  long play = -1, pad = -1;
  for (const testing_json::Value& e : ev) {
    if (e.s("ev") == "destroy" && e.s("obj") == "O_play") play = static_cast<long>(e.n("f"));
  }
  bool shownAtPlay = false;
  for (const testing_json::Value& e : ev) {
    const long f = static_cast<long>(e.n("f"));
    if (play < 0 || f < play) continue;
    if (f == play && e.s("ev") == "ad" && e.s("op") == "show") shownAtPlay = true;
    if (f > play && pad < 0 && e.s("ev") == "play") {
      EXPECT_EQ(e.s("snd"), "snd_b3") << "frame " << f;
      pad = f;
    }
    if (f > play && pad < 0) {
      EXPECT_NE(e.s("ev"), "create") << "the close click reached the scene at frame " << f;
    }
  }
  ASSERT_GE(play, 0) << "no Play action";
  EXPECT_TRUE(shownAtPlay) << "the Play action showed no interstitial";
  ASSERT_GT(pad, play) << "no pad note";

  // The sound: silent just before the pad's frame, sounding within two frames of it.
  const AudioClock ac = readClock(clock);
  ASSERT_FALSE(ac.paused) << "the window lost focus during the run";
  const std::string raw = slurp(sound);
  std::vector<float> samples(raw.size() / sizeof(float));
  std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
  const long written = static_cast<long>(samples.size() / 2);
  ASSERT_GE(written, static_cast<long>(ac.end))
      << "the disk file is shorter than the callback's output";
  const long prefix =
      written - static_cast<long>(ac.end);  // silence SDL wrote before the first callback
  ASSERT_TRUE(ac.at.count(pad));
  const long c = prefix + static_cast<long>(ac.at.at(pad));
  // The callback that took the pad's play may have finished before the count was read.
  const long earliest = c - 256;
  EXPECT_LT(peak(samples, earliest - 4800, earliest), 1e-4f) << "not silent before the pad";
  EXPECT_GT(peak(samples, earliest, c + 2 * kFramesPerStep), 1e-3f) << "no sound within two frames";
  EXPECT_GT(peak(samples, prefix, prefix + 48000), 1e-3f) << "the title music was silent";
}

// A take recorded in the window is kept in the data folder when its recording ends and is
// back on the strip after the title's Play when the window opens again; a kept file that
// cannot be read is set aside and said once; --fresh starts without reading it.
TEST_F(WindowEndToEnd, ATakeRecordedInTheWindowIsBackAfterARestart) {
  const fs::path data = dir / "data", kept = data / "nay/take.naytake";
  const common::Letterbox box = common::Letterbox::fit(614, 1000, kWinW, kWinH);
  const sdl::Rect close = sdl::layoutCard(kWinW, kWinH).close;
  // Opens the window for `frames` frames, plays `clicks` (what xdotool does there, each so many
  // seconds after the one before, the first after the window shows, or, with `after`, after the
  // trace first shows that text) and returns the trace's events once it has ended. Waiting on
  // the trace keeps the clicks in step with a game that a loaded machine (the sanitizers,
  // software GL) holds below its frame rate, where xdotool keeps the wall clock.
  struct Click {
    double at;
    std::string what, after = "";
  };
  const auto session = [&](int frames, const std::vector<Click>& clicks,
                           const std::vector<std::string>& extra = {}) {
    const fs::path trace = dir / "take-trace.jsonl";
    fs::remove(trace);
    std::vector<std::string> args = {
        NAY_BINARY, "--window",    "400x800", "--frames", std::to_string(frames),
        "--trace",  trace.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const pid_t nay = spawn(args,
                            {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy",
                             "XDG_DATA_HOME=" + data.string(), asanOptions()},
                            (dir / "take.log").string());
    EXPECT_GT(nay, 0);
    std::string window = xdotool("search --sync --onlyvisible --name '^Nay$'");
    EXPECT_FALSE(window.empty()) << slurp(dir / "take.log");
    window = window.substr(0, window.find('\n'));
    auto from = Clock::now();
    for (const Click& c : clicks) {
      if (!c.after.empty()) {
        const auto end = Clock::now() + std::chrono::seconds(60);
        while (slurp(trace).find(c.after) == std::string::npos && Clock::now() < end) {
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        from = Clock::now();
      }
      std::this_thread::sleep_until(from + std::chrono::duration<double>(c.at));
      xdotool("mousemove --window " + window + " " + c.what);
      from = Clock::now();
    }
    EXPECT_EQ(waitFor(nay, 120), 0) << slurp(dir / "take.log");
    return testing_json::parseLines(slurp(trace));
  };
  const auto click = [&](common::Point scene) { return at(box.toTarget(scene)) + " click 1"; };
  const std::string closeCard = at({close.x + close.w / 2, close.y + close.h / 2}) + " click 1";
  // The title's Play, the interstitial it brings closed, as in the test above.
  const std::vector<Click> title = {{4.5, click({302, 314})},
                                    {0.8, closeCard, R"("destroy","obj":"O_play")"}};
  // The dots the trace shows made, and the frame the title's Play ended in.
  struct Strip {
    std::vector<std::string> dots;
    long play = -1, placedAt = -1;
  };
  const auto strip = [](const std::vector<testing_json::Value>& ev) {
    Strip s;
    for (const testing_json::Value& e : ev) {
      const std::string obj = e.s("obj");
      if (e.s("ev") == "destroy" && obj == "O_play") s.play = static_cast<long>(e.n("f"));
      if (e.s("ev") != "create") continue;
      if (obj.rfind("O_recording_dot_", 0) == 0 || obj == "O_end_record_dot") {
        s.dots.push_back(obj + "@" + std::to_string(static_cast<long>(e.n("x"))));
        s.placedAt = static_cast<long>(e.n("f"));
      }
    }
    std::sort(s.dots.begin(), s.dots.end());
    return s;
  };

  std::vector<Click> recording = title;
  // Record once the card has gone; the count-in, then the recording, which the writing stick
  // shows: two notes in it, then the end of the take once the first note's dot is down.
  recording.push_back({0.7, click({60, 109}), R"("destroy","obj":"O_global_adblack")"});
  const std::string pad = at(box.toTarget({235, 530})) + " mousedown 1 sleep 0.4 mouseup 1";
  recording.push_back({0.3, pad, R"("create","obj":"O_writing_stick")"});
  recording.push_back({0.6, pad});
  recording.push_back({0.5, click({60, 109}), R"("create","obj":"O_recording_dot_)"});
  const Strip recorded = strip(session(900, recording));
  ASSERT_GE(recorded.dots.size(), 2u) << "no note was recorded: " << slurp(dir / "take.log");
  ASSERT_TRUE(fs::exists(kept));
  take::Take keptTake;
  std::string error;
  ASSERT_TRUE(take::readTakeFile(kept.string(), &keptTake, &error)) << error;
  EXPECT_EQ(keptTake.dots.size() + 1, recorded.dots.size());

  const Strip again = strip(session(420, title));
  ASSERT_GE(again.play, 0) << "no Play action";
  EXPECT_EQ(again.dots, recorded.dots);
  EXPECT_EQ(again.placedAt, again.play) << "on the strip as the title goes";
  EXPECT_EQ(slurp(dir / "take.log").find("take"), std::string::npos) << slurp(dir / "take.log");

  // A damaged kept take: --fresh leaves it unread; without it, it is set aside and said once.
  std::string bytes = slurp(kept);
  bytes[bytes.size() - 1] = static_cast<char>(bytes.back() ^ 0x40);
  std::ofstream(kept, std::ios::binary) << bytes;
  fs::remove(dir / "take.log");
  session(30, {}, {"--fresh"});
  EXPECT_TRUE(fs::exists(kept));
  EXPECT_EQ(slurp(dir / "take.log").find("take"), std::string::npos) << slurp(dir / "take.log");
  session(30, {});
  EXPECT_FALSE(fs::exists(kept));
  const std::string log = slurp(dir / "take.log");
  EXPECT_NE(log.find("nay: the kept take could not be read (" + kept.string() +
                     ": damaged: its checksum does not match); it was set aside as " +
                     (data / "nay/take-unreadable-").string()),
            std::string::npos)
      << log;
  session(30, {});
  const std::string both = slurp(dir / "take.log");
  const std::string said = "could not be read";
  EXPECT_EQ(both.find(said, both.find(said) + 1), std::string::npos) << "said once: " << both;
}

}  // namespace
#endif
