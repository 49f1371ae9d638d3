// soundfont_shrink IN.sf2 OUT.sf2 [BANK PROGRAM]: writes OUT, a copy of the
// soundfont IN that keeps one preset (bank 0, program 0 unless given) with
// the instruments and samples it uses. scripts/build-web.sh makes the page's
// soundfont with it.
#include <cstdio>
#include <cstdlib>

#include "platform/web/soundfont/soundfont_shrink.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: soundfont_shrink IN.sf2 OUT.sf2 [BANK PROGRAM]\n");
    return 2;
  }
  const int bank = argc == 5 ? std::atoi(argv[3]) : 0;
  const int program = argc == 5 ? std::atoi(argv[4]) : 0;
  const vandu::ShrinkResult result = vandu::SoundfontShrink(argv[1], argv[2], bank, program);
  if (!result.ok) {
    std::fprintf(stderr, "soundfont_shrink: %s\n", result.error.c_str());
    return 1;
  }
  std::printf(
      "soundfont_shrink: kept preset %d:%d of %zu (%d instruments, %d samples removed): %s\n", bank,
      program, result.presets, result.instrumentsRemoved, result.samplesRemoved, argv[2]);
  return 0;
}
