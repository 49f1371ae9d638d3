#include "platform/win32/win32_platform.h"

#include "app/virtual_keys.h"
#include "platform/common/precise_clock.h"
#include "platform/win32/box_keys.h"
#include "platform/win32/resource_ids.h"
#include "platform/win32/start_failure.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window_scale.h"

namespace vandu {

namespace {

constexpr wchar_t kWindowClass[] = L"VANDU.frmvandu";
// A window that can be resized and maximised; full screen it has no frame.
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kFullscreenStyle = WS_POPUP;
// The timer that enables the window again once the question's box is up.
constexpr UINT_PTR kOwnerEnableTimer = 1;

MONITORINFO MonitorOf(HWND window) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
  return info;
}

int WidthOf(const RECT& r) {
  return r.right - r.left;
}
int HeightOf(const RECT& r) {
  return r.bottom - r.top;
}

// The outer size of a window whose client area shows the picture `factor`
// times, with the frame Windows draws at `dpi`.
SIZE OuterSizeFor(int factor, int dpi) {
  RECT r = {0, 0, kPictureWidth * factor, kPictureHeight * factor};
  AdjustWindowRectExForDpi(&r, kWindowStyle, FALSE, 0, static_cast<UINT>(dpi));
  return {WidthOf(r), HeightOf(r)};
}

// The starting factor for `dpi` on the monitor whose work area is `work`.
int StartFactorOn(int dpi, const RECT& work) {
  const SIZE frame = OuterSizeFor(0, dpi);
  return StartFactorFor(WholeScaleFor(dpi), WidthOf(work), HeightOf(work), frame.cx, frame.cy);
}

// F11, or Alt+Enter, pressed (not repeating): between window and full screen.
bool FullscreenKey(UINT message, WPARAM key, LPARAM data) {
  if (HIWORD(data) & KF_REPEAT) return false;
  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
    if (key == VK_F11) return true;
    if (message == WM_SYSKEYDOWN && key == VK_RETURN && (HIWORD(data) & KF_ALTDOWN)) return true;
  }
  return false;
}

HICON IconLoad(HINSTANCE instance, int size) {
  return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(VANDU_ICON_RESOURCE), IMAGE_ICON,
                                       size, size, LR_DEFAULTCOLOR));
}

bool Held(int virtualKey) {
  return (GetKeyState(virtualKey) & 0x8000) != 0;
}

// Alt+F4 as the keyboard sends it; the system's own window procedure would
// turn it into a close.
bool CloseKey(const MSG& msg) {
  return msg.message == WM_SYSKEYDOWN && msg.wParam == VK_F4 && (HIWORD(msg.lParam) & KF_ALTDOWN);
}

// The message box's filter: the keys it may see (box_keys.h).
LRESULT CALLBACK BoxKeysFilter(int code, WPARAM w, LPARAM l) {
  const auto* msg = reinterpret_cast<const MSG*>(l);
  if (code == MSGF_DIALOGBOX && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN)) {
    switch (BoxKeyActionOf(static_cast<std::int16_t>(msg->wParam),
                           (HIWORD(msg->lParam) & KF_REPEAT) != 0)) {
      case BoxKeyAction::Drop:
        return 1;  // the box skips it
      case BoxKeyAction::AnswerNo:
        PostMessageW(GetAncestor(msg->hwnd, GA_ROOT), WM_COMMAND, IDNO, 0);
        return 1;
      case BoxKeyAction::Pass:
        break;
    }
  }
  return CallNextHookEx(nullptr, code, w, l);
}

}  // namespace

std::int16_t ShiftStateNow() {
  return vk::ShiftMaskOf(Held(VK_SHIFT), Held(VK_CONTROL), Held(VK_MENU));
}

Win32Platform::Win32Platform(WinMmMidi& midi) : midi_(midi) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = CS_HREDRAW | CS_VREDRAW;  // the picture is centred: all of it moves
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = IconLoad(instance, GetSystemMetrics(SM_CXICON));
  windowClass.hIconSm = IconLoad(instance, GetSystemMetrics(SM_CXSMICON));
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = kWindowClass;
  if (!RegisterClassExW(&windowClass)) StartFail("cannot register the window class");

  const std::wstring caption = WideOf(kWindowCaption);
  window_ =
      CreateWindowExW(0, kWindowClass, caption.c_str(), kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                      kPictureWidth, kPictureHeight, nullptr, nullptr, instance, this);
  if (!window_) StartFail("cannot open the window");
  createdNs_ = MonotonicNowNs();
  painter_ = std::make_unique<GdiRenderer>();
  // Sized for the DPI of the monitor it opened on (per-monitor aware, by
  // the manifest), before it is first shown; the game centres it.
  const int dpi = static_cast<int>(GetDpiForWindow(window_));
  scale_ = StartFactorOn(dpi, MonitorOf(window_).rcWork);
  const SIZE outer = OuterSizeFor(scale_, dpi);
  SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  midi_.WindowSet(window_, 0);
  Randomize();
}

Win32Platform::~Win32Platform() {
  if (window_) DestroyWindow(window_);
}

