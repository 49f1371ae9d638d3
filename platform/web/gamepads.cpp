/*
 * Turns gamepad readings pushed by the page into key events on the platform's queue. The exported
 * C functions find the single WebGamepads through a file-wide pointer, and each pad's state lives
 * in a map by index, from its first reading until it goes away.
 */
#include "platform/web/gamepads.h"

#include <emscripten.h>

namespace vandu {

namespace {

WebGamepads* gamepads = nullptr;

}  // namespace

WebGamepads::WebGamepads(WebPlatform& platform) : platform_(platform) {
  gamepads = this;
}

void WebGamepads::Read(int index, unsigned buttons, float x, float y) {
  std::array<bool, kStandardButtons> pressed{};
  for (int b = 0; b < kStandardButtons; ++b) pressed[b] = (buttons >> b & 1U) != 0;
  Deliver(pads_[index].Read(pressed, x, y));
}

void WebGamepads::Gone(int index) {
  const auto pad = pads_.find(index);
  if (pad == pads_.end()) return;
  // The releases go out before the pad is erased, because its state is what knows which keys are
  // still held.
  Deliver(pad->second.AllRelease());
  pads_.erase(pad);
}

void WebGamepads::Deliver(const std::vector<KeyChange>& changes) {
  using Kind = WebPlatform::Event::Kind;
  for (const KeyChange& change : changes)
    platform_.EventPush({change.pressed ? Kind::KeyDown : Kind::KeyUp, change.virtualKey});
}

}  // namespace vandu

// What the page calls (Module._vandu_pad_read, Module._vandu_pad_gone);
// before the program has started, a reading goes nowhere.
extern "C" {
EMSCRIPTEN_KEEPALIVE void vandu_pad_read(int index, unsigned buttons, float x, float y) {
  if (vandu::gamepads) vandu::gamepads->Read(index, buttons, x, y);
}
EMSCRIPTEN_KEEPALIVE void vandu_pad_gone(int index) {
  if (vandu::gamepads) vandu::gamepads->Gone(index);
}
}
