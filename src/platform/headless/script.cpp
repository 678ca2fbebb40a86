/*
 * Turns the text of an input script into ScriptEvents and plays them back frame by frame.
 * nextEvent reads a line, cuts off its comment, splits it and has parseLine fill the event;
 * parseScript and a ScriptPlayer on a stream both go through it, so they read a line alike.
 * parseScript then puts the events in frame order and only after that runs checkTouches, which
 * follows each touch point through time. ScriptPlayer carries held touches, positions and the
 * network state from one frame to the next, so its frames must be asked for in rising order.
 */
#include "platform/headless/script.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <sstream>

namespace headless {
namespace {

std::string fail(const std::string& name, int line, const std::string& what) {
  return name + ":" + std::to_string(line) + ": " + what;
}

bool parseWhole(const std::string& s, std::int64_t* out) {
  // At most 15 digits, so std::stoll can neither overflow nor throw; leading zeros count towards
  // the 15. The digit check also refuses a sign, so a frame number is never negative.
  if (s.empty() || s.size() > 15) return false;
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  *out = std::stoll(s);
  return true;
}

// Plain decimals, the whole of a generated script, are read at once; anything else goes the
// stream's way, which decides what counts as a number.
bool plainDecimal(const std::string& s) {
  // Only a leading minus is taken. "-12" and "3.25" pass, while "+5", ".5", "5." and "1e3" give
  // false and are left to the stream in parseNumber.
  size_t i = s[0] == '-' ? 1 : 0;
  const size_t digitsFrom = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  if (i == digitsFrom) return false;
  if (i == s.size()) return true;
  if (s[i] != '.' || ++i == s.size()) return false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  return i == s.size();
}

bool parseNumber(const std::string& s, double* out) {
  if (s.empty()) return false;
  if (plainDecimal(s)) {
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // A plain decimal too large for a double fails here and falls through to the stream, so that
    // one place decides on refusal.
    if (ec == std::errc() && end == s.data() + s.size() && std::isfinite(v)) {
      *out = v;
      return true;
    }
  }
  std::istringstream in(s);
  // The classic locale keeps '.' as the decimal point whatever the global locale is.
  in.imbue(std::locale::classic());
  double v = 0;
  in >> v;
  // Reaching the end of the stream shows that the whole word was used: "3;" reads as 3 but stops
  // at the semicolon, so it is refused.
  if (in.fail() || !in.eof() || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

bool parseTouch(const std::string& s, std::uint8_t* out) {
  std::int64_t t = 0;
  if (!parseWhole(s, &t) || t > 9) return false;
  *out = static_cast<std::uint8_t>(t);
  return true;
}

// The words of a line, split at white space as a stream would split them; reuses the strings.
void splitWords(const std::string& line, std::vector<std::string>* words) {
  const auto space = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  };
  size_t n = 0;
  size_t i = 0;
  while (true) {
    while (i < line.size() && space(line[i])) ++i;
    if (i == line.size()) break;
    const size_t from = i;
    while (i < line.size() && !space(line[i])) ++i;
    // The list grows only when a line has more words than it has strings; otherwise the old
    // strings are assigned over and keep their memory.
    if (n == words->size()) words->emplace_back();
    (*words)[n++].assign(line, from, i - from);
  }
  // Drops words left from a longer earlier line, since parseLine judges a line by the number of
  // words.
  words->resize(n);
}

// Parses one non-empty line into an event; returns an error text or "".
std::string parseLine(const std::vector<std::string>& w, ScriptEvent* ev) {
  // w[0] exists because nextEvent skips lines without words.
  if (!parseWhole(w[0], &ev->frame)) return "frame '" + w[0] + "' is not a whole number";
  if (w.size() < 2) return "missing verb after the frame";
  const std::string& verb = w[1];
  // The count must match exactly, so a surplus word is an error just as a lacking one is. Each
  // verb calls this before it indexes w[2] and beyond.
  const auto want = [&](size_t n, const char* usage) -> std::string {
    return w.size() == n ? "" : std::string("expected '") + usage + "'";
  };
  if (verb == "down" || verb == "move") {
    ev->kind = verb == "down" ? ScriptEvent::Kind::Down : ScriptEvent::Kind::Move;
    if (std::string e = want(5, "FRAME down|move T X Y"); !e.empty()) return e;
    if (!parseTouch(w[2], &ev->touch)) return "touch point '" + w[2] + "' is not 0 to 9";
    if (!parseNumber(w[3], &ev->x)) return "x '" + w[3] + "' is not a finite number";
    if (!parseNumber(w[4], &ev->y)) return "y '" + w[4] + "' is not a finite number";
    return "";
  }
  if (verb == "up") {
    ev->kind = ScriptEvent::Kind::Up;
    if (std::string e = want(3, "FRAME up T"); !e.empty()) return e;
    if (!parseTouch(w[2], &ev->touch)) return "touch point '" + w[2] + "' is not 0 to 9";
    return "";
  }
  if (verb == "key") {
    ev->kind = ScriptEvent::Kind::Key;
    if (std::string e = want(3, "FRAME key back|up|down"); !e.empty()) return e;
    if (w[2] == "back") {
      ev->key = eng::Key::Back;
    } else if (w[2] == "up") {
      ev->key = eng::Key::Up;
    } else if (w[2] == "down") {
      ev->key = eng::Key::Down;
    } else {
      return "unknown key '" + w[2] + "' (back, up or down)";
    }
    return "";
  }
  if (verb == "net") {
    ev->kind = ScriptEvent::Kind::Net;
    if (std::string e = want(3, "FRAME net on|off"); !e.empty()) return e;
    if (w[2] != "on" && w[2] != "off") return "net '" + w[2] + "' is not on or off";
    ev->net = w[2] == "on";
    return "";
  }
  return "unknown verb '" + verb + "'";
}

// Touch points must go down before they move or come up, and come up before going down again.
std::string checkTouches(const std::string& name, const std::vector<ScriptEvent>& events) {
  std::array<bool, eng::kTouchPoints> down{};
  std::array<std::int64_t, eng::kTouchPoints> upFrame;
  // No parsed frame is negative, so -1 stands for a touch point that has not come up yet.
  upFrame.fill(-1);
  for (const ScriptEvent& ev : events) {
    const size_t t = static_cast<size_t>(ev.touch);
    const std::string tp = "touch point " + std::to_string(ev.touch);
    switch (ev.kind) {
      case ScriptEvent::Kind::Down:
        if (down[t]) return fail(name, ev.line, tp + " is already down");
        // After "10 up 0", a "10 down 0" is refused and "11 down 0" is accepted. The other order,
        // down and then up in one frame, is allowed. InputFrame has one down and one up flag per
        // touch point, which cannot tell the two orders apart.
        if (upFrame[t] == ev.frame)
          return fail(name, ev.line,
                      tp + " came up in frame " + std::to_string(ev.frame) +
                          "; it can go down again from the next frame");
        down[t] = true;
        break;
      case ScriptEvent::Kind::Move:
        if (!down[t]) return fail(name, ev.line, tp + " is not down");
        break;
      case ScriptEvent::Kind::Up:
        if (!down[t]) return fail(name, ev.line, tp + " is not down");
        down[t] = false;
        upFrame[t] = ev.frame;
        break;
      default:
        break;
    }
  }
  return "";
}

// The next event of `in` after line *lineNo (which it moves on): false at the end, or with
// `error` set for a line that is no event.
bool nextEvent(std::istream& in, const std::string& name, int* lineNo,
               std::vector<std::string>* words, ScriptEvent* ev, std::string* error) {
  std::string raw;
  while (std::getline(in, raw)) {
    // Comment and blank lines are counted too, so messages give the line as it stands in the file.
    ++*lineNo;
    const size_t hash = raw.find('#');
    if (hash != std::string::npos) raw.resize(hash);
    splitWords(raw, words);
    if (words->empty()) continue;
    *ev = ScriptEvent();
    ev->line = *lineNo;
    if (const std::string e = parseLine(*words, ev); !e.empty()) {
      *error = fail(name, *lineNo, e);
      return false;
    }
    return true;
  }
  return false;
}

}  // namespace

// Earlier events in `out` are replaced. On failure `out` may hold the events read so far, so use
// it only after true.
bool parseScript(std::istream& in, const std::string& name, Script* out, std::string* error) {
  out->events.clear();
  std::vector<std::string> w;
  int lineNo = 0;
  ScriptEvent ev;
  std::string bad;
  while (nextEvent(in, name, &lineNo, &w, &ev, &bad)) out->events.push_back(ev);
  if (!bad.empty()) {
    *error = bad;
    return false;
  }
  const auto byFrame = [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; };
  // Most scripts come in frame order already; sorting them would only take time and memory.
  out->inFileOrder = std::is_sorted(out->events.begin(), out->events.end(), byFrame);
  // The sort must be stable: events of one frame keep their file order, on which a down and up in
  // the same frame depend. "8 up 0" before "3 down 0 10 20" becomes down, then up, and passes the
  // check.
  if (!out->inFileOrder) std::stable_sort(out->events.begin(), out->events.end(), byFrame);
  if (const std::string e = checkTouches(name, out->events); !e.empty()) {
    *error = e;
    return false;
  }
  return true;
}

// Looks without consuming: on a stream one event is read ahead into pending_, and further calls
// return that same one until pop(). The pointer is then to pending_, which a later read
// overwrites.
const ScriptEvent* ScriptPlayer::peek() {
  if (script_ != nullptr) return next_ < script_->events.size() ? &script_->events[next_] : nullptr;
  if (!havePending_ && stream_ != nullptr) {
    std::string error;  // none: the stream was checked when it was parsed
    havePending_ = nextEvent(*stream_, "", &lineNo_, &words_, &pending_, &error);
  }
  return havePending_ ? &pending_ : nullptr;
}

// On a stream this only marks pending_ as used; the next peek() does the reading.
void ScriptPlayer::pop() {
  if (script_ != nullptr) {
    ++next_;
  } else {
    havePending_ = false;
  }
}

eng::InputFrame ScriptPlayer::frame(std::int64_t f) {
  // The down, up and released flags last a single frame, while held, x and y stay as the last
  // event left them.
  for (eng::TouchPoint& t : held_.touch) t.down = t.up = false;
  held_.backReleased = held_.upReleased = held_.downReleased = false;
  while (peek() != nullptr && peek()->frame < f) pop();  // frames skipped by the caller
  for (; peek() != nullptr && peek()->frame == f; pop()) {
    const ScriptEvent& e = *peek();
    // Key and net events carry the default touch 0, so this index is valid for them too, and their
    // cases leave t alone.
    eng::TouchPoint& t = held_.touch[static_cast<size_t>(e.touch)];
    switch (e.kind) {
      case ScriptEvent::Kind::Down:
        t.held = t.down = true;
        t.x = e.x;
        t.y = e.y;
        break;
      case ScriptEvent::Kind::Move:
        t.x = e.x;
        t.y = e.y;
        break;
      case ScriptEvent::Kind::Up:
        // The down flag is left alone, so a down and up in one frame give both flags with held
        // false. The position stays where the last down or move put it.
        t.held = false;
        t.up = true;
        break;
      case ScriptEvent::Kind::Key:
        if (e.key == eng::Key::Back) held_.backReleased = true;
        if (e.key == eng::Key::Up) held_.upReleased = true;
        if (e.key == eng::Key::Down) held_.downReleased = true;
        break;
      case ScriptEvent::Kind::Net:
        // Holds until the next net event, so networkConnected() answers for the frame last asked
        // for.
        net_ = e.net;
        break;
    }
  }
  return held_;
}

}  // namespace headless