void Win32Platform::FormAttach(GameEvents& form) {
  form_ = &form;
  midi_.WindowSet(window_, static_cast<std::uintptr_t>(form.Handle()));
}

void Win32Platform::Show() {
  Refresh();
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
}

LRESULT CALLBACK Win32Platform::WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(l);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32Platform*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self || !self->window_) return DefWindowProcW(window, message, w, l);
  return self->MessageHandle(message, w, l);
}

LRESULT Win32Platform::MessageHandle(UINT message, WPARAM w, LPARAM l) {
  // While the question is up its keys are the box's: none reach the game.
  if (asking_ && message >= WM_KEYFIRST && message <= WM_KEYLAST) {
    return DefWindowProcW(window_, message, w, l);
  }
  switch (message) {
    case WM_CLOSE:
      EndProgram();
    case WM_TIMER:
      if (w != kOwnerEnableTimer) break;
      KillTimer(window_, kOwnerEnableTimer);
      EnableWindow(window_, TRUE);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the picture covers the whole client area
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window_, &paint);
      RECT client{};
      GetClientRect(window_, &client);
      painter_->Present(dc, WidthOf(client), HeightOf(client));
      EndPaint(window_, &paint);
      return 0;
    }
    case WM_GETMINMAXINFO: {
      // No smaller than the picture once.
      const SIZE least = OuterSizeFor(1, static_cast<int>(GetDpiForWindow(window_)));
      reinterpret_cast<MINMAXINFO*>(l)->ptMinTrackSize = {least.cx, least.cy};
      return 0;
    }
    case WM_DPICHANGED:
      DpiChange(LOWORD(w), *reinterpret_cast<const RECT*>(l));
      return 0;
    // The virtual-key codes are the game's own; auto-repeats come as Windows
    // sends them. The window has no controls, so every key reaches it.
    // F11 and Alt+Enter switch to full screen and back, and reach the game
    // too, like any key.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (FullscreenKey(message, w, l)) FullscreenToggle();
      if (form_) form_->Form_KeyDown(static_cast<std::int16_t>(w), ShiftStateNow());
      if (message == WM_KEYDOWN || w == VK_RETURN) return 0;
      break;  // Alt+F4 and Alt+Space still work
    case WM_SYSCHAR:
      if (w == L'\r') return 0;  // Alt+Enter: no menu to look for it in, so no beep
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (form_) form_->Form_KeyUp(static_cast<std::int16_t>(w), ShiftStateNow());
      if (message == WM_KEYUP) return 0;
      break;
    default:
      break;
  }
  return DefWindowProcW(window_, message, w, l);
}

bool Win32Platform::PendingEventsHandle() {
  bool any = !waitingKeys_.empty();
  MSG msg;
  // Keys that came during a sleep first, in their order: they came before
  // anything still queued.
  for (; !waitingKeys_.empty(); waitingKeys_.pop_front()) {
    TranslateMessage(&waitingKeys_.front());
    DispatchMessageW(&waitingKeys_.front());
  }
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) EndProgram();
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    any = true;
  }
  return any;
}

void Win32Platform::Refresh() {
  if (form_ && painter_->Update(form_->View())) InvalidateRect(window_, nullptr, FALSE);
}

