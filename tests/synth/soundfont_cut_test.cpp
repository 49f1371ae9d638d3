// The soundfont's preset tables cut to the game's one preset: the cut on a
// small font built here, the tables it refuses, and the system's font read
// through the cut, which must sound exactly as the whole font does.
#include <fluidsynth.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "platform/synth/soundfont_cut.h"
#include "platform/synth/soundfont_view.h"
#include "platform/synth/synth_midi.h"
#include "tests/synth/offline_synth.h"

namespace vandu {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kInstrumentGen = 41, kSampleGen = 53, kPanGen = 17, kKeyRangeGen = 43;
constexpr std::uint16_t kMono = 1, kRight = 2, kLeft = 4;
// Enough sample data for every sample of the small font (the last ends at 900).
constexpr std::uint64_t kSampleDataBytes = 2 * 1000;

// Low byte first, as RIFF files store numbers. Bits above the sixteenth are dropped, so wider
// values are written as two halves.
void Put16(Bytes& to, std::size_t v) {
  to.push_back(static_cast<std::uint8_t>(v));
  to.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Names take a fixed field of 20 bytes padded with zeros, so a name passed in must not be longer
// than that.
void PutName(Bytes& to, const std::string& name) {
  Bytes field(20, 0);
  std::copy(name.begin(), name.end(), field.begin());
  to.insert(to.end(), field.begin(), field.end());
}
std::uint16_t Get16(const Bytes& from, std::size_t at) {
  return static_cast<std::uint16_t>(from[at] | from[at + 1] << 8);
}
// Reading stops at the first zero byte; the substr trims what follows when a name fills all 20
// bytes and has no zero of its own.
std::string NameAt(const Bytes& from, std::size_t at) {
  return std::string(reinterpret_cast<const char*>(&from[at])).substr(0, 20);
}

// Preset tables written record by record, in the font's chunk order.
struct Tables {
  // The map sorts its ids alphabetically, which is not the order of the font, so Body walks kOrder
  // instead.
  std::map<std::string, Bytes> chunk;
  static constexpr const char* kOrder[] = {"phdr", "pbag", "pmod", "pgen", "inst",
                                           "ibag", "imod", "igen", "shdr"};

  // A record of 38 bytes: the name, then program at 20, bank at 22 and first zone at 24. A
  // preset's zones end where those of the next record begin, which is why the table needs a
  // terminal record.
  void Preset(const std::string& name, int program, int bank, int bag) {
    Bytes& r = chunk["phdr"];
    PutName(r, name);
    Put16(r, program);
    Put16(r, bank);
    Put16(r, bag);
    r.insert(r.end(), 12, 0);
  }
  // A record of 22 bytes with the first zone at 20; the zones end at the next record's, as with
  // presets.
  void Instrument(const std::string& name, int bag) {
    PutName(chunk["inst"], name);
    Put16(chunk["inst"], bag);
  }
  // level "p" or "i"
  void Bag(const std::string& level, int gen, int mod) {
    // A zone stores the indexes of its first generator and first modulator, and the next zone's
    // indexes mark the end of both runs.
    Put16(chunk[level + "bag"], gen);
    Put16(chunk[level + "bag"], mod);
  }
  void Gen(const std::string& level, int oper, int amount) {
    Put16(chunk[level + "gen"], oper);
    Put16(chunk[level + "gen"], amount);
  }
  // A modulator told apart by its amount.
  void Mod(const std::string& level, int amount) {
    // A record of 10 bytes with the amount at offset 4, where the tests look for it.
    Bytes& r = chunk[level + "mod"];
    Put16(r, 2);
    Put16(r, 48);
    Put16(r, amount);
    Put16(r, 0);
    Put16(r, 0);
  }
  // A record of 46 bytes, with the start at offset 20, the link at 42 and the type at 44.
  void Sample(const std::string& name, int start, int link, int type) {
    Bytes& r = chunk["shdr"];
    PutName(r, name);
    // Start, end, loop start and loop end are 32-bit fields; the upper half is written as zero, so
    // the positions used here must stay below 65536.
    for (int v : {start, start + 100, start + 10, start + 90}) {
      Put16(r, v);
      Put16(r, 0);
    }
    Put16(r, 44100 & 0xFFFF);
    Put16(r, 0);
    r.push_back(60);
    r.push_back(0);
    Put16(r, link);
    Put16(r, type);
  }
  Bytes Body(const std::string& leaveOut = "") const {
    Bytes body;
    for (const char* id : kOrder) {
      // Compares text and not pointers, because leaveOut is a std::string. The empty default
      // matches no id, so all nine chunks are written.
      if (id == leaveOut) continue;
      const Bytes& data = chunk.at(id);
      body.insert(body.end(), id, id + 4);
      // The 32-bit size goes out as two halves, low one first. Every record has an even length, so
      // no padding byte is needed after a chunk.
      Put16(body, data.size() & 0xFFFF);
      Put16(body, data.size() >> 16);
      body.insert(body.end(), data.begin(), data.end());
    }
    return body;
  }
};

// Three presets: strings 0:48, the piano 0:0 (a global zone and one naming
// the piano instrument), drums 128:0. The piano instrument has a zone on a
// left sample whose right partner no zone names, and one on a mono sample.
Tables SmallFont() {
  Tables t;
  // The last number is the first zone: the piano starts at 1 and the drums at 3, so the piano owns
  // zones 1 and 2. EOP closes the drums at 4.
  t.Preset("Strings", 48, 0, 0);
  t.Preset("Piano", 0, 0, 1);
  t.Preset("Drums", 0, 128, 3);
  t.Preset("EOP", 0, 0, 4);
  // Zones: strings' instrument; the piano's global zone (a pan and a
  // modulator) and its instrument; the drum kit.
  for (const auto& [gen, mod] : {std::pair{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}) {
    t.Bag("p", gen, mod);
  }
  // The first modulator belongs to the piano's global zone, whose run goes from 0 to 1; the second
  // is the terminal record.
  t.Mod("p", 7);
  t.Mod("p", 0);
  for (const auto& [oper, amount] : {std::pair<int, int>{kInstrumentGen, 1},
                                     {kPanGen, 100},
                                     {kInstrumentGen, 2},
                                     {kInstrumentGen, 0},
                                     {0, 0}}) {
    t.Gen("p", oper, amount);
  }
  t.Instrument("Drum kit", 0);
  t.Instrument("Strings", 1);
  // Zones 2 and 3 are the piano's, as EOI starts at 4. Being instrument 2 here, it has to become 0
  // once the other two are cut.
  t.Instrument("Piano", 2);
  t.Instrument("EOI", 4);
  // Zones: the kick; the violin; the piano's key range, modulator and left
  // sample, and its mono sample.
  for (const auto& [gen, mod] : {std::pair{0, 0}, {1, 0}, {2, 0}, {4, 1}, {5, 1}}) {
    t.Bag("i", gen, mod);
  }
  t.Mod("i", 9);
  t.Mod("i", 0);
  for (const auto& [oper, amount] : {std::pair<int, int>{kSampleGen, 0},
                                     {kSampleGen, 2},
                                     {kKeyRangeGen, 0x5F3C},
                                     {kSampleGen, 3},
                                     {kSampleGen, 1},
                                     {0, 0}}) {
    t.Gen("i", oper, amount);
  }
  t.Sample("Kick", 0, 0, kMono);
  t.Sample("Piano C", 200, 0, kMono);
  t.Sample("Violin", 400, 0, kMono);
  // Samples 3 and 4 link to each other, but only 3 is named by a zone; 4 can survive a cut only
  // through that link.
  t.Sample("Piano L", 600, 4, kLeft);
  t.Sample("Piano R", 800, 3, kRight);
  t.Sample("EOS", 0, 0, 0);
  return t;
}

// The chunks of cut tables by id.
std::map<std::string, Bytes> ChunksOf(const Bytes& body) {
  std::map<std::string, Bytes> chunks;
  // Goes on only while a whole 8-byte header is left, four bytes of id and four of size.
  for (std::size_t at = 0; at + 8 <= body.size();) {
    const std::size_t size = Get16(body, at + 4) | Get16(body, at + 6) << 16;
    chunks[std::string(body.begin() + at, body.begin() + at + 4)] =
        Bytes(body.begin() + at + 8, body.begin() + at + 8 + size);
    at += 8 + size;
  }
  return chunks;
}

TEST(PresetTablesCut, KeepsThePresetItsInstrumentsAndSamplesRenumbered) {
  const std::optional<Bytes> cut = PresetTablesCut(SmallFont().Body(), 0, 0, kSampleDataBytes);
  ASSERT_TRUE(cut);
  std::map<std::string, Bytes> c = ChunksOf(*cut);
  ASSERT_EQ(c.size(), 9u);

  // The piano and the terminal preset, its two zones, then the terminal bag.
  ASSERT_EQ(c["phdr"].size(), 2 * 38u);
  EXPECT_EQ(NameAt(c["phdr"], 0), "Piano");
  EXPECT_EQ(Get16(c["phdr"], 24), 0);
  EXPECT_EQ(NameAt(c["phdr"], 38), "EOP");
  EXPECT_EQ(Get16(c["phdr"], 38 + 24), 2);
  const std::vector<std::uint16_t> pbag = {0, 0, 1, 1, 2, 1};
  for (std::size_t i = 0; i < pbag.size(); ++i) EXPECT_EQ(Get16(c["pbag"], 2 * i), pbag[i]) << i;
  // The global zone's pan and modulator stay; the instrument is now number 0.
  const std::vector<std::uint16_t> pgen = {kPanGen, 100, kInstrumentGen, 0, 0, 0};
  for (std::size_t i = 0; i < pgen.size(); ++i) EXPECT_EQ(Get16(c["pgen"], 2 * i), pgen[i]) << i;
  ASSERT_EQ(c["pmod"].size(), 2 * 10u);
  EXPECT_EQ(Get16(c["pmod"], 4), 7);

  ASSERT_EQ(c["inst"].size(), 2 * 22u);
  EXPECT_EQ(NameAt(c["inst"], 0), "Piano");
  EXPECT_EQ(NameAt(c["inst"], 22), "EOI");
  EXPECT_EQ(Get16(c["inst"], 22 + 20), 2);
  const std::vector<std::uint16_t> ibag = {0, 0, 2, 1, 3, 1};
  for (std::size_t i = 0; i < ibag.size(); ++i) EXPECT_EQ(Get16(c["ibag"], 2 * i), ibag[i]) << i;
  // Samples 1, 3 and 4 (3's partner) are now 0, 1 and 2.
  const std::vector<std::uint16_t> igen = {kKeyRangeGen, 0x5F3C, kSampleGen, 1,
                                           kSampleGen,   0,      0,          0};
  for (std::size_t i = 0; i < igen.size(); ++i) EXPECT_EQ(Get16(c["igen"], 2 * i), igen[i]) << i;
  ASSERT_EQ(c["imod"].size(), 2 * 10u);
  EXPECT_EQ(Get16(c["imod"], 4), 9);

  ASSERT_EQ(c["shdr"].size(), 4 * 46u);
  const struct {
    const char* name;
    std::uint16_t start, link;
  } samples[] = {{"Piano C", 200, 0}, {"Piano L", 600, 2}, {"Piano R", 800, 1}, {"EOS", 0, 0}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(NameAt(c["shdr"], 46 * i), samples[i].name);
    EXPECT_EQ(Get16(c["shdr"], 46 * i + 20), samples[i].start) << samples[i].name;
    EXPECT_EQ(Get16(c["shdr"], 46 * i + 42), samples[i].link) << samples[i].name;
  }
}

TEST(PresetTablesCut, RefusesTablesItCannotFollowAndSaysWhy) {
  struct Case {
    const char* what;
    Tables tables;
    std::string reason;
    std::string leaveOut = {};
    int program = 0;
    std::uint64_t sampleDataBytes = kSampleDataBytes;
  };
  std::vector<Case> cases;
  cases.push_back({"no such preset", SmallFont(), "no preset 0:1", "", 1});
  cases.push_back({"a chunk missing", SmallFont(), "the imod table is missing", "imod"});
  Tables t = SmallFont();
  t.chunk["pgen"].insert(t.chunk["pgen"].end(), 2, 0);
  cases.push_back(
      {"a chunk of part records", t, "the pgen table is not a whole number of records"});
  t = SmallFont();
  t.chunk["pgen"].clear();
  cases.push_back({"an empty table", t, "the pgen table has no terminal record"});
  t = SmallFont();
  t.chunk["pbag"].resize(4 * (kPresetTablesMaxRecords + 1));
  cases.push_back({"more bags than indices name", t,
                   "the pbag table has more records than 16-bit indices can name"});
  t = SmallFont();
  t.chunk["pgen"][2 * 4 + 2] = 9;  // the piano's zone names instrument 9 of 3
  cases.push_back({"an instrument past the table", t, "a preset's zones name records past"});
  t = SmallFont();
  t.chunk["igen"][3 * 4 + 2] = 5;  // the piano's zone names the terminal sample
  cases.push_back({"a sample past the table", t, "an instrument's zones name records past"});
  t = SmallFont();
  t.chunk["phdr"][2 * 38 + 24] = 9;  // the piano's zones end past the bags
  cases.push_back({"zones past the bags", t,
                   "the phdr table's indices into the pbag table run backwards or past it"});
  t = SmallFont();
  t.chunk["ibag"][3 * 4] = 1;  // the piano's first zone's generators run backwards
  cases.push_back({"generators running backwards", t,
                   "the ibag table's indices into the igen table run backwards or past it"});
  t = SmallFont();
  // Two pianos whose zones are the same bags: each copy would be written
  // out again, so that many such presets could make the cut far larger than
  // the font.
  t.chunk["phdr"][20] = 0;  // strings become a piano on the piano's zones
  t.chunk["phdr"][24] = 1;
  t.chunk["phdr"][38 + 20] = 5;  // the piano becomes program 5 on none
  t.chunk["phdr"][38 + 24] = 3;
  t.chunk["phdr"][2 * 38 + 22] = 0;  // the drums become a piano on the piano's zones
  t.chunk["phdr"][2 * 38 + 24] = 1;
  cases.push_back({"two presets on the same zones", t,
                   "the phdr table's indices into the pbag table run backwards or past it"});
  // The piano's samples end at 900 points; the drums' at 100 do not count.
  cases.push_back({"a sample past the sample data", SmallFont(),
                   "a sample lies outside the sample data", "", 0, 2 * 899});
  t = SmallFont();
  t.chunk["shdr"][3 * 46 + 20] = 0xFF;  // the left piano sample starts after its end
  cases.push_back({"a sample ending before its start", t, "a sample lies outside the sample data"});
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(PresetTablesCut(c.tables.Body(c.leaveOut), 0, c.program, c.sampleDataBytes, &why))
        << c.what;
    EXPECT_EQ(why.rfind(c.reason, 0), 0u) << c.what << ": " << why;
  }
  // A table that comes twice, and nothing at all.
  Bytes twice = SmallFont().Body();
  const Bytes pgen = SmallFont().chunk["pgen"];
  ChunkHeaderAppend(twice, "pgen", pgen.size());
  twice.insert(twice.end(), pgen.begin(), pgen.end());
  std::string why;
  EXPECT_FALSE(PresetTablesCut(twice, 0, 0, kSampleDataBytes, &why));
  EXPECT_EQ(why, "the pgen table comes twice");
  EXPECT_FALSE(PresetTablesCut({}, 0, 0, kSampleDataBytes, &why));
  EXPECT_EQ(why, "the phdr table is missing");
}

class SoundfontViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    dir_ = fs::temp_directory_path() / ("vandu-view-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Write(const std::string& name, const Bytes& bytes) {
    const fs::path path = dir_ / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path is handed on.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // Each LIST size counts its four type letters as well as the data, and the RIFF size counts
  // everything after its own header, starting with sfbk.
  static Bytes Riff(const std::vector<std::pair<std::string, Bytes>>& lists) {
    Bytes body = {'s', 'f', 'b', 'k'};
    for (const auto& [type, data] : lists) {
      ChunkHeaderAppend(body, "LIST", 4 + data.size());
      body.insert(body.end(), type.begin(), type.end());
      body.insert(body.end(), data.begin(), data.end());
    }
    Bytes riff;
    ChunkHeaderAppend(riff, "RIFF", body.size());
    riff.insert(riff.end(), body.begin(), body.end());
    return riff;
  }
  static Bytes All(SoundfontView& view) {
    Bytes bytes(static_cast<std::size_t>(view.Size()));
    // EXPECT and not ASSERT, because GoogleTest's fatal checks cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(view.Read(0, bytes.data(), view.Size()));
    return bytes;
  }

  fs::path dir_;
};

// The sample data of the small font: kSampleDataBytes of silence.
Bytes SmallSamples() {
  Bytes samples = {'s', 'm', 'p', 'l'};
  Put16(samples, kSampleDataBytes);
  Put16(samples, 0);
  samples.resize(samples.size() + kSampleDataBytes);
  return samples;
}

TEST_F(SoundfontViewTest, ReadsTheFileWithItsTablesCut) {
  const Bytes samples = SmallSamples();
  const Bytes body = SmallFont().Body();
  // Whatever follows the tables is left out.
  Bytes file = Riff({{"INFO", {}}, {"sdta", samples}, {"pdta", body}, {"xtra", {1, 2}}});
  const fs::path path = Write("small.sf2", file);
  std::unique_ptr<SoundfontView> view = SoundfontView::Open(path, 0, 0);
  ASSERT_TRUE(view);
  const Bytes expected = Riff(
      {{"INFO", {}}, {"sdta", samples}, {"pdta", *PresetTablesCut(body, 0, 0, kSampleDataBytes)}});
  EXPECT_EQ(All(*view), expected);
  // Pieces from anywhere, across the parts, and nothing past the end.
  Bytes piece(10);
  ASSERT_TRUE(view->Read(20, piece.data(), 10));
  EXPECT_EQ(piece, Bytes(expected.begin() + 20, expected.begin() + 30));
  EXPECT_FALSE(view->Read(view->Size() - 2, piece.data(), 3));
  EXPECT_FALSE(view->Read(-1, piece.data(), 1));
}

// Little-endian 32-bit value `v` at `at`.
void Put32At(Bytes& to, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) to[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}

TEST_F(SoundfontViewTest, RefusesAFileItCannotCheckAndSaysWhy) {
  const Bytes samples = SmallSamples(), body = SmallFont().Body();
  const Bytes good = Riff({{"INFO", {}}, {"sdta", samples}, {"pdta", body}});
  // Where the pdta list's header starts in `good`.
  const std::size_t pdtaAt = 12 + 12 + 12 + samples.size();
  struct Case {
    const char* what;
    Bytes file;
    std::string reason;
  };
  std::vector<Case> cases = {
      {"empty", {}, "not a soundfont (no RIFF sfbk header)"},
      {"not a font",
       {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '!', '!'},
       "not a soundfont"},
      // A pdta list whose size is less than its type: it once made a vector
      // of a negative size.
      {"tables list shorter than its type",
       {'R', 'I', 'F', 'F', 16, 0, 0, 0, 's', 'f', 'b', 'k',
        'L', 'I', 'S', 'T', 0,  0, 0, 0, 'p', 'd', 't', 'a'},
       "no INFO list where the format puts it"},
      {"no tables", Riff({{"INFO", {}}, {"sdta", samples}}), "no pdta list where"},
      {"lists out of order", Riff({{"sdta", samples}, {"INFO", {}}, {"pdta", body}}),
       "no INFO list where"},
      {"broken tables", Riff({{"INFO", {}}, {"sdta", samples}, {"pdta", SmallFont().Body("pbag")}}),
       "the pbag table is missing"},
      {"no smpl chunk", Riff({{"INFO", {}}, {"sdta", {}}, {"pdta", body}}),
       "its sdta list holds no smpl chunk"},
      {"truncated", Bytes(good.begin(), good.end() - 100), "its RIFF chunk claims"},
  };
  Bytes c = good;
  Put32At(c, 4, 0xFFFFFFFF);
  cases.push_back({"RIFF size 0xFFFFFFFF", c, "its RIFF chunk claims 4294967303 bytes, the file"});
  c = good;
  Put32At(c, 12 + 4, 0);
  cases.push_back({"INFO list of size 0", c, "its INFO list is shorter than its type"});
  c = good;
  Put32At(c, pdtaAt + 4, 3);
  cases.push_back({"tables list of size 3", c, "its pdta list is shorter than its type"});
  c = good;
  Put32At(c, pdtaAt + 4, static_cast<std::uint32_t>(body.size() + 5));
  cases.push_back({"tables list past the file", c, "its pdta list runs past the end of the file"});
  c = good;
  Put32At(c, 12 + 12 + 12 + 4, static_cast<std::uint32_t>(kSampleDataBytes + 1));
  cases.push_back({"smpl past its list", c, "its smpl chunk runs past the end of its list"});
  // The piano's samples end at 900 points.
  Bytes shortSamples(samples.begin(), samples.begin() + 8 + 2 * 899);
  Put32At(shortSamples, 4, 2 * 899);
  cases.push_back({"smpl too short for the piano",
                   Riff({{"INFO", {}}, {"sdta", shortSamples}, {"pdta", body}}),
                   "a sample lies outside the sample data"});
  for (const Case& k : cases) {
    std::string why;
    EXPECT_FALSE(SoundfontView::Open(Write("damaged.sf2", k.file), 0, 0, &why)) << k.what;
    EXPECT_EQ(why.rfind(k.reason, 0), 0u) << k.what << ": " << why;
  }
  std::string why;
  EXPECT_FALSE(SoundfontView::Open(dir_ / "missing.sf2", 0, 0, &why));
  EXPECT_EQ(why, "No such file or directory");
}

// What standard error receives while `run` runs.
std::string StandardErrorOf(const std::function<void()>& run) {
  std::fflush(stderr);
  const int kept = dup(2);
  std::FILE* capture = std::tmpfile();
  dup2(fileno(capture), 2);
  run();
  std::fflush(stderr);
  dup2(kept, 2);
  close(kept);
  std::string text;
  std::rewind(capture);
  for (int c; (c = std::fgetc(capture)) != EOF;) text += static_cast<char>(c);
  std::fclose(capture);
  return text;
}

// An INFO list: the version, then a name of `nameBytes` bytes.
Bytes Info(std::size_t nameBytes) {
  Bytes info = {'i', 'f', 'i', 'l', 4, 0, 0, 0, 2, 0, 1, 0};
  ChunkHeaderAppend(info, "INAM", nameBytes);
  info.resize(info.size() + nameBytes, 'a');
  return info;
}

// A font the game cannot load leaves no device, and its reason is all that
// is said: nothing else reaches standard error, whichever part refused it.
TEST_F(SoundfontViewTest, SynthesizerOnADamagedFontSaysWhyAndNothingMore) {
  const Bytes body = SmallFont().Body();
  struct Case {
    const char* what;
    Bytes file;
    std::string reason;  // empty: loaded
  };
  const Case cases[] = {
      {"a sound font", Riff({{"INFO", Info(10)}, {"sdta", SmallSamples()}, {"pdta", body}}), ""},
      {"tables list shorter than its type",
       {'R', 'I', 'F', 'F', 16, 0, 0, 0, 's', 'f', 'b', 'k',
        'L', 'I', 'S', 'T', 0,  0, 0, 0, 'p', 'd', 't', 'a'},
       "no INFO list where the format puts it"},
      // A name longer than the format's 256 bytes passes the view's checks;
      // the synthesizer's reader refuses it, and so does libinstpatch.
      {"a name too long", Riff({{"INFO", Info(300)}, {"sdta", SmallSamples()}, {"pdta", body}}),
       "the synthesizer cannot read it"},
  };
  for (const Case& c : cases) {
    const fs::path path = Write("font.sf2", c.file);
    std::string reason;
    const std::string errors = StandardErrorOf([&] {
      std::unique_ptr<SynthMidi> synth = SynthMidiCreate({path});
      reason = synth->Reason();
    });
    EXPECT_EQ(errors, "") << c.what;
    EXPECT_EQ(reason, c.reason.empty()
                          ? ""
                          : "the soundfont " + path.string() + " could not be loaded: " + c.reason)
        << c.what;
  }
}

// A sparse file of 3.5 GB whose tables claim 3.5 GB: refused before anything
// is read or allocated, for the format's tables can never be that large.
TEST_F(SoundfontViewTest, RefusesTablesLargerThanTheFormatAllows) {
  constexpr std::uint32_t kClaimed = 0xCFFFFFEC;
  Bytes head = Riff({{"INFO", {}}, {"sdta", SmallSamples()}});
  const std::size_t pdtaAt = head.size();
  ChunkHeaderAppend(head, "LIST", kClaimed + 4);
  head.insert(head.end(), {'p', 'd', 't', 'a'});
  Put32At(head, 4, static_cast<std::uint32_t>(pdtaAt - 8 + 12 + kClaimed));
  const fs::path path = Write("huge.sf2", head);
  std::error_code error;
  fs::resize_file(path, pdtaAt + 12 + kClaimed, error);
  if (error) GTEST_SKIP() << "no room for a sparse file: " << error.message();
  std::string why;
  EXPECT_FALSE(SoundfontView::Open(path, 0, 0, &why));
  EXPECT_EQ(why, "its preset tables claim " + std::to_string(kClaimed) +
                     " bytes, more than the format can hold");
}

// The system's font through FluidSynth, with and without the cut.
class SystemFontCut : public ::testing::Test {
 protected:
  void SetUp() override {
    font_ = SystemSoundfont();
    if (font_.empty()) GTEST_SKIP() << "no GM soundfont installed";
  }

  struct Loaded {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_synth_t* synth = nullptr;
    int font = FLUID_FAILED;
    // The synth goes first because it was created from these settings.
    ~Loaded() {
      delete_fluid_synth(synth);
      delete_fluid_settings(settings);
    }
  };
  void Load(Loaded& loaded, bool cut) const {
    // Settings are made before the synth is created, as it takes the sample rate from them at that
    // point.
    fluid_settings_setnum(loaded.settings, "synth.sample-rate", kOfflineRate);
    fluid_settings_setint(loaded.settings, "synth.dynamic-sample-loading", 1);
    loaded.synth = new_fluid_synth(loaded.settings);
    // Has to come before the font is loaded, since sfload asks the loaders registered by then.
    if (cut) SoundfontCutLoaderAdd(loaded.synth, loaded.settings);
    // The final 1 resets the channels' presets, so channel 0 gets its preset from this font
    // without a program change.
    loaded.font = fluid_synth_sfload(loaded.synth, font_.c_str(), 1);
    ASSERT_NE(loaded.font, FLUID_FAILED);
  }
  static int PresetCount(fluid_synth_t* synth, int font) {
    fluid_sfont_t* sfont = fluid_synth_get_sfont_by_id(synth, font);
    int count = 0;
    fluid_sfont_iteration_start(sfont);
    while (fluid_sfont_iteration_next(sfont)) ++count;
    return count;
  }
  // Every key the fumen has, each a 32nd note, then two seconds of tail.
  static std::vector<float> KeysPlayed(fluid_synth_t* synth) {
    std::vector<float> out;
    const auto render = [&](int ms) {
      const int frames = static_cast<int>(ms * kOfflineRate / 1000);
      // The write position is taken as an index and turned into a pointer after the resize, which
      // may move the buffer.
      const std::size_t at = out.size();
      out.resize(at + 2 * frames);
      // Both channels go to the same buffer, left from offset 0 and right from 1, each in steps of
      // 2. At 62 ms that is 2976 frames, or 5952 floats.
      fluid_synth_write_float(synth, frames, &out[at], 0, 2, &out[at], 1, 2);
    };
    for (int key = 60; key <= 95; ++key) {
      fluid_synth_noteon(synth, 0, key, 121);
      render(62);
      fluid_synth_noteoff(synth, 0, key);
    }
    render(2000);
    return out;
  }

  fs::path font_;
};

TEST_F(SystemFontCut, HoldsOnePresetAndSoundsExactlyAsTheWholeFont) {
  Loaded whole, cut;
  Load(whole, false);
  Load(cut, true);
  // With only one preset in the whole font the comparison would show nothing about the cut.
  EXPECT_GT(PresetCount(whole.synth, whole.font), 1);
  EXPECT_EQ(PresetCount(cut.synth, cut.font), 1);
  EXPECT_STREQ(fluid_preset_get_name(fluid_synth_get_channel_preset(cut.synth, 0)),
               fluid_preset_get_name(fluid_synth_get_channel_preset(whole.synth, 0)));
  const std::vector<float> expected = KeysPlayed(whole.synth), heard = KeysPlayed(cut.synth);
  // Two silent renderings would also be equal, so the cut font must first be heard.
  EXPECT_GT(*std::max_element(heard.begin(), heard.end()), 0.01f);
  // Exact equality of floats can be asked for because both synths are new, share the same settings
  // and receive the same calls in the same order.
  EXPECT_TRUE(heard == expected) << "the cut font sounds different";
}

}  // namespace
}  // namespace vandu
