// Runs the generator's jobs on a few threads and reports each group as it completes.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct Job {
  std::string group;
  std::string name;
  std::function<bool(std::string* error)> run;  // false with a message on failure
};

// Runs every job (jobs are independent; each owns its output file). Prints one line per group
// to `log` when its last job ends, and every failure to `errors`. Returns the failure count.
int runJobs(const std::vector<Job>& jobs, int threads, std::FILE* log, std::FILE* errors);

}  // namespace assetgen
