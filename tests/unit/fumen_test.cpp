// The fumen reading pieces, case by case.
#include "midiapi/fumen.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/frmvandu.h"
#include "platform/sim/sim_platform.h"

namespace vandu {
namespace {

struct CharactersCase {
  std::string utf8;
  std::u32string characters;
};

TEST(FumenCharacters, CountsCodePointsNotBytes) {
  const CharactersCase cases[] = {
      {"", U""},
      {"E16 ", U"E16 "},
      {"\xEF\xBC\xA5"
       "16 ",
       U"\uFF2516 "},  // full-width E
      {"\xC3\xA9", U"\u00E9"},
      {"\xF0\x9F\x8E\xB5", U"\U0001F3B5"},
      {"\xFF"
       "a",
       U"\uFFFDa"},         // no lead byte
      {"\xC3", U"\uFFFD"},  // cut short at the end
      {"\xC3"
       "A",
       U"\uFFFDA"},                             // continuation missing
      {"\xC0\x80", U"\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
      // Three bytes: the first and last of the range, and what lies outside it.
      {"\xE0\xA0\x80", U"\u0800"},
      {"\xEF\xBF\xBF", U"\uFFFF"},
      {"\xE0\x80\x80", U"\uFFFD\uFFFD\uFFFD"},  // overlong U+0000
      {"\xE0\x9F\xBF", U"\uFFFD\uFFFD\uFFFD"},  // overlong U+07FF
      {"\xE0\xA0"
       "A",
       U"\uFFFD\uFFFDA"},  // cut short by a plain character
      // Four bytes, likewise.
      {"\xF0\x90\x80\x80", U"\U00010000"},
      {"\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
      {"\xF0\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // overlong U+0000
      {"\xF0\x8F\xBF\xBF", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // overlong U+FFFF
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // U+110000, past the last
      {"\xF5\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // a lead byte past the range
      {"\xF7\xBF\xBF\xBF", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // U+1FFFFF
      {"\xF0\x9F\x8E", U"\uFFFD\uFFFD\uFFFD"},            // cut short at the end
  };
  for (const CharactersCase& c : cases) EXPECT_EQ(FumenCharacters(c.utf8), c.characters) << c.utf8;
}

TEST(FumenKeyOffset, FollowsTheTypewriterRows) {
  const std::u32string_view rows = U"1234567890QWERTYUIOPASDFGHJKLZXCVBNM";
  const std::u32string_view lower = U"1234567890qwertyuiopasdfghjklzxcvbnm";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(FumenKeyOffset(rows[i]), static_cast<int>(i));
    EXPECT_EQ(FumenKeyOffset(lower[i]), static_cast<int>(i));
  }
}

TEST(FumenKeyOffset, KnowsNothingElse) {
  for (char32_t c : {U' ', U'#', U'-', U'.', U'@', U'[', U'`', U'{', U'\0', U'\uFF25', U'\uFF45',
                     U'\u00E9', U'\uFFFD'})
    EXPECT_EQ(FumenKeyOffset(c), std::nullopt) << static_cast<unsigned>(c);
}

struct DivisorCase {
  char32_t first, second;
  int divisor;
};

TEST(FumenDivisor, ReadsDigitsWithBlanksElseFour) {
  const DivisorCase cases[] = {
      {U'0', U'4', 4},      {U'1', U'6', 16}, {U'3', U'2', 32}, {U'0', U'1', 1},
      {U'9', U'9', 99},     {U' ', U'4', 4},  {U'8', U' ', 8},  {U' ', U'2', 2},
      {U' ', U' ', 4},      {U'0', U'0', 0},  {U' ', U'0', 0},  {U'-', U'8', 4},
      {U'+', U'8', 4},      {U'.', U'5', 4},  {U'1', U'x', 4},  {U'\uFF11', U'6', 4},
      {U'1', U'\uFF16', 4},
  };
  for (const DivisorCase& c : cases)
    EXPECT_EQ(FumenDivisor(c.first, c.second), c.divisor)
        << static_cast<unsigned>(c.first) << ' ' << static_cast<unsigned>(c.second);
}

struct NoteCase {
  int wholeNoteMs, divisor;
  bool dotted;
  int ms;
};

TEST(FumenNoteMs, RoundsHalfToEven) {
  const NoteCase cases[] = {
      {2000, 1, false, 2000},  {2000, 1, true, 3000}, {2000, 2, false, 1000},
      {2000, 2, true, 1500},   {2000, 4, false, 500}, {2000, 4, true, 750},
      {2000, 8, false, 250},   {2000, 8, true, 375},  {2000, 16, false, 125},
      {2000, 16, true, 188},   {2000, 32, false, 62}, {2000, 32, true, 94},
      {1000, 4, false, 250},   {1000, 16, false, 62}, {1000, 16, true, 94},
      {100, 8, false, 12},     {100, 8, true, 19},    {2000, 3, false, 667},
      {2000, 0, false, 0},     {-1000, 4, false, 0},  {-1000, 4, true, 0},
      {32767, 1, true, 49150},
  };
  for (const NoteCase& c : cases)
    EXPECT_EQ(FumenNoteMs(c.wholeNoteMs, c.divisor, c.dotted), c.ms)
        << c.wholeNoteMs << '/' << c.divisor << (c.dotted ? " dotted" : "");
}

TEST(FumenRead, NotesUpToTheFirstWithoutAKey) {
  const FumenTune twoNotes = FumenRead("E16  32 #04 E04 ", 2000);
  EXPECT_EQ(twoNotes.end, FumenEnd::CannotPlay);
  EXPECT_EQ(twoNotes.notes, (std::vector<FumenNote>{{72, 125}, {std::nullopt, 62}}));
  EXPECT_EQ(FumenRead("e041", 1000), (FumenTune{{{72, 375}}, FumenEnd::Read}));
  EXPECT_EQ(FumenRead("E04", 2000), (FumenTune{{}, FumenEnd::NotFour}));
  EXPECT_EQ(FumenRead("", 2000), (FumenTune{{}, FumenEnd::Read}));
}

// The texts read last are kept by their text and whole-note length, not by
// where the text lies: the same place with a new text reads the new one,
// and a text pushed out by others reads the same again.
TEST(FumenTunes, ReadAsFumenReadDoes) {
  FumenTunes tunes;
  std::string text = "E16 ";
  for (int round = 0; round < 3; ++round) {
    for (char key : std::string("1234567890QW")) {
      text[0] = key;
      for (int wholeNoteMs : {2000, 1000})
        EXPECT_EQ(tunes.Read(text, wholeNoteMs), FumenRead(text, wholeNoteMs)) << text;
    }
  }
  EXPECT_EQ(tunes.Read("E16 #", 2000), FumenRead("E16 #", 2000));
}

TEST(MidiMessagePack, StatusThenKeyThenVelocity) {
  EXPECT_EQ(MidiMessagePack(kNoteOn, 72, kNoteOnVelocity), 144u + 256u * 72 + 65536u * 121);
  EXPECT_EQ(MidiMessagePack(kNoteOff, 72, kNoteOffVelocity), 128u + 256u * 72 + 65536u * 16);
  EXPECT_EQ(MidiMessagePack(kNoteOn, 95, kNoteOnVelocity), 0x00795F90u);
  EXPECT_EQ(MidiMessagePack(kNoteOff, 60, kNoteOffVelocity), 0x00103C80u);
}

// The longest tune the player takes is 8191 notes; one more is refused whole.
TEST(MusicPlay, PlaysUpTo8191Notes) {
  std::ostringstream trace;
  SimPlatform platform(trace);
  frmvandu form(platform);
  std::string rests;
  for (int k = 0; k < kFumenMostNotes; ++k) rests += " 321";
  Integer kihonlong = 0;
  EXPECT_EQ(form.MusicPlay(rests, form.Handle(), kihonlong), "Success");
  EXPECT_EQ(platform.NowMs(), 94ll * kFumenMostNotes);
  EXPECT_EQ(form.MusicPlay(rests + " 321", form.Handle(), kihonlong), "Fumen Can not Play ");
  EXPECT_EQ(platform.NowMs(), 94ll * kFumenMostNotes);
}

}  // namespace
}  // namespace vandu
