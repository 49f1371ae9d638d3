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
  // The soundfont loads while the video starts and the window is made;
  // set-up's six entry notes wait for it.
  const std::unique_ptr<vandu::SynthMidi> synth = vandu::SynthMidiCreate();
  synth->UnavailableReportSet(
      [](const std::string& why) { std::fprintf(stderr, "vandu: no sound: %s\n", why.c_str()); });
  vandu::SdlPlatform platform(*synth);
  platform.IdleWorkSet([&synth] { synth->AudioIdleClose(); });
  platform.KeyPressedTellSet([&synth] { synth->KeyPressed(); });
  synth->StampSet([&platform] { return platform.MomentNow(); });
  platform.WakeAheadSet([&synth] { return synth->SendAheadNs(); });
  platform.SentTellSet([&synth] { synth->RewriteFinish(); });
  // Set-up's six notes are heard before the window appears.
  platform.BeforeShowSet([&synth] { synth->SoundedWait(); });
  vandu::frmvandu form(platform);
  vandu::DesktopRun(platform, form);
}
