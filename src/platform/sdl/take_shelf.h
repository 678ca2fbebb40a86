// The window's shelf: the last take as one take file in the user's data folder, written whole
// or not at all, read back at the next start. A kept file that cannot be read is renamed
// aside, never deleted, and said once; it never stops the app from starting. Writing (with its
// flush to the disk) happens on a thread of its own, in order, so that the frame loop never
// waits on the disk; what it has to say comes back through deliver().
#pragma once

#include <condition_variable>
#include <ctime>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "export/take.h"
#include "export/take_file.h"
#include "export/take_keeper.h"

namespace sdl {

class FolderShelf final : public take::Shelf {
 public:
  // Receives what the shelf has to tell the player: a kept take set aside, a take that
  // could not be kept.
  using Say = std::function<void(const std::string&)>;

  // `folder` is made when a take is first kept.
  FolderShelf(std::string folder, Say say);
  // Finishes the writes under way first, so that a take ended just before quitting is kept.
  ~FolderShelf() override;
  FolderShelf(const FolderShelf&) = delete;
  FolderShelf& operator=(const FolderShelf&) = delete;

  // $XDG_DATA_HOME/nay where that is an absolute path, else ~/.local/share/nay; "" with no
  // home either. `env` reads an environment variable (null when unset).
  static std::string dataFolder(const std::function<const char*(const char*)>& env);

  std::string path() const { return folder_ + "/take" + take::kTakeFileExtension; }

  // The kept take, if there is one and it reads. One that does not is renamed to
  // take-unreadable-YYYYMMDD-HHMMSS.naytake (local time `now`, -2, -3, ... if taken) beside it.
  std::optional<take::Take> restore(std::time_t now);

  // Queued for the writing thread.
  void keep(const std::vector<std::uint8_t>& file) override;
  void erased(bool wasKept) override;

  // Passes what the writes had to say to `say`, on the calling thread; once a frame.
  void deliver();
  // Waits until every queued write is done.
  void flush();

 private:
  struct Job {
    bool keep = false;  // false: remove the kept file
    std::vector<std::uint8_t> file;
  };
  void work();
  void run(const Job& job);

  const std::string folder_;
  const Say say_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  bool busy_ = false, stopping_ = false;
  std::vector<std::string> notices_;
  std::thread worker_;
};

}  // namespace sdl
