/*
 * Passes the game's MIDI calls on to a table of multimedia functions, converting the handle type
 * on the way. Opening also swaps the game's own window handle for the real window and notes the
 * opened output in open_. Silence relies on that note to reset the output at the end of the
 * program, and a successful close clears it.
 */
#include "platform/win32/winmm_midi.h"

namespace vandu {

namespace {

HMIDIOUT Out(MidiHandle handle) {
  return reinterpret_cast<HMIDIOUT>(handle);
}

}  // namespace

WinMmFunctions SystemWinMm() {
  return {::midiOutGetNumDevs, ::midiOutOpen,  ::midiOutGetErrorTextA,
          ::midiOutShortMsg,   ::midiOutReset, ::midiOutClose};
}

void WinMmMidi::Silence() {
  if (open_) api_.reset(Out(*open_));
}

std::uint32_t WinMmMidi::midiOutGetNumDevs() {
  return api_.getNumDevs();
}

MidiResult WinMmMidi::midiOutOpen(MidiHandle* handle, std::uint32_t deviceId,
                                  std::uintptr_t callback, std::uintptr_t instance,
                                  std::uint32_t flags) {
  // Only the value given to WindowSet is translated; other callback values pass unchanged.
  if (formHandle_ && callback == *formHandle_) callback = reinterpret_cast<std::uintptr_t>(window_);
  HMIDIOUT out = nullptr;
  const MMRESULT result = api_.open(&out, deviceId, callback, instance, flags);
  // On failure neither *handle nor open_ changes, so an output opened earlier is still known to
  // Silence.
  if (result == MMSYSERR_NOERROR) {
    *handle = reinterpret_cast<MidiHandle>(out);
    open_ = *handle;
  }
  return result;
}

MidiResult WinMmMidi::midiOutGetErrorTextA(MidiResult error, char* text, std::uint32_t size) {
  return api_.getErrorTextA(error, text, size);
}

MidiResult WinMmMidi::midiOutShortMsg(MidiHandle handle, std::uint32_t message) {
  return api_.shortMsg(Out(handle), message);
}

MidiResult WinMmMidi::midiOutReset(MidiHandle handle) {
  return api_.reset(Out(handle));
}

MidiResult WinMmMidi::midiOutClose(MidiHandle handle) {
  const MMRESULT result = api_.close(Out(handle));
  // After a failed close the output stays noted, and closing some other handle does not clear the
  // note.
  if (result == MMSYSERR_NOERROR && open_ == handle) open_.reset();
  return result;
}

}  // namespace vandu

// The game's MIDI constants are the multimedia API's own numbers.
static_assert(vandu::kMidiMapper == MIDI_MAPPER);
static_assert(vandu::kCallbackWindow == CALLBACK_WINDOW);
static_assert(vandu::kMidiNoError == MMSYSERR_NOERROR);
static_assert(vandu::kMidiErrorAllocated == MMSYSERR_ALLOCATED);
static_assert(vandu::kMidiErrorTextSize >= MAXERRORLENGTH);
