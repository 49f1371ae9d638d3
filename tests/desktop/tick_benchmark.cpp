// Measures the real event loop's Timer1: when each of 200 ticks starts,
// against its ideal time on the 400 ms grid from the window's creation.
// Run it in an X server with the game waiting for its first key:
//   DISPLAY=:N build/vandu_tick_benchmark
#include "platform/sdl/sdl_platform.h"
#include "platform/synth/synth_midi.h"
#include "tests/common/tick_benchmark.h"

int main() {
  vandu::SynthMidi midi("no MIDI output");  // silent: tunes take no time
  vandu::SdlPlatform platform(midi);
  vandu::TickBenchmarkRun(platform, 200);
  return 0;
}
