// Controls a thumb can hit: on a phone 390 points wide the scene is shown at 0.635, so a
// control needs 69 scene pixels each way for the usual 44-point minimum. Read from the
// headless runner's --dump boxes: the playing screen with a take replaying, then with the loop
// panel open. The recorder's play and stop stand 55 apart, so they get 55 wide and no
// overlap. No two controls on screen at once share a pixel, so a touch meant for one cannot
// land on another.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/json.h"

namespace {

namespace fs = std::filesystem;
using testing_json::Value;

constexpr double kThumb = 44 / 0.635;  // 69.3 scene pixels
constexpr double kRecorderPitch = 55;  // the recorder's play and stop, centre to centre

struct Box {
  std::string obj;
  double l, t, r, b;
  double w() const { return r - l; }
  double h() const { return b - t; }
  bool overlaps(const Box& o) const { return l < o.r && o.l < r && t < o.b && o.t < b; }
};

// Play, a short take (record, a pad, record), its replay, then the loop panel.
constexpr const char* kScript =
    "60 down 0 302 314\n66 up 0\n"
    "100 down 0 60 109\n104 up 0\n400 down 1 90 530\n430 up 1\n500 down 0 60 109\n504 up 0\n"
    "560 down 0 215 109\n564 up 0\n"
    "620 down 0 578 109\n622 up 0\n";
constexpr int kReplaying = 580, kPanelOpen = 700;

// The panel's backdrop (O_button_4) and the current loop's number only show.
bool isControl(const std::string& obj) {
  if (obj == "O_button_4" || obj == "O_number_control") return false;
  for (const char* prefix :
       {"O_click_", "O_button_", "O_number_", "O_record", "O_play_record", "O_stop_record"}) {
    if (obj.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

class TouchTargets : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("nay-touch-targets-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    std::ofstream(dir_ / "s.txt") << kScript;
    const std::string cmd = std::string(NAY_BINARY) + " --headless --ad-fill never --script " +
                            (dir_ / "s.txt").string() + " --frames 710 --dump " +
                            std::to_string(kReplaying) + " --dump " + std::to_string(kPanelOpen) +
                            " --trace " + (dir_ / "t.jsonl").string();
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::stringstream ss;
    ss << std::ifstream(dir_ / "t.jsonl").rdbuf();
    for (const Value& e : testing_json::parseLines(ss.str())) {
      if (e.s("ev") != "inst" || !e["visible"].b || !isControl(e.s("obj"))) continue;
      const Value& b = e["bbox"];
      if (b[2].num <= b[0].num) continue;
      dumps_[static_cast<int>(e.n("f"))].push_back(
          {e.s("obj"), b[0].num, b[1].num, b[2].num, b[3].num});
    }
  }
  void TearDown() override { fs::remove_all(dir_); }

  const Box* find(int frame, const std::string& obj) const {
    for (const Box& b : dumps_.at(frame)) {
      if (b.obj == obj) return &b;
    }
    return nullptr;
  }

  fs::path dir_;
  std::map<int, std::vector<Box>> dumps_;
};

TEST_F(TouchTargets, EveryControlOfThePlayingScreenTakesAThumb) {
  ASSERT_EQ(dumps_.size(), 2u);
  const std::vector<std::string> expected{"O_button_yaslam", "O_button_za4rodeh", "O_click_a2",
                                          "O_click_d6",      "O_button_2",        "O_button_3",
                                          "O_record",        "O_play_record",     "O_stop_record"};
  for (const std::string& obj : expected) {
    EXPECT_NE(find(kReplaying, obj), nullptr) << obj << " is not on the playing screen";
  }
  for (int k = 1; k <= 14; ++k) {
    EXPECT_NE(find(kPanelOpen, "O_number_" + std::to_string(k)), nullptr) << k;
  }
  for (const auto& [frame, boxes] : dumps_) {
    for (const Box& b : boxes) {
      SCOPED_TRACE(b.obj + " at frame " + std::to_string(frame));
      const bool recorderPair = b.obj == "O_play_record" || b.obj == "O_stop_record";
      // The open panel shortens each nay's first hole to the room under its selectors.
      const bool shortenedHole = frame == kPanelOpen && b.obj.size() == 10 &&
                                 b.obj.rfind("O_click_", 0) == 0 && b.obj[9] == '1';
      EXPECT_GE(b.w(), recorderPair ? kRecorderPitch : kThumb);
      if (!shortenedHole) {
        EXPECT_GE(b.h(), kThumb);
      }
    }
  }
}

TEST_F(TouchTargets, NoTwoControlsShareAPixel) {
  for (const auto& [frame, boxes] : dumps_) {
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        EXPECT_FALSE(boxes[i].overlaps(boxes[j]))
            << boxes[i].obj << " and " << boxes[j].obj << " at frame " << frame;
      }
    }
  }
}

}  // namespace
