/*
 * Keeps one take on disk and does the writing away from the caller's thread. keep() and erased()
 * queue jobs that the worker runs one at a time, in the order given; failures become notices,
 * which deliver() hands to the callback on its own caller's thread. One mutex guards the queue,
 * the flags and the notices, and one condition variable serves both the worker and flush().
 * restore() bypasses the queue: it reads, renames and reports directly on the calling thread.
 */
#include "platform/sdl/take_shelf.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "export/take_files.h"

namespace sdl {

std::string FolderShelf::dataFolder(const std::function<const char*(const char*)>& env) {
  const char* data = env("XDG_DATA_HOME");
  // An empty or relative value counts as unset and falls through to HOME.
  if (data != nullptr && data[0] == '/') return std::string(data) + "/nay";
  const char* home = env("HOME");
  if (home == nullptr || home[0] == '\0') return "";
  return std::string(home) + "/.local/share/nay";
}

std::optional<take::Take> FolderShelf::restore(std::time_t now) {
  const std::string kept = path();
  struct stat st {};
  if (::lstat(kept.c_str(), &st) != 0) return std::nullopt;  // nothing kept
  take::Take t;
  std::string error;
  if (take::readTakeFile(kept, &t, &error)) return t;
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string stem = folder_ + "/take-unreadable-" + stamp;
  for (int n = 1; n < 1000; ++n) {
    const std::string aside =
        stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + take::kTakeFileExtension;
    // A link never replaces a file already there; where the file system has no links, a
    // rename to a name that is free does the same.
    bool moved = false;
    if (::link(kept.c_str(), aside.c_str()) == 0) {
      ::unlink(kept.c_str());
      moved = true;
    } else if (errno == EEXIST || ::lstat(aside.c_str(), &st) == 0) {
      continue;  // that name is taken
    } else {
      moved = ::rename(kept.c_str(), aside.c_str()) == 0;
    }
    // Another name would not help against a failure other than a taken name. Leaving at once also
    // keeps errno from the rename for the message below.
    if (!moved) break;
    say_("the kept take could not be read (" + error + "); it was set aside as " + aside);
    return std::nullopt;
  }
  say_("the kept take could not be read (" + error + ") nor set aside (" + std::strerror(errno) +
       "); starting without it");
  return std::nullopt;
}

// The worker starts inside this initializer list, so worker_ must stay the last member: the mutex,
// queue and flags it uses are then already constructed.
FolderShelf::FolderShelf(std::string folder, Say say)
    : folder_(std::move(folder)), say_(std::move(say)), worker_([this] { work(); }) {}

FolderShelf::~FolderShelf() {
  {
    // Set under the mutex, so that the worker cannot miss the change between testing its condition
    // and going to sleep.
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

void FolderShelf::keep(const std::vector<std::uint8_t>& file) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back({true, file});
  }
  changed_.notify_all();
}

void FolderShelf::erased(bool wasKept) {
  if (!wasKept) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back({false, {}});
  }
  changed_.notify_all();
}

void FolderShelf::deliver() {
  std::vector<std::string> said;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // The notices are taken out under the lock but spoken after it, so a slow callback does not
    // hold up the worker, and one that calls keep() does not deadlock.
    said.swap(notices_);
  }
  for (const std::string& s : said) say_(s);
}

void FolderShelf::flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  // An empty queue is not enough: a job leaves the queue before it runs, and busy_ covers that
  // time.
  changed_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void FolderShelf::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    // Stopping alone does not end the loop; the jobs still queued are run first.
    if (jobs_.empty()) return;  // stopping, with everything written
    const Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    // The disk work runs unlocked, so keep() never waits for it; run() also takes the mutex itself
    // and would deadlock if it were held.
    lock.unlock();
    run(job);
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

void FolderShelf::run(const Job& job) {
  std::string error, notice;
  if (job.keep) {
    if (!take::makeFolders(folder_, &error) || !take::replaceFileWhole(job.file, path(), &error))
      notice = "the take could not be kept: " + error;
  } else if (::unlink(path().c_str()) != 0 && errno != ENOENT) {
    notice = "the erased take is still kept: " + path() + " (" + std::strerror(errno) + ")";
  }
  if (notice.empty()) return;
  const std::lock_guard<std::mutex> lock(mutex_);
  notices_.push_back(notice);
}

}  // namespace sdl
