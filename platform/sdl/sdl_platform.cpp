#include "platform/sdl/sdl_platform.h"

#include <SDL_ttf.h>
#include <alsa/asoundlib.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <utility>

#include "platform/common/precise_clock.h"
#include "platform/sdl/deadline_watch.h"
#include "platform/sdl/font_lookup.h"
#include "platform/sdl/key_codes.h"
#include "platform/sdl/quit_watch.h"
#include "platform/sdl/start_end.h"
#include "platform/sdl/window_icons.h"
#include "vandu_version.h"

// LeakSanitizer's check, present only in a sanitizer build.
extern "C" __attribute__((weak)) void __lsan_do_leak_check();

namespace vandu {

namespace {

// Events the game never looks at are not even queued: a waiting game then
// wakes up for nothing but its tick, keys and window changes.
void UnusedEventsIgnore() {
  for (Uint32 type :
       {SDL_MOUSEMOTION, SDL_MOUSEWHEEL, SDL_TEXTINPUT, SDL_TEXTEDITING, SDL_FINGERDOWN,
        SDL_FINGERUP, SDL_FINGERMOTION, SDL_KEYMAPCHANGED, SDL_DROPFILE}) {
    SDL_EventState(type, SDL_IGNORE);
  }
}

// The box waits for events no longer than this, so that SDL also finds a pad
// plugged in while it is open and the idle work gets done.
constexpr int kPadLookMs = 500;

// The session's X11 and Wayland servers, as SDL would look for them; empty
// when the session names none.
std::string SessionServer(const char* variable) {
  const char* value = SDL_getenv(variable);
  return value ? value : "";
}

// Starts SDL's video on a display that can be seen: the driver the player
// chose, else the session's X11 or Wayland server. Left to itself SDL would
// end up on its offscreen driver and run unseen.
void VideoStart() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) StartFailed("cannot start SDL's video");
    return;
  }
  const std::string x11 = SessionServer("DISPLAY"), wayland = SessionServer("WAYLAND_DISPLAY");
  if (x11.empty() && wayland.empty()) {
    std::fprintf(
        stderr,
        "vandu: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set)\n");
    StartEnd();
  }
  for (const auto& [driver, server] : {std::pair{"x11", x11}, std::pair{"wayland", wayland}}) {
    if (server.empty()) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return;
  }
  const std::string servers =
      x11.empty() || wayland.empty() ? x11 + wayland : x11 + " nor " + wayland;
  std::fprintf(stderr, "vandu: cannot reach the display %s\n", servers.c_str());
  StartEnd();
}

// ALSA explains a device it cannot open in many lines of its own; the game
// says what failed in one ("vandu: no sound: ...").
void AlsaQuiet(const char*, int, const char*, int, const char*, ...) {}

// How long showing the window waits for the window manager to map it: far
// longer than any working one takes, even on a loaded machine (openbox
// starting beside some 45 busy processes has taken more than 10 s).
constexpr std::chrono::seconds kShowLimit{30};

// A termination or an interrupt ends the program at once with status 0, as
// a closed window does, wherever it is: starting up, waiting in a call that
// does not return to the event loop, or playing. SDL's own handlers would
// only queue a quit, which a program stuck before its event loop never reads.
void SignalEnd(int) {
  _exit(0);
}

}  // namespace

void DesktopStart() {
  struct sigaction end {};
  end.sa_handler = SignalEnd;
  sigemptyset(&end.sa_mask);
  for (const int signal : {SIGTERM, SIGINT}) sigaction(signal, &end, nullptr);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // SDL 2 reads the class from these when it makes the window.
  setenv("SDL_VIDEO_X11_WMCLASS", kWmClass, 1);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWmClass, 1);
  SDL_SetHint(SDL_HINT_APP_NAME, kSoundName);
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, kSoundName);
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, kSoundName);
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "game");
  // The game reads keys, never text. SDL's video opens an X input method,
  // for which libX11 would parse the locale's compose table (thousands of
  // lines, 10 to 20 ms of every start-up); an empty one spares that, and
  // dead keys reach the game as the keys they are. A table the player
  // chose stays.
  setenv("XCOMPOSEFILE", "/dev/null", 0);
  // With no session bus, SDL's video start would have libdbus start one
  // ("autolaunch") from a child forked off this process while the soundfont
  // loader and the font lookup run on their threads; such a child can hang
  // for good on a lock another thread held at the fork, and the game with
  // it. A session's bus stays; without one the game uses none.
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
  // SDL loads the same libasound when it tries ALSA.
  snd_lib_error_set_handler(AlsaQuiet);
}

