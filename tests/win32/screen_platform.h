// A screen and a window in device pixels, seen by the game through the
// Windows layer's conversions, and nothing else: no time passes, the MIDI
// output has no device, every question is answered No.
#pragma once

#include <cstdlib>

#include "platform/platform.h"
#include "platform/win32/window_scale.h"

namespace vandu {

class ScreenPlatform final : public Platform, public MidiApi {
 public:
  explicit ScreenPlatform(int scale = 1, int screenW = 1280, int screenH = 1024, int outerW = 646,
                          int outerH = 429)
      : scale_(scale), screenW_(screenW), screenH_(screenH), outerW_(outerW), outerH_(outerH) {}
  int top = -1, left = -1;  // where the window was put, pixels

  float ScreenWidth() override { return TwipsOfPixels(screenW_, scale_); }
  float ScreenHeight() override { return TwipsOfPixels(screenH_, scale_); }
  float WindowWidth() override { return TwipsOfPixels(outerW_, scale_); }
  float WindowHeight() override { return TwipsOfPixels(outerH_, scale_); }
  void WindowTopSet(float twips) override { top = PixelsOfTwips(twips, scale_); }
  void WindowLeftSet(float twips) override { left = PixelsOfTwips(twips, scale_); }

  void Sleep(int) override {}
  void DoEvents() override {}
  bool AskYesNo(std::string_view, std::string_view) override { return false; }
  [[noreturn]] void EndProgram() override { std::abort(); }
  void KeyPreviewSet(bool) override {}
  // Steps through [0, 1) so that the snakes' random columns differ.
  double Rnd() override {
    draws_ = (draws_ + 7) % 100;
    return draws_ / 100.0;
  }
  void Randomize() override {}
  MidiApi& Midi() override { return *this; }
  std::uint32_t midiOutGetNumDevs() override { return 0; }
  MidiResult midiOutOpen(MidiHandle*, std::uint32_t, std::uintptr_t, std::uintptr_t,
                         std::uint32_t) override {
    return kMidiErrorAllocated;
  }
  MidiResult midiOutGetErrorTextA(MidiResult, char*, std::uint32_t) override { return 0; }
  MidiResult midiOutShortMsg(MidiHandle, std::uint32_t) override { return 0; }
  MidiResult midiOutReset(MidiHandle) override { return 0; }
  MidiResult midiOutClose(MidiHandle) override { return 0; }

 private:
  int scale_, screenW_, screenH_, outerW_, outerH_;
  int draws_ = 0;
};

}  // namespace vandu
