// How closely a desktop layer's message loop keeps Timer1's rhythm: each
// tick's start against its ideal time on the 400 ms grid from the window's
// creation, with the game waiting for its first key.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/frmvandu.h"
#include "platform/common/precise_clock.h"
#include "platform/common/tick_schedule.h"
#include "platform/common/timer1_loop.h"

namespace vandu {

inline void TickReport(const std::vector<std::int64_t>& startsNs, std::int64_t createdNs) {
  if (startsNs.empty()) return;
  std::vector<double> lateMs;
  for (std::size_t k = 0; k < startsNs.size(); ++k) {
    const std::int64_t ideal = createdNs + static_cast<std::int64_t>(k + 1) * kTimer1PeriodNs;
    lateMs.push_back(static_cast<double>(startsNs[k] - ideal) / 1e6);
  }
  const double drift = lateMs.back() - lateMs.front();
  std::vector<double> sorted = lateMs;
  std::sort(sorted.begin(), sorted.end());
  auto percentile = [&](double q) {
    return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))];
  };
  const int ticks = static_cast<int>(startsNs.size()) - 1;
  std::printf("ticks %d, period 400 ms\n", ticks);
  std::printf("lateness ms: median %.3f  p99 %.3f  max %.3f  min %.3f\n", percentile(0.5),
              percentile(0.99), sorted.back(), sorted.front());
  std::printf("drift over %d ticks: %.3f ms\n", ticks, drift);
}

// Sets the game up in `platform`'s window, runs the real loop for `ticks`
// ticks and prints the report.
template <class DesktopPlatform>
void TickBenchmarkRun(DesktopPlatform& platform, int ticks) {
  frmvandu form(platform);
  platform.FormAttach(form);
  form.Form_Load();
  platform.Show();
  std::vector<std::int64_t> starts;
  Timer1Loop loop(platform, platform.CreatedNs(), [&] {
    starts.push_back(MonotonicNowNs());
    form.Timer1_Timer();
  });
  while (starts.size() < static_cast<std::size_t>(ticks) + 1) loop.Step();
  TickReport(starts, platform.CreatedNs());
}

}  // namespace vandu