void Win32Platform::WaitUntil(std::int64_t deadlineNs) {
  timer_.Arm(deadlineNs);
  HANDLE handle = timer_.Handle();
  MsgWaitForMultipleObjectsEx(1, &handle, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void Win32Platform::Sleep(int ms) {
  const std::int64_t deadline = sleepChain_.DeadlineFor(MonotonicNowNs(), ms);
  HANDLE handle = timer_.Handle();
  while (MonotonicNowNs() < deadline) {
    timer_.Arm(deadline);
    // Only input that came since the last look wakes the wait: keys wait
    // in the queue for the game, as they would during any Sleep.
    if (MsgWaitForMultipleObjectsEx(1, &handle, INFINITE, QS_ALLINPUT, 0) == WAIT_OBJECT_0 + 1) {
      CloseWatch();
    }
  }
}

void Win32Platform::CloseWatch() {
  MSG msg;
  if (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) EndProgram();
  if (PeekMessageW(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE)) EndProgram();
  // Keys wait for the game, but Alt+F4 among them closes now: they are taken
  // out in their order and handed to the window once the sleep is over.
  while (PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    if (CloseKey(msg)) EndProgram();
    waitingKeys_.push_back(msg);
  }
  // The close box, the system menu and the window manager close the window
  // through these; anything else of them waits for the end of the sleep.
  while (PeekMessageW(&msg, nullptr, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE)) {
    if ((msg.wParam & 0xFFF0) == SC_CLOSE) EndProgram();
    DispatchMessageW(&msg);
  }
  while (PeekMessageW(&msg, nullptr, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE)) {
    if (msg.wParam == HTCLOSE) DispatchMessageW(&msg);  // tracks the press, then closes
  }
  GetQueueStatus(QS_ALLINPUT);  // what was looked at is no longer new
}

void Win32Platform::DoEvents() {
  PendingEventsHandle();
  Refresh();
  UpdateWindow(window_);
}

bool Win32Platform::AskYesNo(std::string_view title, std::string_view prompt) {
  // Keys that were waiting before the box opened still belong to the
  // window: pressed during the eaten picture or the tune, they never reach
  // the box. Then the board as it stands behind the box.
  PendingEventsHandle();
  Refresh();
  UpdateWindow(window_);
  const std::wstring text = MessageTextOf(prompt), caption = WideOf(title);
  HHOOK filter = SetWindowsHookExW(WH_MSGFILTER, BoxKeysFilter, nullptr, GetCurrentThreadId());
  // The box disables the window while it is up, and a disabled window
  // cannot be closed (Wine drops the window manager's close of it): the
  // first timer message of the box's loop enables it again, so that closing
  // it ends the program at once, as it does everywhere else. Its keys stay
  // out of the game meanwhile.
  asking_ = true;
  SetTimer(window_, kOwnerEnableTimer, USER_TIMER_MINIMUM, nullptr);
  // Yes and No, Yes the default, and no icon: the box is all text.
  const int answer = MessageBoxW(window_, text.c_str(), caption.c_str(), MB_YESNO | MB_DEFBUTTON1);
  if (filter) UnhookWindowsHookEx(filter);
  KillTimer(window_, kOwnerEnableTimer);
  asking_ = false;
  return answer == IDYES;
}

void Win32Platform::EndProgram() {
  // At once: no destructor runs the game on, no tune or picture follows;
  // a note that was sounding is released first.
  midi_.Silence();
  ExitProcess(0);
}

void Win32Platform::FullscreenToggle() {
  if (!fullscreen_) {
    // Borderless over the whole monitor the window is on.
    windowed_.length = sizeof(windowed_);
    GetWindowPlacement(window_, &windowed_);
    const RECT screen = MonitorOf(window_).rcMonitor;
    fullscreen_ = true;
    SetWindowLongPtrW(window_, GWL_STYLE, kFullscreenStyle | WS_VISIBLE);
    SetWindowPos(window_, HWND_TOP, screen.left, screen.top, WidthOf(screen), HeightOf(screen),
                 SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
  } else {
    // Back to the window's place, size and state (maximised or not).
    fullscreen_ = false;
    SetWindowLongPtrW(window_, GWL_STYLE, kWindowStyle | WS_VISIBLE);
    SetWindowPlacement(window_, &windowed_);
    SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
  }
  InvalidateRect(window_, nullptr, FALSE);
}

void Win32Platform::DpiChange(int dpi, const RECT& suggested) {
  // Moved to a monitor of another scale: the whole factor for it, the
  // window where Windows suggests; full screen it covers that monitor.
  const HMONITOR monitor = MonitorFromRect(&suggested, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  GetMonitorInfoW(monitor, &info);
  scale_ = StartFactorOn(dpi, info.rcWork);
  if (fullscreen_) {
    SetWindowPos(window_, nullptr, info.rcMonitor.left, info.rcMonitor.top, WidthOf(info.rcMonitor),
                 HeightOf(info.rcMonitor), SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (IsZoomed(window_)) {
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, WidthOf(suggested),
                 HeightOf(suggested), SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    // The frame as the window has it now (at the new DPI on Windows).
    const SIZE outer = OuterSizeFor(scale_, static_cast<int>(GetDpiForWindow(window_)));
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, outer.cx, outer.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  InvalidateRect(window_, nullptr, FALSE);
}

RECT Win32Platform::OuterRect() const {
  // Full screen, the game centres the window it will be again. (The saved
  // place is in work-area coordinates, which are the screen's unless the
  // taskbar stands at the top or the left.)
  if (fullscreen_) return windowed_.rcNormalPosition;
  RECT r{};
  GetWindowRect(window_, &r);
  return r;
}

void Win32Platform::OuterMove(int left, int top) {
  if (fullscreen_) {
    RECT& r = windowed_.rcNormalPosition;
    OffsetRect(&r, left - r.left, top - r.top);
    return;
  }
  SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

float Win32Platform::ScreenWidth() {
  return TwipsOfPixels(GetSystemMetrics(SM_CXSCREEN), scale_);
}
float Win32Platform::ScreenHeight() {
  return TwipsOfPixels(GetSystemMetrics(SM_CYSCREEN), scale_);
}
float Win32Platform::WindowWidth() {
  const RECT r = OuterRect();
  return TwipsOfPixels(r.right - r.left, scale_);
}
float Win32Platform::WindowHeight() {
  const RECT r = OuterRect();
  return TwipsOfPixels(r.bottom - r.top, scale_);
}

void Win32Platform::WindowTopSet(float twips) {
  OuterMove(OuterRect().left, PixelsOfTwips(twips, scale_));
}
void Win32Platform::WindowLeftSet(float twips) {
  OuterMove(PixelsOfTwips(twips, scale_), OuterRect().top);
}

void Win32Platform::Randomize() {
  random_.Seed(static_cast<std::uint64_t>(MonotonicNowNs()));
}

}  // namespace vandu
