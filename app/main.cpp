// The desktop program: the game's window on SDL2.
#include "app/frmvandu.h"
#include "platform/sdl/event_loop.h"
#include "platform/sdl/midi_outputs.h"
#include "platform/sdl/sdl_platform.h"

int main() {
  vandu::NoMidiDevice noMidi;
  vandu::SdlPlatform platform(noMidi);
  vandu::frmvandu form(platform);
  vandu::DesktopRun(platform, form);
}
