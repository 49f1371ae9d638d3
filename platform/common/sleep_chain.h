// Deadlines for the game's waits (note lengths, the eaten pause) that do not
// drift: a wait that starts right where the previous one ended carries on
// from that deadline, so the moments spent sending a note between two waits
// never add up over a tune. A wait that starts later starts from now.
//
// Waits may end ahead of their deadlines (the synthesizer asks for its notes
// a little before they are due, so that it can place them exactly): what is
// done between such an early end and its deadline still belongs to the
// deadline.
#pragma once

#include <algorithm>
#include <cstdint>

namespace vandu {

class SleepChain {
 public:
  // A wait asked for less than this after the previous deadline continues it.
  static constexpr std::int64_t kChainNs = 1'000'000;

  // `chainNs` for a clock whose waits end later than kChainNs after their deadline.
  explicit SleepChain(std::int64_t chainNs = kChainNs) : chainNs_(chainNs) {}

  // From now on waits end `aheadNs` before their deadlines.
  void AheadSet(std::int64_t aheadNs) { aheadNs_ = std::max<std::int64_t>(aheadNs, 0); }
  // When the wait for `deadlineNs` ends.
  std::int64_t WakeFor(std::int64_t deadlineNs) const { return deadlineNs - aheadNs_; }

  // The deadline of a wait of `ms` milliseconds asked for at `nowNs`.
  std::int64_t DeadlineFor(std::int64_t nowNs, int ms) {
    lastNs_ = MomentOf(nowNs) + std::int64_t{std::max(ms, 0)} * 1'000'000;
    lastWakeNs_ = WakeFor(lastNs_);
    return lastNs_;
  }

  // When something done at `nowNs` belongs on the chain's timeline: at the
  // last deadline when now is between the end of its wait and the chain
  // window after the deadline (the wait ended early or late, and what
  // follows it was meant for its deadline), else now. A wait asked to end
  // further ahead than the next is keeps its own end.
  std::int64_t MomentOf(std::int64_t nowNs) const {
    const bool chained = lastNs_ >= 0 && nowNs >= lastWakeNs_ && nowNs - lastNs_ < chainNs_;
    return chained ? lastNs_ : nowNs;
  }

  // MomentOf for something that a wait may follow, such as a tune's first
  // note: the wait asked for right after it starts where it was stamped, so
  // the time spent between the two (long on a busy machine) is not added to
  // the note.
  std::int64_t Stamp(std::int64_t nowNs) {
    const std::int64_t moment = MomentOf(nowNs);
    if (moment != lastNs_) lastNs_ = lastWakeNs_ = moment;
    return lastNs_;
  }

 private:
  std::int64_t chainNs_;
  std::int64_t aheadNs_ = 0;
  std::int64_t lastNs_ = -1;
  // When the wait for lastNs_ was to end: as far ahead as it was asked to
  // end then, whatever later waits are asked.
  std::int64_t lastWakeNs_ = -1;
};

}  // namespace vandu
