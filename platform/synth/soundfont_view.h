// The soundfont as the synthesizer reads it: the file's own bytes, but for
// its preset tables (the "pdta" list), which come from memory, cut to the one
// preset the game plays (PresetTablesCut). The samples are read from the file
// where they lie. Every size and offset the file gives is checked against
// the file's size and the format's limits before anything is read or
// allocated: a file that is not a soundfont whose tables can be cut is
// refused, so what the synthesizer reads was checked here first.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct _fluid_hashtable_t;
struct _fluid_synth_t;

namespace vandu {

// The preset the synthesizer keeps: channel 1's default, a piano in a
// General MIDI font. The game sends no program change.
inline constexpr int kSynthPresetBank = 0;
inline constexpr int kSynthPresetProgram = 0;

class SoundfontView {
 public:
  // nullptr when the file cannot be opened or is refused; then `refusal`,
  // when given, says why in a few words.
  static std::unique_ptr<SoundfontView> Open(const std::filesystem::path& path, int bank,
                                             int program, std::string* refusal = nullptr);
  ~SoundfontView();
  SoundfontView(const SoundfontView&) = delete;
  SoundfontView& operator=(const SoundfontView&) = delete;

  std::int64_t Size() const { return size_; }
  // Copies the `count` bytes from `at` on; false when they are not all there.
  bool Read(std::int64_t at, void* to, std::int64_t count);

 private:
  explicit SoundfontView(std::FILE* file) : file_(file) {}
  // Lays the view out with the tables cut; false, with `why` set, when the
  // file is no soundfont whose tables can be cut.
  bool CutLayout(std::int64_t fileSize, int bank, int program, std::string& why);
  bool FileRead(std::int64_t at, void* to, std::int64_t count);

  // A stretch of the view: from memory when `bytes` holds it, else from the
  // file at `fileAt`.
  struct Part {
    std::int64_t start, length, fileAt;
    std::vector<std::uint8_t> bytes;
  };
  std::FILE* file_;
  std::vector<Part> parts_;
  std::int64_t size_ = 0;
};

// Makes `synth` read the soundfonts it loads through a SoundfontView cut to
// kSynthPresetBank:kSynthPresetProgram, before its own loaders try them.
void SoundfontCutLoaderAdd(_fluid_synth_t* synth, _fluid_hashtable_t* settings);

// Loads `path` into `synth` through the cut loader, once the view has taken
// the file: a file it refuses never reaches the synthesizer's other loaders,
// which would read what it claims. The font's id, or -1 with `why` set.
int SoundfontCutLoad(_fluid_synth_t* synth, _fluid_hashtable_t* settings,
                     const std::filesystem::path& path, std::string& why);

}  // namespace vandu
