// The Windows program: the game's window on Win32 and GDI, its tunes through
// the system's MIDI mapper. Without a MIDI device the game plays silently.
#include "app/frmvandu.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/winmm_midi.h"

int main() {
  vandu::WinMmMidi midi;
  vandu::Win32Platform platform(midi);
  vandu::frmvandu form(platform);
  vandu::Win32Run(platform, form);
}
