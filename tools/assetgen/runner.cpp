/*
 * Worker threads, the calling one among them, draw job indices from a shared atomic counter until
 * the list runs out, and hand each outcome to one Progress object. That object counts down each
 * group under a mutex and prints the group's line when its count reaches zero.
 */
#include "runner.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <map>
#include <mutex>
#include <thread>

namespace assetgen {
namespace {

class Progress {
 public:
  Progress(const std::vector<Job>& jobs, std::FILE* log, std::FILE* errors)
      : log_(log), errors_(errors), start_(std::chrono::steady_clock::now()) {
    // Totals are counted before a worker starts, so a group cannot reach zero while some of its
    // jobs still wait.
    for (const Job& job : jobs) ++groups_[job.group].left;
  }

  void finished(const Job& job, bool ok, const std::string& error) {
    const std::lock_guard<std::mutex> lock(mutex_);
    Group& g = groups_[job.group];
    ++g.done;
    if (!ok) {
      ++g.failed;
      ++failures_;
      std::fprintf(errors_, "assetgen: %s\n", error.c_str());
    }
    if (--g.left == 0) report(job.group, g);
  }

  int failures() const { return failures_; }

 private:
  struct Group {
    int left = 0;
    int done = 0;
    int failed = 0;
  };

  void report(const std::string& name, const Group& g) const {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::fprintf(log_, "assetgen: %-20s %3d files%s (done at %.1f s)\n", name.c_str(), g.done,
                 g.failed > 0 ? ", FAILED" : "", seconds);
    std::fflush(log_);
  }

  std::FILE* log_;
  std::FILE* errors_;
  std::chrono::steady_clock::time_point start_;
  std::mutex mutex_;
  std::map<std::string, Group> groups_;
  int failures_ = 0;
};

}  // namespace

int runJobs(const std::vector<Job>& jobs, int threads, std::FILE* log, std::FILE* errors) {
  Progress progress(jobs, log, errors);
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    // Each fetch hands out a different index, so no job runs twice.
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      std::string error;
      // Stays false if the job throws, so an exception counts as a failure like a returned false.
      bool ok = false;
      try {
        ok = jobs[i].run(&error);
      } catch (const std::exception& e) {
        error = jobs[i].name + ": " + e.what();
      }
      progress.finished(jobs[i], ok, error);
    }
  };
  std::vector<std::thread> pool;
  // Starts at 1 because the caller works too: 4 threads means 3 spawned, and 1 or less runs
  // everything here.
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  // Read without the lock, which is sound only after the joins.
  return progress.failures();
}

}  // namespace assetgen
