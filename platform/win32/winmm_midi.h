// The game's MIDI output on the Windows multimedia API, one call to one: the
// system's MIDI mapper is the synthesizer. The functions are reached through
// a table so that tests can stand in for the system.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <optional>

#include "midiapi/midiapi.h"

namespace vandu {

struct WinMmFunctions {
  UINT(WINAPI* getNumDevs)();
  MMRESULT(WINAPI* open)(LPHMIDIOUT, UINT, DWORD_PTR, DWORD_PTR, DWORD);
  MMRESULT(WINAPI* getErrorTextA)(MMRESULT, LPSTR, UINT);
  MMRESULT(WINAPI* shortMsg)(HMIDIOUT, DWORD);
  MMRESULT(WINAPI* reset)(HMIDIOUT);
  MMRESULT(WINAPI* close)(HMIDIOUT);
};

// The system's own functions of winmm.dll.
WinMmFunctions SystemWinMm();

class WinMmMidi final : public MidiApi {
 public:
  explicit WinMmMidi(WinMmFunctions api = SystemWinMm()) : api_(api) {}

  // The game names its window by its own handle: open's callback value
  // `formHandle` stands for the real window `window`.
  void WindowSet(HWND window, std::uintptr_t formHandle) {
    window_ = window;
    formHandle_ = formHandle;
  }
  // Resets the output the game has open, if any: the program is ending in
  // the middle of a tune and no note may hang on.
  void Silence();

  std::uint32_t midiOutGetNumDevs() override;
  MidiResult midiOutOpen(MidiHandle* handle, std::uint32_t deviceId, std::uintptr_t callback,
                         std::uintptr_t instance, std::uint32_t flags) override;
  MidiResult midiOutGetErrorTextA(MidiResult error, char* text, std::uint32_t size) override;
  MidiResult midiOutShortMsg(MidiHandle handle, std::uint32_t message) override;
  MidiResult midiOutReset(MidiHandle handle) override;
  MidiResult midiOutClose(MidiHandle handle) override;

 private:
  WinMmFunctions api_;
  HWND window_ = nullptr;
  std::optional<std::uintptr_t> formHandle_;
  std::optional<MidiHandle> open_;
};

}  // namespace vandu
