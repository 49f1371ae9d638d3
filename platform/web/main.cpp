// The browser program: the game's window on the page's canvas, its tunes
// through the page's synthesizer, its keys from the keyboard and gamepads.
// The page calls main once the player's first click or key has allowed
// sound; without a synthesizer the game plays silently.
#include "app/frmvandu.h"
#include "platform/web/gamepads.h"
#include "platform/web/web_midi.h"
#include "platform/web/web_platform.h"

int main() {
  // Static: the page's events reach the platform while main waits.
  static vandu::SleepChain waits(vandu::kWebWaitChainNs);
  static vandu::WebMidi midi(waits);
  static vandu::WebPlatform platform(midi, waits);
  static vandu::WebGamepads pads(platform);
  static vandu::frmvandu form(platform);
  platform.Run(form);
}
