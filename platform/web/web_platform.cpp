/*
 * Turns what the browser reports into queued events and runs the game's form on them. The
 * callbacks queue, gate or suppress and never call the form, which hears of keys when
 * PendingEventsHandle empties the queue: from the shared loop, from DoEvents or just before a
 * question. Run must set form_ before any event is handled or picture painted, since both go
 * through it. Times are nanoseconds here and milliseconds at the page.
 */
#include "platform/web/web_platform.h"

#include <emscripten/html5.h>

#include <cmath>
#include <limits>

#include "app/virtual_keys.h"
#include "platform/common/timer1_loop.h"
#include "platform/web/key_codes.h"
#include "platform/web/page_bridge.h"

namespace vandu {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr double kNever = std::numeric_limits<double>::infinity();

std::int64_t NowNs() {
  return static_cast<std::int64_t>(std::llround(page::NowMs() * 1e6));
}

// Keys whose browser default (scrolling, moving the focus) would take the
// page away from the game.
bool DefaultSuppressed(std::int16_t key) {
  // Prior to Down is one run of virtual-key codes: Page Up, Page Down, End, Home and the four
  // arrows.
  return key == vk::kSpace || key == vk::kTab || (key >= vk::kPrior && key <= vk::kDown);
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
  auto& platform = *static_cast<WebPlatform*>(user);
  const bool pressed = type == EMSCRIPTEN_EVENT_KEYDOWN;
  const std::int16_t key = VirtualKeyFor(e->keyCode, e->code);
  // The gate compares the browser's own keyCode, not the translated key. A swallowed key still has
  // its default suppressed below.
  if (!platform.GateKeySwallow(e->keyCode, pressed)) {
    using Kind = WebPlatform::Event::Kind;
    platform.EventPush({pressed ? Kind::KeyDown : Kind::KeyUp, key,
                        vk::ShiftMaskOf(e->shiftKey != 0, e->ctrlKey != 0, e->altKey != 0),
                        e->repeat != 0});
  }
  return DefaultSuppressed(key) ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  if (e->button != 0) return EM_FALSE;
  double w = 0, h = 0;
  page::CanvasCssSize(w, h);
  if (w <= 0 || h <= 0) return EM_FALSE;
  using Kind = WebPlatform::Event::Kind;
  WebPlatform::Event event{type == EMSCRIPTEN_EVENT_MOUSEDOWN ? Kind::MouseDown : Kind::MouseUp};
  // From CSS pixels to picture pixels: on a canvas 1280 wide, 321 gives 160.5 and so 160. Floor
  // sends -0.5 to -1, where a plain cast would give 0, a point inside the picture.
  event.x = static_cast<int>(std::floor(e->targetX * kPictureWidth / w));
  event.y = static_cast<int>(std::floor(e->targetY * kPictureHeight / h));
  static_cast<WebPlatform*>(user)->EventPush(event);
  return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
  // Shown again: the loop wakes and runs the one overdue tick.
  if (!e->hidden) static_cast<WebPlatform*>(user)->EventPush({WebPlatform::Event::Kind::Shown});
  return EM_FALSE;
}

// The canvas gets no key releases once the focus is gone, so they are made up here.
EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* user) {
  static_cast<WebPlatform*>(user)->HeldKeysRelease();
  return EM_FALSE;
}

}  // namespace

WebPlatform::WebPlatform(MidiApi& midi, SleepChain& waits)
    : midi_(midi), gateKey_(page::GateKey()), sleepChain_(waits) {
  // Each callback gets `this` back as its user pointer, so the object must stay where it is while
  // they are registered.
  emscripten_set_keydown_callback(kCanvas, this, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(kCanvas, this, EM_TRUE, OnKey);
  emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(kCanvas, this, EM_TRUE, OnMouse);
  emscripten_set_blur_callback(kCanvas, this, EM_TRUE, OnBlur);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, OnVisibility);
  Randomize();
}

void WebPlatform::Run(GameEvents& form) {
  form_ = &form;
  // Timer1 runs from the window's creation; set-up comes before the first picture.
  Timer1Loop loop(
      *this, NowNs(), [&form] { form.Timer1_Timer(); }, NowNs);
  form.Form_Load();
  Paint();
  loop.Run();
}

void WebPlatform::WaitUntil(std::int64_t deadlineNs) {
  page::Wait(static_cast<double>(deadlineNs) / 1e6, true);
}

void WebPlatform::TickStarting(std::int64_t lateNs) {
  page::TickStarted(static_cast<double>(lateNs) / 1e6);
}

void WebPlatform::EventPush(const Event& event) {
  // Queued before the wake, so that a woken wait finds the event.
  events_.push_back(event);
  page::Wake();
}

