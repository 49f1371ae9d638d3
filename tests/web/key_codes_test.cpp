// The page's key events as virtual-key codes: the browser's keyCode where it
// has one, the physical key's code where it has none or an input method
// holds the key.
#include "platform/web/key_codes.h"

#include <gtest/gtest.h>

#include "app/virtual_keys.h"

namespace vandu {
namespace {

TEST(WebKeyCodes, KeyCodeFirstThenThePhysicalKey) {
  struct Case {
    unsigned long keyCode;
    const char* code;
    std::int16_t expected;
  };
  const Case cases[] = {
      {38, "ArrowUp", vk::kUp},
      {38, "Numpad8", vk::kUp},  // keypad with NumLock off: the
                                 // arrow
      {104, "Numpad8", 104},     // with NumLock on: the digit
      {90, "KeyY", vk::kZ},      // a German layout's Z: the letter printed on it
      {186, "Semicolon", vk::kOem1},
      {0, "KeyX", vk::kX},    // no keyCode: from the physical key
      {229, "KeyZ", vk::kZ},  // an input method holds the key
      {229, "Digit7", vk::k0 + 7},
      {229, "ArrowLeft", vk::kLeft},
      {229, "Enter", vk::kReturn},
      {0, "Lang1", vk::kUnknown},
      {300, "", vk::kUnknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VirtualKeyFor(c.keyCode, c.code), c.expected) << c.keyCode << " " << c.code;
  }
}

}  // namespace
}  // namespace vandu
