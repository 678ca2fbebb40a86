// Turns the catalogue and the recipe groups into the list of jobs to run.
#pragma once

#include <string>
#include <vector>

#include "runner.h"

namespace assetgen {

struct Plan {
  std::vector<Job> jobs;
  std::vector<std::string> problems;  // any problem stops the run before it starts
  std::vector<std::string> warnings;
};

inline constexpr const char* kIconName = "icon";

// One job per catalogue picture and sound, plus the app icon, writing under `outDir`
// (pictures/<name>.png, sounds/<name>.wav and .ogg, icon.png). A catalogue entry without a recipe,
// or a name twice among the recipes, is a problem. With `only` non-empty, just those names are
// planned, and a name that is neither in the catalogue nor the icon is a problem.
Plan makePlan(const std::string& outDir, const std::vector<std::string>& only);

}  // namespace assetgen
