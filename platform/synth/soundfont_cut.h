// A soundfont's preset tables cut down to one preset. The synthesizer reads
// every preset's zones into memory when it loads a font (about 2 KB a zone:
// 4 MB for a small General MIDI font, far more for a large one), though the
// game plays only channel 1's default preset. Cutting the tables before the
// synthesizer reads them leaves it one preset to hold; the sample data is not
// touched, so what it loads and plays of that preset is the same, sample for
// sample.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vandu {

// Little-endian fields and chunk headers, as RIFF files hold them.
std::uint32_t U32Of(const std::uint8_t* p);
void ChunkHeaderAppend(std::vector<std::uint8_t>& to, const char id[4], std::size_t size);

// The largest preset tables the format can have: each of the nine tables is
// named by 16-bit indices, so none holds more than 65536 records (the
// terminal one among them); 9.3 MB in all, with their chunk headers.
inline constexpr std::size_t kPresetTablesMaxRecords = 65536;
inline constexpr std::size_t kPresetTablesMaxBytes =
    9 * 8 + kPresetTablesMaxRecords * (38 + 4 + 10 + 4 + 22 + 4 + 10 + 4 + 46);

// `pdta` is the body of a soundfont's "pdta" list (after its type): the nine
// chunks phdr, pbag, pmod, pgen, inst, ibag, imod, igen and shdr, each with
// its 8-byte header. Returns the same nine chunks keeping only the presets
// numbered `bank`:`program`, the instruments their zones name and the sample
// headers those name (and their stereo partners), renumbered and in their
// order in the font. Sample headers keep their offsets into the font's own
// sample data, `sampleDataBytes` long (its "smpl" chunk), within which each
// kept sample must lie. Nothing when the tables are malformed or hold no such
// preset; then `refusal`, when given, says why in a few words.
std::optional<std::vector<std::uint8_t>> PresetTablesCut(std::span<const std::uint8_t> pdta,
                                                         int bank, int program,
                                                         std::uint64_t sampleDataBytes,
                                                         std::string* refusal = nullptr);

}  // namespace vandu
