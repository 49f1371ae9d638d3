// Reading the fumen, the game's tune notation: four characters a note --
// the key, a two-character divisor of the whole note, and a dot flag.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vandu {

inline constexpr int kFumenNoteChars = 4;
// Character positions are 16-bit: 8191 notes end at character 32764, and an
// 8192nd would end at 32768, past the largest position.
inline constexpr int kFumenMostNotes = 8191;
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

// Reads the text as characters (code points), one at a time, without a
// decoded copy. Bytes that are not valid UTF-8 count as one character each,
// which is no key.
class FumenReader {
 public:
  explicit FumenReader(std::string_view utf8) : utf8_(utf8) {}
  bool AtEnd() const { return at_ == utf8_.size(); }
  // The byte the next character starts at.
  std::size_t At() const { return at_; }
  // The next character; only while not AtEnd.
  char32_t Next() {
    const auto lead = static_cast<unsigned char>(utf8_[at_]);
    if (lead >= 0x80) return NextFromSequence(lead);
    ++at_;
    return lead;
  }

 private:
  char32_t NextFromSequence(unsigned char lead);

  std::string_view utf8_;
  std::size_t at_ = 0;
};

// The number of characters FumenReader reads from the text.
std::size_t FumenCharacterCount(std::string_view utf8);
// All of them at once.
std::u32string FumenCharacters(std::string_view utf8);

// Semitones above middle C for each ASCII character, -1 for none: the keys,
// and their letters in lower case too.
inline constexpr std::array<std::int8_t, 128> kFumenKeyOffsets = [] {
  std::array<std::int8_t, 128> offsets{};
  offsets.fill(-1);
  for (std::size_t i = 0; i < kFumenKeys.size(); ++i) {
    const char32_t key = kFumenKeys[i];
    offsets[key] = static_cast<std::int8_t>(i);
    if (key >= U'A' && key <= U'Z') offsets[key - U'A' + U'a'] = static_cast<std::int8_t>(i);
  }
  return offsets;
}();

// Semitones above middle C for a key character; ASCII letters in either case.
constexpr std::optional<int> FumenKeyOffset(char32_t key) {
  if (key >= kFumenKeyOffsets.size() || kFumenKeyOffsets[key] < 0) return std::nullopt;
  return kFumenKeyOffsets[key];
}

// The divisor from characters 2 and 3: one or two digits with blanks around
// them read as that number; anything else (two blanks, signs, points) is 4.
int FumenDivisor(char32_t first, char32_t second);

// Milliseconds of a note, rounded half to even. A note that would last less
// than nothing (a divisor of 0 or a negative whole note) lasts 0 ms.
int FumenNoteMs(int wholeNoteMs, int divisor, bool dotted);

// A text read into what the player plays: the notes up to the first that
// has no key, each with its MIDI key (none for a rest) and length, and how
// the reading ended.
struct FumenNote {
  std::optional<int> key;
  int ms;
  bool operator==(const FumenNote&) const = default;
};
enum class FumenEnd {
  Read,        // every note
  CannotPlay,  // a note without a key, or more than kFumenMostNotes notes
  NotFour,     // a length that is not a multiple of four: no note at all
};
struct FumenTune {
  std::vector<FumenNote> notes;
  FumenEnd end = FumenEnd::Read;
  bool operator==(const FumenTune&) const = default;
};
FumenTune FumenRead(std::string_view text, int wholeNoteMs);

// The texts read last, with what they read to: the game plays its few tunes
// over and over, and a text is read once while it stays among them.
class FumenTunes {
 public:
  // The tune valid until the next call.
  const FumenTune& Read(std::string_view text, int wholeNoteMs);

 private:
  struct Entry {
    std::string text;
    int wholeNoteMs = 0;
    FumenTune tune;
  };
  std::array<Entry, 8> entries_;  // more than the game's seven tunes
  std::size_t used_ = 0;
  std::size_t last_ = 0;  // the entry read last
  std::size_t next_ = 0;  // the entry the next new text replaces
};

// The packed short message: status, then data 1, then data 2.
constexpr std::uint32_t MidiMessagePack(std::uint32_t status, int key, int velocity) {
  return status | static_cast<std::uint32_t>(key) << 8 | static_cast<std::uint32_t>(velocity) << 16;
}

}  // namespace vandu
