// The window's choice of drawing, run for real under a private X server: the draw list on
// SDL's renderer runs frames and says nothing; SDL's software renderer falls back to the
// framebuffer and says so once, however long it runs.
#if defined(NAY_HAVE_SDL)
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/json.h"

namespace {

namespace fs = std::filesystem;

struct WindowRun {
  int status = -1;
  std::string err;
  int dumped = 0;  // instances in the last frame's dump
};

class WindowDrawing : public testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "no xvfb-run (Debian: xvfb) to open a window on";
    }
    dir_ = fs::temp_directory_path() / ("nay-window-drawing-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  WindowRun run(const std::string& env, const std::string& draw) const {
    const fs::path trace = dir_ / "t.jsonl", err = dir_ / "err.txt";
    // SDL's and GL's own libraries keep blocks till exit; that is not ours to report.
    const char* given = std::getenv("ASAN_OPTIONS");
    const std::string asan = std::string("ASAN_OPTIONS=") +
                             (given != nullptr ? std::string(given) + ":" : "") + "detect_leaks=0";
    // A data folder of its own: no take the user keeps comes into the picture.
    const std::string cmd = "env SDL_AUDIODRIVER=dummy XDG_DATA_HOME=" + (dir_ / "data").string() +
                            " " + asan + " " + env +
                            " xvfb-run -a -s '-screen 0 1024x1024x24 -nolisten tcp' " + NAY_BINARY +
                            " --window 300x500 --frames 40 --dump 39 --draw " + draw + " --trace " +
                            trace.string() + " 2>" + err.string();
    const int raw = std::system(cmd.c_str());
    WindowRun r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::stringstream e, t;
    e << std::ifstream(err).rdbuf();
    t << std::ifstream(trace).rdbuf();
    r.err = e.str();
    for (const testing_json::Value& v : testing_json::parseLines(t.str())) {
      if (v.s("ev") == "inst") ++r.dumped;
    }
    return r;
  }

  fs::path dir_;
};

TEST_F(WindowDrawing, TheDrawListRunsQuietlyAndTheSoftwareFallbackSaysSoOnce) {
  const WindowRun gpu = run("", "gpu");
  EXPECT_EQ(gpu.status, 0) << gpu.err;
  EXPECT_EQ(gpu.err, "");
  EXPECT_GT(gpu.dumped, 0) << "the window ran no frames";

  const WindowRun fallback = run("SDL_RENDER_DRIVER=software", "auto");
  EXPECT_EQ(fallback.status, 0) << fallback.err;
  EXPECT_EQ(fallback.err, "nay: drawing in software: no GPU renderer\n");
  EXPECT_GT(fallback.dumped, 0);
}

}  // namespace
#endif
