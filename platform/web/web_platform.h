// The browser's outside world for the game: the picture put on the page's
// canvas, key and mouse events as virtual-key codes, Timer1 on the page's
// monotonic clock, waits that hand the thread back to the browser while the
// game's code stays as it is written (ASYNCIFY), the question box drawn on
// the canvas, and the end of the program.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <set>

#include "app/game_events.h"
#include "platform/common/question_loop.h"
#include "platform/common/sleep_chain.h"
#include "platform/common/timer1_loop.h"
#include "platform/common/uniform_random.h"
#include "platform/platform.h"
#include "platform/web/announcer.h"
#include "platform/web/web_picture.h"

namespace vandu {

// A browser's timer fires a few milliseconds after its time: a wait that
// starts that late still continues the one before, so a tune keeps its rhythm.
inline constexpr std::int64_t kWebWaitChainNs = 8'000'000;

class WebPlatform final : public Platform, private LoopPlatform, private QuestionScreen {
 public:
  // Listens to the page's canvas from now on; tunes play through `midi`,
  // which must outlive the platform. `waits` times the game's waits.
  WebPlatform(MidiApi& midi, SleepChain& waits);
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  // The program: set-up, the first picture, then the shared Timer1 loop on
  // the page's clock until the program ends.
  [[noreturn]] void Run(GameEvents& form);

  // What the page tells: queued, and handled by the game between its waits.
  struct Event {
    enum class Kind : std::uint8_t { KeyDown, KeyUp, MouseDown, MouseUp, Shown };
    Kind kind;
    std::int16_t key = 0, shift = 0;
    bool repeat = false;
    int x = 0, y = 0;  // in the pixels of the window picture
  };
  void EventPush(const Event& event);
  // The start gesture's key: its repeats and its release are not the game's.
  bool GateKeySwallow(unsigned long keyCode, bool pressed);
  // Releases for the keys still held, as when the window loses the keyboard.
  void HeldKeysRelease();

  // Platform
  void Sleep(int ms) override;
  void DoEvents() override;
  bool AskYesNo(std::string_view title, std::string_view prompt) override;
  [[noreturn]] void EndProgram() override;
  float ScreenWidth() override;
  float ScreenHeight() override;
  float WindowWidth() override;
  float WindowHeight() override;
  void WindowTopSet(float) override {}
  void WindowLeftSet(float) override {}
  void KeyPreviewSet(bool) override {}
  double Rnd() override { return random_.Next(); }
  void Randomize() override;
  MidiApi& Midi() override { return midi_; }

 private:
  // LoopPlatform: the page's queue, its picture, its wait (which hands the
  // thread back to the browser) and its record of the timers' lateness.
  bool PendingEventsHandle() override;
  void Refresh() override { Paint(); }
  void WaitUntil(std::int64_t deadlineNs) override;
  void TickStarting(std::int64_t lateNs) override;

  void EventHandle(const Event& event);
  std::optional<bool> QuestionEventHandle(QuestionBox& box, const Event& event);
  // QuestionScreen: the box on the canvas, its events from the page's queue.
  QuestionLayout BoxLayout(const QuestionBox& box) override { return WebPicture::LayoutFor(box); }
  void BoxDraw(const QuestionBox& box, bool first) override;
  std::optional<bool> BoxEventWait(QuestionBox& box) override;
  void BoxClosed() override;
  void Paint(const QuestionBox* box = nullptr);

  MidiApi& midi_;
  GameEvents* form_ = nullptr;
  WebPicture picture_;
  Announcer announcer_;
  std::deque<Event> events_;
  std::set<std::int16_t> held_;
  unsigned long gateKey_ = 0;
  SleepChain& sleepChain_;
  UniformRandom random_;
};

}  // namespace vandu
