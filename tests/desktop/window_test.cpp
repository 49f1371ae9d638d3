// The real vandu program in an X server of its own (Xvfb on a free display):
// the window, its class and icons, the start board pixel by pixel, the
// picture scaled in a larger window, the first key, the man moving, closing
// the window; full screen under a window manager; no display at all.
// Google Test first: Xlib defines macros (None, Bool) that clash with its names.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/common/cell_mask.h"
#include "platform/sdl/window_icons.h"
#include "vandu_version.h"

namespace vandu {
namespace {

using namespace std::chrono_literals;
constexpr int kScreenWidth = 1280, kScreenHeight = 1024;

// A variable for the child: set to the value, or unset when there is none.
using Variable = std::pair<std::string, std::optional<std::string>>;

// Starts `argv` with DISPLAY set to `display` (unless empty) and the
// variables `variables`; its standard error goes to `errors` when given.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& display, int keepFd = -1,
            const std::vector<Variable>& variables = {}, const std::string& errors = "") {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    for (const auto& [name, value] : variables) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    if (!errors.empty()) {
      if (std::FILE* f = std::freopen(errors.c_str(), "w", stderr); !f) _exit(126);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (int fd = 3; fd < 256; ++fd) {
      if (fd != keepFd) close(fd);
    }
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

// Waits up to `limit` for `done`, checking every 50 ms. The limits are far
// above what a quiet machine needs, so that a loaded one does not fail.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return done();
}

// Reads standard error's lines from the file `path`.
std::vector<std::string> LinesOf(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A file name for the game's standard error, unique to this process.
std::string ErrorsPath() {
  return (std::filesystem::temp_directory_path() /
          ("vandu_window_test_" + std::to_string(getpid()) + ".err"))
      .string();
}

class WindowTest : public ::testing::Test {
 protected:
  // No assertion here: a failure in the suite's set-up would only skip the
  // tests. SetUp reports it instead, as a failure of each test.
  static void SetUpTestSuite() { ServerStart(kScreenWidth, kScreenHeight, false); }
  static void ServerStart(int width, int height, bool windowManager) {
    int fds[2];
    if (pipe(fds) != 0) return;
    xvfb_ =
        Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
               std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
              "", fds[1]);
    close(fds[1]);
    // Xvfb writes the number and the newline separately: read up to the
    // newline, or it fails writing the newline into a closed pipe.
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return;
    display_ = ":" + std::to_string(std::strtol(number.c_str(), nullptr, 10));
    // Xvfb names its display once it listens, but on a busy machine a client
    // may still be turned away for a moment after that; openbox then gives
    // up, and is started again until it has claimed the screen.
    WaitFor([&] { return (x_ = XOpenDisplay(display_.c_str())) != nullptr; }, 30s);
    // A request on a window that is gone or not viewable (a screenshot of a
    // window being mapped) fails without ending the test program, which
    // would leave its servers running; the calls tell by their results.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    if (!x_ || !windowManager) return;
    // The window manager has claimed the screen once it names its window.
    const Atom check = XInternAtom(x_, "_NET_SUPPORTING_WM_CHECK", False);
    const bool up = WaitFor(
        [&] {
          if (wm_ <= 0 || waitpid(wm_, nullptr, WNOHANG) != 0) wm_ = Spawn({"openbox"}, display_);
          Atom type = 0;
          int format = 0;
          unsigned long count = 0, after = 0;
          unsigned char* data = nullptr;
          XGetWindowProperty(x_, DefaultRootWindow(x_), check, 0, 1, False, XA_WINDOW, &type,
                             &format, &count, &after, &data);
          if (data) XFree(data);
          return count == 1;
        },
        30s);
    if (!up || !WindowManagerFrames()) {
      XCloseDisplay(x_);
      x_ = nullptr;
    }
  }
  // openbox claims the screen early in its start-up and reads the events
  // that come meanwhile into a queue of its own, which its main loop only
  // looks at once something more arrives from the server: a window mapped
  // then is not handled until the next event, which on a real desktop is the
  // next move of the mouse, but in this server never comes. So a window of
  // the test's own is mapped, and the root given a property change every
  // 50 ms to wake openbox, until openbox has framed it: then it runs its
  // main loop with nothing held back, and the game can start.
  static bool WindowManagerFrames() {
    const Window root = DefaultRootWindow(x_);
    const Window probe = XCreateSimpleWindow(x_, root, 0, 0, 16, 16, 0, 0, 0);
    XStoreName(x_, probe, "window manager probe");
    XMapWindow(x_, probe);
    const Atom wake = XInternAtom(x_, "VANDU_TEST_WAKE", False);
    const long nothing = 0;
    const bool framed = WaitFor(
        [&] {
          XChangeProperty(x_, root, wake, XA_CARDINAL, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(&nothing), 1);
          Window r = 0, parent = 0, *children = nullptr;
          unsigned count = 0;
          const bool queried = XQueryTree(x_, probe, &r, &parent, &children, &count);
          if (children) XFree(children);
          return queried && parent != root;
        },
        30s);
    XDestroyWindow(x_, probe);
    XDeleteProperty(x_, root, wake);
    XSync(x_, False);
    return framed;
  }
  static void TearDownTestSuite() {
    if (x_) XCloseDisplay(x_);
    for (const pid_t pid : {wm_, xvfb_}) {
      if (pid <= 0) continue;
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    x_ = nullptr;
    wm_ = xvfb_ = 0;
  }

  void SetUp() override {
    ASSERT_NE(x_, nullptr) << "Xvfb did not start";
    const char* program = std::getenv("VANDU_PROGRAM");
    ASSERT_NE(program, nullptr) << "VANDU_PROGRAM names the program under test";
    game_ = Spawn({program}, display_, -1, variables_, errors_);
    ASSERT_TRUE(WaitFor([&] { return (window_ = GameWindow()) != 0; }, 30s))
        << "no VANDU window: " << WindowStateText();
    XSetInputFocus(x_, window_, RevertToPointerRoot, CurrentTime);
    XSync(x_, False);
    // Mapped comes a moment before painted: wait for the bottom row's earth.
    ASSERT_TRUE(WaitFor([&] { return CellShows(Screenshot(), 999, 180); }, 20s)) << "never painted";
  }
  void TearDown() override {
    std::string how = ended_ ? StatusText(status_) : "not started";
    if (game_ > 0 && !ended_) {
      int status = 0;
      if (waitpid(game_, &status, WNOHANG) == game_) {
        how = StatusText(status);
      } else {
        how = "still running (ended by the test)";
        kill(game_, SIGKILL);
        waitpid(game_, nullptr, 0);
      }
    }
    // A failure says what the game said and how it ended; its standard
    // error stays for a look.
    if (HasFailure()) {
      std::printf("the game: %s; its standard error (kept in %s):\n", how.c_str(), errors_.c_str());
      for (const std::string& line : LinesOf(errors_)) std::printf("  %s\n", line.c_str());
    } else {
      std::remove(errors_.c_str());
    }
  }

  // Where a game's window that is not shown stands, and whether the window
  // manager still runs: what a failure to show it needs to be understood.
  std::string WindowStateText() {
    std::string text = wm_ > 0 ? (waitpid(wm_, nullptr, WNOHANG) == 0 ? "the window manager runs"
                                                                      : "the window manager ended")
                               : "no window manager";
    const Window w = GameWindow(0, 0, false);
    if (!w) return text + ", the game has made no window";
    XWindowAttributes a{};
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XGetWindowAttributes(x_, w, &a);
    XQueryTree(x_, w, &root, &parent, &children, &count);
    if (children) XFree(children);
    return text + ", the game's window is " +
           (a.map_state == IsViewable     ? "viewable"
            : a.map_state == IsUnviewable ? "mapped in an unmapped parent"
                                          : "not mapped") +
           (parent == root ? ", a child of the root" : ", in a frame");
  }

  static std::string StatusText(int status) {
    if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
  }

  // Sends `signal`; true when the game then ends, which must be within a
  // second.
  bool EndsWithinASecondOf(int signal) {
    const auto sent = std::chrono::steady_clock::now();
    kill(game_, signal);
    if (!GameEnds(20s)) return false;
    const auto took = std::chrono::steady_clock::now() - sent;
    EXPECT_LE(took, 1s) << "ended " << std::chrono::duration<double>(took).count() << " s after";
    return true;
  }

  // Waits up to `limit` for the game to end; its status is then in status_.
  bool GameEnds(std::chrono::milliseconds limit) {
    ended_ = WaitFor([&] { return waitpid(game_, &status_, WNOHANG) == game_; }, limit);
    return ended_;
  }

  // The mapped window called VANDU (or any window of that name, mapped or
  // not): a child of the root, or of the frame a window manager put around it.
  Window GameWindow(Window parentWindow = 0, int depth = 0, bool mappedOnly = true) {
    if (depth > 2) return 0;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(x_, parentWindow ? parentWindow : DefaultRootWindow(x_), &root, &parent,
                    &children, &count)) {
      return 0;
    }
    for (unsigned k = 0; k < count && !found; ++k) {
      char* name = nullptr;
      XWindowAttributes a;
      if (XFetchName(x_, children[k], &name) && name && std::string(name) == "VANDU" &&
          XGetWindowAttributes(x_, children[k], &a) && (!mappedOnly || a.map_state == IsViewable)) {
        found = children[k];
      }
      if (name) XFree(name);
      if (!found) found = GameWindow(children[k], depth + 1, mappedOnly);
    }
    if (children) XFree(children);
    return found;
  }

  XWindowAttributes Attributes() {
    XWindowAttributes a{};
    XGetWindowAttributes(x_, window_, &a);
    return a;
  }

  // The window's pixels from its top left, `w` x `h`, row by row; empty
  // when the window is not that large.
  std::vector<std::uint32_t> Screenshot(int w = 640, int h = 400) {
    const XWindowAttributes a = Attributes();
    if (a.width < w || a.height < h) return {};
    XImage* image = XGetImage(x_, window_, 0, 0, w, h, AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) pixels[y * w + x] = XGetPixel(image, x, y) & 0xFFFFFF;
    }
    XDestroyImage(image);
    return pixels;
  }

  // The whole window shows `picture` (640 x 400) scaled by `factor` and
  // centred, black around it.
  bool ShowsScaled(const std::vector<std::uint32_t>& picture, int factor) {
    const XWindowAttributes a = Attributes();
    const std::vector<std::uint32_t> shown = Screenshot(a.width, a.height);
    if (shown.empty()) return false;
    const int left = (a.width - 640 * factor) / 2, top = (a.height - 400 * factor) / 2;
    for (int y = 0; y < a.height; ++y) {
      for (int x = 0; x < a.width; ++x) {
        const int px = x - left, py = y - top;
        const bool inside = px >= 0 && py >= 0 && px < 640 * factor && py < 400 * factor;
        const std::uint32_t want = inside ? picture[py / factor * 640 + px / factor] : 0u;
        if (shown[y * a.width + x] != want) return false;
      }
    }
    return true;
  }

  void Xdotool(const std::string& args) {
    const std::string command = "DISPLAY=" + display_ + " xdotool " + args;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  // An empty screenshot (the window not yet viewable or not that large)
  // shows nothing.
  static bool CellShows(const std::vector<std::uint32_t>& p, int cell, int picture) {
    if (p.size() < 640 * 400) return false;
    CellMask mask{};
    if (picture != 0) mask = CellMaskOf(*PictureArtFor(picture));
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const std::uint32_t want = mask[y][x] ? 0x00FF00 : 0;
        if (p[(cell / 40 * 16 + y) * 640 + cell % 40 * 16 + x] != want) return false;
      }
    }
    return true;
  }

