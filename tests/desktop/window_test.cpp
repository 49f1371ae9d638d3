// The real vandu program in an X server of its own (Xvfb on a free display):
// the window, the start board pixel by pixel, the first key, the man moving,
// and closing the window.
// Google Test first: Xlib defines macros (None, Bool) that clash with its names.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/common/cell_mask.h"

namespace vandu {
namespace {

using namespace std::chrono_literals;
constexpr int kScreenWidth = 1280, kScreenHeight = 1024;

pid_t Spawn(const std::vector<std::string>& argv, const std::string& display, int keepFd = -1) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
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

class WindowTest : public ::testing::Test {
 protected:
  // No assertion here: a failure in the suite's set-up would only skip the
  // tests. SetUp reports it instead, as a failure of each test.
  static void SetUpTestSuite() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string width = std::to_string(kScreenWidth), height = std::to_string(kScreenHeight);
    xvfb_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                   width + "x" + height + "x24", "-nolisten", "tcp"},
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
    x_ = XOpenDisplay(display_.c_str());
  }
  static void TearDownTestSuite() {
    if (x_) XCloseDisplay(x_);
    if (xvfb_ > 0) {
      kill(xvfb_, SIGTERM);
      waitpid(xvfb_, nullptr, 0);
    }
  }

  void SetUp() override {
    ASSERT_NE(x_, nullptr) << "Xvfb did not start";
    const char* program = std::getenv("VANDU_PROGRAM");
    ASSERT_NE(program, nullptr) << "VANDU_PROGRAM names the program under test";
    game_ = Spawn({program}, display_);
    ASSERT_TRUE(WaitFor([&] { return (window_ = GameWindow()) != 0; }, 30s)) << "no VANDU window";
    XSetInputFocus(x_, window_, RevertToPointerRoot, CurrentTime);
    XSync(x_, False);
    // Mapped comes a moment before painted: wait for the bottom row's earth.
    ASSERT_TRUE(WaitFor([&] { return CellShows(Screenshot(), 999, 180); }, 20s)) << "never painted";
  }
  void TearDown() override {
    if (game_ > 0 && !ended_) {
      kill(game_, SIGKILL);
      waitpid(game_, nullptr, 0);
    }
  }

  // The mapped top-level window called VANDU.
  Window GameWindow() {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count)) return 0;
    for (unsigned k = 0; k < count && !found; ++k) {
      char* name = nullptr;
      XWindowAttributes a;
      if (XFetchName(x_, children[k], &name) && name && std::string(name) == "VANDU" &&
          XGetWindowAttributes(x_, children[k], &a) && a.map_state == IsViewable) {
        found = children[k];
      }
      if (name) XFree(name);
    }
    if (children) XFree(children);
    return found;
  }

  std::vector<std::uint32_t> Screenshot() {
    XImage* image = XGetImage(x_, window_, 0, 0, 640, 400, AllPlanes, ZPixmap);
    std::vector<std::uint32_t> pixels(640 * 400);
    for (int y = 0; y < 400; ++y) {
      for (int x = 0; x < 640; ++x) pixels[y * 640 + x] = XGetPixel(image, x, y) & 0xFFFFFF;
    }
    XDestroyImage(image);
    return pixels;
  }

  void Xdotool(const std::string& args) {
    const std::string command = "DISPLAY=" + display_ + " xdotool " + args;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  static bool CellShows(const std::vector<std::uint32_t>& p, int cell, int picture) {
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

  // Green pixels in the banner's row, columns 6 to 25.
  static int BannerGreen(const std::vector<std::uint32_t>& p) {
    int n = 0;
    for (int y = 32; y < 48; ++y) {
      for (int x = 96; x < 416; ++x) n += (p[y * 640 + x] & 0x00FF00) != 0;
    }
    return n;
  }

  static inline pid_t xvfb_ = 0;
  static inline std::string display_;
  static inline Display* x_ = nullptr;
  pid_t game_ = 0;
  bool ended_ = false;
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

TEST_F(WindowTest, ClosingTheWindowEndsTheProgramWithStatusZero) {
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = window_;
  close.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(x_, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(x_, window_, False, NoEventMask, &close);
  XFlush(x_);
  int status = -1;
  const bool ended = WaitFor([&] { return waitpid(game_, &status, WNOHANG) == game_; }, 20s);
  ASSERT_TRUE(ended) << "still running after the window was closed";
  ended_ = true;
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace vandu
