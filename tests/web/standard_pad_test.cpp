// A standard-mapping gamepad read frame by frame gives the desktop's keys.
#include "platform/web/standard_pad.h"

#include <gtest/gtest.h>

namespace vandu {
namespace {

using Buttons = std::array<bool, kStandardButtons>;

// Buttons not listed stay up. The index is not checked, so it must be below kStandardButtons.
Buttons With(std::initializer_list<int> pressed) {
  Buttons b{};
  for (int i : pressed) b[i] = true;
  return b;
}

TEST(StandardPad, EachUsedButtonIsItsKeyAndTheOthersNone) {
  struct Case {
    int button;
    std::int16_t key;
  };
  for (const Case& c :
       {Case{0, vk::kZ}, Case{1, vk::kX}, Case{8, vk::kEscape}, Case{9, vk::kReturn},
        Case{12, vk::kUp}, Case{13, vk::kDown}, Case{14, vk::kLeft}, Case{15, vk::kRight}}) {
    // A pad remembers what was held at the last Read, so each case starts with a new one.
    StandardPad pad;
    EXPECT_EQ(pad.Read(With({c.button}), 0, 0), (std::vector<KeyChange>{{true, c.key}}))
        << c.button;
    EXPECT_TRUE(pad.Read(With({c.button}), 0, 0).empty()) << "held: no change";
    EXPECT_EQ(pad.Read({}, 0, 0), (std::vector<KeyChange>{{false, c.key}})) << c.button;
  }
  StandardPad pad;
  for (int unused : {2, 3, 4, 5, 6, 7, 10, 11, 16})
    EXPECT_TRUE(pad.Read(With({unused}), 0, 0).empty()) << unused;
}

// A key with two sources goes down with the first and comes up only when neither holds it.
// Negative stick values mean up and left.
TEST(StandardPad, StickAndDpadShareTheArrowsAndGoingAwayLetsGo) {
  StandardPad pad;
  EXPECT_EQ(pad.Read({}, 0, -0.9f), (std::vector<KeyChange>{{true, vk::kUp}}));
  EXPECT_TRUE(pad.Read(With({12}), 0, -0.9f).empty()) << "Up already held by the stick";
  EXPECT_TRUE(pad.Read(With({12}), 0, 0).empty()) << "still held by the d-pad";
  // Up is still held by button 12, so only Z and Left are new. The vectors compare in order, so
  // the order of the changes is checked too.
  EXPECT_EQ(pad.Read(With({12, 0}), -0.9f, 0),
            (std::vector<KeyChange>{{true, vk::kZ}, {true, vk::kLeft}}));
  EXPECT_EQ(pad.AllRelease(),
            (std::vector<KeyChange>{{false, vk::kUp}, {false, vk::kLeft}, {false, vk::kZ}}));
}

}  // namespace
}  // namespace vandu
