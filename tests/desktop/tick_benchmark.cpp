// Measures the real event loop's Timer1 during play: a game is started and a
// scripted player holds the arrows (walking and digging) and drops traps,
// with key events pushed into SDL's queue as a keyboard would; the snakes
// move on their own. For 200 ticks it notes when each tick starts against
// its deadline on the 400 ms grid, how long the window's repaint after the
// tick takes (drawing the picture, scaling it into the window and putting it
// on the screen), and the processor time of the whole process (every
// thread, the kernel's account in /proc/self/stat).
// Tunes are silent (no MIDI output), so only an ending holds a tick up: the
// eaten pause and the question, which a helper thread answers Yes. Those
// ticks are counted apart. Run it in an X server:
//   DISPLAY=:N build/vandu_tick_benchmark [WIDTH HEIGHT]
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/frmvandu.h"
#include "platform/common/precise_clock.h"
#include "platform/sdl/event_loop.h"
#include "platform/synth/synth_midi.h"

namespace {

constexpr int kTicks = 200;
// Every this many ticks the player lets go of a key and takes another.
constexpr int kTicksPerKey = 6;
constexpr std::array<SDL_Keycode, 8> kPlayerKeys = {SDLK_LEFT, SDLK_DOWN, SDLK_RIGHT, SDLK_DOWN,
                                                    SDLK_z,    SDLK_LEFT, SDLK_x,     SDLK_RIGHT};

void KeyPush(SDL_Keycode key, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = key;
  SDL_PushEvent(&event);
}

// Processor time of every thread of this process, from the kernel.
double ProcessCpuSeconds() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::size_t at = text.rfind(')') + 2;
  // Fields after the name: state is 3; utime and stime are 14 and 15.
  for (int field = 3; field < 14; ++field) at = text.find(' ', at) + 1;
  const double ticks = std::strtod(text.c_str() + at, nullptr) +
                       std::strtod(text.c_str() + text.find(' ', at) + 1, nullptr);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double Percentile(const std::vector<double>& sorted, double q) {
  return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
  vandu::SynthMidi midi("no MIDI output");  // silent: tunes take no time
  vandu::SdlPlatform platform(midi);
  vandu::frmvandu form(platform);
  platform.FormAttach(form);
  form.Form_Load();
  platform.Show();
  if (argc == 3) SDL_SetWindowSize(platform.Window(), std::atoi(argv[1]), std::atoi(argv[2]));
  int width = 0, height = 0;
  SDL_GetWindowSize(platform.Window(), &width, &height);

  // Answers a question that has been open a while (the eaten pause is 2.5 s).
  std::atomic<std::int64_t> tickSinceNs{0};
  std::atomic<bool> done{false};
  std::thread answerer([&] {
    while (!done) {
      const std::int64_t since = tickSinceNs;
      if (since != 0 && vandu::MonotonicNowNs() - since > 3'000'000'000) {
        KeyPush(SDLK_y, true);
        KeyPush(SDLK_y, false);
      }
      SDL_Delay(500);
    }
  });

  vandu::TickSchedule shadow(platform.CreatedNs(), vandu::kTimer1PeriodNs);
  std::vector<double> lateMs, paintMs;
  int heldUp = 0, ticks = 0;
  double cpuStart = 0;
  std::int64_t wallStart = 0;
  SDL_Keycode held = SDLK_UNKNOWN;
  vandu::EventLoop loop(platform, [&] {
    const std::int64_t now = vandu::MonotonicNowNs();
    const std::int64_t late = now - shadow.DeadlineNs();
    shadow.TickStarted(now);
    if (ticks == 0) {
      KeyPush(SDLK_SPACE, true);  // starts the game
      KeyPush(SDLK_SPACE, false);
      cpuStart = ProcessCpuSeconds();
      wallStart = now;
    } else if (late > vandu::kTimer1PeriodNs / 8) {
      ++heldUp;
    } else {
      lateMs.push_back(static_cast<double>(late) / 1e6);
    }
    if (ticks % kTicksPerKey == 0) {
      if (held != SDLK_UNKNOWN) KeyPush(held, false);
      held = kPlayerKeys[static_cast<std::size_t>(ticks / kTicksPerKey) % kPlayerKeys.size()];
      KeyPush(held, true);
    }
    ++ticks;
    tickSinceNs = now;
    form.Timer1_Timer();
    tickSinceNs = 0;
    // The repaint the loop makes after the tick, timed here (the loop's own
    // then finds the window up to date).
    const std::int64_t paintStart = vandu::MonotonicNowNs();
    platform.Paint();
    paintMs.push_back(static_cast<double>(vandu::MonotonicNowNs() - paintStart) / 1e6);
  });
  while (ticks <= kTicks) loop.Step();
  const double cpu = ProcessCpuSeconds() - cpuStart;
  const double wall = static_cast<double>(vandu::MonotonicNowNs() - wallStart) / 1e9;
  done = true;
  answerer.join();

  const double drift = lateMs.back() - lateMs.front();
  std::vector<double> sorted = lateMs;
  std::sort(sorted.begin(), sorted.end());
  std::printf("window %d x %d, %d ticks of play (%d held up by an ending), period 400 ms\n", width,
              height, kTicks, heldUp);
  std::printf("lateness ms: median %.3f  p99 %.3f  max %.3f  min %.3f\n", Percentile(sorted, 0.5),
              Percentile(sorted, 0.99), sorted.back(), sorted.front());
  std::printf("drift over the ticks: %.3f ms\n", drift);
  std::sort(paintMs.begin(), paintMs.end());
  std::printf("repaint after a tick ms: median %.3f  p99 %.3f  max %.3f\n",
              Percentile(paintMs, 0.5), Percentile(paintMs, 0.99), paintMs.back());
  std::printf("processor, all threads: %.2f %% of one core (%.2f s in %.1f s)\n", 100 * cpu / wall,
              cpu, wall);
  std::printf("final score %d\n", StateOf(form).Points);
  return 0;
}