  // The man's row in the centre shaft (column 20); -1 when he is not in it.
  static int ManRowInShaft(const std::vector<std::uint32_t>& p) {
    for (int row = 0; row < 25; ++row) {
      if (CellShows(p, row * 40 + 20, 80)) return row;
    }
    return -1;
  }

  // Green pixels in the banner's row, columns 6 to 25; -1 for an empty
  // screenshot, which shows neither the banner nor its absence.
  static int BannerGreen(const std::vector<std::uint32_t>& p) {
    if (p.size() < 640 * 400) return -1;
    int n = 0;
    for (int y = 32; y < 48; ++y) {
      for (int x = 96; x < 416; ++x) n += (p[y * 640 + x] & 0x00FF00) != 0;
    }
    return n;
  }

  static inline pid_t xvfb_ = 0, wm_ = 0;
  static inline std::string display_;
  static inline Display* x_ = nullptr;
  std::vector<Variable> variables_;  // for the game
  std::string errors_ = ErrorsPath();
  pid_t game_ = 0;
  bool ended_ = false;
  int status_ = 0;
  Window window_ = 0;
};

TEST_F(WindowTest, OpensCentredAtTheFaithfulSize) {
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(x_, window_, &a));
  EXPECT_EQ(a.width, 640);
  EXPECT_EQ(a.height, 400);
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(x_, window_, DefaultRootWindow(x_), 0, 0, &x, &y, &child);
  // No window manager, so no frame: the client area is the whole window.
  EXPECT_EQ(x, kScreenWidth / 2 - 320);
  EXPECT_EQ(y, kScreenHeight / 2 - 200);
}

