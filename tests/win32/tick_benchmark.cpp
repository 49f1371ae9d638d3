// Measures the Windows message loop's Timer1: when each of 200 ticks starts,
// against its ideal time on the 400 ms grid from the window's creation. Run
// it with the game waiting for its first key, under Wine in an X server:
//   DISPLAY=:N build-win64/wine-run.sh build-win64/vandu_win32_tick_benchmark.exe
#include <cstdio>
#include <vector>

#include "app/frmvandu.h"
#include "platform/common/precise_clock.h"
#include "platform/win32/message_loop.h"
#include "tests/common/tick_report.h"

int main() {
  constexpr int kTicks = 200;
  vandu::WinMmMidi midi;
  vandu::Win32Platform platform(midi);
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
  std::printf("high-resolution timer: %s\n",
              vandu::DeadlineTimer().HighResolution() ? "yes" : "no");
  return 0;
}
