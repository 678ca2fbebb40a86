// Turns the catalogue and the recipe groups into the list of jobs to run.
#pragma once

#include <string>
#include <vector>

#include "runner.h"

namespace assetgen {

struct Plan {
  std::vector<Job> jobs;
  // Files an older build made for sounds that the mixer now plays from their recipes (the
  // pads): removed before the jobs run, so that no copy of them is shipped or read.
  std::vector<std::string> stale;
  std::vector<std::string> problems;  // any problem stops the run before it starts
  std::vector<std::string> warnings;
};

inline constexpr const char* kIconName = "icon";
// Pictures are drawn at 1x, 2x and 3x: pictures/, pictures@2x/, pictures@3x/.
inline constexpr int kDensities = 3;

// One job per catalogue picture in each set and per sound, plus the app icons (all under the
// name "icon"), writing under `outDir` (pictures/<name>.png, pictures@2x/, pictures@3x/,
// sounds/<name>.wav and .ogg, icon*.png). A catalogue entry without a recipe, or a name twice
// among the recipes, is a problem. With `only` non-empty, just those names are planned, and a
// name that is neither in the catalogue nor the icon is a problem.
Plan makePlan(const std::string& outDir, const std::vector<std::string>& only);

}  // namespace assetgen
