// The desktop program's run: set-up before the window is first shown, then
// the window's message loop with Timer1 in it (platform/common/timer1_loop.h).
#pragma once

#include "app/frmvandu.h"
#include "platform/sdl/sdl_platform.h"

namespace vandu {

// The program: set-up before the window is first shown, then the loop.
[[noreturn]] void DesktopRun(SdlPlatform& platform, frmvandu& form);

}  // namespace vandu