SdlPlatform::SdlPlatform(MidiApi& midi) : midi_(midi) {
  // fontconfig reads its configuration and caches (several milliseconds of
  // the start-up) on a thread of its own while SDL's video starts.
  std::future<std::optional<FontFile>> fontFound =
      std::async(std::launch::async, [] { return JapaneseFontFind(kFontFace); });
  // The software renderer without a GL context: a few megabytes, not a hundred.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  VideoStart();
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) StartFailed("cannot start SDL");
  // Game controllers start no thread of their own, and SDL looks at them
  // only when the program wakes up anyway. Without them the keyboard still plays.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (TTF_Init() != 0) StartFailed("cannot start SDL_ttf");
  const std::optional<FontFile> font = fontFound.get();
  if (!font) {
    std::fprintf(stderr, "vandu: no font with Japanese glyphs (install fonts-ipafont-gothic)\n");
    StartEnd();
  }

  const std::string caption(kWindowCaption);
  window_ = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kPictureWidth, kPictureHeight,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) StartFailed("cannot open the window");
  createdNs_ = MonotonicNowNs();
  SDL_SetWindowMinimumSize(window_, kPictureWidth, kPictureHeight);
  WindowIconsSet(window_);
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!renderer_) StartFailed("cannot draw into the window");
  painter_ = std::make_unique<Renderer>(renderer_, *font);
  pump_.emplace(X11DisplayOf(window_));
  SDL_StopTextInput();
  UnusedEventsIgnore();
  Randomize();
}

SdlPlatform::~SdlPlatform() {
  painter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  TTF_Quit();
  SDL_Quit();
}

void SdlPlatform::Show() {
  // Set-up's notes have been sent; they are heard once the sound server has
  // played what it holds before them.
  if (beforeShow_) beforeShow_();
  {
    // SDL's X11 show waits for the window manager to map the window, with
    // no limit of its own: a window manager that never maps it would hold
    // the game there for good.
    const DeadlineWatch watch(kShowLimit, "the window manager has not shown the window in " +
                                              std::to_string(kShowLimit.count()) + " s");
    SDL_ShowWindow(window_);
  }
  frameFixPending_ = true;
  FrameLateFix();
  exposed_ = true;
  Paint();
}

void SdlPlatform::FrameLateFix() {
  if (!frameFixPending_) return;
  const Frame now = FrameOf();
  if (now == Frame{} || now == frameAtRequest_) return;  // not told yet, or nothing to fix
  frameFixPending_ = false;
  // Keep the centre set-up asked for: the outer window grew by the frame.
  const float grownHeight =
      static_cast<float>(now.top + now.bottom - frameAtRequest_.top - frameAtRequest_.bottom) *
      kTwipsPerPixel;
  const float grownWidth =
      static_cast<float>(now.left + now.right - frameAtRequest_.left - frameAtRequest_.right) *
      kTwipsPerPixel;
  WindowTopSet(requestedTop_ - grownHeight / 2.0f);
  WindowLeftSet(requestedLeft_ - grownWidth / 2.0f);
}

void SdlPlatform::EventHandle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      EndProgram();
    case SDL_WINDOWEVENT:
      FrameLateFix();
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          EndProgram();
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          exposed_ = true;
          break;
        default:
          break;
      }
      break;
    // Releases that SDL makes up when the window loses the keyboard come
    // through like real ones: the held command ends, as it would have when
    // the player let go of the key elsewhere.
    default:
      for (const KeyInput& key : KeyInputsOf(event)) {
        FullscreenKeyCheck(key);
        keyRepeat_.KeySeen(key.pressed, key.repeat, MonotonicNowNs());
        if (key.pressed && keyPressedTell_) keyPressedTell_();
        if (!form_) continue;
        if (key.pressed) {
          form_->Form_KeyDown(key.virtualKey, key.shift);
        } else {
          form_->Form_KeyUp(key.virtualKey, key.shift);
        }
      }
      break;
  }
}

