/*
 * Turns a tune's text into notes with a key and a length in milliseconds, and keeps results for
 * replay. FumenRead counts the characters first, then takes them four at a time: key, two for the
 * divisor, dot mark. Both passes decode through FumenReader, so they agree on how many characters
 * broken UTF-8 makes. FumenTunes::Read calls FumenRead only when no kept entry has the same text
 * and whole-note length.
 */
#include "midiapi/fumen.h"

#include <cmath>

namespace vandu {

namespace {

constexpr char32_t kInvalidCharacter = 0xFFFD;

int ContinuationBytes(unsigned char lead) {
  // C0 and C1 could only begin overlong forms, so starting at C2 spares the two-byte case a range
  // check later.
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return -1;
}

bool IsBlank(char32_t c) {
  return c == U' ';
}
bool IsDigit(char32_t c) {
  return c >= U'0' && c <= U'9';
}

}  // namespace

char32_t FumenReader::NextFromSequence(unsigned char lead) {
  const int more = ContinuationBytes(lead);
  char32_t c = more == 1 ? (lead & 0x1F) : more == 2 ? (lead & 0x0F) : (lead & 0x07);
  bool valid = more > 0;
  for (int k = 1; valid && k <= more; ++k) {
    if (at_ + static_cast<std::size_t>(k) >= utf8_.size()) {
      valid = false;
      break;
    }
    const auto next = static_cast<unsigned char>(utf8_[at_ + static_cast<std::size_t>(k)]);
    if ((next & 0xC0) != 0x80) valid = false;
    c = c << 6 | (next & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  if (valid && ((more == 2 && c < 0x800) || (more == 3 && (c < 0x10000 || c > 0x10FFFF)) ||
                (c >= 0xD800 && c <= 0xDFFF)))
    valid = false;
  if (!valid) {
    // Skip one byte only: a good character right after a broken sequence is still read, and every
    // failure moves the reader on.
    ++at_;
    return kInvalidCharacter;
  }
  at_ += static_cast<std::size_t>(more) + 1;
  return c;
}

std::size_t FumenCharacterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (FumenReader reader(utf8); !reader.AtEnd(); reader.Next()) ++count;
  return count;
}

std::u32string FumenCharacters(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (FumenReader reader(utf8); !reader.AtEnd();) out.push_back(reader.Next());
  return out;
}

// "16" gives 16, "4 " and " 4" both give 4, and any other pair the default. "00" gives 0, which
// FumenNoteMs turns into no length.
int FumenDivisor(char32_t first, char32_t second) {
  if (IsDigit(first) && IsDigit(second))
    return static_cast<int>((first - U'0') * 10 + (second - U'0'));
  if (IsDigit(first) && IsBlank(second)) return static_cast<int>(first - U'0');
  if (IsBlank(first) && IsDigit(second)) return static_cast<int>(second - U'0');
  return kDefaultDivisor;
}

// With 2000 ms per whole note, divisor 32 gives 62.5, rounded to 62; a dotted 16 gives 187.5,
// rounded to 188.
int FumenNoteMs(int wholeNoteMs, int divisor, bool dotted) {
  if (divisor <= 0 || wholeNoteMs < 0) return 0;
  double length = static_cast<double>(wholeNoteMs) / divisor;
  if (dotted) length *= 1.5;
  // The default rounding mode sends halves to the even neighbour.
  return static_cast<int>(std::nearbyint(length));
}

FumenTune FumenRead(std::string_view text, int wholeNoteMs) {
  FumenTune tune;
  const std::size_t characters = FumenCharacterCount(text);
  if (characters % kFumenNoteChars != 0) {
    tune.end = FumenEnd::NotFour;
    return tune;
  }
  const std::size_t notes = characters / kFumenNoteChars;
  // A longer tune would overflow the player's 16-bit note counter: refused whole.
  if (notes > kFumenMostNotes) {
    tune.end = FumenEnd::CannotPlay;
    return tune;
  }
  FumenReader reader(text);
  for (std::size_t k = 0; k < notes; ++k) {
    char32_t note[kFumenNoteChars];
    for (char32_t& c : note) c = reader.Next();
    const bool rest = note[0] == kFumenRest;
    const std::optional<int> offset = FumenKeyOffset(note[0]);
    if (!rest && !offset) {
      // The notes read before the unknown key stay in the tune.
      tune.end = FumenEnd::CannotPlay;
      return tune;
    }
    const int ms = FumenNoteMs(wholeNoteMs, FumenDivisor(note[1], note[2]), note[3] == U'1');
    tune.notes.push_back({rest ? std::nullopt : std::optional<int>(kMiddleC + *offset), ms});
  }
  return tune;
}

// The entries form a ring: a miss overwrites the slot at next_, and a hit does not move it. The
// returned reference points into that ring, so its contents change once later misses come round to
// the same slot.
const FumenTune& FumenTunes::Read(std::string_view text, int wholeNoteMs) {
  const auto holds = [&](const Entry& e) { return e.wholeNoteMs == wholeNoteMs && e.text == text; };
  // A tune often plays many times in a row (a dig at every step): the last one first.
  if (used_ > 0 && holds(entries_[last_])) return entries_[last_].tune;
  for (std::size_t i = 0; i < used_; ++i) {
    if (holds(entries_[i])) {
      last_ = i;
      return entries_[i].tune;
    }
  }
  last_ = next_;
  Entry& e = entries_[next_];
  next_ = (next_ + 1) % entries_.size();
  if (used_ < entries_.size()) ++used_;
  e.text.assign(text);
  e.wholeNoteMs = wholeNoteMs;
  e.tune = FumenRead(text, wholeNoteMs);
  return e.tune;
}

}  // namespace vandu
