// An in-memory platform with a virtual clock: no window, no sound, no real
// time. It records what the game asks of the outside world as trace lines.
#pragma once

#include <cstdint>
#include <deque>
#include <ostream>

#include "platform/platform.h"
#include "platform/sim/trace_writer.h"

namespace vandu {

// Thrown by EndProgram: the program has ended and unwinds to the runner.
struct ProgramEnded {};
// Thrown when the game asks a question that no queued answer can take.
struct NoAnswerQueued {};

class SimPlatform final : public Platform, public MidiApi {
 public:
  enum class MidiMode { Ok, None, Fail };

  // The trace goes to `trace` a block at a time: whoever reads the stream
  // while the platform lives calls TraceFlush first.
  explicit SimPlatform(std::ostream& trace) : trace_(trace) { LcgStep(); }

  // Where the runner writes its own trace lines, in turn with the platform's.
  TraceWriter& Trace() { return trace_; }
  // Hands the trace gathered so far to the stream; false once a write failed.
  bool TraceFlush() { return trace_.Flush(); }

  // Random source: an LCG stream, with queued values drawn first.
  void LcgSeed(std::uint32_t seed) {
    lcg_ = seed;
    LcgStep();
  }
  void RndQueue(double r) { queued_.push_back(r); }
  void MidiModeSet(MidiMode mode) { midiMode_ = mode; }
  // Queues `count` answers to the game-over questions, used oldest first.
  void AnswerQueue(bool yes, std::uint64_t count);
  bool AnswerQueued() const { return !answers_.empty(); }
  // While on, every MIDI call and every wait inside a tune is printed as it happens.
  // A tune's sleep total then starts afresh, so it counts only the game's own tunes.
  void MidiCallsTrace(bool on) {
    midiCallsTraced_ = on;
    tuneSleptMs_ = 0;
  }
  std::int64_t NowMs() const { return nowMs_; }

  // Platform
  void Sleep(int ms) override;
  void DoEvents() override {}
  bool AskYesNo(std::string_view title, std::string_view prompt) override;
  [[noreturn]] void EndProgram() override;
  float ScreenWidth() override { return 1920.0f * 15; }
  float ScreenHeight() override { return 1080.0f * 15; }
  float WindowWidth() override { return 9600.0f; }
  float WindowHeight() override { return 6000.0f; }
  void WindowTopSet(float twips) override { windowTop_ = twips; }
  void WindowLeftSet(float twips) override { windowLeft_ = twips; }
  void KeyPreviewSet(bool on) override { keyPreview_ = on; }
  double Rnd() override;
  void Randomize() override {}  // the script's stream goes on unchanged
  MidiApi& Midi() override { return *this; }
  void TunePlayed(std::string_view fumen, std::string_view status) override;
  void GameOverTold(GameOver why) override { gameOver_ = why; }

  // MidiApi
  std::uint32_t midiOutGetNumDevs() override;
  MidiResult midiOutOpen(MidiHandle* handle, std::uint32_t deviceId, std::uintptr_t callback,
                         std::uintptr_t instance, std::uint32_t flags) override;
  MidiResult midiOutGetErrorTextA(MidiResult error, char* text, std::uint32_t size) override;
  MidiResult midiOutShortMsg(MidiHandle handle, std::uint32_t message) override;
  MidiResult midiOutReset(MidiHandle handle) override;
  MidiResult midiOutClose(MidiHandle handle) override;

  float WindowTop() const { return windowTop_; }
  float WindowLeft() const { return windowLeft_; }
  bool KeyPreview() const { return keyPreview_; }

 private:
  TraceWriter trace_;
  // The generator runs one value ahead of the draws: a draw is then one load,
  // and the arithmetic for the next overlaps the snake's step that uses it.
  void LcgStep() {
    lcg_ = static_cast<std::uint32_t>((1103515245ull * lcg_ + 12345ull) % (1ull << 31));
    lcgAhead_ = static_cast<double>(lcg_) / static_cast<double>(1ull << 31);
  }
  std::uint32_t lcg_ = 1;
  double lcgAhead_ = 0;  // the generator's next value
  std::deque<double> queued_;
  struct AnswerRun {
    bool yes;
    std::uint64_t count;
  };
  std::deque<AnswerRun> answers_;
  MidiMode midiMode_ = MidiMode::Ok;
  bool midiCallsTraced_ = false;
  bool midiOpen_ = false;  // a wait while the output is open is a note's
  GameOver gameOver_ = GameOver::Eaten;
  std::int64_t nowMs_ = 0;
  std::int64_t tuneSleptMs_ = 0;
  float windowTop_ = 0, windowLeft_ = 0;
  bool keyPreview_ = false;
};

}  // namespace vandu
