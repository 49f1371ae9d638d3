// The Windows program's run: set-up before the window is first shown, then
// the message loop with Timer1 in it.
#pragma once

#include "app/game_events.h"
#include "platform/win32/win32_platform.h"

namespace vandu {

// Never returns: the program ends through the platform.
[[noreturn]] void Win32Run(Win32Platform& platform, GameEvents& form);

}  // namespace vandu
