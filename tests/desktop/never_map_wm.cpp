// never_map_wm: a window manager that never maps a window. It takes the
// root window's substructure redirection, prints "ready" once it holds it,
// then ignores every request to map a window, printing "map-request" for
// each, until it is ended. (Exit status 1 when another window manager holds
// the screen or there is no display.)
#include <X11/Xlib.h>

#include <cstdio>

namespace {

bool refused = false;

int RedirectRefused(Display*, XErrorEvent*) {
  refused = true;
  return 0;
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  XSetErrorHandler(RedirectRefused);
  XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
  XSync(display, False);
  if (refused) return 1;
  std::puts("ready");
  std::fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapRequest) {
      std::puts("map-request");
      std::fflush(stdout);
    }
  }
}
