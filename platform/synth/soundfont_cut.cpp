#include "platform/synth/soundfont_cut.h"

#include <array>
#include <cstring>
#include <string>
#include <utility>

namespace vandu {

namespace {

// The nine chunks of the preset tables, in the order the font holds them,
// and the size of one record of each. Every chunk ends in a terminal record.
enum Chunk { kPhdr, kPbag, kPmod, kPgen, kInst, kIbag, kImod, kIgen, kShdr, kChunkCount };
// The fifth byte of `id` is the literal's terminator; only the first four are compared or written.
struct ChunkKind {
  char id[5];
  std::size_t recordSize;
};
constexpr std::array<ChunkKind, kChunkCount> kChunks = {{{"phdr", 38},
                                                         {"pbag", 4},
                                                         {"pmod", 10},
                                                         {"pgen", 4},
                                                         {"inst", 22},
                                                         {"ibag", 4},
                                                         {"imod", 10},
                                                         {"igen", 4},
                                                         {"shdr", 46}}};

// Where the fields the cut reads or renumbers lie in their records.
constexpr std::size_t kPresetProgramAt = 20, kPresetBankAt = 22, kPresetBagAt = 24;
constexpr std::size_t kInstrumentBagAt = 20;
constexpr std::size_t kBagModAt = 2, kGenAmountAt = 2;
constexpr std::size_t kSampleLinkAt = 42, kSampleTypeAt = 44;
// A right, left or linked sample names its partner.
constexpr std::uint16_t kSampleLinkTypes = 2 | 4 | 8;

std::uint16_t U16(const std::uint8_t* p) {
  // The low byte comes first: the bytes 2C 01 give 300.
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
void U16Put(std::uint8_t* p, std::size_t value) {
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
}

struct Table {
  std::span<const std::uint8_t> bytes;
  std::size_t recordSize = 1;
  // Records before the terminal one.
  std::size_t Count() const { return bytes.size() / recordSize - 1; }
  // `i` may equal Count(): that is the terminal record, whose indices end the range of the last
  // real one.
  const std::uint8_t* Record(std::size_t i) const { return bytes.data() + i * recordSize; }
};
using Tables = std::array<Table, kChunkCount>;

// The nine tables, each a whole number of records and at least the
// terminal one; nothing, with `why` set, when the chunks are not that.
std::optional<Tables> TablesRead(std::span<const std::uint8_t> pdta, std::string& why) {
  Tables tables;
  std::array<bool, kChunkCount> seen{};
  for (std::size_t at = 0; at < pdta.size();) {
    const std::uint32_t size = pdta.size() - at < 8 ? 0 : U32Of(&pdta[at + 4]);
    if (pdta.size() - at < 8 || size > pdta.size() - at - 8) {
      why = "a chunk of the preset tables runs past their end";
      return std::nullopt;
    }
    for (int c = 0; c < kChunkCount; ++c) {
      if (std::memcmp(&pdta[at], kChunks[c].id, 4) != 0) continue;
      const std::string id = kChunks[c].id;
      if (seen[c]) why = "the " + id + " table comes twice";
      if (size % kChunks[c].recordSize != 0) {
        why = "the " + id + " table is not a whole number of records";
      }
      if (size == 0) why = "the " + id + " table has no terminal record";
      if (size / kChunks[c].recordSize > kPresetTablesMaxRecords) {
        why = "the " + id + " table has more records than 16-bit indices can name";
      }
      if (!why.empty()) return std::nullopt;
      seen[c] = true;
      tables[c] = {pdta.subspan(at + 8, size), kChunks[c].recordSize};
    }
    at += 8 + size + (size & 1);
  }
  for (int c = 0; c < kChunkCount; ++c) {
    if (!seen[c]) {
      why = std::string("the ") + kChunks[c].id + " table is missing";
      return std::nullopt;
    }
  }
  return tables;
}

// Whether the indices at `at` of every record, the terminal one included,
// never go down and stay within `limit`: then no two records' zones (or a
// zone's generators) overlap, and the cut can never be larger than the
// tables it came from.
bool InOrder(const Table& t, std::size_t at, std::size_t limit) {
  std::size_t last = 0;
  for (std::size_t i = 0; i <= t.Count(); ++i) {
    const std::size_t index = U16(t.Record(i) + at);
    if (index < last || index > limit) return false;
    last = index;
  }
  return true;
}

// One level of the tables: presets with their zones naming instruments, or
// instruments with their zones naming samples.
struct Level {
  Chunk headers, bags, mods, gens;
  // Offset, within a header record, of the index of its first bag.
  std::size_t bagAt;
  std::uint16_t referenceGen;  // the generator whose amount names the next level's record
  Chunk referenced;
};
// The two levels have the same shape, so ReferencesMark and LevelWrite serve both; only the
// tables, the bag offset and the generator number differ.
constexpr Level kPresets{kPhdr, kPbag, kPmod, kPgen, kPresetBagAt, 41, kInst};
constexpr Level kInstruments{kInst, kIbag, kImod, kIgen, kInstrumentBagAt, 53, kShdr};

// The half-open range [first, end) of records a record and its successor
// give at `at`, when it lies within `limit`.
bool RangeOf(const Table& t, std::size_t i, std::size_t at, std::size_t limit, std::size_t& first,
             std::size_t& end) {
  // A record stores just its start, and the next record's start is its end: 3 followed by 5 means
  // records 3 and 4, and equal values mean none.
  first = U16(t.Record(i) + at);
  end = U16(t.Record(i + 1) + at);
  return first <= end && end <= limit;
}

// Marks in `used` the next level's records that the zones of the `kept`
// headers name; false when an index points outside its table.
bool ReferencesMark(const Tables& t, const Level& level, const std::vector<std::size_t>& kept,
                    std::vector<bool>& used) {
  // Besides marking, this checks every range and index that LevelWrite later follows without
  // testing them again.
  const Table &bags = t[level.bags], &gens = t[level.gens];
  for (const std::size_t h : kept) {
    std::size_t bag = 0, bagEnd = 0;
    if (!RangeOf(t[level.headers], h, level.bagAt, bags.Count(), bag, bagEnd)) return false;
    for (; bag < bagEnd; ++bag) {
      std::size_t gen = 0, genEnd = 0, mod = 0, modEnd = 0;
      // The modulator range is not needed for marking, but it is checked here because LevelWrite
      // copies by it.
      if (!RangeOf(bags, bag, 0, gens.Count(), gen, genEnd) ||
          !RangeOf(bags, bag, kBagModAt, t[level.mods].Count(), mod, modEnd)) {
        return false;
      }
      for (; gen < genEnd; ++gen) {
        if (U16(gens.Record(gen)) != level.referenceGen) continue;
        const std::uint16_t index = U16(gens.Record(gen) + kGenAmountAt);
        // `used` has no entry for the terminal record, so a zone can't name that either.
        if (index >= used.size()) return false;
        used[index] = true;
      }
    }
  }
  return true;
}

std::vector<std::size_t> IndicesOf(const std::vector<bool>& used) {
  std::vector<std::size_t> indices;
  for (std::size_t i = 0; i < used.size(); ++i) {
    if (used[i]) indices.push_back(i);
  }
  return indices;
}

// New numbers of the kept records, in their order.
std::vector<std::size_t> Renumbering(const std::vector<bool>& used) {
  // With records 1 and 3 of four in use, 1 becomes 0 and 3 becomes 1. Unused records keep a
  // meaningless 0, which is not looked up since every reference followed has been marked.
  std::vector<std::size_t> number(used.size());
  std::size_t next = 0;
  for (std::size_t i = 0; i < used.size(); ++i) {
    if (used[i]) number[i] = next++;
  }
  return number;
}

using Bytes = std::vector<std::uint8_t>;

void RecordAppend(Bytes& to, const std::uint8_t* record, std::size_t size) {
  to.insert(to.end(), record, record + size);
}

// Appends the `kept` headers with their zones to `out`, each index renumbered:
// bags, generators and modulators as they are copied, the next level's
// records through `number`. Terminal records close every table.
void LevelWrite(const Tables& t, const Level& level, const std::vector<std::size_t>& kept,
                const std::vector<std::size_t>& number, std::array<Bytes, kChunkCount>& out) {
  const Table &headers = t[level.headers], &bags = t[level.bags], &gens = t[level.gens],
              &mods = t[level.mods];
  // The number of records written so far is also the index the next one will get.
  const auto count = [&](Chunk c) { return out[c].size() / kChunks[c].recordSize; };
  const auto bagPut = [&](const std::uint8_t* original) {
    RecordAppend(out[level.bags], original, bags.recordSize);
    std::uint8_t* bag = &*(out[level.bags].end() - static_cast<std::ptrdiff_t>(bags.recordSize));
    // Taken before the bag's own generators and modulators are appended, so the counts are where
    // they will start.
    U16Put(bag, count(level.gens));
    U16Put(bag + kBagModAt, count(level.mods));
  };
  const auto headerPut = [&](std::size_t h) {
    RecordAppend(out[level.headers], headers.Record(h), headers.recordSize);
    U16Put(&*(out[level.headers].end() - static_cast<std::ptrdiff_t>(headers.recordSize)) +
               level.bagAt,
           count(level.bags));
  };
  for (const std::size_t h : kept) {
    // The header goes first: its bag index is the count before its own bags are added.
    headerPut(h);
    const std::size_t bagEnd = U16(headers.Record(h + 1) + level.bagAt);
    for (std::size_t bag = U16(headers.Record(h) + level.bagAt); bag < bagEnd; ++bag) {
      bagPut(bags.Record(bag));
      const std::size_t genEnd = U16(bags.Record(bag + 1));
      for (std::size_t gen = U16(bags.Record(bag)); gen < genEnd; ++gen) {
        RecordAppend(out[level.gens], gens.Record(gen), gens.recordSize);
        if (U16(gens.Record(gen)) != level.referenceGen) continue;
        // The amount is the last two bytes of the copied record; the old index is read from the
        // original.
        U16Put(&*(out[level.gens].end() - 2), number[U16(gens.Record(gen) + kGenAmountAt)]);
      }
      const std::size_t modEnd = U16(bags.Record(bag + 1) + kBagModAt);
      for (std::size_t mod = U16(bags.Record(bag) + kBagModAt); mod < modEnd; ++mod) {
        RecordAppend(out[level.mods], mods.Record(mod), mods.recordSize);
      }
    }
  }
  // The terminal header and bag must follow all the others, as their indices close the last
  // ranges. The header goes before the bag, so that it points at the terminal bag and not past it.
  headerPut(headers.Count());
  bagPut(bags.Record(bags.Count()));
  RecordAppend(out[level.gens], gens.Record(gens.Count()), gens.recordSize);
  RecordAppend(out[level.mods], mods.Record(mods.Count()), mods.recordSize);
}

}  // namespace

std::uint32_t U32Of(const std::uint8_t* p) {
  return U16(p) | static_cast<std::uint32_t>(U16(p + 2)) << 16;
}

void ChunkHeaderAppend(std::vector<std::uint8_t>& to, const char id[4], std::size_t size) {
  to.insert(to.end(), id, id + 4);
  // Lowest byte first: a size of 300 is written as 2C 01 00 00.
  for (int shift = 0; shift < 32; shift += 8)
    to.push_back(static_cast<std::uint8_t>(size >> shift));
}

namespace {

// Where a sample header's start and end lie, and its type's flags.
constexpr std::size_t kSampleStartAt = 20, kSampleEndAt = 24;
constexpr std::uint16_t kSampleRom = 0x8000, kSampleCompressed = 0x10;

// Whether each kept sample's data lies within the font's sample data: 16-bit
// points, or bytes of a compressed sample. A sample in ROM has none here.
bool SamplesWithin(const Table& headers, const std::vector<bool>& used,
                   std::uint64_t sampleDataBytes) {
  for (std::size_t s = 0; s < used.size(); ++s) {
    const std::uint8_t* sample = headers.Record(s);
    const std::uint16_t type = U16(sample + kSampleTypeAt);
    if (!used[s] || (type & kSampleRom)) continue;
    const std::uint64_t start = U32Of(sample + kSampleStartAt), end = U32Of(sample + kSampleEndAt);
    const std::uint64_t limit = type & kSampleCompressed ? sampleDataBytes : sampleDataBytes / 2;
    if (start > end || end > limit) return false;
  }
  return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> PresetTablesCut(std::span<const std::uint8_t> pdta,
                                                         int bank, int program,
                                                         std::uint64_t sampleDataBytes,
                                                         std::string* refusal) {
  std::string why;
  const auto refuse = [&](std::string reason) -> std::optional<std::vector<std::uint8_t>> {
    if (refusal) *refusal = std::move(reason);
    return std::nullopt;
  };
  const std::optional<Tables> read = TablesRead(pdta, why);
  if (!read) return refuse(why);
  const Tables& t = *read;
  const struct {
    Chunk table;
    std::size_t at;
    Chunk indexed;
  } indices[] = {{kPhdr, kPresetBagAt, kPbag},     {kPbag, 0, kPgen}, {kPbag, kBagModAt, kPmod},
                 {kInst, kInstrumentBagAt, kIbag}, {kIbag, 0, kIgen}, {kIbag, kBagModAt, kImod}};
  for (const auto& i : indices) {
    if (!InOrder(t[i.table], i.at, t[i.indexed].Count())) {
      return refuse(std::string("the ") + kChunks[i.table].id + " table's indices into the " +
                    kChunks[i.indexed].id + " table run backwards or past it");
    }
  }

  std::vector<std::size_t> presets;
  for (std::size_t p = 0; p < t[kPhdr].Count(); ++p) {
    const std::uint8_t* preset = t[kPhdr].Record(p);
    if (U16(preset + kPresetBankAt) == bank && U16(preset + kPresetProgramAt) == program) {
      presets.push_back(p);
    }
  }
  if (presets.empty()) {
    return refuse("no preset " + std::to_string(bank) + ":" + std::to_string(program));
  }

  std::vector<bool> instrumentsUsed(t[kInst].Count()), samplesUsed(t[kShdr].Count());
  if (!ReferencesMark(t, kPresets, presets, instrumentsUsed)) {
    return refuse("a preset's zones name records past their tables");
  }
  const std::vector<std::size_t> instruments = IndicesOf(instrumentsUsed);
  if (!ReferencesMark(t, kInstruments, instruments, samplesUsed)) {
    return refuse("an instrument's zones name records past their tables");
  }
  // A stereo sample's partner comes along (and its partner, and so on).
  for (bool grew = true; grew;) {
    grew = false;
    for (std::size_t s = 0; s < samplesUsed.size(); ++s) {
      const std::uint8_t* sample = t[kShdr].Record(s);
      const std::uint16_t link = U16(sample + kSampleLinkAt);
      if (!samplesUsed[s] || !(U16(sample + kSampleTypeAt) & kSampleLinkTypes) ||
          link >= samplesUsed.size() || samplesUsed[link]) {
        continue;
      }
      samplesUsed[link] = true;
      grew = true;
    }
  }
  if (!SamplesWithin(t[kShdr], samplesUsed, sampleDataBytes)) {
    return refuse("a sample lies outside the sample data");
  }

  std::array<Bytes, kChunkCount> out;
  LevelWrite(t, kPresets, presets, Renumbering(instrumentsUsed), out);
  LevelWrite(t, kInstruments, instruments, Renumbering(samplesUsed), out);
  const std::vector<std::size_t> sampleNumber = Renumbering(samplesUsed);
  for (const std::size_t s : IndicesOf(samplesUsed)) {
    RecordAppend(out[kShdr], t[kShdr].Record(s), t[kShdr].recordSize);
    const std::uint16_t link = U16(t[kShdr].Record(s) + kSampleLinkAt);
    if (link < samplesUsed.size() && samplesUsed[link]) {
      U16Put(&out[kShdr][out[kShdr].size() - t[kShdr].recordSize + kSampleLinkAt],
             sampleNumber[link]);
    }
  }
  RecordAppend(out[kShdr], t[kShdr].Record(t[kShdr].Count()), t[kShdr].recordSize);

  Bytes tables;
  for (int c = 0; c < kChunkCount; ++c) {
    ChunkHeaderAppend(tables, kChunks[c].id, out[c].size());
    tables.insert(tables.end(), out[c].begin(), out[c].end());
  }
  return tables;
}

}  // namespace vandu
