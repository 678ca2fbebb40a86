// assetgen OUTDIR: draws every picture and renders every sound of the catalogue.
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "fluid.h"
#include "options.h"
#include "plan.h"
#include "runner.h"
#include "shaped_text.h"
#include "speech.h"

namespace {

// Folders that already exist count as success, so a rerun into the same outDir passes. The first
// failure ends the loop and leaves the folders made before it in place.
bool makeFolders(const std::string& outDir) {
  for (const char* sub : {"pictures", "pictures@2x", "pictures@3x", "sounds"}) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(outDir) / sub, ec);
    if (ec) {
      std::fprintf(stderr, "assetgen: cannot create %s/%s: %s\n", outDir.c_str(), sub,
                   ec.message().c_str());
      return false;
    }
  }
  return true;
}

// Loads the text fonts once before the threads start, so that no painter races the first
// font lookup.
void warmUpFonts() {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_t* cr = cairo_create(s);
  for (const cairo_font_weight_t weight : {CAIRO_FONT_WEIGHT_NORMAL, CAIRO_FONT_WEIGHT_BOLD}) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, weight);
    cairo_text_extents_t ext;
    // Selecting a face only records the choice; measuring a glyph makes cairo resolve and load the
    // font. The extents themselves are thrown away.
    cairo_text_extents(cr, "0", &ext);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

// A positive request is taken as it stands, even above 16. Otherwise the hardware count is capped,
// so 32 cores give 16 threads, and a count of 0, meaning unknown, gives 2.
int threadCount(int asked) {
  if (asked > 0) return asked;
  const unsigned hw = std::thread::hardware_concurrency();
  return hw == 0 ? 2 : static_cast<int>(std::min(hw, 16u));
}

}  // namespace

// Exit status: 2 for bad options, 1 for plan problems, missing folders or failed files, 0 when
// every job succeeded.
int main(int argc, char** argv) {
  std::string error;
  const auto options = assetgen::parseOptions({argv + 1, argv + argc}, &error);
  if (!options) {
    std::fprintf(stderr, "assetgen: %s\n%s", error.c_str(), assetgen::kUsage);
    return 2;
  }
  const assetgen::Plan plan = assetgen::makePlan(options->outDir, options->only);
  // Warnings let the run go on. Problems are all printed before the exit, ahead of the folder
  // creation and removals below.
  for (const std::string& w : plan.warnings)
    std::fprintf(stderr, "assetgen: warning: %s\n", w.c_str());
  for (const std::string& p : plan.problems) std::fprintf(stderr, "assetgen: %s\n", p.c_str());
  if (!plan.problems.empty()) return 1;
  if (!makeFolders(options->outDir)) return 1;
  // Removal comes before the jobs run, so it cannot delete a file they have just written.
  for (const std::string& file : plan.stale) {
    std::error_code ignored;  // most are not there at all
    std::filesystem::remove(file, ignored);
  }
  // These steps stay ahead of runJobs: quietLogs, for one, replaces log handlers that the whole
  // process shares.
  warmUpFonts();
  assetgen::draw::warmUpShapedText();
  assetgen::fluid::quietLogs();
  assetgen::speakEverything();
  const int failures = assetgen::runJobs(plan.jobs, threadCount(options->jobs), stdout, stderr);
  if (failures > 0) {
    std::fprintf(stderr, "assetgen: %d of %zu files failed\n", failures, plan.jobs.size());
    return 1;
  }
  std::printf("assetgen: wrote %zu files into %s\n", plan.jobs.size(), options->outDir.c_str());
  return 0;
}
