// The headless runner as a whole process: its options, outputs and refusals.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/json.h"
#include "support/test_dir.h"

namespace {

namespace fs = std::filesystem;

// Each test writes a script into its own directory, starts the built program through the shell and
// judges it from outside: by exit status, captured stderr and the files it leaves behind. A Result
// carries the first two back from a run; the trace, sound and pictures are read from the
// directory, so they must be checked before TearDown deletes it.
struct Result {
  int status = -1;
  std::string err;
};

class Runner : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = test_dir::fresh("nay-runner"); }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  void write(const std::string& name, const std::string& text) const {
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // child process reads it.
    std::ofstream(path(name)) << text;
  }

  // The arguments reach the shell unquoted, so one string can hold several options. Each run
  // overwrites stderr.txt, so err holds the output of that run alone.
  Result run(const std::string& args) const {
    const std::string err = path("stderr.txt");
    const std::string cmd = std::string(NAY_BINARY) + " --headless " + args + " 2>" + err;
    Result r;
    const int raw = std::system(cmd.c_str());
    // std::system returns a wait status, not an exit code; -1 stands for anything but a normal
    // exit and so matches no expected status.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(err);
    std::stringstream ss;
    ss << in.rdbuf();
    r.err = ss.str();
    return r;
  }

  fs::path dir_;
};

TEST_F(Runner, BadScriptLineIsRefusedWithFileLineAndExit2) {
  // The finger is lifted at frame 12, so the second lift, on the third line, has nothing to lift.
  write("bad.txt", "10 down 0 302 314\n12 up 0\n13 up 0\n");
  const Result r = run("--script " + path("bad.txt") + " --trace " + path("t.jsonl"));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, path("bad.txt") + ":3: touch point 0 is not down\n");
  EXPECT_FALSE(fs::exists(path("t.jsonl")));  // refused before running
}

TEST_F(Runner, BadOptionsExit2) {
  // In order: a count that is no number, a shot without its file, an unknown fill word, an unknown
  // option and an option lacking its value.
  for (const char* args : {"--frames x", "--shot 12", "--ad-fill soon", "--bogus", "--seed"}) {
    const Result r = run(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.err.find("nay --headless:"), std::string::npos) << args;
  }
}

TEST_F(Runner, MissingAssetStopsAtStartNamingTheFile) {
  fs::create_directories(dir_ / "assets" / "sounds");
  const Result r = run("--assets " + path("assets") + " --frames 3");
  EXPECT_EQ(r.status, 1);
  // The pads are played from recipes; the first sound read from a file is the first loop.
  EXPECT_NE(r.err.find("snd_ahat_1.wav"), std::string::npos) << r.err;
}

TEST_F(Runner, WritesTraceWavShotsAndDumps) {
  // The last event is at frame 50, so 60 more frames end the run at 110. Finger 3 is down from 20
  // to 50, which spans the dump at 25.
  write("s.txt", "5 down 0 302 314\n7 up 0\n20 down 3 90 440\n50 up 3\n");
  const Result r =
      run("--script " + path("s.txt") + " --trace " + path("t.jsonl") + " --wav " + path("o.wav") +
          " --shot 30:" + path("a.png") + " --shot 30:" + path("b.png") + " --dump 25 --seed 7");
  ASSERT_EQ(r.status, 0) << r.err;
  // one second past the last frame: frames 0..110
  EXPECT_EQ(fs::file_size(path("o.wav")), 44u + 111u * 800u * 4u);
  EXPECT_TRUE(fs::exists(path("a.png")));
  EXPECT_EQ(fs::file_size(path("a.png")), fs::file_size(path("b.png")));

  std::ifstream in(path("t.jsonl"));
  std::stringstream ss;
  ss << in.rdbuf();
  const auto events = testing_json::parseLines(ss.str());
  int insts = 0, globals = 0, texts = 0, plays = 0;
  for (const auto& e : events) {
    const std::string ev = e.s("ev");
    if (ev == "inst") {
      ++insts;
      EXPECT_EQ(e.n("f"), 25);
      EXPECT_EQ(e["bbox"].arr.size(), 4u);
      EXPECT_TRUE(e.has("vars") && e.has("sprite") && e.has("alpha"));
      if (e.s("obj") == "O_click_a2") {
        EXPECT_EQ(e["vars"].n("clicked"), 1);
      }
    }
    if (ev == "globals") {
      ++globals;
      EXPECT_EQ(e["vars"].n("backsize1"), 1);
      EXPECT_EQ(e["vars"].n("adshowtime"), -30);
    }
    if (ev == "text") ++texts;
    if (ev == "play" && e.s("snd") == "snd_a2") {
      ++plays;
      EXPECT_EQ(e.n("f"), 20);
    }
  }
  EXPECT_GT(insts, 40);  // the playing screen: pads, nays, recorder, shouts, loop panel
  EXPECT_EQ(globals, 1);
  EXPECT_GT(texts, 0);
  // The pad is held for 30 frames yet sounds once, at the press.
  EXPECT_EQ(plays, 1);
}

TEST_F(Runner, SameSeedSameTraceAndSound) {
  write("s.txt", "3 down 0 302 314\n5 up 0\n9 down 0 55 912\n10 up 0\n30 down 0 55 912\n31 up 0\n");
  // Two separate processes get the same script and seed; only the output names differ.
  for (const char* n : {"1", "2"})
    ASSERT_EQ(run("--script " + path("s.txt") + " --seed 42 --trace " + path(std::string("t") + n) +
                  " --wav " + path(std::string("w") + n))
                  .status,
              0);
  const auto slurp = [&](const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  };
  EXPECT_EQ(slurp(path("t1")), slurp(path("t2")));
  EXPECT_EQ(slurp(path("w1")), slurp(path("w2")));
}

}  // namespace
