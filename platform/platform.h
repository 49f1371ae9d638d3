// Everything the game needs from outside its window object: time, the
// window system, the question box, random numbers and the MIDI output.
// The game logic sees the outside world only through this interface; the
// SDL desktop (platform/sdl), the browser page (platform/web), the Windows
// window (platform/win32), the in-memory platform of vandu-sim
// (platform/sim) and test fakes implement it.
#pragma once

#include <string_view>

#include "midiapi/midiapi.h"

namespace vandu {

class Platform {
 public:
  virtual ~Platform() = default;

  // Blocks the game's thread for `ms` milliseconds; no events are handled.
  // The one wait of the game: every note of a tune and the eaten pause.
  virtual void Sleep(int ms) = 0;
  // Handles the window's pending events (repaint, keys) and returns.
  virtual void DoEvents() = 0;
  // Modal Yes/No question; true for Yes. `prompt` may hold a carriage return
  // (character 13), which breaks the line.
  virtual bool AskYesNo(std::string_view title, std::string_view prompt) = 0;
  // Ends the program at once: no further tick, picture or tune. Never returns.
  [[noreturn]] virtual void EndProgram() = 0;

  // Geometry in twips (15 per pixel): the screen and the whole outer window.
  virtual float ScreenWidth() = 0;
  virtual float ScreenHeight() = 0;
  virtual float WindowWidth() = 0;
  virtual float WindowHeight() = 0;
  virtual void WindowTopSet(float twips) = 0;
  virtual void WindowLeftSet(float twips) = 0;

  // When on, the window receives every key press and release.
  virtual void KeyPreviewSet(bool on) = 0;

  // Uniform pseudo-random number r with 0 <= r < 1.
  virtual double Rnd() = 0;
  // Seeds the generator from the clock.
  virtual void Randomize() = 0;

  virtual MidiApi& Midi() = 0;

  // Told after each tune the game plays, with the player's status text.
  // The game itself ignores the status; a trace may record it.
  virtual void TunePlayed(std::string_view /*fumen*/, std::string_view /*status*/) {}
  // Told which game over the question that follows is about; a trace may
  // record it. The question itself is the same box either way.
  enum class GameOver { Eaten, BaseLost };
  virtual void GameOverTold(GameOver /*why*/) {}
};

}  // namespace vandu
