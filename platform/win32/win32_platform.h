// The game's outside world on Windows: a window of its own class with the
// program's icon, GDI drawing, key messages as they come, waits to absolute
// deadlines on a high-resolution timer that end the program at once when the
// window is closed, the system's message box for the question and the
// multimedia API's MIDI mapper for the tunes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <memory>

#include "app/game_events.h"
#include "platform/common/sleep_chain.h"
#include "platform/common/timer1_loop.h"
#include "platform/common/uniform_random.h"
#include "platform/platform.h"
#include "platform/win32/deadline_timer.h"
#include "platform/win32/gdi_renderer.h"
#include "platform/win32/winmm_midi.h"

namespace vandu {

class Win32Platform final : public Platform, public LoopPlatform {
 public:
  // Creates the window, hidden until Show. Tunes play through `midi`, which
  // must outlive the platform. Prints why and exits when there is no window.
  explicit Win32Platform(WinMmMidi& midi);
  ~Win32Platform() override;
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  // The window object whose events this platform raises.
  void FormAttach(GameEvents& form);
  void Show();
  // When the window was created: Timer1 runs from that moment.
  std::int64_t CreatedNs() const { return createdNs_; }
  HWND Window() const { return window_; }
  int Scale() const { return scale_; }

  // LoopPlatform: dispatches every queued message; asks for a repaint when
  // what the window shows has changed; waits for a message or the deadline.
  bool PendingEventsHandle() override;
  void Refresh() override;
  void WaitUntil(std::int64_t deadlineNs) override;

  // Platform
  void Sleep(int ms) override;
  void DoEvents() override;
  bool AskYesNo(std::string_view title, std::string_view prompt) override;
  [[noreturn]] void EndProgram() override;
  float ScreenWidth() override;
  float ScreenHeight() override;
  float WindowWidth() override;
  float WindowHeight() override;
  void WindowTopSet(float twips) override;
  void WindowLeftSet(float twips) override;
  void KeyPreviewSet(bool on) override { keyPreview_ = on; }
  double Rnd() override { return random_.Next(); }
  void Randomize() override;
  MidiApi& Midi() override { return midi_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT MessageHandle(UINT message, WPARAM w, LPARAM l);
  // While the game sleeps no message reaches it, but a close of the window
  // (Alt+F4 included) ends the program at once.
  void CloseWatch();
  void FullscreenToggle();
  void DpiChange(int dpi, const RECT& suggested);
  // The outer rectangle, or full screen the one the window will get back.
  RECT OuterRect() const;
  void OuterMove(int left, int top);

  HWND window_ = nullptr;
  int scale_ = 1;  // the starting factor: the game's twips are its pixels
  bool fullscreen_ = false;
  WINDOWPLACEMENT windowed_{};  // while full screen: where the window was
  std::unique_ptr<GdiRenderer> painter_;
  DeadlineTimer timer_;
  GameEvents* form_ = nullptr;
  std::int64_t createdNs_ = 0;
  bool keyPreview_ = false;
  UniformRandom random_;
  SleepChain sleepChain_;
  std::deque<MSG> waitingKeys_;  // taken out of the queue during a sleep
  bool asking_ = false;          // the question's box is up
  WinMmMidi& midi_;
};

// The Shift argument of a key event from the modifier keys held now.
std::int16_t ShiftStateNow();

}  // namespace vandu
