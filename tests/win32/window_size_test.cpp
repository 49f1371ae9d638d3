// The game window's size when it moves to a monitor of another scale
// (WM_DPICHANGED): the client area the picture's whole factor for the new
// DPI, at the place Windows suggests; never smaller than the picture once.
#include <gtest/gtest.h>

#include "platform/win32/window_scale.h"
#include "tests/win32/test_window.h"

namespace vandu {
namespace {

SIZE ClientSize(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return {r.right - r.left, r.bottom - r.top};
}

struct DpiCase {
  int dpi, factor;
};

class WindowDpi : public ::testing::TestWithParam<DpiCase> {};

TEST_P(WindowDpi, NewMonitorsScaleGivesTheWholeFactor) {
  HWND window = TestWindow::Get().platform.Window();
  RECT suggested = {40, 30, 40 + 999, 30 + 777};  // Windows' guess: scaled, not whole
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(GetParam().dpi, GetParam().dpi),
               reinterpret_cast<LPARAM>(&suggested));
  const SIZE client = ClientSize(window);
  EXPECT_EQ(client.cx, kPictureWidth * GetParam().factor);
  EXPECT_EQ(client.cy, kPictureHeight * GetParam().factor);
  RECT outer{};
  GetWindowRect(window, &outer);
  EXPECT_EQ(outer.left, 40);
  EXPECT_EQ(outer.top, 30);
}

// The session's screen is large enough for three times the picture.
INSTANTIATE_TEST_SUITE_P(Scales, WindowDpi,
                         ::testing::Values(DpiCase{192, 2}, DpiCase{96, 1}, DpiCase{144, 2},
                                           DpiCase{120, 1}, DpiCase{288, 3}),
                         [](const auto& info) { return std::to_string(info.param.dpi); });

TEST(WindowMinimum, NoSmallerThanThePictureOnce) {
  HWND window = TestWindow::Get().platform.Window();
  MINMAXINFO limits{};
  SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  RECT least = {0, 0, kPictureWidth, kPictureHeight};
  AdjustWindowRectExForDpi(&least, WS_OVERLAPPEDWINDOW, FALSE, 0, GetDpiForWindow(window));
  EXPECT_EQ(limits.ptMinTrackSize.x, least.right - least.left);
  EXPECT_EQ(limits.ptMinTrackSize.y, least.bottom - least.top);
}

}  // namespace
}  // namespace vandu
