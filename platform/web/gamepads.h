// The page's gamepads as key presses for the game. The page reads the
// browser's Gamepad API (platform/web/page/gamepads.js) and hands each
// standard-mapping pad's buttons and left stick to the program once per
// animation frame; here they become the desktop's keys (standard_pad.h).
#pragma once

#include <map>

#include "platform/web/standard_pad.h"
#include "platform/web/web_platform.h"

namespace vandu {

class WebGamepads {
 public:
  // Takes the page's readings from now on, for the program's whole run.
  explicit WebGamepads(WebPlatform& platform);
  WebGamepads(const WebGamepads&) = delete;
  WebGamepads& operator=(const WebGamepads&) = delete;

  // One reading of pad `index`: bit b of `buttons` is the standard
  // mapping's button b; `x`, `y` its left stick.
  void Read(int index, unsigned buttons, float x, float y);
  // Pad `index` went away.
  void Gone(int index);

 private:
  void Deliver(const std::vector<KeyChange>& changes);

  WebPlatform& platform_;
  std::map<int, StandardPad> pads_;
};

}  // namespace vandu
