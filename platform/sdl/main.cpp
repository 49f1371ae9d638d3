// The desktop program: the game's window on SDL2, its tunes through the
// built-in synthesizer. Without a soundfont or an audio device the
// synthesizer reports no MIDI device and the game plays silently.
#include <cstdio>

#include "app/frmvandu.h"
#include "platform/sdl/event_loop.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/synth/synth_midi.h"

int main() {
  vandu::DesktopStart();
  // Loaded once, before set-up plays the six entry notes.
  const std::unique_ptr<vandu::SynthMidi> synth = vandu::SynthMidiCreate();
  if (!synth->Available()) std::fprintf(stderr, "vandu: no sound: %s\n", synth->Reason().c_str());
  vandu::SdlPlatform platform(*synth);
  vandu::frmvandu form(platform);
  vandu::DesktopRun(platform, form);
}
