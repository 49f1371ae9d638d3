// A pad's buttons and stick as key presses and releases.
#include "platform/common/pad_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vandu {
namespace {

using Changes = std::vector<KeyChange>;
// The first member is true for a press and false for a release.
constexpr KeyChange Down(std::int16_t key) {
  return {true, key};
}
constexpr KeyChange Up(std::int16_t key) {
  return {false, key};
}

TEST(PadKeysTest, EachButtonIsItsKey) {
  const struct {
    PadButton button;
    std::int16_t key;
  } cases[] = {
      {PadButton::Up, vk::kUp},        {PadButton::Down, vk::kDown},   {PadButton::Left, vk::kLeft},
      {PadButton::Right, vk::kRight},  {PadButton::South, vk::kZ},     {PadButton::East, vk::kX},
      {PadButton::Start, vk::kReturn}, {PadButton::Back, vk::kEscape},
  };
  for (const auto& c : cases) {
    // A fresh pad for each case, so no key held by an earlier button can hide a change.
    PadKeys pad;
    EXPECT_EQ(pad.ButtonSet(c.button, true), Changes{Down(c.key)}) << c.key;
    // Setting a button to the state it already has must report nothing, or a held button would
    // repeat its press.
    EXPECT_EQ(pad.ButtonSet(c.button, true), Changes{}) << "held already";
    EXPECT_EQ(pad.ButtonSet(c.button, false), Changes{Up(c.key)}) << c.key;
    EXPECT_EQ(pad.ButtonSet(c.button, false), Changes{}) << "not held";
  }
}

// The stick moved through positions, with the key changes each one makes.
struct StickCase {
  const char* name;
  // Each position is x, then y; a negative y is up, so -0.8 presses vk::kUp.
  std::vector<std::pair<float, float>> positions;
  // One entry for each position, in the same order; an empty entry means that the move changes no
  // key.
  std::vector<Changes> changes;
};

class PadStickTest : public ::testing::TestWithParam<StickCase> {};

TEST_P(PadStickTest, MovesPressAndReleaseTheArrows) {
  // One pad goes through all the positions, because what a move reports depends on the arrow held
  // before it.
  PadKeys pad;
  const StickCase& c = GetParam();
  // The loop indexes changes by the count of positions, so unequal lengths must stop the test
  // first.
  ASSERT_EQ(c.positions.size(), c.changes.size());
  for (std::size_t k = 0; k < c.positions.size(); ++k) {
    EXPECT_EQ(pad.StickSet(c.positions[k].first, c.positions[k].second), c.changes[k])
        << "position " << k;
  }
}

// Pressing takes a larger deflection than holding: 0.4 keeps an arrow that 0.6 pressed, yet
// presses nothing from rest, and 0.3 lets it go. Changes compare in order, so a swing must release
// the old arrow before it presses the new one. The case names become part of the test names, which
// must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, PadStickTest,
    ::testing::Values(
        StickCase{"DeadZoneDoesNothing", {{0.2f, -0.3f}, {-0.49f, 0.0f}}, {{}, {}}},
        StickCase{"UpAndBack", {{0.0f, -0.8f}, {0.0f, 0.0f}}, {{Down(vk::kUp)}, {Up(vk::kUp)}}},
        StickCase{"HeldUntilUnderAThird",
                  {{0.6f, 0.0f}, {0.4f, 0.0f}, {0.3f, 0.0f}},
                  {{Down(vk::kRight)}, {}, {Up(vk::kRight)}}},
        StickCase{"BelowHalfNeverPresses", {{0.4f, 0.0f}, {0.45f, 0.0f}}, {{}, {}}},
        StickCase{"FurtherAxisWins", {{-0.6f, 0.9f}}, {{Down(vk::kDown)}}},
        StickCase{"SwungFromUpToLeft",
                  {{0.0f, -0.9f}, {-0.9f, -0.2f}},
                  {{Down(vk::kUp)}, {Up(vk::kUp), Down(vk::kLeft)}}},
        StickCase{"StraightAcross",
                  {{-0.9f, 0.0f}, {0.9f, 0.0f}},
                  {{Down(vk::kLeft)}, {Up(vk::kLeft), Down(vk::kRight)}}},
        StickCase{"ExactDiagonalKeepsTheHeldAxis",
                  {{0.0f, 0.8f}, {0.8f, 0.8f}},
                  {{Down(vk::kDown)}, {}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The key goes up only when its last holder lets go, here the stick after the button.
TEST(PadKeysTest, DpadAndStickHoldingTheSameArrowPressItOnce) {
  PadKeys pad;
  EXPECT_EQ(pad.ButtonSet(PadButton::Left, true), Changes{Down(vk::kLeft)});
  EXPECT_EQ(pad.StickSet(-1.0f, 0.0f), Changes{});
  EXPECT_EQ(pad.ButtonSet(PadButton::Left, false), Changes{}) << "the stick still holds it";
  EXPECT_EQ(pad.StickSet(0.0f, 0.0f), Changes{Up(vk::kLeft)});
}

TEST(PadKeysTest, UnpluggingReleasesEverythingHeld) {
  PadKeys pad;
  pad.ButtonSet(PadButton::South, true);
  pad.StickSet(0.0f, 1.0f);
  const Changes released = pad.AllRelease();
  // The size and the two searches together accept the releases in either order.
  EXPECT_EQ(released.size(), 2u);
  EXPECT_NE(std::find(released.begin(), released.end(), Up(vk::kZ)), released.end());
  EXPECT_NE(std::find(released.begin(), released.end(), Up(vk::kDown)), released.end());
  // The first call also forgets what was held, so a second one has nothing to release.
  EXPECT_EQ(pad.AllRelease(), Changes{});
}

}  // namespace
}  // namespace vandu
