// The page's gamepads (the browser's Gamepad API) as key presses for the
// game: pads in the standard mapping, read once per animation frame while
// at least one is connected, and not at all otherwise, so a page without a
// pad costs nothing more.
#pragma once

#include <map>

#include "platform/web/standard_pad.h"
#include "platform/web/web_platform.h"

namespace vandu {

class WebGamepads {
 public:
  // Listens for pads from now on; takes the ones already connected.
  explicit WebGamepads(WebPlatform& platform);
  WebGamepads(const WebGamepads&) = delete;
  WebGamepads& operator=(const WebGamepads&) = delete;

  void Connected(long index, bool standard);
  void Disconnected(long index);
  // One animation frame: reads every pad; false once none is left.
  bool Frame();

 private:
  void Deliver(const std::vector<KeyChange>& changes);

  WebPlatform& platform_;
  std::map<long, StandardPad> pads_;
  bool polling_ = false;
};

}  // namespace vandu
