#include "platform/sdl/sdl_platform.h"

#include <SDL_ttf.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/common/precise_clock.h"
#include "platform/sdl/font_lookup.h"
#include "platform/sdl/key_codes.h"
#include "platform/sdl/quit_watch.h"
#include "res/pictures.h"

namespace vandu {

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "vandu: %s: %s\n", what, SDL_GetError());
  std::exit(1);
}

// The icon as a 32 x 32 picture, bright green on black, no transparency.
void IconSet(SDL_Window* window) {
  const PictureArt& art = IconArt();
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormat(0, art.width, art.height, 32, SDL_PIXELFORMAT_RGB888);
  if (!icon) return;
  auto* pixels = static_cast<std::uint32_t*>(icon->pixels);
  for (int y = 0; y < art.height; ++y) {
    for (int x = 0; x < art.width; ++x) {
      pixels[y * (icon->pitch / 4) + x] = art.Green(x, y) ? 0x00FF00u : 0u;
    }
  }
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

// Events the game never looks at are not even queued: a waiting game then
// wakes up for nothing but its tick, keys and window changes.
void UnusedEventsIgnore() {
  for (Uint32 type :
       {SDL_MOUSEMOTION, SDL_MOUSEWHEEL, SDL_TEXTINPUT, SDL_TEXTEDITING, SDL_FINGERDOWN,
        SDL_FINGERUP, SDL_FINGERMOTION, SDL_KEYMAPCHANGED, SDL_DROPFILE}) {
    SDL_EventState(type, SDL_IGNORE);
  }
}

}  // namespace

SdlPlatform::SdlPlatform(MidiApi& midi) : midi_(midi) {
  // The software renderer without a GL context: a few megabytes, not a hundred.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) Fail("cannot start SDL");
  if (TTF_Init() != 0) Fail("cannot start SDL_ttf");
  const std::optional<FontFile> font = JapaneseFontFind(kFontFace);
  if (!font) {
    std::fprintf(stderr, "vandu: no font with Japanese glyphs (install fonts-ipafont-gothic)\n");
    std::exit(1);
  }

  const std::string caption(kWindowCaption);
  window_ = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kPictureWidth, kPictureHeight,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) Fail("cannot open the window");
  createdNs_ = MonotonicNowNs();
  SDL_SetWindowMinimumSize(window_, kPictureWidth, kPictureHeight);
  IconSet(window_);
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!renderer_) Fail("cannot draw into the window");
  painter_ = std::make_unique<Renderer>(renderer_, *font);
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
  SDL_ShowWindow(window_);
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
    case SDL_KEYDOWN:
      if (form_) {
        form_->Form_KeyDown(VirtualKeyFor(event.key.keysym.sym, event.key.keysym.mod),
                            ShiftStateFor(event.key.keysym.mod));
      }
      break;
    case SDL_KEYUP:
      if (form_) {
        form_->Form_KeyUp(VirtualKeyFor(event.key.keysym.sym, event.key.keysym.mod),
                          ShiftStateFor(event.key.keysym.mod));
      }
      break;
    default:
      break;
  }
}

bool SdlPlatform::PendingEventsHandle() {
  bool any = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    EventHandle(event);
    any = true;
  }
  return any;
}

void SdlPlatform::Paint() {
  if (form_) painter_->Paint(BoardView(*form_), nullptr, exposed_);
  exposed_ = false;
}

void SdlPlatform::WaitUntil(std::int64_t deadlineNs) {
  // Whole milliseconds in the event wait, the rest to the nanosecond. The
  // event stays queued for the loop's next step.
  constexpr std::int64_t kNsPerMs = 1'000'000;
  const int waitMs = static_cast<int>((deadlineNs - MonotonicNowNs()) / kNsPerMs);
  if (waitMs <= 0) {
    SleepUntilNs(deadlineNs);
    return;
  }
  SDL_WaitEventTimeout(nullptr, waitMs);
}

void SdlPlatform::Sleep(int ms) {
  SleepUntilWatchingQuit(sleepChain_.DeadlineFor(MonotonicNowNs(), ms), [this] { EndProgram(); });
}

void SdlPlatform::DoEvents() {
  PendingEventsHandle();
  Paint();
}

std::optional<bool> SdlPlatform::QuestionEventHandle(QuestionBox& box, const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return box.KeyHandle(event.type == SDL_KEYDOWN, event.key.repeat != 0,
                           VirtualKeyFor(event.key.keysym.sym, event.key.keysym.mod),
                           ShiftStateFor(event.key.keysym.mod));
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.button != SDL_BUTTON_LEFT) return std::nullopt;
      const SDL_Point p = painter_->PictureFromWindow(event.button.x, event.button.y);
      return box.MouseHandle(event.type == SDL_MOUSEBUTTONDOWN, p.x, p.y);
    }
    default:
      EventHandle(event);
      return std::nullopt;
  }
}

bool SdlPlatform::AskYesNo(std::string_view title, std::string_view prompt) {
  // Keys that were waiting before the box opened still belong to the window.
  SDL_PumpEvents();
  PendingEventsHandle();
  Paint();

  QuestionBox box(title, prompt);
  box.LayoutSet(painter_->LayoutFor(box));
  for (;;) {
    painter_->Paint(BoardView(*form_), &box, exposed_);
    exposed_ = false;
    SDL_Event event;
    if (!SDL_WaitEvent(&event)) continue;
    if (const std::optional<bool> answer = QuestionEventHandle(box, event)) {
      // A No ends the program with nothing more drawn; after a Yes the box
      // goes and the board behind it is drawn again.
      if (*answer) {
        exposed_ = true;
        Paint();
      }
      return *answer;
    }
  }
}

void SdlPlatform::EndProgram() {
  // At once: no destructor runs the game on, no tune or picture follows.
  // SDL is not shut down first: its X11 teardown can hit a window the server
  // has already destroyed and exit with status 1; the system releases the
  // window, the audio device and the memory with the process.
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

float SdlPlatform::WindowWidth() {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const Frame f = FrameOf();
  return static_cast<float>((w + f.left + f.right) * kTwipsPerPixel);
}

float SdlPlatform::WindowHeight() {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const Frame f = FrameOf();
  return static_cast<float>((h + f.top + f.bottom) * kTwipsPerPixel);
}

// Positions are the outer window's, frame included; SDL places the client area.
void SdlPlatform::WindowTopSet(float twips) {
  WindowMove(twips, true);
}
void SdlPlatform::WindowLeftSet(float twips) {
  WindowMove(twips, false);
}

void SdlPlatform::WindowMove(float twips, bool vertical) {
  int x = 0, y = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  const SDL_Rect screen = ScreenBounds();
  const int outer = static_cast<int>(std::lround(twips / kTwipsPerPixel));
  frameAtRequest_ = FrameOf();
  if (vertical) {
    requestedTop_ = twips;
    y = screen.y + outer + frameAtRequest_.top;
  } else {
    requestedLeft_ = twips;
    x = screen.x + outer + frameAtRequest_.left;
  }
  SDL_SetWindowPosition(window_, x, y);
}

double SdlPlatform::Rnd() {
  // 53 random bits: uniform in [0, 1), never 1.
  return static_cast<double>(random_() >> 11) * 0x1.0p-53;
}

void SdlPlatform::Randomize() {
  random_.seed(static_cast<std::uint64_t>(MonotonicNowNs()));
}

}  // namespace vandu
