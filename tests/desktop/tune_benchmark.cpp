// Measures the game's tunes through the desktop's own path: SdlPlatform's
// Sleep between the notes, the built-in synthesizer on SDL's audio. Prints,
// over ROUNDS rounds of the game's seven tunes, how far each tune's length
// (first note-on to last note-off) and each note's length are from their
// notes' sum, and how long the audio output takes to open: a tune's first
// note-on after the output has closed, against one while it is open, and
// SDL's own steps. Not a test. Run it in an X server or on the dummy video
// driver, with any SDL audio driver:
//   SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy build/vandu_tune_benchmark [ROUNDS]
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/frmvandu.h"
#include "midiapi/fumen.h"
#include "platform/common/precise_clock.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/synth/sdl_audio_out.h"
#include "platform/synth/synth_midi.h"
#include "tests/synth/tune_player.h"

namespace vandu {
namespace {

double Ms(std::int64_t ns) {
  return static_cast<double>(ns) / 1e6;
}

void Summary(const char* what, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::printf("%-52s min %7.3f  median %7.3f  max %7.3f ms (%zu)\n", what, v.front(),
              v[v.size() / 2], v.back(), v.size());
}

// The notes' lengths in milliseconds; a rest is negative.
std::vector<int> NoteLengths(std::string_view tune) {
  const std::u32string text = FumenCharacters(tune);
  std::vector<int> notes;
  for (std::size_t k = 0; k + 4 <= text.size(); k += 4) {
    const int ms = FumenNoteMs(kDefaultWholeNoteMs, FumenDivisor(text[k + 1], text[k + 2]),
                               text[k + 3] == U'1');
    notes.push_back(text[k] == kFumenRest ? -ms : ms);
  }
  return notes;
}

bool WaitClosed(SynthMidi& synth) {
  const std::int64_t end = MonotonicNowNs() + 10'000'000'000;
  while (synth.AudioOpen() && MonotonicNowNs() < end) {
    synth.AudioIdleClose();
    SDL_Delay(20);
  }
  return !synth.AudioOpen();
}

}  // namespace
}  // namespace vandu

int main(int argc, char** argv) {
  using namespace vandu;
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  const std::unique_ptr<SynthMidi> synth = SynthMidiCreate();
  RecordingMidi recorder(*synth, MonotonicNowNs);
  SdlPlatform platform(recorder);
  frmvandu form(platform);
  if (recorder.midiOutGetNumDevs() == 0) {
    std::printf("no synthesizer: %s\n", synth->Reason().c_str());
    return 1;
  }

  std::vector<double> tuneErrors, noteErrors;
  for (int round = 0; round < rounds; ++round) {
    for (std::string_view tune : kGameTunes) {
      const std::size_t first = recorder.Sent().size();
      Integer kihonlong = 0;
      form.MusicPlay(tune, form.Handle(), kihonlong);
      const std::vector<SentMessage>& sent = recorder.Sent();
      const std::vector<int> notes = NoteLengths(tune);
      // Only the notes' own messages: the reset sends none after note-offs.
      std::size_t m = first;
      int total = 0;
      std::int64_t firstOn = -1, lastOff = 0, restBefore = 0, restAfter = 0;
      for (int ms : notes) {
        total += std::abs(ms);
        if (ms < 0) {
          (firstOn < 0 ? restBefore : restAfter) += -ms;
          continue;
        }
        restAfter = 0;
        if (firstOn < 0) firstOn = sent[m].sentNs;
        noteErrors.push_back(std::abs(Ms(sent[m + 1].sentNs - sent[m].sentNs) - ms));
        lastOff = sent[m + 1].sentNs;
        m += 2;
      }
      const double sounded = Ms(lastOff - firstOn);
      tuneErrors.push_back(std::abs(sounded - static_cast<double>(total - restBefore - restAfter)));
    }
  }
  std::printf("the game's %zu tunes, %d rounds, through SdlPlatform::Sleep:\n", kGameTunes.size(),
              rounds);
  Summary("tune length error (first note-on to last note-off)", tuneErrors);
  Summary("note length error (note-on to note-off)", noteErrors);

  // A tune's first note-on: with the output open, and after it has closed.
  std::vector<double> warm, cold;
  for (int k = 0; k < rounds; ++k) {
    for (bool closed : {false, true}) {
      if (closed && !WaitClosed(*synth)) {
        std::printf("the audio output did not close\n");
        return 1;
      }
      const std::size_t first = recorder.Sent().size();
      const std::int64_t start = MonotonicNowNs();
      Integer kihonlong = 0;
      form.MusicPlay(kTuneSnakePlaced, form.Handle(), kihonlong);
      (closed ? cold : warm).push_back(Ms(recorder.Sent()[first].sentNs - start));
    }
  }
  Summary("first note-on, audio output open", warm);
  Summary("first note-on, audio output opened for it", cold);

  // SDL's own steps of an open, on the same driver.
  WaitClosed(*synth);
  std::vector<double> init, open, firstCallback, close, quit;
  std::string driver;
  for (int k = 0; k < rounds; ++k) {
    const std::int64_t t0 = MonotonicNowNs();
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    const std::int64_t t1 = MonotonicNowNs();
    driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "none";
    std::string error;
    std::unique_ptr<SdlAudioOut> out = SdlAudioOut::Open(kSynthSampleRate, 256, error);
    const std::int64_t t2 = MonotonicNowNs();
    if (!out) {
      std::printf("%s\n", error.c_str());
      return 1;
    }
    std::atomic<std::int64_t> called{0};
    out->Start([&called](float* samples, int frames) {
      std::fill(samples, samples + 2 * frames, 0.0f);
      if (called == 0) called = MonotonicNowNs();
      return false;
    });
    while (called == 0) SDL_Delay(1);
    const std::int64_t t3 = MonotonicNowNs();
    out.reset();  // the device; the subsystem stays, initialised twice
    const std::int64_t t4 = MonotonicNowNs();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    const std::int64_t t5 = MonotonicNowNs();
    init.push_back(Ms(t1 - t0));
    open.push_back(Ms(t2 - t1));
    firstCallback.push_back(Ms(called - t2));
    close.push_back(Ms(t4 - t3));
    quit.push_back(Ms(t5 - t4));
  }
  std::printf("SDL audio driver %s:\n", driver.c_str());
  Summary("  SDL_InitSubSystem(SDL_INIT_AUDIO)", init);
  Summary("  SDL_OpenAudioDevice", open);
  Summary("  unpause to the first callback", firstCallback);
  Summary("  SDL_CloseAudioDevice", close);
  Summary("  SDL_QuitSubSystem(SDL_INIT_AUDIO)", quit);
  return 0;
}
