#include "tests/sound/recording.h"

#include <algorithm>
#include <cmath>

namespace vandu {

namespace {

constexpr std::int64_t kMatchFrom = 100;     // past the first block, where the note may start
constexpr std::int64_t kMatchTo = 960;       // 20 ms
constexpr std::int64_t kSearchFrames = 288;  // 6 ms either side
constexpr float kSoundingLevel = 1e-3f;      // -60 dBFS
constexpr std::int64_t kZeroRun = 16;
// A sample step this large against the loudest sample around it: the piano
// never moves that fast (its steepest attack in the game's tunes is under a
// third), a stream that skipped or repeated frames does.
constexpr float kStepShare = 0.6f;
constexpr float kStepLevel = 0.02f;
constexpr std::int64_t kAroundFrames = 240;

}  // namespace

std::int64_t FirstSound(const std::vector<float>& samples, std::int64_t from) {
  for (auto i = static_cast<std::size_t>(std::max<std::int64_t>(from, 0)); i < samples.size(); ++i)
    if (std::abs(samples[i]) >= kSoundingLevel) return static_cast<std::int64_t>(i);
  return -1;
}

namespace {

// The shift of `recording` against `ideal` at `idealAt` that matches best,
// searched around `guess`.
std::int64_t BestShift(const std::vector<float>& recording, const std::vector<float>& ideal,
                       std::int64_t idealAt, std::int64_t guess) {
  double best = -1;
  std::int64_t bestShift = guess;
  for (std::int64_t shift = guess - kSearchFrames; shift <= guess + kSearchFrames; ++shift) {
    const std::int64_t at = idealAt + shift;
    if (at + kMatchFrom < 0 || at + kMatchTo > static_cast<std::int64_t>(recording.size()))
      continue;
    if (idealAt + kMatchTo > static_cast<std::int64_t>(ideal.size())) break;
    double error = 0;
    for (std::int64_t j = kMatchFrom; j < kMatchTo; ++j) {
      const double d = double{recording[at + j]} - ideal[idealAt + j];
      error += d * d;
    }
    if (best < 0 || error < best) {
      best = error;
      bestShift = shift;
    }
  }
  return bestShift;
}

}  // namespace

std::vector<double> NoteShifts(const std::vector<float>& recording, std::int64_t from,
                               const std::vector<float>& ideal,
                               const std::vector<std::int64_t>& idealStarts,
                               std::int64_t* firstSound) {
  const std::int64_t heard = FirstSound(recording, from);
  const std::int64_t rendered = FirstSound(ideal, 0);
  if (firstSound) *firstSound = heard;
  if (heard < 0 || rendered < 0 || idealStarts.empty()) return {};
  const std::int64_t first = BestShift(recording, ideal, idealStarts[0], heard - rendered);
  std::vector<double> shifts;
  for (const std::int64_t start : idealStarts) {
    shifts.push_back(static_cast<double>(BestShift(recording, ideal, start, first) - first));
  }
  return shifts;
}

Dropouts DropoutsFind(const std::vector<float>& samples, std::int64_t from) {
  Dropouts found;
  auto end = static_cast<std::int64_t>(samples.size());
  while (end > from && std::abs(samples[end - 1]) < kSoundingLevel) --end;
  const auto note = [&](std::int64_t at) {
    if (found.firstAt < 0) found.firstAt = at;
  };
  const auto peak = [&](std::int64_t lo, std::int64_t hi) {
    lo = std::max<std::int64_t>(0, lo);
    hi = std::min<std::int64_t>(static_cast<std::int64_t>(samples.size()), hi);
    float p = 0;
    for (std::int64_t j = lo; j < hi; ++j) p = std::max(p, std::abs(samples[j]));
    return p;
  };
  std::int64_t zeros = 0;
  for (std::int64_t i = std::max<std::int64_t>(from, 1); i < end; ++i) {
    if (samples[i] == 0.0f) {
      // Silence that a sounding note broke off into; a note dies away to
      // zero only through samples far below hearing.
      const std::int64_t start = i - kZeroRun + 1;
      if (++zeros == kZeroRun && peak(start - kAroundFrames, start) >= kSoundingLevel) {
        ++found.zeroRuns;
        note(start);
      }
      continue;
    }
    zeros = 0;
    const float step = std::abs(samples[i] - samples[i - 1]);
    if (step < kStepLevel) continue;
    if (step > kStepShare * peak(i - kAroundFrames, i + kAroundFrames)) {
      ++found.discontinuities;
      note(i);
    }
  }
  return found;
}

float PeakFrom(const std::vector<float>& samples, std::int64_t from) {
  float peak = 0;
  for (auto i = static_cast<std::size_t>(std::max<std::int64_t>(from, 0)); i < samples.size(); ++i)
    peak = std::max(peak, std::abs(samples[i]));
  return peak;
}

}  // namespace vandu