// The start board, row by row from row 2: '.' empty, '?' a snake or empty
// (row 4's entry columns), else the picture's code in kCodes.
constexpr const char* kStartBoard[] = {
    "........................................",  // 2
    "........................................",  // 3
    "X.....??????????????????????????.......X",  // 4
    "XXX.XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX.XXX",  // 5
    "XXX.XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX.XXX", "XXX.XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX.XXX",
    "XXX.XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX.XXX", "XXX.XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX.XXX",
    "XXX.XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX.XXX", "XXX.XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX.XXX",
    "X......................................X",  // 12
    "XXXXXXXXXXXXXXXXXXXX.XXXXXXXXXXXXXXXXXXX", "XXXXXXXXXXXXXXXXXXXX.XXXXXXXXXXXXXXXXXXX",
    "XXXXXXXXXXXXXXXXXXXX.XXXXXXXXXXXXXXXXXXX", "XXXXXXXXXXXXXXXXXXXX.XXXXXXXXXXXXXXXXXXX",
    "XXXXXXXXXXXXXXXXXXXX.XXXXXXXXXXXXXXXXXXX", "XXXXXXXXXXXXXXXXXXXX.XXXXXXXXXXXXXXXXXXX",
    "XXXXXXXXXXXXXXXXXXXX.XXXXXXXXXXXXXXXXXXX", "XXXXXXXXXXXXXXXXXXXX.XXXXXXXXXXXXXXXXXXX",
    "UUUUUUUUUUUUUUUUUUUB.BUUUUUUUUUUUUUUUUUU",  // 21
    "++++++++++++++RC#OR<M>RO#CR+++++++++++++",  // 22
    "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT",  // 23
    "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX",  // 24
};

