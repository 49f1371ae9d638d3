// Checks what SDL's disk audio driver recorded while vandu started: the six
// entry notes (key 76, 62 ms each, back to back) sound as one phrase as long
// as the synthesizer renders them offline, and all six have begun before the
// window was shown.
//
// Usage: startup_sound_check FILE FRAMES_AT_WINDOW
// FILE holds 48 kHz stereo 32-bit floats; FRAMES_AT_WINDOW is how many frames
// it held when the window appeared.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "tests/synth/offline_synth.h"

namespace vandu {
namespace {

constexpr double kNoteMs = 62;
constexpr int kNotes = 6;
constexpr double kWindowMs = 10;
constexpr float kSoundLevel = 0.01f;  // -40 dBFS
// The phrase holds while the level stays above this share of its loudest
// window; the piano's release after the last note-off falls below it.
constexpr float kHoldShare = 0.4f;
// The disk driver writes a few per cent faster or slower than real time.
constexpr double kPaceTolerance = 0.08;

struct Phrase {
  double startMs = -1;
  double heldMs = 0;
};

// Where the sound starts and how long it holds, in 10 ms windows of one channel.
Phrase PhraseFind(const std::vector<float>& left) {
  const auto window = static_cast<std::size_t>(kOfflineRate * kWindowMs / 1000);
  std::vector<float> level;
  for (std::size_t at = 0; at + window <= left.size(); at += window) {
    double sum = 0;
    for (std::size_t i = at; i < at + window; ++i) sum += double{left[i]} * left[i];
    level.push_back(static_cast<float>(std::sqrt(sum / static_cast<double>(window))));
  }
  std::size_t start = 0;
  while (start < level.size() && level[start] < kSoundLevel) ++start;
  if (start == level.size()) return {};
  const auto phraseWindows = static_cast<std::size_t>(kNotes * kNoteMs / kWindowMs);
  const auto loudest = std::max_element(
      level.begin() + static_cast<std::ptrdiff_t>(start),
      level.begin() + static_cast<std::ptrdiff_t>(std::min(level.size(), start + phraseWindows)));
  const auto end =
      std::find_if(loudest, level.end(), [&](float l) { return l < kHoldShare * *loudest; });
  const auto endIndex = static_cast<std::size_t>(end - level.begin());
  return {static_cast<double>(start) * kWindowMs,
          static_cast<double>(endIndex - start) * kWindowMs};
}

std::vector<float> RecordingRead(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<float> left;
  for (float frame[2]; in.read(reinterpret_cast<char*>(frame), sizeof frame);) {
    left.push_back(frame[0]);
  }
  return left;
}

std::vector<float> ReferenceRender() {
  OfflineSynth synth(SystemSoundfont());
  for (int n = 0; n < kNotes; ++n) synth.TunePlay(kTuneSnakePlaced, 0);
  synth.AdvanceTo(synth.NowNs() + 500'000'000);
  std::vector<float> left;
  for (std::size_t i = 0; i < synth.Samples().size(); i += 2) left.push_back(synth.Samples()[i]);
  return left;
}

}  // namespace
}  // namespace vandu

int main(int argc, char** argv) {
  using namespace vandu;
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FILE FRAMES_AT_WINDOW\n", argv[0]);
    return 2;
  }
  const Phrase recorded = PhraseFind(RecordingRead(argv[1]));
  const Phrase reference = PhraseFind(ReferenceRender());
  const double windowShownMs = std::atof(argv[2]) * 1000 / kOfflineRate;
  if (reference.heldMs <= 0) {
    std::printf("the offline render of the six notes holds no sound\n");
    return 1;
  }
  if (recorded.startMs < 0) {
    std::printf("no sound recorded\n");
    return 1;
  }
  std::printf(
      "recorded: sound from %.0f ms, held %.0f ms; offline render held %.0f ms; "
      "window shown at %.0f ms\n",
      recorded.startMs, recorded.heldMs, reference.heldMs, windowShownMs);
  bool ok = true;
  if (std::abs(recorded.heldMs - reference.heldMs) >
      reference.heldMs * kPaceTolerance + kWindowMs) {
    std::printf("the phrase should hold as long as its offline render\n");
    ok = false;
  }
  if (recorded.startMs + (kNotes - 1) * kNoteMs > windowShownMs) {
    std::printf("the window was shown before the sixth note began\n");
    ok = false;
  }
  return ok ? 0 : 1;
}
