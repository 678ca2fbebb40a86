// The window's shelf: the last take as one take file in the user's data folder, written whole
// or not at all, read back at the next start. A kept file that cannot be read is renamed
// aside, never deleted, and said once; it never stops the app from starting.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "export/take.h"
#include "export/take_file.h"
#include "export/take_keeper.h"

namespace take {

class FolderShelf final : public Shelf {
 public:
  // Receives what the shelf has to tell the player: a kept take set aside, a take that
  // could not be kept.
  using Say = std::function<void(const std::string&)>;

  // `folder` is made when a take is first kept.
  FolderShelf(std::string folder, Say say) : folder_(std::move(folder)), say_(std::move(say)) {}

  // $XDG_DATA_HOME/nay where that is an absolute path, else ~/.local/share/nay; "" with no
  // home either. `env` reads an environment variable (null when unset).
  static std::string dataFolder(const std::function<const char*(const char*)>& env);

  std::string path() const { return folder_ + "/take" + kTakeFileExtension; }

  // The kept take, if there is one and it reads. One that does not is renamed to
  // take-unreadable-YYYYMMDD-HHMMSS.naytake (local time `now`, -2, -3, ... if taken) beside it.
  std::optional<Take> restore(std::time_t now);

  void keep(const std::vector<std::uint8_t>& file) override;
  void erased(bool wasKept) override;

 private:
  std::string folder_;
  Say say_;
};

}  // namespace take
