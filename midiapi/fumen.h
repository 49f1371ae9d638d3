// Reading the fumen, the game's tune notation: four characters a note --
// the key, a two-character divisor of the whole note, and a dot flag.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vandu {

inline constexpr int kFumenNoteChars = 4;
inline constexpr int kFumenMostNotes = 8191;  // note counts are 16-bit
inline constexpr int kDefaultWholeNoteMs = 2000;
inline constexpr int kDefaultDivisor = 4;
inline constexpr int kMiddleC = 60;
inline constexpr int kNoteOnVelocity = 121;
inline constexpr int kNoteOffVelocity = 16;
inline constexpr std::uint32_t kNoteOn = 0x90;  // channel 1
inline constexpr std::uint32_t kNoteOff = 0x80;

// Key characters in semitone order from middle C, along the rows of a
// typewriter keyboard, top row first.
inline constexpr std::u32string_view kFumenKeys = U"1234567890QWERTYUIOPASDFGHJKLZXCVBNM";
inline constexpr char32_t kFumenRest = U' ';

// The text as characters (code points). Bytes that are not valid UTF-8 count
// as one character each, which is no key.
std::u32string FumenCharacters(std::string_view utf8);

// Semitones above middle C for a key character; ASCII letters in either case.
std::optional<int> FumenKeyOffset(char32_t key);

// The divisor from characters 2 and 3: one or two digits with blanks around
// them read as that number; anything else (two blanks, signs, points) is 4.
int FumenDivisor(char32_t first, char32_t second);

// Milliseconds of a note, rounded half to even. A note that would last less
// than nothing (a divisor of 0 or a negative whole note) lasts 0 ms.
int FumenNoteMs(int wholeNoteMs, int divisor, bool dotted);

// The packed short message: status, then data 1, then data 2.
constexpr std::uint32_t MidiMessagePack(std::uint32_t status, int key, int velocity) {
  return status | static_cast<std::uint32_t>(key) << 8 | static_cast<std::uint32_t>(velocity) << 16;
}

}  // namespace vandu
