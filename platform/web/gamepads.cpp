#include "platform/web/gamepads.h"

#include <emscripten/html5.h>

#include <cstring>

namespace vandu {

namespace {

bool Standard(const EmscriptenGamepadEvent& pad) {
  return std::strcmp(pad.mapping, "standard") == 0;
}

EM_BOOL OnPad(int type, const EmscriptenGamepadEvent* e, void* user) {
  auto& pads = *static_cast<WebGamepads*>(user);
  if (type == EMSCRIPTEN_EVENT_GAMEPADCONNECTED) {
    pads.Connected(e->index, Standard(*e));
  } else {
    pads.Disconnected(e->index);
  }
  return EM_FALSE;
}

EM_BOOL OnFrame(double, void* user) {
  return static_cast<WebGamepads*>(user)->Frame() ? EM_TRUE : EM_FALSE;
}

}  // namespace

WebGamepads::WebGamepads(WebPlatform& platform) : platform_(platform) {
  if (emscripten_set_gamepadconnected_callback(this, EM_TRUE, OnPad) != EMSCRIPTEN_RESULT_SUCCESS)
    return;  // a browser without the Gamepad API
  emscripten_set_gamepaddisconnected_callback(this, EM_TRUE, OnPad);
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
  EmscriptenGamepadEvent pad;
  for (int i = 0, n = emscripten_get_num_gamepads(); i < n; ++i) {
    if (emscripten_get_gamepad_status(i, &pad) == EMSCRIPTEN_RESULT_SUCCESS && pad.connected)
      Connected(pad.index, Standard(pad));
  }
}

void WebGamepads::Connected(long index, bool standard) {
  // Other layouts differ from pad to pad: only the standard one is known.
  if (!standard) return;
  pads_.try_emplace(index);
  if (polling_) return;
  polling_ = true;
  emscripten_request_animation_frame_loop(OnFrame, this);
}

void WebGamepads::Disconnected(long index) {
  const auto pad = pads_.find(index);
  if (pad == pads_.end()) return;
  Deliver(pad->second.AllRelease());
  pads_.erase(pad);
}

bool WebGamepads::Frame() {
  if (!pads_.empty() && emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS) {
    EmscriptenGamepadEvent state;
    for (auto it = pads_.begin(); it != pads_.end();) {
      if (emscripten_get_gamepad_status(static_cast<int>(it->first), &state) !=
              EMSCRIPTEN_RESULT_SUCCESS ||
          !state.connected) {
        Deliver(it->second.AllRelease());
        it = pads_.erase(it);
        continue;
      }
      std::array<bool, kStandardButtons> buttons{};
      for (int b = 0; b < kStandardButtons && b < state.numButtons; ++b)
        buttons[b] = state.digitalButton[b] != 0;
      const auto axis = [&](int a) {
        return a < state.numAxes ? static_cast<float>(state.axis[a]) : 0.0f;
      };
      Deliver(it->second.Read(buttons, axis(0), axis(1)));
      ++it;
    }
  }
  polling_ = !pads_.empty();
  return polling_;
}

void WebGamepads::Deliver(const std::vector<KeyChange>& changes) {
  using Kind = WebPlatform::Event::Kind;
  for (const KeyChange& change : changes)
    platform_.EventPush({change.pressed ? Kind::KeyDown : Kind::KeyUp, change.virtualKey});
}

}  // namespace vandu
