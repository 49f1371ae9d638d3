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

TEST(WholeScale, StartsAtTheNearestWholeFactorHalvesUp) {
  // 100 %, 125 %, 150 %, 175 %, 200 %, 225 %, 250 %, 300 %, 400 %.
  const std::pair<int, int> cases[] = {{72, 1},  {96, 1},  {120, 1}, {143, 1}, {144, 2}, {168, 2},
                                       {192, 2}, {216, 2}, {240, 3}, {288, 3}, {384, 4}};
  for (auto [dpi, scale] : cases) EXPECT_EQ(WholeScaleFor(dpi), scale) << dpi << " DPI";
}

TEST(WholeScale, LargestWholeFactorThatFits) {
  struct Case {
    int width, height, factor;
  };
  const Case cases[] = {{640, 400, 1},   {1279, 800, 1},  {1280, 799, 1},  {1280, 800, 2},
                        {1919, 1199, 2}, {1920, 1200, 3}, {1920, 1080, 2}, {3840, 800, 2},
                        {300, 200, 1},   {0, 0, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(WholeFactorFitting(c.width, c.height), c.factor) << c.width << " x " << c.height;
  }
}

TEST(WholeScale, StartFactorFitsTheWorkAreaWithTheFrame) {
  struct Case {
    int wanted, workW, workH, frameW, frameH, factor;
  };
  const Case cases[] = {
      {2, 1920, 1040, 16, 39, 2},  // 150 % on a 1080p screen with a taskbar
      {2, 1280, 984, 16, 39, 1},   // the frame would stick out
      {3, 2560, 1200, 24, 58, 2},  // 3 wanted, 2 fits
      {1, 3840, 2100, 16, 39, 1},  // never larger than wanted
      {2, 600, 400, 16, 39, 1},    // nothing fits: still 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StartFactorFor(c.wanted, c.workW, c.workH, c.frameW, c.frameH), c.factor)
        << c.wanted << " in " << c.workW << " x " << c.workH;
  }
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
