// A window program whose start-up fails as vandu.exe's does when it cannot
// open its window; window_test.py looks for the box and the line on
// standard error.
#include <windows.h>

#include "platform/win32/start_failure.h"

int main() {
  SetLastError(ERROR_ACCESS_DENIED);  // 5
  vandu::StartFail("a start-up failure for the test");
}
