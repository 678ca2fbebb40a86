#include "platform/web/worklet_audio.h"

#include "platform/web/core/command_wire.h"
#include "platform/web/host.h"

namespace web {
namespace {

constexpr int kNoticesAtOnce = 256;
// One advance record moves the mixer on by at most this much (about 12 minutes).
constexpr int kMostAdvance = 1 << 25;

}  // namespace

WorkletAudio::WorkletAudio() {
  records_.reserve(256 * wire::kRecordWords);
  notices_.reserve(kNoticesAtOnce * wire::kNoticeWords);
}

void WorkletAudio::send(const eng::AudioCommand& cmd) {
  const std::size_t at = records_.size();
  records_.resize(at + wire::kRecordWords);
  wire::packCommand(cmd, records_.data() + at);
  lastIsAdvance_ = false;
}

void WorkletAudio::advance(int frames) {
  if (frames <= 0) return;
  // Time after time with nothing between is one stretch (records held back stay few).
  if (lastIsAdvance_) {
    const std::size_t at = records_.size() - wire::kRecordWords;
    const wire::Record was = wire::unpack(records_.data() + at);
    if (was.type == wire::Record::Type::Advance && was.frames <= kMostAdvance - frames) {
      wire::packAdvance(was.frames + frames, records_.data() + at);
      return;
    }
  }
  const std::size_t at = records_.size();
  records_.resize(at + wire::kRecordWords);
  wire::packAdvance(frames, records_.data() + at);
  lastIsAdvance_ = true;
}

bool WorkletAudio::receive(eng::EndNotice& notice) {
  if (nextNotice_ + wire::kNoticeWords > notices_.size()) return false;
  notice.sound = static_cast<eng::SoundId>(notices_[nextNotice_]);
  notice.epoch = notices_[nextNotice_ + 1];
  // A taken notice is only stepped over here; collect erases it later.
  nextNotice_ += wire::kNoticeWords;
  return true;
}

void WorkletAudio::collect() {
  // Notices not taken by the game yet are kept ahead of the new ones.
  notices_.erase(notices_.begin(), notices_.begin() + static_cast<std::ptrdiff_t>(nextNotice_));
  nextNotice_ = 0;
  for (;;) {
    // A full batch may mean more are waiting: with 300, the first round takes 256 and goes on, the
    // second takes 44, trims the unused room and stops.
    const std::size_t at = notices_.size();
    notices_.resize(at + kNoticesAtOnce * wire::kNoticeWords);
    const int n = host::audioTakeNotices(notices_.data() + at, kNoticesAtOnce);
    notices_.resize(at + static_cast<std::size_t>(n) * wire::kNoticeWords);
    if (n < kNoticesAtOnce) break;
  }
}

void WorkletAudio::post(bool deliver, bool playing) {
  if (!deliver) return;
  if (!playing && lastIsAdvance_ && records_.size() == wire::kRecordWords &&
      wire::unpack(records_.data()).frames < kTimeAtOnce) {
    return;
  }
  host::audioPost(records_.data(), static_cast<int>(records_.size() / wire::kRecordWords));
  records_.clear();
  lastIsAdvance_ = false;
}

}  // namespace web
