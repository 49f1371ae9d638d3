// The key commands: which virtual-key code sets which held command.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "app/virtual_keys.h"

namespace vandu {

inline constexpr std::int16_t kCommandNone = 0;
// The four steps are index offsets that ManMove adds to ManPos; a row is 40 cells, so up from 900
// targets 860.
inline constexpr std::int16_t kCommandLeft = -1;
inline constexpr std::int16_t kCommandRight = 1;
inline constexpr std::int16_t kCommandUp = -40;
inline constexpr std::int16_t kCommandDown = 40;
// Not offsets: ManMove returns on both trap commands before it adds anything.
inline constexpr std::int16_t kCommandTrapLeft = 99;   // Z
inline constexpr std::int16_t kCommandTrapRight = 98;  // X

struct KeyCommand {
  std::int16_t keyCode;  // virtual-key code
  std::int16_t command;
};

inline constexpr std::array<KeyCommand, 6> kKeyCommands = {{
    {vk::kLeft, kCommandLeft},
    {vk::kUp, kCommandUp},
    {vk::kRight, kCommandRight},
    {vk::kDown, kCommandDown},
    {vk::kZ, kCommandTrapLeft},
    {vk::kX, kCommandTrapRight},
}};

// Returns nullopt for a key outside the table; Form_KeyDown then keeps the held command, while
// releasing any key resets it.
std::optional<std::int16_t> CommandForKey(std::int16_t keyCode);

}  // namespace vandu
