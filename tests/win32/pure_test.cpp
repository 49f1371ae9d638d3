// The Windows layer's platform-neutral pieces: the whole-factor scale, the
// game's centring through the twips conversions, the timer's due times and
// the Shift argument of key events.
#include <gtest/gtest.h>

#include <cmath>

#include "app/frmvandu.h"
#include "app/virtual_keys.h"
#include "platform/win32/box_keys.h"
#include "platform/win32/due_time.h"
#include "platform/win32/window_scale.h"
#include "tests/win32/screen_platform.h"

namespace vandu {
namespace {

TEST(BoxKeys, OnlyTheBoxsOwnKeysReachIt) {
  struct Case {
    std::int16_t key;
    bool repeat;
    BoxKeyAction action;
  };
  const Case cases[] = {
      {vk::kLeft, false, BoxKeyAction::Drop},  {vk::kUp, false, BoxKeyAction::Drop},
      {vk::kRight, false, BoxKeyAction::Drop}, {vk::kDown, false, BoxKeyAction::Drop},
      {vk::kTab, true, BoxKeyAction::Drop},    {vk::kReturn, true, BoxKeyAction::Drop},
      {vk::kTab, false, BoxKeyAction::Pass},   {vk::kReturn, false, BoxKeyAction::Pass},
      {vk::kSpace, false, BoxKeyAction::Pass}, {vk::kY, false, BoxKeyAction::Pass},
      {vk::kN, false, BoxKeyAction::Pass},     {vk::kEscape, false, BoxKeyAction::AnswerNo},
      {vk::kEscape, true, BoxKeyAction::Drop}, {vk::kHome, false, BoxKeyAction::Pass},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BoxKeyActionOf(c.key, c.repeat), c.action) << c.key << (c.repeat ? " repeat" : "");
  }
}

TEST(WholeScale, GrowsOnlyByWholeFactors) {
  const std::pair<int, int> cases[] = {{72, 1},  {96, 1},  {120, 1}, {144, 1},
                                       {191, 1}, {192, 2}, {288, 3}, {384, 4}};
  for (auto [dpi, scale] : cases) EXPECT_EQ(WholeScaleFor(dpi), scale) << dpi << " DPI";
}

TEST(WholeScale, FifteenTwipsPerPicturePixelAtEveryScale) {
  for (int scale : {1, 2, 3}) {
    EXPECT_EQ(TwipsOfPixels(640 * scale, scale), 9600.0f);
    EXPECT_EQ(PixelsOfTwips(9600.0f, scale), 640 * scale);
    EXPECT_EQ(PixelsOfTwips(-1500.0f, scale), -100 * scale);  // left of the screen
  }
}

TEST(Centring, SetUpCentresTheOuterWindowToHalfAPixel) {
  struct Case {
    int dpi, screenW, screenH, outerW, outerH;
  };
  // Outer sizes: the 640 x 400 client area (grown by the scale) and a frame.
  const Case cases[] = {
      {96, 1280, 1024, 646, 429},   {96, 1920, 1080, 646, 429},    {120, 1366, 768, 648, 432},
      {192, 3840, 2160, 1292, 861}, {288, 5120, 2880, 1938, 1292}, {96, 800, 600, 1000, 700},
  };
  for (const Case& c : cases) {
    ScreenPlatform screen(WholeScaleFor(c.dpi), c.screenW, c.screenH, c.outerW, c.outerH);
    frmvandu form(screen);
    form.Form_Load();
    // Twice the position against the free space: off by at most one half pixel.
    EXPECT_LE(std::abs(2 * screen.top - (c.screenH - c.outerH)), 1) << c.dpi << " DPI";
    EXPECT_LE(std::abs(2 * screen.left - (c.screenW - c.outerW)), 1) << c.dpi << " DPI";
  }
}

TEST(DueTime, RelativeInHundredsOfNanosecondsNeverEarly) {
  struct Case {
    std::int64_t now, deadline, due;
  };
  const Case cases[] = {
      {0, 400'000'000, -4'000'000},  // Timer1's period
      {1'000, 1'150, -2},            // 150 ns: rounded up to 200
      {5'000, 5'001, -1},            // a hair: one unit
      {7'000, 7'000, -1},            // due now: at once
      {9'000, 1'000, -1},            // already past: at once
  };
  for (const Case& c : cases) EXPECT_EQ(RelativeDueTime(c.now, c.deadline), c.due) << c.deadline;
}

}  // namespace
}  // namespace vandu
