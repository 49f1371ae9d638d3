// The tune player: one fumen, note by note, through the MIDI output.
#include <cstring>

#include "app/frmvandu.h"
#include "midiapi/fumen.h"

namespace vandu {

namespace {

constexpr std::string_view kStatusSuccess = "Success";
constexpr std::string_view kStatusNoDevice = "No MIDI Device";
constexpr std::string_view kStatusCannotOpen = "MIDI Can not Open ";
constexpr std::string_view kStatusNotFour = "Fumen not True *4";
constexpr std::string_view kStatusCannotPlay = "Fumen Can not Play ";

// Plays every note; returns the status for the first note that has no key.
// Each note waits through the platform's one Sleep, like the eaten pause.
std::string_view NotesPlay(Platform& platform, MidiApi& midi, MidiHandle handle,
                           std::string_view fumen, std::size_t notes, int wholeNoteMs) {
  // A longer tune would overflow the player's 16-bit note counter: refused whole.
  if (notes > kFumenMostNotes) return kStatusCannotPlay;
  FumenReader text(fumen);
  for (std::size_t k = 0; k < notes; ++k) {
    char32_t note[kFumenNoteChars];
    for (char32_t& c : note) c = text.Next();
    const bool rest = note[0] == kFumenRest;
    const std::optional<int> offset = FumenKeyOffset(note[0]);
    if (!rest && !offset) return kStatusCannotPlay;
    const int ms = FumenNoteMs(wholeNoteMs, FumenDivisor(note[1], note[2]), note[3] == U'1');
    if (rest) {
      platform.Sleep(ms);
      continue;
    }
    const int key = kMiddleC + *offset;
    midi.midiOutShortMsg(handle, MidiMessagePack(kNoteOn, key, kNoteOnVelocity));
    platform.Sleep(ms);
    midi.midiOutShortMsg(handle, MidiMessagePack(kNoteOff, key, kNoteOffVelocity));
  }
  return kStatusSuccess;
}

}  // namespace

std::string frmvandu::MusicPlay(std::string_view fumen, const Long& hWnd, Integer& Kihonlong) {
  MidiApi& midi = platform_.Midi();
  if (midi.midiOutGetNumDevs() == 0) return std::string(kStatusNoDevice);

  MidiHandle handle = 0;
  const MidiResult opened =
      midi.midiOutOpen(&handle, kMidiMapper, static_cast<std::uint32_t>(hWnd), 0, kCallbackWindow);
  if (opened != kMidiNoError) {
    char text[kMidiErrorTextSize] = {};
    midi.midiOutGetErrorTextA(opened, text, kMidiErrorTextSize);
    text[kMidiErrorTextSize - 1] = '\0';  // whatever the backend wrote, stop inside the buffer
    return std::string(kStatusCannotOpen) + std::string(text, std::strlen(text));
  }

  if (Kihonlong == 0) Kihonlong = kDefaultWholeNoteMs;
  const std::size_t characters = FumenCharacterCount(fumen);
  std::string_view status = kStatusNotFour;
  if (characters % kFumenNoteChars == 0)
    status = NotesPlay(platform_, midi, handle, fumen, characters / kFumenNoteChars, Kihonlong);
  midi.midiOutReset(handle);
  midi.midiOutClose(handle);
  return std::string(status);
}

}  // namespace vandu
