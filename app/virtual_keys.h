// The virtual-key codes that the game's key events carry: the game's own
// numbering of the keys (its home platform's). Every layer translates its
// key events into these; the rules and the question box read nothing else.
#pragma once

#include <cstdint>

namespace vandu::vk {

inline constexpr std::int16_t kBack = 8;
inline constexpr std::int16_t kTab = 9;
inline constexpr std::int16_t kClear = 12;
inline constexpr std::int16_t kReturn = 13;
inline constexpr std::int16_t kShift = 16;
inline constexpr std::int16_t kControl = 17;
inline constexpr std::int16_t kMenu = 18;  // Alt
inline constexpr std::int16_t kPause = 19;
inline constexpr std::int16_t kCapital = 20;  // Caps Lock
inline constexpr std::int16_t kEscape = 27;
inline constexpr std::int16_t kSpace = 32;
inline constexpr std::int16_t kPrior = 33;  // Page Up
inline constexpr std::int16_t kNext = 34;   // Page Down
inline constexpr std::int16_t kEnd = 35;
inline constexpr std::int16_t kHome = 36;
inline constexpr std::int16_t kLeft = 37;
inline constexpr std::int16_t kUp = 38;
inline constexpr std::int16_t kRight = 39;
inline constexpr std::int16_t kDown = 40;
inline constexpr std::int16_t kSnapshot = 44;  // Print Screen
inline constexpr std::int16_t kInsert = 45;
inline constexpr std::int16_t kDelete = 46;
inline constexpr std::int16_t kHelp = 47;
inline constexpr std::int16_t k0 = 48;  // '0'..'9' follow in order
inline constexpr std::int16_t kA = 65;  // 'A'..'Z' follow in order
inline constexpr std::int16_t kN = 78;
inline constexpr std::int16_t kX = 88;
inline constexpr std::int16_t kY = 89;
inline constexpr std::int16_t kZ = 90;
inline constexpr std::int16_t kLWin = 91;
inline constexpr std::int16_t kRWin = 92;
inline constexpr std::int16_t kApps = 93;
inline constexpr std::int16_t kNumpad0 = 96;  // keypad '0'..'9' follow in order
inline constexpr std::int16_t kMultiply = 106;
inline constexpr std::int16_t kAdd = 107;
inline constexpr std::int16_t kSubtract = 109;
inline constexpr std::int16_t kDecimal = 110;
inline constexpr std::int16_t kDivide = 111;
inline constexpr std::int16_t kF1 = 112;  // F1..F24 follow in order
inline constexpr std::int16_t kF11 = 122;
inline constexpr std::int16_t kF13 = 124;
inline constexpr std::int16_t kNumLock = 144;
inline constexpr std::int16_t kScroll = 145;
inline constexpr std::int16_t kOem1 = 186;       // ;:
inline constexpr std::int16_t kOemPlus = 187;    // =+
inline constexpr std::int16_t kOemComma = 188;   // ,<
inline constexpr std::int16_t kOemMinus = 189;   // -_
inline constexpr std::int16_t kOemPeriod = 190;  // .>
inline constexpr std::int16_t kOem2 = 191;       // /?
inline constexpr std::int16_t kOem3 = 192;       // `~
inline constexpr std::int16_t kOem4 = 219;       // [{
inline constexpr std::int16_t kOem5 = 220;       // backslash |
inline constexpr std::int16_t kOem6 = 221;       // ]}
inline constexpr std::int16_t kOem7 = 222;       // '"
// Passed for keys that have no virtual-key code of their own.
inline constexpr std::int16_t kUnknown = 0xFF;

// The Shift argument of key events: which modifiers are held.
inline constexpr std::int16_t kShiftMask = 1;
inline constexpr std::int16_t kCtrlMask = 2;
inline constexpr std::int16_t kAltMask = 4;

constexpr std::int16_t ShiftMaskOf(bool shift, bool ctrl, bool alt) {
  return static_cast<std::int16_t>((shift ? kShiftMask : 0) | (ctrl ? kCtrlMask : 0) |
                                   (alt ? kAltMask : 0));
}

}  // namespace vandu::vk