int PictureOfCode(char code) {
  switch (code) {
    case 'X':
      return 180;
    case 'U':
      return 160;
    case 'B':
      return 40;
    case '+':
      return 90;
    case 'T':
      return 150;
    case 'R':
      return 100;
    case 'C':
      return 50;
    case '#':
      return 10;
    case 'O':
      return 30;
    case '<':
      return 70;
    case '>':
      return 120;
    case 'M':
      return 80;
    default:
      return 0;
  }
}

TEST_F(WindowTest, StartBoardMatchesTheLayoutCellByCell) {
  const std::vector<std::uint32_t> p = Screenshot();
  int snakes = 0;
  for (int row = 2; row <= 24; ++row) {
    for (int column = 0; column < 40; ++column) {
      const int cell = row * 40 + column;
      const char code = kStartBoard[row - 2][column];
      if (code == '?') {
        const bool snake = CellShows(p, cell, 140);
        snakes += snake;
        EXPECT_TRUE(snake || CellShows(p, cell, 0)) << "cell " << cell;
      } else if (!(row == 2 && column >= 6 && column <= 25)) {  // the banner shows there
        EXPECT_TRUE(CellShows(p, cell, PictureOfCode(code)))
            << "cell " << cell << " '" << code << "'";
      }
    }
  }
  EXPECT_EQ(snakes, 6);
}

TEST_F(WindowTest, FirstKeyRemovesTheBannerAndHeldUpClimbsTheCentreShaft) {
  ASSERT_GT(BannerGreen(Screenshot()), 100);
  Xdotool("keydown Up");
  EXPECT_TRUE(WaitFor([&] { return BannerGreen(Screenshot()) == 0; }, 15s)) << "banner still shown";
  // Up is held: every tick the man climbs one cell of column 20.
  const bool climbed = WaitFor(
      [&] {
        const std::vector<std::uint32_t> p = Screenshot();
        return CellShows(p, 900, 0) && CellShows(p, 15 * 40 + 20, 80);
      },
      30s);
  Xdotool("keyup Up");
  EXPECT_TRUE(climbed) << "the man did not reach row 15";
}

