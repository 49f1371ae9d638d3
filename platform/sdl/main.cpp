// The desktop program: the game's window on SDL2, its tunes through the
// built-in synthesizer. Without a soundfont or an audio device the
// synthesizer reports no MIDI device and the game plays silently.
#include "app/frmvandu.h"
#include "platform/sdl/event_loop.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/synth/synth_midi.h"

int main() {
  // Loaded once, before set-up plays the six entry notes.
  const std::unique_ptr<vandu::SynthMidi> synth = vandu::SynthMidiCreate();
  vandu::SdlPlatform platform(*synth);
  vandu::frmvandu form(platform);
  vandu::DesktopRun(platform, form);
}
