// Measures the real event loop's Timer1: when each of 200 ticks starts,
// against its ideal time on the 400 ms grid from the window's creation.
// Run it in an X server with the game waiting for its first key:
//   DISPLAY=:N build/vandu_tick_benchmark
#include <cstdio>
#include <vector>

#include "app/frmvandu.h"
#include "platform/common/precise_clock.h"
#include "platform/sdl/event_loop.h"
#include "platform/synth/synth_midi.h"
#include "tests/common/tick_report.h"

int main() {
  constexpr int kTicks = 200;
  vandu::SynthMidi midi("no MIDI output");  // silent: tunes take no time
  vandu::SdlPlatform platform(midi);
  vandu::frmvandu form(platform);
  platform.FormAttach(form);
  form.Form_Load();
  platform.Show();

  std::vector<std::int64_t> starts;
  vandu::Timer1Loop loop(platform, platform.CreatedNs(), [&] {
    starts.push_back(vandu::MonotonicNowNs());
    form.Timer1_Timer();
  });
  while (starts.size() < kTicks + 1) loop.Step();

  vandu::TickReport(starts, platform.CreatedNs());
  return 0;
}