// While a held key repeats the loop looks at the window system only now and
// then: what came meanwhile still counts, before the next tick.
TEST_F(WindowTest, LettingGoOfARepeatingKeyStopsTheMan) {
  XKeyboardState keyboard{};
  XGetKeyboardControl(x_, &keyboard);
  ASSERT_EQ(keyboard.global_auto_repeat, AutoRepeatModeOn) << "X repeats no key";
  Xdotool("keydown Up");
  // Three rows up is three ticks, well past X's repeat delay (660 ms).
  const bool climbing = WaitFor(
      [&] {
        const int row = ManRowInShaft(Screenshot());
        return row >= 0 && row <= 19;
      },
      30s);
  Xdotool("keyup Up");
  ASSERT_TRUE(climbing) << "the man did not climb";
  // A tick already under way when the key was let go may still move him.
  std::this_thread::sleep_for(1s);
  const int stopped = ManRowInShaft(Screenshot());
  std::this_thread::sleep_for(1200ms);
  EXPECT_EQ(ManRowInShaft(Screenshot()), stopped) << "he climbed on after the key was let go";
}

// The question box's face colour: many of its pixels show that it is open.
bool BoxShown(const std::vector<std::uint32_t>& p) {
  return std::count(p.begin(), p.end(), 0xD4D0C8u) > 1000;
}

TEST_F(WindowTest, ArrowsInTheQuestionLeaveYesSoReturnBringsAFreshBoard) {
  // Up the centre shaft to row 3, then wait there until a snake comes down
  // it: onto the man, or past him into the base.
  Xdotool("keydown Up");
  const bool top = WaitFor(
      [&] {
        const std::vector<std::uint32_t> p = Screenshot();
        return !p.empty() && (CellShows(p, 3 * 40 + 20, 80) || BoxShown(p));
      },
      40s);
  Xdotool("keyup Up");
  ASSERT_TRUE(top) << "the man did not reach row 3";
  ASSERT_TRUE(WaitFor([&] { return BoxShown(Screenshot()); }, 60s)) << "no question";
  // Still steering: every arrow, an odd number of presses, then Return.
  for (const char* key : {"Left", "Right", "Up", "Down", "Right"})
    Xdotool(std::string("key ") + key);
  Xdotool("key Return");
  EXPECT_TRUE(WaitFor(
      [&] {
        const std::vector<std::uint32_t> p = Screenshot();
        return !p.empty() && !BoxShown(p) && BannerGreen(p) > 100 && CellShows(p, 900, 80);
      },
      20s))
      << "no fresh board after Return";
  int status = -1;
  EXPECT_EQ(waitpid(game_, &status, WNOHANG), 0) << "the program ended";
}

TEST_F(WindowTest, ClassIsTheOneTheDesktopEntryNames) {
  XClassHint hint{};
  ASSERT_TRUE(XGetClassHint(x_, window_, &hint));
  EXPECT_STREQ(hint.res_class, kWmClass);
  EXPECT_STREQ(hint.res_name, kWmClass);
  XFree(hint.res_name);
  XFree(hint.res_class);
}

