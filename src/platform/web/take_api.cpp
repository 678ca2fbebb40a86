#include "platform/web/take_api.h"

#include <emscripten/emscripten.h>

#include <string>
#include <vector>

#include "export/take_file.h"
#include "export/take_keeper.h"

namespace web::takes {
namespace {

// clang-format off
EM_JS(void, jsKeep, (const std::uint8_t* file, int size), {
  nayTakes.keep(HEAPU8.slice(file, file + size));
});
EM_JS(void, jsErased, (int wasKept), { nayTakes.erased(wasKept !== 0); });
EM_JS(int, jsIncomingSize, (), { return nayTakes.incoming ? nayTakes.incoming.bytes.length : -1; });
EM_JS(void, jsIncomingCopy, (std::uint8_t* out), { HEAPU8.set(nayTakes.incoming.bytes, out); });
EM_JS(int, jsIncomingNameSize, (), { return lengthBytesUTF8(nayTakes.incoming.name) + 1; });
EM_JS(void, jsIncomingName, (char* out, int size), {
  stringToUTF8(nayTakes.incoming.name, out, size);
});
EM_JS(void, jsOutgoing, (const std::uint8_t* file, int size), {
  nayTakes.outgoing = HEAPU8.slice(file, file + size);
});
// clang-format on

// The page's storage (IndexedDB), written by the page as it can.
class PageShelf final : public take::Shelf {
 public:
  void keep(const std::vector<std::uint8_t>& file) override {
    jsKeep(file.data(), static_cast<int>(file.size()));
  }
  void erased(bool wasKept) override { jsErased(wasKept ? 1 : 0); }
};

struct Takes {
  eng::Engine* engine = nullptr;
  PageShelf shelf;
  take::Keeper keeper{&shelf};
  std::string why;
};

Takes& takes() {
  static Takes t;
  return t;
}

// What nay_load_take answers.
constexpr int kPlaced = 0, kAfterTitle = 1, kRefused = -1, kUnreadable = -2;

}  // namespace

void attach(eng::Engine& engine) {
  takes().engine = &engine;
}

void afterStep() {
  Takes& t = takes();
  if (t.engine != nullptr) t.keeper.afterFrame(*t.engine);
}

}  // namespace web::takes

extern "C" {

// The take file the page has put in nayTakes.incoming ({bytes, name}) is put back: 0 on the
// strip now, 1 once the title's Play has been pressed; -1 the game cannot take it now, -2 the
// file cannot be read. `from`: 0 kept from the last visit, 1 a link the page was opened with,
// 2 opened by the player. The reason for -1 and -2 is nay_take_why().
EMSCRIPTEN_KEEPALIVE int nay_load_take(int from) {
  using web::takes::Takes;
  Takes& t = web::takes::takes();
  t.why.clear();
  const int size = web::takes::jsIncomingSize();
  if (t.engine == nullptr || size < 0) {
    t.why = "the game has not started";
    return web::takes::kRefused;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (size > 0) web::takes::jsIncomingCopy(bytes.data());
  std::string name(static_cast<std::size_t>(web::takes::jsIncomingNameSize()), '\0');
  web::takes::jsIncomingName(name.data(), static_cast<int>(name.size()));
  name.resize(name.find('\0'));
  take::Take loaded;
  if (!take::decodeTake(bytes.data(), bytes.size(), name, &loaded, &t.why))
    return web::takes::kUnreadable;
  const take::From source = from == 0   ? take::From::Kept
                            : from == 1 ? take::From::Shared
                                        : take::From::Opened;
  switch (t.keeper.load(*t.engine, loaded, source, &t.why)) {
    case take::Keeper::Answer::Placed:
      return web::takes::kPlaced;
    case take::Keeper::Answer::AfterTitle:
      return web::takes::kAfterTitle;
    case take::Keeper::Answer::Refused:
      break;
  }
  return web::takes::kRefused;
}

// Why the last nay_load_take refused its take.
EMSCRIPTEN_KEEPALIVE const char* nay_take_why() {
  return web::takes::takes().why.c_str();
}

// The take held now, as a take file in nayTakes.outgoing: 1, or 0 with no take held.
EMSCRIPTEN_KEEPALIVE int nay_take_file() {
  using web::takes::Takes;
  Takes& t = web::takes::takes();
  if (t.engine == nullptr) return 0;
  const std::optional<take::Take> held = take::copyTake(*t.engine);
  std::vector<std::uint8_t> file;
  if (!held || !take::encodeTake(*held, &file, &t.why)) return 0;
  web::takes::jsOutgoing(file.data(), static_cast<int>(file.size()));
  return 1;
}

}  // extern "C"
