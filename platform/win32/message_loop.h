// The program's message loop: messages as they come, Timer1 on its absolute
// deadlines, and in between one wait for whichever comes first.
#pragma once

#include "app/frmvandu.h"
#include "platform/win32/win32_platform.h"

namespace vandu {

// Set-up before the window is first shown, then the loop; never returns.
[[noreturn]] void Win32Run(Win32Platform& platform, frmvandu& form);

}  // namespace vandu
