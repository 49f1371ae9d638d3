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

std::string_view StatusOf(FumenEnd end) {
  switch (end) {
    case FumenEnd::Read:
      return kStatusSuccess;
    case FumenEnd::CannotPlay:
      return kStatusCannotPlay;
    case FumenEnd::NotFour:
      return kStatusNotFour;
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
  // No tune starts while one plays, so the tune read stays as it is to its end.
  const FumenTune& tune = tunesRead_.Read(fumen, Kihonlong);
  // Each note waits through the platform's one Sleep, like the eaten pause.
  for (const FumenNote& note : tune.notes) {
    if (!note.key) {
      platform_.Sleep(note.ms);
      continue;
    }
    midi.midiOutShortMsg(handle, MidiMessagePack(kNoteOn, *note.key, kNoteOnVelocity));
    platform_.Sleep(note.ms);
    midi.midiOutShortMsg(handle, MidiMessagePack(kNoteOff, *note.key, kNoteOffVelocity));
  }
  midi.midiOutReset(handle);
  midi.midiOutClose(handle);
  return std::string(StatusOf(tune.end));
}

}  // namespace vandu
