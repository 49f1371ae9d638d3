/*
 * Builds one text for both outputs, then exits once the box is dismissed.
 */
#include "platform/win32/start_failure.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win32/wide_text.h"

namespace vandu {

void StartFail(const char* what) {
  // Read first, because later calls may overwrite the thread's last error.
  const DWORD error = GetLastError();
  const std::string text = std::string(what) + " (error " + std::to_string(error) + ")";
  std::fprintf(stderr, "vandu: %s\n", text.c_str());
  std::fflush(stderr);
  MessageBoxW(nullptr, WideOf(text).c_str(), L"VANDU", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
  std::exit(1);
}

}  // namespace vandu
