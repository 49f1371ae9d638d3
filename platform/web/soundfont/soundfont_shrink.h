// A copy of a soundfont that keeps one preset with the instruments and
// samples it uses, and nothing else. The game plays only channel 1's default
// preset, so the page ships this copy, a small fraction of the whole General
// MIDI soundfont. Run at build time (soundfont_shrink_main.cpp), on libinstpatch.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace vandu {

struct ShrinkResult {
  bool ok = false;
  std::string error;        // why not, when not ok
  std::size_t presets = 0;  // in the input
  int instrumentsRemoved = 0, samplesRemoved = 0;
};

// Writes `out` from `in`, keeping preset `bank`:`program`; `in` is only read.
ShrinkResult SoundfontShrink(const std::filesystem::path& in, const std::filesystem::path& out,
                             int bank, int program);

}  // namespace vandu
