/*
 * Picks a virtual key in order of preference: a usable keyCode, then a letter or digit worked out
 * from `code`, then a small table of named keys.
 */
#include "platform/web/key_codes.h"

#include <array>
#include <utility>

#include "app/virtual_keys.h"

namespace vandu {

namespace {

constexpr unsigned long kImeProcessing = 229;

struct CodeKey {
  std::string_view code;
  std::int16_t key;
};
constexpr std::array<CodeKey, 8> kByCode = {{
    {"ArrowLeft", vk::kLeft},
    {"ArrowUp", vk::kUp},
    {"ArrowRight", vk::kRight},
    {"ArrowDown", vk::kDown},
    {"Space", vk::kSpace},
    {"Enter", vk::kReturn},
    {"Escape", vk::kEscape},
    {"Tab", vk::kTab},
}};

}  // namespace

std::int16_t VirtualKeyFor(unsigned long keyCode, std::string_view code) {
  // The upper bound also keeps the cast to 16 bits from changing the value. With 229 and "KeyC"
  // this test fails, and the letter branch gives vk::kA + 2.
  if (keyCode != 0 && keyCode != kImeProcessing && keyCode < 0xFF) {
    return static_cast<std::int16_t>(keyCode);
  }
  // "KeyA".."KeyZ", "Digit0".."Digit9"
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
    return static_cast<std::int16_t>(vk::kA + (code[3] - 'A'));
  }
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
    return static_cast<std::int16_t>(vk::k0 + (code[5] - '0'));
  }
  for (const CodeKey& entry : kByCode) {
    if (entry.code == code) return entry.key;
  }
  // Keys found by neither route end here, such as "F5" with keyCode 0.
  return vk::kUnknown;
}

}  // namespace vandu
