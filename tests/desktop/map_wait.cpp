// Starts a program and reports, from outside it, when its window named
// NAME is first mapped on the X display in DISPLAY:
//   map_wait NAME PROGRAM [ARGS...]
// prints "PID MS": the program's process id and the milliseconds from just
// before it was started to the map, then exits, leaving the program running.
// Not a test: the desktop measurements use it for the start-up time.
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/common/precise_clock.h"

namespace {

bool Named(Display* x, Window window, const char* name) {
  char* title = nullptr;
  const bool match = XFetchName(x, window, &title) != 0 && title && std::strcmp(title, name) == 0;
  if (title) XFree(title);
  return match;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: map_wait NAME PROGRAM [ARGS...]\n");
    return 2;
  }
  Display* x = XOpenDisplay(nullptr);
  if (!x) {
    std::fprintf(stderr, "map_wait: no X display\n");
    return 1;
  }
  // Every top-level window's map reaches the root window's listeners.
  XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
  XSync(x, False);
  const std::int64_t startNs = vandu::MonotonicNowNs();
  const pid_t pid = fork();
  if (pid == 0) {
    close(ConnectionNumber(x));
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  for (;;) {
    XEvent event;
    XNextEvent(x, &event);
    if (event.type != MapNotify || !Named(x, event.xmap.window, argv[1])) continue;
    std::printf("%d %.1f\n", static_cast<int>(pid),
                static_cast<double>(vandu::MonotonicNowNs() - startNs) / 1e6);
    return 0;
  }
}
