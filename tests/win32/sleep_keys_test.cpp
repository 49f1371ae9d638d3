// The Windows window's sleeps (the eaten pause, a tune's notes): keys that
// come during one reach the game only after it, in their order; Alt+F4 among
// them ends the program at once with status 0, other keys do not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "app/frmvandu.h"
#include "platform/win32/win32_platform.h"
#include "tests/win32/test_window.h"

namespace vandu {
namespace {

struct KeyMessage {
  UINT message;
  WPARAM key;
  bool alt;  // the Alt context, as the keyboard sets it with Alt held
};

// Posts the keys to the window from another thread, 20 ms into the sleep.
struct KeysLater {
  HWND window;
  std::vector<KeyMessage> keys;

  static DWORD WINAPI Run(void* self) {
    const auto& later = *static_cast<const KeysLater*>(self);
    ::Sleep(20);
    for (const KeyMessage& k : later.keys) {
      const bool up = k.message == WM_KEYUP || k.message == WM_SYSKEYUP;
      const LPARAM data =
          1 | (static_cast<LPARAM>((k.alt ? KF_ALTDOWN : 0) | (up ? KF_UP | KF_REPEAT : 0)) << 16);
      PostMessageW(later.window, k.message, k.key, data);
    }
    return 0;
  }
};

class WindowSleep : public ::testing::Test {
 protected:
  void SetUp() override {
    StateOf(form()).StartMode = "";  // a game under way: a key press only sets KeyMove
    StateOf(form()).KeyMove = 0;
  }
  static frmvandu& form() { return TestWindow::Get().form; }
  static Win32Platform& platform() { return TestWindow::Get().platform; }

  // Sleeps `ms` while the keys come; returns once the sleep is over.
  static void SleepWith(std::vector<KeyMessage> keys, int ms) {
    KeysLater later{platform().Window(), std::move(keys)};
    HANDLE thread = CreateThread(nullptr, 0, KeysLater::Run, &later, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    platform().Sleep(ms);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
};

TEST_F(WindowSleep, KeysReachTheGameAfterTheSleepInTheirOrder) {
  SleepWith(
      {{WM_KEYDOWN, VK_LEFT, false}, {WM_KEYUP, VK_LEFT, false}, {WM_KEYDOWN, VK_RIGHT, false}},
      200);
  EXPECT_EQ(StateOf(form()).KeyMove, 0);  // none of them during the sleep
  platform().DoEvents();
  EXPECT_EQ(StateOf(form()).KeyMove, 1);  // the press of Right came last
}

TEST_F(WindowSleep, AltF4EndsTheProgramInTheSleep) {
  // Past the sleep the program would end with status 1.
  EXPECT_EXIT(
      {
        SleepWith({{WM_SYSKEYDOWN, VK_MENU, true}, {WM_SYSKEYDOWN, VK_F4, true}}, 20000);
        std::exit(1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(WindowSleep, OtherKeysDoNotEndIt) {
  EXPECT_EXIT(
      {
        SleepWith({{WM_KEYDOWN, VK_F4, false},
                   {WM_SYSKEYDOWN, VK_MENU, true},
                   {WM_SYSKEYDOWN, 'X', true},
                   {WM_SYSKEYUP, VK_F4, true}},
                  200);
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace vandu
