// The reference beside the game: a click (a 2 ms burst of a 1 kHz tone)
// every 62 ms, counted in samples, over a quiet steady tone that never
// reads zero, written through PulseAudio's simple API for SECONDS seconds.
// A recording of it shows what the server itself does to a steady stream:
// its onsets are exactly 2976 frames apart as written, and any run of zeros
// or step in it is the server's.
//   click_track SECONDS
#include <pulse/error.h>
#include <pulse/simple.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 5;
  constexpr int kRate = 48000, kPeriod = 2976, kClick = 96, kChunk = 256;
  pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32LE, kRate, 2};
  int code = 0;
  pa_simple* pa = pa_simple_new(nullptr, "click_track", PA_STREAM_PLAYBACK, nullptr, "clicks",
                                &sampleFormat, nullptr, nullptr, &code);
  if (!pa) {
    std::fprintf(stderr, "click_track: %s\n", pa_strerror(code));
    return 1;
  }
  std::vector<float> chunk(2 * kChunk);
  const auto total = static_cast<long>(seconds * kRate);
  for (long at = 0; at < total; at += kChunk) {
    for (int i = 0; i < kChunk; ++i) {
      const long phase = (at + i) % kPeriod;
      const double bed = 0.02 * std::sin(2 * M_PI * 440 * static_cast<double>(at + i) / kRate);
      const double click = phase < kClick ? 0.5 * std::sin(2 * M_PI * 1000 * phase / kRate) : 0;
      const auto s = static_cast<float>(bed + click);
      chunk[2 * i] = chunk[2 * i + 1] = s;
    }
    if (pa_simple_write(pa, chunk.data(), chunk.size() * sizeof(float), &code) < 0) break;
  }
  pa_simple_drain(pa, &code);
  pa_simple_free(pa);
  return 0;
}