TEST_F(WindowTest, IconComesInEverySizeEachScaledFromTheArt) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(x_, window_, XInternAtom(x_, "_NET_WM_ICON", False), 0, 1 << 20,
                               False, XA_CARDINAL, &type, &format, &count, &after, &data),
            Success);
  ASSERT_NE(data, nullptr) << "no _NET_WM_ICON";
  // 32-bit properties come as longs: width, height, then ARGB pixels.
  const std::vector<unsigned long> icon(reinterpret_cast<unsigned long*>(data),
                                        reinterpret_cast<unsigned long*>(data) + count);
  XFree(data);
  const PictureArt& art = IconArt();
  std::vector<int> sizes;
  for (std::size_t at = 0; at + 2 <= icon.size();) {
    const int w = static_cast<int>(icon[at]), h = static_cast<int>(icon[at + 1]);
    ASSERT_EQ(w, h);
    ASSERT_LE(at + 2 + static_cast<std::size_t>(w) * h, icon.size());
    sizes.push_back(w);
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Nearest neighbour: one of the art pixels under this one, opaque.
        // Xlib hands each 32-bit value over sign-extended into a long.
        const unsigned long p = icon[at + 2 + y * w + x] & 0xFFFFFFFFul;
        bool matches = false;
        for (int ay = y * art.height / h; ay <= ((y + 1) * art.height - 1) / h; ++ay) {
          for (int ax = x * art.width / w; ax <= ((x + 1) * art.width - 1) / w; ++ax) {
            matches |= p == (art.Green(ax, ay) ? 0xFF00FF00ul : 0xFF000000ul);
          }
        }
        wrong += !matches;
      }
    }
    EXPECT_EQ(wrong, 0) << "size " << w;
    at += 2 + static_cast<std::size_t>(w) * h;
  }
  EXPECT_EQ(sizes, std::vector<int>(kWindowIconSizes.begin(), kWindowIconSizes.end()));
  for (const int needed : {16, 32, 64}) {
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), needed), sizes.end()) << needed;
  }
}

// Window sizes (that fit on the screen) and the whole factor in each.
struct ResizeCase {
  int width, height, factor;
};

