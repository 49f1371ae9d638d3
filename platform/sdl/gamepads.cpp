/*
 * Turns SDL's controller events into key changes. A pad enters the map under its instance id when
 * it is added and leaves it when it is removed; button and stick events in between find it by that
 * id and pass through its own PadKeys, which gives back the keys to press or release. Events of
 * pads that are not in the map change nothing.
 */
#include "platform/sdl/gamepads.h"

#include <optional>

namespace vandu {

namespace {

// Buttons without a case here, such as the shoulder buttons, give nothing, and EventHandle then
// reports no key change.
std::optional<PadButton> PadButtonOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadButton::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadButton::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadButton::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadButton::Right;
    case SDL_CONTROLLER_BUTTON_A:
      return PadButton::South;
    case SDL_CONTROLLER_BUTTON_B:
      return PadButton::East;
    case SDL_CONTROLLER_BUTTON_START:
      return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_BACK:
      return PadButton::Back;
    default:
      return std::nullopt;
  }
}

// SDL's range is -32768 to 32767, so full right or down gives exactly 1 while full left or up
// falls a hair below -1.
float AxisUnit(Sint16 value) {
  return static_cast<float>(value) / SDL_JOYSTICK_AXIS_MAX;
}

}  // namespace

// Closes the pads that are still plugged in; those removed earlier were closed as they went.
Gamepads::~Gamepads() {
  // Once SDL has shut down it has closed them itself.
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
}

std::vector<KeyChange> Gamepads::EventHandle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // `which` is the device index here; every other event names the instance.
      SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
      if (!controller) return {};
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
      // Told twice of the same pad: it is open already.
      if (!pads_.emplace(id, Pad{controller, PadKeys{}}).second) {
        // SDL counts the opens of a controller, so this gives back only the second one and the pad
        // in the map stays open.
        SDL_GameControllerClose(controller);
      }
      return {};
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const auto found = pads_.find(event.cdevice.which);
      if (found == pads_.end()) return {};
      // The releases are collected before the entry is erased, as the held keys are known only to
      // its PadKeys; without them a key held at unplugging would stay down for the game.
      std::vector<KeyChange> released = found->second.keys.AllRelease();
      SDL_GameControllerClose(found->second.controller);
      pads_.erase(found);
      return released;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const auto found = pads_.find(event.cbutton.which);
      const std::optional<PadButton> button = PadButtonOf(event.cbutton.button);
      if (found == pads_.end() || !button) return {};
      return found->second.keys.ButtonSet(*button, event.type == SDL_CONTROLLERBUTTONDOWN);
    }
    case SDL_CONTROLLERAXISMOTION: {
      const auto found = pads_.find(event.caxis.which);
      if (found == pads_.end()) return {};
      Pad& pad = found->second;
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        pad.stickX = AxisUnit(event.caxis.value);
      } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        pad.stickY = AxisUnit(event.caxis.value);
      } else {
        return {};
      }
      // An axis event carries one axis only, so the other comes from its last stored value: after
      // X moves to 1, a Y event of 0.5 passes on (1, 0.5).
      return pad.keys.StickSet(pad.stickX, pad.stickY);
    }
    default:
      return {};
  }
}

}  // namespace vandu
