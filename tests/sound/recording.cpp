#include "tests/sound/recording.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vandu {

namespace {

constexpr int kOrder = 16;
constexpr std::int64_t kFitFrames = 960;    // 20 ms
constexpr std::int64_t kSearchFrames = 240;  // 5 ms either side
constexpr double kFloor = 1e-5;             // the residual's smallest level
constexpr double kRiseShare = 10;           // in energy, against the fit's own residual
constexpr std::int64_t kSmoothFrames = 8;
constexpr double kBackShare = 2;  // in amplitude, against the fit's own residual
constexpr float kStartLevel = 1e-3f;
constexpr float kSoundingLevel = 1e-3f;    // -60 dBFS
constexpr std::int64_t kZeroRun = 16;
// A sample step this large against the loudest sample around it: the piano
// never moves that fast (its steepest attack in the game's tunes is under a
// third), a stream that skipped or repeated frames does.
constexpr float kStepShare = 0.6f;
constexpr float kStepLevel = 0.02f;
constexpr std::int64_t kAroundFrames = 240;

}  // namespace

namespace {

// Least squares: the coefficients that predict x[n] from the kOrder samples
// before it over [from, to).
std::array<double, kOrder> PredictorFit(const std::vector<float>& x, std::int64_t from, std::int64_t to) {
  std::array<std::array<double, kOrder + 1>, kOrder> m{};
  for (std::int64_t n = from; n < to; ++n) {
    for (int i = 0; i < kOrder; ++i) {
      const double xi = x[n - 1 - i];
      for (int j = 0; j < kOrder; ++j) m[i][j] += xi * x[n - 1 - j];
      m[i][kOrder] += xi * x[n];
    }
  }
  // A touch of ridge keeps near-silence solvable.
  for (int i = 0; i < kOrder; ++i) m[i][i] += 1e-9 + m[i][i] * 1e-9;
  for (int col = 0; col < kOrder; ++col) {
    int pivot = col;
    for (int r = col + 1; r < kOrder; ++r)
      if (std::abs(m[r][col]) > std::abs(m[pivot][col])) pivot = r;
    std::swap(m[col], m[pivot]);
    for (int r = 0; r < kOrder; ++r) {
      if (r == col) continue;
      const double f = m[r][col] / m[col][col];
      for (int c = col; c <= kOrder; ++c) m[r][c] -= f * m[col][c];
    }
  }
  std::array<double, kOrder> coefficients{};
  for (int i = 0; i < kOrder; ++i) coefficients[i] = m[i][kOrder] / m[i][i];
  return coefficients;
}

double Residual(const std::vector<float>& x, const std::array<double, kOrder>& c, std::int64_t n) {
  double prediction = 0;
  for (int i = 0; i < kOrder; ++i) prediction += c[i] * x[n - 1 - i];
  return x[n] - prediction;
}

// The first frame in [from, to) where the residual energy over kSmoothFrames
// rises past kRiseShare times the fit's own; -1 when none does.
std::int64_t AttackFind(const std::vector<float>& x, std::int64_t from, std::int64_t to) {
  const std::int64_t fitFrom = from - kFitFrames;
  if (fitFrom < kOrder || to + kSmoothFrames > static_cast<std::int64_t>(x.size())) return -1;
  const std::array<double, kOrder> c = PredictorFit(x, fitFrom, from);
  double fitEnergy = 0;
  for (std::int64_t n = fitFrom; n < from; ++n) fitEnergy += std::pow(Residual(x, c, n), 2);
  const double base = std::max(fitEnergy / kFitFrames, kFloor * kFloor);
  const auto energy = [&](std::int64_t n) {
    double sum = 0;
    for (std::int64_t k = n; k < n + kSmoothFrames; ++k) sum += std::pow(Residual(x, c, k), 2);
    return sum / kSmoothFrames;
  };
  for (std::int64_t n = from; n < to; ++n) {
    if (energy(n) <= kRiseShare * base) continue;
    // Back to where the rise began: how loud the attack is decides where it
    // crosses the limit, not where it starts.
    while (n > from - kSearchFrames && std::abs(Residual(x, c, n - 1)) > kBackShare * std::sqrt(base)) --n;
    return n;
  }
  return -1;
}

}  // namespace

std::vector<std::int64_t> TuneOnsetsFind(const std::vector<float>& samples, std::int64_t from,
                                         const std::vector<double>& startsMs) {
  const auto n = static_cast<std::int64_t>(samples.size());
  std::int64_t loud = std::max(from, kFitFrames + kSearchFrames + kOrder);
  while (loud < n && std::abs(samples[loud]) < kStartLevel) ++loud;
  std::vector<std::int64_t> onsets;
  if (loud >= n) return onsets;
  // The first attack, found the way the later ones are: shortly before the
  // sound is loud, where it leaves the silence (or the tail) before it.
  const std::int64_t first = AttackFind(samples, loud - kSearchFrames, loud + 1);
  onsets.push_back(first < 0 ? loud : first);
  for (std::size_t k = 1; k < startsMs.size(); ++k) {
    const auto place = onsets[0] + static_cast<std::int64_t>(std::lround(startsMs[k] * kRecordRate / 1000));
    onsets.push_back(AttackFind(samples, place - kSearchFrames, place + kSearchFrames));
  }
  return onsets;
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
