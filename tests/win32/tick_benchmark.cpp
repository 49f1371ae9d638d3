// Measures the Windows message loop's Timer1 over 200 ticks (see
// tests/common/tick_benchmark.h). Run it under Wine in an X server:
//   DISPLAY=:N build-win64/wine-run.sh build-win64/vandu_win32_tick_benchmark.exe
#include <cstdio>

#include "platform/win32/win32_platform.h"
#include "tests/common/tick_benchmark.h"

int main() {
  vandu::WinMmMidi midi;
  vandu::Win32Platform platform(midi);
  vandu::TickBenchmarkRun(platform, 200);
  std::printf("high-resolution timer: %s\n",
              vandu::DeadlineTimer().HighResolution() ? "yes" : "no");
  return 0;
}
