// Measures the real event loop's Timer1: when each of 200 ticks starts,
// against its ideal time on the 400 ms grid from the window's creation.
// Run it in an X server with the game waiting for its first key:
//   DISPLAY=:N build/vandu_tick_benchmark
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/frmvandu.h"
#include "platform/common/precise_clock.h"
#include "platform/sdl/event_loop.h"
#include "platform/synth/synth_midi.h"

int main() {
  constexpr int kTicks = 200;
  vandu::SynthMidi midi("no MIDI output");  // silent: tunes take no time
  vandu::SdlPlatform platform(midi);
  vandu::frmvandu form(platform);
  platform.FormAttach(form);
  form.Form_Load();
  platform.Show();

  std::vector<std::int64_t> starts;
  vandu::EventLoop loop(platform, [&] {
    starts.push_back(vandu::MonotonicNowNs());
    form.Timer1_Timer();
  });
  while (starts.size() < kTicks + 1) loop.Step();

  std::vector<double> lateMs;
  for (int k = 0; k <= kTicks; ++k) {
    const std::int64_t ideal = platform.CreatedNs() + (k + 1) * vandu::kTimer1PeriodNs;
    lateMs.push_back(static_cast<double>(starts[k] - ideal) / 1e6);
  }
  const double drift = lateMs.back() - lateMs.front();
  std::vector<double> sorted = lateMs;
  std::sort(sorted.begin(), sorted.end());
  auto percentile = [&](double q) {
    return sorted[static_cast<std::size_t>(q * (sorted.size() - 1))];
  };
  std::printf("ticks %d, period 400 ms\n", kTicks);
  std::printf("lateness ms: median %.3f  p99 %.3f  max %.3f  min %.3f\n", percentile(0.5),
              percentile(0.99), sorted.back(), sorted.front());
  std::printf("drift over %d ticks: %.3f ms\n", kTicks, drift);
  return 0;
}
