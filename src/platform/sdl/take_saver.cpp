/*
 * Saves the engine's current take and shows the outcome as a notice. save() and tell() fill the
 * same line list and restart the same frame counter, so a later message replaces an earlier one.
 * paint() spends that counter call by call; at zero the lines stay stored but are no longer drawn.
 * Text is wrapped when the notice is set, so painting only places finished lines.
 */
#include "platform/sdl/take_saver.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "export/take.h"
#include "export/take_files.h"
#include "platform/sdl/tiny_font.h"

namespace sdl {
namespace {

constexpr int kCell = 2;                           // scene pixels per font cell
// A character advances 6 cells of 2 pixels, so 48 of them take 576 pixels: from x = 16 to 592,
// inside the box's right edge at 606.
constexpr int kLineChars = 48;                     // fits the 614-pixel scene
constexpr int kTop = 170, kLineGap = 6, kPad = 8;  // between the buttons and pads

// Greedy wrap at spaces and slashes; a piece longer than a line is cut.
std::vector<std::string> wrap(const std::string& text) {
  std::vector<std::string> lines(1);
  std::string word;
  const auto flush = [&] {
    while (word.size() > kLineChars) {
      if (!lines.back().empty()) lines.emplace_back();
      lines.back() = word.substr(0, kLineChars);
      word.erase(0, kLineChars);
      lines.emplace_back();
    }
    // The word still carries its closing space or slash, which counts towards the width.
    if (lines.back().size() + word.size() > kLineChars) lines.emplace_back();
    lines.back() += word;
    word.clear();
  };
  for (const char c : text) {
    word += c;
    if (c == ' ' || c == '/') flush();
  }
  flush();
  for (std::string& l : lines)
    while (!l.empty() && l.back() == ' ') l.pop_back();
  // A cut or a trailing space can leave a line with nothing on it; without this it would show as a
  // gap in the notice. Empty text therefore gives no lines at all.
  lines.erase(std::remove(lines.begin(), lines.end(), std::string()), lines.end());
  return lines;
}

}  // namespace

// The folder as it is spelled on disk (the home folder as ~), then each file's name whole on a
// line of its own.
std::vector<std::string> TakeSaver::noticeFor(const std::vector<std::string>& files,
                                              const std::string& home) {
  if (files.empty()) return {};
  const std::size_t slash = files.front().rfind('/');
  std::string folder = slash == std::string::npos ? "." : files.front().substr(0, slash);
  // The slash in the comparison keeps a sibling out: with home /home/al, /home/al/Music becomes
  // ~/Music but /home/alba/Music stays as it is.
  if (!home.empty() && (folder == home || folder.rfind(home + "/", 0) == 0))
    folder = "~" + folder.substr(home.size());
  std::vector<std::string> lines = wrap("Saved the take in " + folder + ":");
  for (const std::string& f : files) {
    const std::size_t s = f.rfind('/');
    for (std::string& l : wrap(s == std::string::npos ? f : f.substr(s + 1)))
      lines.push_back(std::move(l));
  }
  return lines;
}

const std::vector<std::string>& TakeSaver::save(eng::Engine& engine) {
  framesLeft_ = kNoticeFrames;
  const std::optional<take::Take> t = take::copyTake(engine);
  if (!t) {
    lines_ = {"No take yet"};
    return lines_;
  }
  const std::string music = take::musicFolder([](const char* name) { return std::getenv(name); });
  std::string error;
  const std::optional<take::TakePaths> paths =
      music.empty() ? std::nullopt
                    : take::exportTake(*t, samples_, music + "/Nay", std::time(nullptr), &error);
  if (!paths) {
    // With no music folder the export is never called and `error` is still empty, so that case
    // brings its own words.
    lines_ = wrap("Could not save the take: " + (music.empty() ? "no home folder" : error));
    return lines_;
  }
  const char* home = std::getenv("HOME");
  lines_ = noticeFor({paths->wav, paths->midi, paths->take}, home != nullptr ? home : "");
  return lines_;
}

void TakeSaver::tell(const std::string& text) {
  framesLeft_ = kNoticeFrames;
  lines_ = wrap(text);
}

void TakeSaver::paint(render::Image& frame) {
  if (framesLeft_ <= 0 || lines_.empty()) return;
  --framesLeft_;
  const int lineH = kGlyphH * kCell + kLineGap;
  // The last line needs no gap below it: three lines give 3 * 20 - 6 + 16 = 70 pixels, from y =
  // 170 to 240.
  const int boxH = static_cast<int>(lines_.size()) * lineH - kLineGap + 2 * kPad;
  const int x0 = 8, x1 = frame.width - 8;
  const int y0 = kTop, y1 = std::min(frame.height, kTop + boxH);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      std::uint8_t* p = frame.pixel(x, y);
      for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(p[c] / 5);
    }
  }
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const int left = x0 + kPad;
    const int top = y0 + kPad + static_cast<int>(i) * lineH;
    forEachInkCell(lines_[i], [&](int cx, int cy) {
      for (int dy = 0; dy < kCell; ++dy) {
        for (int dx = 0; dx < kCell; ++dx) {
          const int x = left + cx * kCell + dx, y = top + cy * kCell + dy;
          // The box already ends at the frame's edges, so this one test also keeps a long notice
          // from writing outside the image; what does not fit is cut off.
          if (x < x1 && y < y1) {
            std::uint8_t* p = frame.pixel(x, y);
            p[0] = p[1] = p[2] = 255;
          }
        }
      }
    });
  }
}

}  // namespace sdl
