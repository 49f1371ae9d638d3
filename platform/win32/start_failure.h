// A start-up that cannot go on (no timer, no window class, no window, no
// drawing context): vandu.exe is a window program, started from Explorer
// with no console, so the reason goes to a message box titled "VANDU" as
// well as to standard error, and the program ends with status 1.
#pragma once

namespace vandu {

// `what` in the game's words, e.g. "cannot open the window"; the system's
// last error code follows it.
[[noreturn]] void StartFail(const char* what);

}  // namespace vandu