class WindowResizeTest : public WindowTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(WindowResizeTest, PictureScalesByAWholeFactorCentredInBlack) {
  const std::vector<std::uint32_t> picture = Screenshot();
  XMoveResizeWindow(x_, window_, 0, 0, GetParam().width, GetParam().height);
  XSync(x_, False);
  EXPECT_TRUE(WaitFor(
      [&] {
        const XWindowAttributes a = Attributes();
        return a.width == GetParam().width && a.height == GetParam().height &&
               ShowsScaled(picture, GetParam().factor);
      },
      20s));
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowResizeTest,
                         ::testing::Values(ResizeCase{1280, 1000, 2}, ResizeCase{1100, 1000, 1},
                                           ResizeCase{1280, 800, 2}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

// Audio that cannot be opened: one line says so, and the game plays silently.
class WindowWithoutAudioTest : public WindowTest {
 protected:
  WindowWithoutAudioTest() { variables_ = {{"SDL_AUDIODRIVER", "no-such-audio"}}; }
};

TEST_F(WindowWithoutAudioTest, OneLineSaysSoAndTheGameRuns) {
  const std::vector<std::string> lines = LinesOf(errors_);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("vandu: no sound: ", 0), 0u) << lines[0];
  Xdotool("key Up");
  EXPECT_TRUE(WaitFor([&] { return BannerGreen(Screenshot()) == 0; }, 15s)) << "no game started";
}

class WindowCloseTest : public WindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WindowCloseTest, EndsTheProgramWithStatusZero) {
  const bool keyHeld = GetParam();
  if (keyHeld) {
    // Held past X's repeat delay: the close comes while the key repeats.
    Xdotool("keydown Up");
    std::this_thread::sleep_for(1500ms);
  }
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = window_;
  close.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(x_, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(x_, window_, False, NoEventMask, &close);
  XFlush(x_);
  const bool ended = GameEnds(20s);
  if (keyHeld) Xdotool("keyup Up");
  ASSERT_TRUE(ended) << "still running after the window was closed";
  EXPECT_TRUE(WIFEXITED(status_));
  EXPECT_EQ(WEXITSTATUS(status_), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, WindowCloseTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "WhileAKeyRepeats" : "WithNoKeyHeld";
                         });

// Under a window manager, which is what makes a window fill the screen.
class FullscreenTest : public WindowTest, public ::testing::WithParamInterface<const char*> {
 protected:
  static void SetUpTestSuite() { ServerStart(kWideWidth, kWideHeight, true); }
  // Twice the picture fits; the rest is black around it.
  static constexpr int kWideWidth = 1600, kWideHeight = 1000;
};

TEST_P(FullscreenTest, KeyFillsTheScreenScaledAndStillStartsTheGame) {
  const std::vector<std::uint32_t> start = Screenshot();
  ASSERT_GT(BannerGreen(start), 100);
  Xdotool(std::string("key ") + GetParam());
  const bool filled = WaitFor(
      [&] {
        const XWindowAttributes a = Attributes();
        if (a.width != kWideWidth || a.height != kWideHeight) return false;
        // The picture twice over in the middle, the banner gone.
        const std::vector<std::uint32_t> shown = Screenshot(kWideWidth, kWideHeight);
        std::vector<std::uint32_t> picture(640 * 400);
        for (int y = 0; y < 400; ++y) {
          for (int x = 0; x < 640; ++x) {
            picture[y * 640 + x] = shown[(100 + 2 * y) * kWideWidth + 160 + 2 * x];
          }
        }
        return BannerGreen(picture) == 0 && CellShows(picture, 999, 180) && ShowsScaled(picture, 2);
      },
      20s);
  EXPECT_TRUE(filled) << "not full screen, scaled twice, with the game started";
  Xdotool(std::string("key ") + GetParam());
  EXPECT_TRUE(WaitFor(
      [&] {
        const XWindowAttributes a = Attributes();
        return a.width == 640 && a.height == 400 && CellShows(Screenshot(), 999, 180);
      },
      20s))
      << "not back to a 640 x 400 window";
}

INSTANTIATE_TEST_SUITE_P(Keys, FullscreenTest, ::testing::Values("F11", "alt+Return"),
                         [](const auto& info) {
                           return std::string(info.param[0] == 'F' ? "F11" : "AltEnter");
                         });

// A termination or an interrupt ends the game at once with status 0, in
// every state it can be in.
struct SignalCase {
  const char* name;
  int signal;
  bool playing;  // a game started, else waiting for the first key
};

class WindowSignalTest : public WindowTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(WindowSignalTest, EndsAtOnceWithStatusZero) {
  if (GetParam().playing) {
    Xdotool("key Up");
    ASSERT_TRUE(WaitFor([&] { return BannerGreen(Screenshot()) == 0; }, 15s)) << "no game started";
  }
  ASSERT_TRUE(EndsWithinASecondOf(GetParam().signal)) << "still running";
  EXPECT_EQ(StatusText(status_), "exited with status 0");
}

INSTANTIATE_TEST_SUITE_P(States, WindowSignalTest,
                         ::testing::Values(SignalCase{"TermWaiting", SIGTERM, false},
                                           SignalCase{"IntWaiting", SIGINT, false},
                                           SignalCase{"TermPlaying", SIGTERM, true},
                                           SignalCase{"IntPlaying", SIGINT, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Before the window shows: as soon as the program handles the signal (the
// first thing it does), and once its window exists, hidden, while the entry
// notes play (through SDL's dummy audio, in real time).
struct StartUpCase {
  const char* name;
  int signal;
  bool windowMade;
};

class StartUpSignalTest : public WindowTest, public ::testing::WithParamInterface<StartUpCase> {
 protected:
  StartUpSignalTest() { variables_ = {{"SDL_AUDIODRIVER", "dummy"}}; }
  void SetUp() override {
    ASSERT_NE(x_, nullptr) << "Xvfb did not start";
    const char* program = std::getenv("VANDU_PROGRAM");
    ASSERT_NE(program, nullptr) << "VANDU_PROGRAM names the program under test";
    game_ = Spawn({program}, display_, -1, variables_, errors_);
  }
  // Whether the process has a handler of its own for `signal`.
  bool Handles(int signal) {
    std::ifstream status("/proc/" + std::to_string(game_) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("SigCgt:", 0) == 0) {
        return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
      }
    }
    return false;
  }
};

TEST_P(StartUpSignalTest, EndsAtOnceWithStatusZero) {
  const StartUpCase& c = GetParam();
  ASSERT_TRUE(WaitFor([&] { return Handles(c.signal); }, 20s)) << "the signal is not handled";
  if (c.windowMade) {
    ASSERT_TRUE(WaitFor([&] { return GameWindow(0, 0, false) != 0; }, 20s)) << "no window made";
  }
  ASSERT_TRUE(EndsWithinASecondOf(c.signal)) << "still running";
  EXPECT_EQ(StatusText(status_), "exited with status 0");
}

INSTANTIATE_TEST_SUITE_P(States, StartUpSignalTest,
                         ::testing::Values(StartUpCase{"TermStarting", SIGTERM, false},
                                           StartUpCase{"IntStarting", SIGINT, false},
                                           StartUpCase{"TermEntryNotes", SIGTERM, true},
                                           StartUpCase{"IntEntryNotes", SIGINT, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Under a window manager that never maps a window (never_map_wm, beside this
// program): showing the window gives up after 30 s with one line and
// status 1, and a signal ends the wait at once.
class NeverMappedTest : public WindowTest {
 protected:
  // Sound that works: the game has nothing else to say.
  NeverMappedTest() { variables_ = {{"SDL_AUDIODRIVER", "dummy"}}; }
  static void SetUpTestSuite() {
    ServerStart(kScreenWidth, kScreenHeight, false);
    if (!x_) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string manager =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "never_map_wm").string();
    wm_ = fork();
    if (wm_ == 0) {
      dup2(fds[1], 1);
      setenv("DISPLAY", display_.c_str(), 1);
      execl(manager.c_str(), manager.c_str(), nullptr);
      _exit(127);
    }
    close(fds[1]);
    said_ = fds[0];
    if (!LineComes("ready", 30s)) {
      XCloseDisplay(x_);
      x_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    WindowTest::TearDownTestSuite();
    if (said_ >= 0) close(said_);
  }
  // The game asks for its window to be mapped, and waits.
  void SetUp() override {
    ASSERT_NE(x_, nullptr) << "Xvfb or never_map_wm did not start";
    const char* program = std::getenv("VANDU_PROGRAM");
    ASSERT_NE(program, nullptr) << "VANDU_PROGRAM names the program under test";
    game_ = Spawn({program}, display_, -1, variables_, errors_);
    ASSERT_TRUE(LineComes("map-request", 30s)) << "the game never asked for its window";
  }
  // Reads the window manager's lines until `wanted` comes; false after `limit`.
  static bool LineComes(const std::string& wanted, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    std::string line;
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{said_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      char c = 0;
      if (read(said_, &c, 1) != 1) return false;
      if (c != '\n') {
        line += c;
      } else if (std::exchange(line, "") == wanted) {
        return true;
      }
    }
    return false;
  }
  static inline int said_ = -1;
};

TEST_F(NeverMappedTest, SaysSoAndEndsWithStatusOne) {
  ASSERT_TRUE(GameEnds(60s)) << "still waiting for the window manager";
  EXPECT_EQ(StatusText(status_), "exited with status 1");
  EXPECT_EQ(LinesOf(errors_),
            std::vector<std::string>{"vandu: the window manager has not shown the window in 30 s"});
}

class NeverMappedSignalTest : public NeverMappedTest, public ::testing::WithParamInterface<int> {};

TEST_P(NeverMappedSignalTest, EndsTheWaitWithStatusZero) {
  ASSERT_TRUE(EndsWithinASecondOf(GetParam())) << "still running";
  EXPECT_EQ(StatusText(status_), "exited with status 0");
}

INSTANTIATE_TEST_SUITE_P(Signals, NeverMappedSignalTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) {
                           return std::string(info.param == SIGTERM ? "Term" : "Int");
                         });

// Without a display to show the window on: one line and status 1, at once.
struct NoDisplayCase {
  const char* name;
  std::vector<Variable> variables;
};

class NoDisplayTest : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplayTest, OneLineAndStatusOne) {
  const char* program = std::getenv("VANDU_PROGRAM");
  ASSERT_NE(program, nullptr) << "VANDU_PROGRAM names the program under test";
  const std::string errors = ErrorsPath();
  const pid_t game = Spawn({program}, "", -1, GetParam().variables, errors);
  int status = -1;
  const bool ended = WaitFor([&] { return waitpid(game, &status, WNOHANG) == game; }, 20s);
  if (!ended) {
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
  }
  const std::vector<std::string> lines = LinesOf(errors);
  std::remove(errors.c_str());
  ASSERT_TRUE(ended) << "still running without a display";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("vandu: ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("display"), std::string::npos) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoDisplayTest,
    ::testing::Values(
        NoDisplayCase{"NoneSet", {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}}},
        // A display number no server listens on.
        NoDisplayCase{"Unreachable", {{"DISPLAY", ":65000"}, {"WAYLAND_DISPLAY", std::nullopt}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vandu