bool WebPlatform::GateKeySwallow(unsigned long keyCode, bool pressed) {
  // Zero means no gate key. With a gate key of 13, its press, repeats and release are swallowed;
  // the release sets zero, so the next press of 13 reaches the game.
  if (gateKey_ == 0 || keyCode != gateKey_) return false;
  if (!pressed) gateKey_ = 0;
  return true;
}

void WebPlatform::HeldKeysRelease() {
  // held_ is left alone: each key leaves it when its release is handled, and queueing does not
  // disturb this loop.
  for (std::int16_t key : held_) EventPush({Event::Kind::KeyUp, key});
}

void WebPlatform::EventHandle(const Event& event) {
  switch (event.kind) {
    case Event::Kind::KeyDown:
      held_.insert(event.key);
      form_->Form_KeyDown(event.key, event.shift);
      break;
    case Event::Kind::KeyUp:
      held_.erase(event.key);
      form_->Form_KeyUp(event.key, event.shift);
      break;
    default:
      break;
  }
}

bool WebPlatform::PendingEventsHandle() {
  if (events_.empty()) return false;
  while (!events_.empty()) {
    // Copied and taken off first, because the form may call DoEvents or AskYesNo while handling
    // it, and those work on this same queue.
    const Event event = events_.front();
    events_.pop_front();
    EventHandle(event);
  }
  return true;
}

void WebPlatform::Paint(const QuestionBox* box) {
  const BoardView board = form_->View();
  if (picture_.Compose(board, box)) page::PicturePut(picture_.Pixels(), picture_.Bytes());
  const std::string said =
      announcer_.Heard(board.Caption(LabelId::labelmessege), board.Caption(LabelId::score),
                       board.Caption(LabelId::hiscore));
  if (!said.empty()) page::Say(said);
}

// A wait may end early, so the clock is read again until the deadline has come.
void WebPlatform::Sleep(int ms) {
  // Events that come meanwhile wait in the queue, as they do in a window
  // whose thread sleeps.
  const std::int64_t deadline = sleepChain_.DeadlineFor(NowNs(), ms);
  while (NowNs() < deadline) page::Wait(static_cast<double>(deadline) / 1e6, false);
}

void WebPlatform::DoEvents() {
  PendingEventsHandle();
  Paint();
}

// An empty result leaves the question open. held_ is kept up although the form is not called, so a
// blur still releases keys pressed while the box is open.
std::optional<bool> WebPlatform::QuestionEventHandle(QuestionBox& box, const Event& event) {
  switch (event.kind) {
    case Event::Kind::KeyDown:
    case Event::Kind::KeyUp: {
      const bool pressed = event.kind == Event::Kind::KeyDown;
      if (pressed) {
        held_.insert(event.key);
      } else {
        held_.erase(event.key);
      }
      return box.KeyHandle(pressed, event.repeat, event.key, event.shift);
    }
    case Event::Kind::MouseDown:
    case Event::Kind::MouseUp:
      return box.MouseHandle(event.kind == Event::Kind::MouseDown, event.x, event.y);
    default:
      return std::nullopt;
  }
}

bool WebPlatform::AskYesNo(std::string_view title, std::string_view prompt) {
  // Keys that were waiting before the box opened still belong to the window.
  PendingEventsHandle();
  return QuestionAsk(*this, title, prompt);
}

// Takes one event per call; those behind it stay queued for the next call or, after an answer, for
// the game.
std::optional<bool> WebPlatform::BoxEventWait(QuestionBox& box) {
  while (events_.empty()) page::Wait(kNever, true);
  const Event event = events_.front();
  events_.pop_front();
  return QuestionEventHandle(box, event);
}

// While the box is open the page's own Yes and No stand beside it, and its
// words are said; after a No the page's end takes them away.
void WebPlatform::BoxDraw(const QuestionBox& box, bool first) {
  if (first) page::QuestionShow(QuestionWords(box.Title(), box.Lines()));
  Paint(&box);
}

void WebPlatform::BoxClosed() {
  page::QuestionHide();
  Paint();
}

void WebPlatform::EndProgram() {
  // At once: no tick, picture or tune follows; the page keeps the last picture.
  emscripten_html5_remove_all_event_listeners();
  page::ProgramEnd();
  page::Halt();
}

// The page has no window to centre: screen and window are the picture.
float WebPlatform::ScreenWidth() {
  return static_cast<float>(kClientWidthTwips);
}
float WebPlatform::ScreenHeight() {
  return static_cast<float>(kClientHeightTwips);
}
float WebPlatform::WindowWidth() {
  return static_cast<float>(kClientWidthTwips);
}
float WebPlatform::WindowHeight() {
  return static_cast<float>(kClientHeightTwips);
}

void WebPlatform::Randomize() {
  // Wall-clock microseconds mixed with the page's clock in nanoseconds, so two calls within one
  // millisecond of the date can still get different seeds.
  random_.Seed(static_cast<std::uint64_t>(emscripten_date_now() * 1e3) ^
               static_cast<std::uint64_t>(NowNs()));
}

}  // namespace vandu