std::vector<SdlPlatform::KeyInput> SdlPlatform::KeyInputsOf(const SDL_Event& event) {
  if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
    return {{event.type == SDL_KEYDOWN, event.key.repeat != 0,
             VirtualKeyFor(event.key.keysym.sym, event.key.keysym.mod),
             ShiftStateFor(event.key.keysym.mod)}};
  }
  // A pad's key carries the keyboard's modifiers of the moment, as a key would.
  std::vector<KeyInput> keys;
  for (const KeyChange& change : pads_.EventHandle(event)) {
    keys.push_back({change.pressed, false, change.virtualKey, ShiftStateFor(SDL_GetModState())});
  }
  return keys;
}

void SdlPlatform::FullscreenKeyCheck(const KeyInput& key) {
  if (key.pressed && !key.repeat && TogglesFullscreen(key.virtualKey, key.shift)) {
    FullscreenToggle();
  }
}

bool SdlPlatform::Fullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlPlatform::FullscreenToggle() {
  exposed_ = true;
  if (!Fullscreen()) {
    SDL_Rect r;
    SDL_GetWindowPosition(window_, &r.x, &r.y);
    SDL_GetWindowSize(window_, &r.w, &r.h);
    windowed_ = r;
    windowedFrame_ = FrameOf();
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  SDL_SetWindowFullscreen(window_, 0);
  // Not every window system gives the window its size and place back by
  // itself. (The window manager may have made it fill the screen instead.)
  if (const std::optional<SDL_Rect> r = std::exchange(windowed_, std::nullopt)) {
    SDL_SetWindowSize(window_, r->w, r->h);
    SDL_SetWindowPosition(window_, r->x, r->y);
  }
  // Where set-up asked for the window meanwhile, with the frame it had.
  if (std::exchange(moveWhenWindowed_, false)) {
    WindowPlace(true, windowedFrame_);
    WindowPlace(false, windowedFrame_);
  }
}

bool SdlPlatform::PendingEventsHandle() {
  // One look at the window system and the pads, then the queue emptied:
  // each SDL_PollEvent would look again (some six system calls on X11).
  pump_->Pump();
  bool any = false;
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    EventHandle(event);
    any = true;
  }
  return any;
}

void SdlPlatform::Paint() {
  if (sentTell_) sentTell_();
  if (form_) painter_->Paint(form_->View(), nullptr, exposed_);
  exposed_ = false;
}

void SdlPlatform::Sleep(int ms) {
  sleepChain_.AheadSet(wakeAhead_ ? wakeAhead_() : 0);
  const std::int64_t deadline = sleepChain_.DeadlineFor(MonotonicNowNs(), ms);
  const std::int64_t wake = sleepChain_.WakeFor(deadline);
  if (sentTell_ && wake > MonotonicNowNs()) sentTell_();
  SleepUntilWatchingQuit(wake, X11DisplayOf(window_), KeyRepeating(), [this] { EndProgram(); });
}

void SdlPlatform::DoEvents() {
  PendingEventsHandle();
  Paint();
}

std::optional<bool> SdlPlatform::QuestionEventHandle(QuestionBox& box, const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      for (const KeyInput& key : KeyInputsOf(event)) {
        FullscreenKeyCheck(key);
        if (const std::optional<bool> answer =
                box.KeyHandle(key.pressed, key.repeat, key.virtualKey, key.shift)) {
          return answer;
        }
      }
      return std::nullopt;
    // The renderer's logical size gives mouse positions in picture pixels.
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT) return std::nullopt;
      return box.MouseHandle(event.type == SDL_MOUSEBUTTONDOWN, event.button.x, event.button.y);
    default:
      EventHandle(event);
      return std::nullopt;
  }
}

