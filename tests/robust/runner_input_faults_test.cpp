// The runner refuses input it cannot read with a message and exit 2, rather than running as if
// it had been given an empty script.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Refusal {
  const char* name;
  const char* script;  // under the test's folder; "" for the folder itself
  const char* message;
};

void PrintTo(const Refusal& r, std::ostream* os) {
  *os << r.name;
}

class ScriptRefusals : public ::testing::TestWithParam<Refusal> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("nay-script-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "folder.txt");
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_P(ScriptRefusals, ExitTwoWithTheFileNamed) {
  const Refusal& r = GetParam();
  const fs::path script = dir_ / r.script;
  const fs::path err = dir_ / "stderr.txt", trace = dir_ / "t.jsonl";
  const std::string cmd = std::string(NAY_BINARY) + " --headless --frames 5 --script " +
                          script.string() + " --trace " + trace.string() + " 2>" + err.string();
  const int raw = std::system(cmd.c_str());
  std::stringstream said;
  said << std::ifstream(err).rdbuf();
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2) << said.str();
  EXPECT_EQ(said.str(), script.string() + ": " + r.message + "\n");
  EXPECT_FALSE(fs::exists(trace)) << "it ran";
}

INSTANTIATE_TEST_SUITE_P(
    Each, ScriptRefusals,
    ::testing::Values(Refusal{"AFolder", "folder.txt", "cannot read the script"},
                      Refusal{"AMissingFile", "none.txt", "cannot read the script"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
