// The one game window of a test process: the window class is registered
// once, so every suite shares it, and it lives to the end of the process.
#pragma once

#include "app/frmvandu.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/winmm_midi.h"

namespace vandu {

struct TestWindow {
  WinMmMidi midi;
  Win32Platform platform{midi};
  frmvandu form{platform};
  TestWindow() { platform.FormAttach(form); }

  static TestWindow& Get() {
    static TestWindow* window = new TestWindow;
    return *window;
  }
};

}  // namespace vandu
