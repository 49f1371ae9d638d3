// Measures the synthesizer: soundfont load time and memory, the start-up cost
// of the whole device, the loudness of the game's tunes, note-length error on
// the real clock and the onset latency. Any SDL audio driver will do (see
// docs/sound.md); without a sound card, SDL_AUDIODRIVER=dummy.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "midiapi/fumen.h"
#include "platform/common/precise_clock.h"
#include "tests/synth/offline_synth.h"

namespace vandu {
namespace {

double Ms(std::int64_t ns) {
  return static_cast<double>(ns) / 1e6;
}

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void LoadMeasure(const std::filesystem::path& soundfont) {
  std::vector<double> loads;
  const long before = ResidentKb();
  long loaded = 0;
  for (int run = 0; run < 5; ++run) {
    const std::int64_t start = MonotonicNowNs();
    SynthMidi synth(soundfont, kOfflineRate, kSynthLatencyMarginNs);
    synth.Available();  // waits for the loading thread
    loads.push_back(Ms(MonotonicNowNs() - start));
    if (run == 0) loaded = ResidentKb();
  }
  std::printf("soundfont %s\n", soundfont.c_str());
  std::printf("synth created and soundfont loaded: first %.1f ms, median of 5 %.1f ms\n", loads[0],
              Median(loads));
  std::printf("resident memory: %ld kB before, %ld kB loaded (+%.1f MB)\n", before, loaded,
              static_cast<double>(loaded - before) / 1024.0);
}

void PeakMeasure(const std::filesystem::path& soundfont) {
  std::printf("gain %.2f, peaks offline:\n", kSynthGain);
  for (std::string_view tune : kGameTunes) {
    OfflineSynth synth(soundfont);
    synth.TunePlay(tune, 500);
    float peak = 0;
    for (float s : synth.Samples()) peak = std::max(peak, std::abs(s));
    std::printf("  %-50s peak %.3f (%.1f dBFS)\n", std::string(tune).c_str(), peak,
                20 * std::log10(peak));
  }
}

// Note lengths on the real clock: from each note-on to its note-off.
void LengthMeasure(SynthMidi& device) {
  std::vector<double> errors;
  for (std::string_view tune : kGameTunes) {
    RecordingMidi recorder(device, MonotonicNowNs);
    TunePlayer player(recorder);
    player.Play(tune);
    const std::vector<SentMessage>& sent = recorder.Sent();
    const std::u32string text = FumenCharacters(tune);
    std::size_t m = 0;
    for (std::size_t k = 0; k * 4 < text.size(); ++k) {
      if (text[k * 4] == kFumenRest) continue;
      const int nominal =
          FumenNoteMs(kDefaultWholeNoteMs, FumenDivisor(text[k * 4 + 1], text[k * 4 + 2]),
                      text[k * 4 + 3] == U'1');
      errors.push_back(std::abs(Ms(sent[m + 1].sentNs - sent[m].sentNs) - nominal));
      m += 2;
    }
  }
  std::printf(
      "note-length error over %zu notes of the game's tunes: median %.3f ms, worst %.3f ms\n",
      errors.size(), Median(errors), *std::max_element(errors.begin(), errors.end()));
}

// From a note-on to the first sound in an offline render: the constant
// latency plus the wait for the synth's next 64-frame block.
void OnsetMeasure(const std::filesystem::path& soundfont) {
  OfflineSynth synth(soundfont);
  synth.TunePlay(kTuneSnakePlaced, 0);
  const std::vector<float>& samples = synth.Samples();
  const auto first = std::find_if(samples.begin(), samples.end(),
                                  [](float s) { return std::abs(s) > 1e-3f; });  // -60 dBFS
  std::printf("onset latency offline: %.2f ms (constant %.2f ms, %d-frame buffers at %.0f Hz)\n",
              MsAtFrame(static_cast<double>((first - samples.begin()) / 2)), Ms(kOfflineLatencyNs),
              kOfflineBufferFrames, kOfflineRate);
}

}  // namespace
}  // namespace vandu

int main() {
  using namespace vandu;
  const std::filesystem::path soundfont = SystemSoundfont();
  if (soundfont.empty()) {
    std::puts("no GM soundfont installed");
    return 1;
  }
  LoadMeasure(soundfont);
  PeakMeasure(soundfont);
  OnsetMeasure(soundfont);

  const std::int64_t start = MonotonicNowNs();
  std::unique_ptr<SynthMidi> device = SynthMidiCreate();
  const std::int64_t created = MonotonicNowNs();
  const bool available = device->midiOutGetNumDevs() == 1;
  const std::int64_t ready = MonotonicNowNs();
  std::printf(
      "SynthMidiCreate (search, loading thread started): %.1f ms; to the first tune's device "
      "count (synth, soundfont, audio output): %.1f ms, %s\n",
      Ms(created - start), Ms(ready - start), available ? "available" : device->Reason().c_str());
  if (!available) return 1;

  LengthMeasure(*device);
  return 0;
}
