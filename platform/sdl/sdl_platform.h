// The desktop's outside world for the game: an SDL2 window with its
// renderer, key events (of the keyboard and of gamepads) as virtual-key
// codes, full screen on F11 and Alt+Enter, the question box drawn inside the
// window, waits that end the program when the window is closed, and the MIDI
// output chosen when the platform is made.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/game_events.h"
#include "platform/common/precise_clock.h"
#include "platform/common/question_loop.h"
#include "platform/common/sleep_chain.h"
#include "platform/common/uniform_random.h"
#include "platform/platform.h"
#include "platform/sdl/gamepads.h"
#include "platform/sdl/key_repeat_watch.h"
#include "platform/sdl/quit_watch.h"
#include "platform/sdl/renderer.h"

namespace vandu {

// Names the program for the desktop (the window class its desktop entry
// names) and the sound server ("VANDU"), and makes SIGTERM and SIGINT end
// the program at once with status 0. Runs first, before any other thread:
// it sets environment variables. SdlPlatform then starts SDL's video
// on a display the player can see: the X11 or Wayland server the session
// names, or whatever driver the player chose with SDL's own SDL_VIDEODRIVER;
// it prints why and exits with status 1 when there is none.
void DesktopStart();

class SdlPlatform final : public Platform, private QuestionScreen {
 public:
  static constexpr std::int64_t kLateWakeNs = 20'000'000;
  // Opens the window, hidden until Show. Tunes play through `midi`, which
  // must outlive the platform. Prints why and exits when SDL, a display, the
  // window or a Japanese face is not available.
  explicit SdlPlatform(MidiApi& midi);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // The window object whose events this platform raises.
  void FormAttach(GameEvents& form) { form_ = &form; }
  void Show();
  // When the window was created: Timer1 runs from that moment.
  std::int64_t CreatedNs() const { return createdNs_; }

  // Handles one event: keys reach the form, a close ends the program, an
  // expose asks for a repaint.
  void EventHandle(const SDL_Event& event);
  // Handles every queued event; false when there was none.
  bool PendingEventsHandle();
  // Repaints the window when what it shows changed (or it was exposed).
  void Paint();

  // Work to do whenever the program is about to wait for events (the
  // synthesizer closing its audio output once a tune has died away).
  void IdleWorkSet(std::function<void()> work) { idleWork_ = std::move(work); }
  void IdleWork() {
    if (idleWork_) idleWork_();
  }
  // When what the game does now was meant to happen: the deadline of the
  // wait that has just ended, when it woke a little early or late, else now.
  // The synthesizer stamps each note with it; a wait asked for right after
  // starts from it, so the time spent sending a tune's first note (long on a
  // busy machine) is not added to the notes after it.
  std::int64_t MomentNow() { return sleepChain_.Stamp(MonotonicNowNs()); }
  // How long before its deadline each wait is to end: the synthesizer wants
  // the notes of a tune a little before they are due.
  void WakeAheadSet(std::function<std::int64_t()> ahead) { wakeAhead_ = std::move(ahead); }
  // Run when the game has sent what it sends for now: before a wait blocks
  // its thread, before a repaint, before the question.
  void SentTellSet(std::function<void()> tell) { sentTell_ = std::move(tell); }
  // Run just before the window is first shown.
  void BeforeShowSet(std::function<void()> work) { beforeShow_ = std::move(work); }
  // Told of every key or button the player presses (the synthesizer keeps
  // its stream open while the game is being played).
  void KeyPressedTellSet(std::function<void()> tell) { keyPressedTell_ = std::move(tell); }

  Renderer& Painter() { return *painter_; }
  // Run once the question box is on screen, just before it waits for its
  // first event: tests answer the box from here.
  std::function<void()> questionShown;
  SDL_Window* Window() const { return window_; }
  bool Fullscreen() const;
  bool KeyPreview() const { return keyPreview_; }
  // A held key is repeating: the waits gather its repeats (key_repeat_watch.h).
  bool KeyRepeating() const { return keyRepeat_.Repeating(MonotonicNowNs()); }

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
  struct Frame {
    int top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const Frame&) const = default;
  };
  Frame FrameOf() const;
  // Sets the outer window's top (or left) to `twips` on the screen.
  void WindowMove(float twips, bool vertical);
  // Puts the window's top (or left) where set-up last asked, with `frame` around it.
  void WindowPlace(bool vertical, const Frame& frame);
  // Once the window system has put its frame around the shown window, moves
  // the window so that set-up's centring holds with the frame included.
  void FrameLateFix();
  SDL_Rect ScreenBounds() const;
  // The outer window's size in pixels, frame included; while the window
  // fills the screen, the size it has as a window.
  SDL_Point OuterSize() const;
  // A key or mouse event for the open question box; returns its answer, if any.
  std::optional<bool> QuestionEventHandle(QuestionBox& box, const SDL_Event& event);
  // QuestionScreen: the box in this window, its events from SDL's queue.
  QuestionLayout BoxLayout(const QuestionBox& box) override;
  void BoxDraw(const QuestionBox& box, bool first) override;
  std::optional<bool> BoxEventWait(QuestionBox& box) override;
  void BoxClosed() override;

  struct KeyInput {
    bool pressed, repeat;
    std::int16_t virtualKey, shift;
  };
  // The keys a key event or a gamepad's event presses or releases.
  std::vector<KeyInput> KeyInputsOf(const SDL_Event& event);
  // Switches full screen on F11 and Alt+Enter; the key goes on to the game.
  void FullscreenKeyCheck(const KeyInput& key);
  void FullscreenToggle();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Renderer> painter_;
  std::optional<EventPump> pump_;
  GameEvents* form_ = nullptr;
  std::int64_t createdNs_ = 0;
  bool exposed_ = true;
  // The outer position set-up last asked for, in twips, and the frame known
  // then: the frame of a hidden window is not known yet.
  float requestedTop_ = 0, requestedLeft_ = 0;
  Frame frameAtRequest_;
  bool frameFixPending_ = false;
  // The window as it was before it filled the screen, and whether set-up
  // asked for a place meanwhile: it is taken when the window comes back.
  std::optional<SDL_Rect> windowed_;
  Frame windowedFrame_;
  bool moveWhenWindowed_ = false;
  Gamepads pads_;
  bool keyPreview_ = false;
  KeyRepeatWatch keyRepeat_;
  UniformRandom random_;
  // A wait woken a few milliseconds late on a busy machine still continues
  // its chain, and the note sent after it is stamped with its deadline.
  SleepChain sleepChain_{kLateWakeNs};
  MidiApi& midi_;
  std::function<void()> idleWork_;
  std::function<void()> keyPressedTell_;
  std::function<void()> beforeShow_;
  std::function<std::int64_t()> wakeAhead_;
  std::function<void()> sentTell_;
};

}  // namespace vandu
