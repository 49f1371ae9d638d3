// Keys only choose the held command; the tick acts on it.
#include <array>

#include "app/frmvandu.h"
#include "app/keys.h"

namespace vandu {

std::optional<Integer> CommandForKey(Integer keyCode) {
  for (const KeyCommand& k : kKeyCommands) {
    if (k.keyCode == keyCode) return k.command;
  }
  return std::nullopt;
}

void frmvandu::Form_KeyDown(Integer KeyCode, Integer /*Shift*/) {
  if (StartMode == kStartModeWaiting) {
    TunePlay(kTuneStart);
    labelmessege.Caption.clear();
    StartMode.clear();
  }
  if (const auto command = CommandForKey(KeyCode)) KeyMove = *command;
}

void frmvandu::Form_KeyUp(Integer /*KeyCode*/, Integer /*Shift*/) {
  KeyMove = kCommandNone;
}

}  // namespace vandu
