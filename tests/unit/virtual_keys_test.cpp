// The Shift argument of the key events: every layer builds it with
// vk::ShiftMaskOf, one bit a modifier.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/virtual_keys.h"

namespace vandu {
namespace {

TEST(ShiftMask, EachModifierHasItsBit) {
  struct Case {
    bool shift, ctrl, alt;
    std::int16_t mask;
  };
  const Case cases[] = {
      {false, false, false, 0},
      {true, false, false, vk::kShiftMask},
      {false, true, false, vk::kCtrlMask},
      {false, false, true, vk::kAltMask},
      {true, false, true, vk::kShiftMask | vk::kAltMask},
      {true, true, true, 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vk::ShiftMaskOf(c.shift, c.ctrl, c.alt), c.mask) << c.shift << c.ctrl << c.alt;
}

}  // namespace
}  // namespace vandu