bool SdlPlatform::AskYesNo(std::string_view title, std::string_view prompt) {
  if (sentTell_) sentTell_();
  // Keys that were waiting before the box opened still belong to the window.
  SDL_PumpEvents();
  PendingEventsHandle();
  Paint();

  return QuestionAsk(*this, title, prompt);
}

QuestionLayout SdlPlatform::BoxLayout(const QuestionBox& box) {
  return painter_->LayoutFor(box);
}

void SdlPlatform::BoxDraw(const QuestionBox& box, bool first) {
  painter_->Paint(form_->View(), &box, exposed_);
  exposed_ = false;
  if (first && questionShown) questionShown();
  IdleWork();
}

std::optional<bool> SdlPlatform::BoxEventWait(QuestionBox& box) {
  SDL_Event event;
  if (!EventWait(event, kPadLookMs)) return std::nullopt;
  return QuestionEventHandle(box, event);
}

void SdlPlatform::BoxClosed() {
  // The picture is drawn whole without the box; the border stays as it is.
  Paint();
}

void SdlPlatform::EndProgram() {
  // At once: no destructor runs the game on, no tune or picture follows.
  // SDL is not shut down first: its X11 teardown can hit a window the server
  // has already destroyed and exit with status 1; the system releases the
  // window, the audio device and the memory with the process. _exit skips
  // the leak check a sanitizer build makes at exit, so that build makes it
  // here (a leak ends the program with the sanitizer's status instead).
  if (__lsan_do_leak_check != nullptr) __lsan_do_leak_check();
  _exit(0);
}

SDL_Rect SdlPlatform::ScreenBounds() const {
  SDL_Rect bounds{0, 0, kPictureWidth, kPictureHeight};
  const int display = SDL_GetWindowDisplayIndex(window_);
  SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds);
  return bounds;
}

SdlPlatform::Frame SdlPlatform::FrameOf() const {
  Frame f;
  // Zero when the window system does not tell (no window manager, or not shown yet).
  if (SDL_GetWindowBordersSize(window_, &f.top, &f.left, &f.bottom, &f.right) != 0) f = Frame{};
  return f;
}

float SdlPlatform::ScreenWidth() {
  return static_cast<float>(ScreenBounds().w * kTwipsPerPixel);
}
float SdlPlatform::ScreenHeight() {
  return static_cast<float>(ScreenBounds().h * kTwipsPerPixel);
}

SDL_Point SdlPlatform::OuterSize() const {
  if (Fullscreen() && windowed_) {
    const Frame& f = windowedFrame_;
    return {windowed_->w + f.left + f.right, windowed_->h + f.top + f.bottom};
  }
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const Frame f = FrameOf();
  return {w + f.left + f.right, h + f.top + f.bottom};
}

float SdlPlatform::WindowWidth() {
  return static_cast<float>(OuterSize().x * kTwipsPerPixel);
}

float SdlPlatform::WindowHeight() {
  return static_cast<float>(OuterSize().y * kTwipsPerPixel);
}

// Positions are the outer window's, frame included; SDL places the client area.
void SdlPlatform::WindowTopSet(float twips) {
  WindowMove(twips, true);
}
void SdlPlatform::WindowLeftSet(float twips) {
  WindowMove(twips, false);
}

void SdlPlatform::WindowMove(float twips, bool vertical) {
  (vertical ? requestedTop_ : requestedLeft_) = twips;
  // A window that fills the screen stays put; it goes there when it is a
  // window again.
  if (Fullscreen()) {
    moveWhenWindowed_ = true;
    return;
  }
  WindowPlace(vertical, FrameOf());
}

void SdlPlatform::WindowPlace(bool vertical, const Frame& frame) {
  int x = 0, y = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  const SDL_Rect screen = ScreenBounds();
  const auto pixels = [](float twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
  };
  frameAtRequest_ = frame;
  if (vertical) {
    y = screen.y + pixels(requestedTop_) + frame.top;
  } else {
    x = screen.x + pixels(requestedLeft_) + frame.left;
  }
  SDL_SetWindowPosition(window_, x, y);
}

void SdlPlatform::Randomize() {
  random_.Seed(static_cast<std::uint64_t>(MonotonicNowNs()));
}

}  // namespace vandu
