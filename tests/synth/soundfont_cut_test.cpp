// The soundfont's preset tables cut to the game's one preset: the cut on a
// small font built here, the tables it refuses, and the system's font read
// through the cut, which must sound exactly as the whole font does.
#include <fluidsynth.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>

#include "platform/synth/soundfont_cut.h"
#include "platform/synth/soundfont_view.h"
#include "tests/synth/offline_synth.h"

namespace vandu {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Generator numbers of the SoundFont 2 format. The instrument and sample generators hold an index
// into another table, so their amounts must change when a cut renumbers that table.
constexpr std::uint16_t kInstrumentGen = 41, kSampleGen = 53, kPanGen = 17, kKeyRangeGen = 43;
// Sample type values of the same format; left and right samples name each other through their link
// field.
constexpr std::uint16_t kMono = 1, kRight = 2, kLeft = 4;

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
  const std::optional<Bytes> cut = PresetTablesCut(SmallFont().Body(), 0, 0);
  ASSERT_TRUE(cut);
  std::map<std::string, Bytes> c = ChunksOf(*cut);
  // Checked before the lookups below, because operator[] on a map would quietly add an empty chunk
  // for a missing id.
  ASSERT_EQ(c.size(), 9u);

  // The piano and the terminal preset, its two zones, then the terminal bag.
  ASSERT_EQ(c["phdr"].size(), 2 * 38u);
  EXPECT_EQ(NameAt(c["phdr"], 0), "Piano");
  EXPECT_EQ(Get16(c["phdr"], 24), 0);
  EXPECT_EQ(NameAt(c["phdr"], 38), "EOP");
  EXPECT_EQ(Get16(c["phdr"], 38 + 24), 2);
  // Pairs of first generator and first modulator. The piano's zones began at generators 1 and 2
  // and ended at 3; with the strings' one generator gone they become 0, 1 and 2.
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
  // Generators 2, 4 and 5 become 0, 2 and 3, since the two in front belonged to the drum kit and
  // the strings.
  const std::vector<std::uint16_t> ibag = {0, 0, 2, 1, 3, 1};
  for (std::size_t i = 0; i < ibag.size(); ++i) EXPECT_EQ(Get16(c["ibag"], 2 * i), ibag[i]) << i;
  // Samples 1, 3 and 4 (3's partner) are now 0, 1 and 2.
  const std::vector<std::uint16_t> igen = {kKeyRangeGen, 0x5F3C, kSampleGen, 1,
                                           kSampleGen,   0,      0,          0};
  for (std::size_t i = 0; i < igen.size(); ++i) EXPECT_EQ(Get16(c["igen"], 2 * i), igen[i]) << i;
  ASSERT_EQ(c["imod"].size(), 2 * 10u);
  EXPECT_EQ(Get16(c["imod"], 4), 9);

  ASSERT_EQ(c["shdr"].size(), 4 * 46u);
  // Starts stay as they were, as the cut leaves the sample data in place, while links follow the
  // new numbers: the left sample, now 1, points to 2 and the right one back to 1.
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

TEST(PresetTablesCut, RefusesTablesItCannotFollow) {
  struct Case {
    const char* what;
    Tables tables;
    std::string leaveOut;
    int program = 0;
  };
  // Each case spoils one thing in a table set that otherwise cuts properly, so a refusal can be
  // put down to that change.
  std::vector<Case> cases;
  cases.push_back({"no such preset", SmallFont(), "", 1});
  cases.push_back({"a chunk missing", SmallFont(), "imod"});
  Tables t = SmallFont();
  // Two extra bytes make 22, which is not a multiple of the 4-byte record.
  t.chunk["pgen"].insert(t.chunk["pgen"].end(), 2, 0);
  cases.push_back({"a chunk of part records", t, ""});
  t = SmallFont();
  // Record 2 of 4 bytes, plus 2 to reach its amount; only the low byte needs changing.
  t.chunk["pgen"][2 * 4 + 2] = 9;  // the piano's zone names instrument 9 of 3
  cases.push_back({"an instrument past the table", t, ""});
  t = SmallFont();
  // Real samples are 0 to 4, so 5 is the EOS record, which closes the table and is not a sample.
  t.chunk["igen"][3 * 4 + 2] = 5;  // the piano's zone names the terminal sample
  cases.push_back({"a sample past the table", t, ""});
  t = SmallFont();
  // This is the drums' record, since the piano's zones end where the next preset's begin. The last
  // bag is number 4.
  t.chunk["phdr"][2 * 38 + 24] = 9;  // the piano's zones end past the bags
  cases.push_back({"zones past the bags", t, ""});
  t = SmallFont();
  // The piano's first zone starts at generator 2, and this makes the next one start at 1, so the
  // run would have a negative length.
  t.chunk["ibag"][3 * 4] = 1;  // the piano's first zone's generators run backwards
  cases.push_back({"generators running backwards", t, ""});
  for (const Case& c : cases) {
    EXPECT_FALSE(PresetTablesCut(c.tables.Body(c.leaveOut), 0, c.program)) << c.what;
  }
  EXPECT_FALSE(PresetTablesCut({}, 0, 0));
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

TEST_F(SoundfontViewTest, ReadsTheFileWithItsTablesCut) {
  const Bytes samples = {'s', 'm', 'p', 'l', 4, 0, 0, 0, 1, 2, 3, 4};
  const Bytes body = SmallFont().Body();
  const fs::path path = Write("small.sf2", Riff({{"INFO", {}}, {"sdta", samples}, {"pdta", body}}));
  std::unique_ptr<SoundfontView> view = SoundfontView::Open(path, 0, 0);
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->Cut());
  // Built from the cut tables by the same helper, so the enclosing LIST and RIFF sizes must have
  // shrunk to match as well.
  const Bytes expected =
      Riff({{"INFO", {}}, {"sdta", samples}, {"pdta", *PresetTablesCut(body, 0, 0)}});
  EXPECT_EQ(All(*view), expected);
  // Pieces from anywhere, across the parts, and nothing past the end.
  Bytes piece(10);
  // The INFO list ends at byte 24, so bytes 20 to 29 run across into the header of the sdta list.
  ASSERT_TRUE(view->Read(20, piece.data(), 10));
  EXPECT_EQ(piece, Bytes(expected.begin() + 20, expected.begin() + 30));
  // Two bytes are left and three are asked for: the whole read is refused, not shortened.
  EXPECT_FALSE(view->Read(view->Size() - 2, piece.data(), 3));
  EXPECT_FALSE(view->Read(-1, piece.data(), 1));
}

TEST_F(SoundfontViewTest, ReadsAFileItCannotCutAsItIs) {
  const Bytes samples = {'s', 'm', 'p', 'l', 0, 0, 0, 0};
  const Bytes files[] = {
      {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'},
      Riff({{"INFO", {}}, {"sdta", samples}}),                                      // no tables
      Riff({{"INFO", {}}, {"sdta", samples}, {"pdta", SmallFont().Body("pbag")}}),  // broken
  };
  for (const Bytes& file : files) {
    std::unique_ptr<SoundfontView> view = SoundfontView::Open(Write("other.sf2", file), 0, 0);
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->Cut());
    EXPECT_EQ(All(*view), file);
  }
  // A file that cannot be opened gives no view at all, unlike the uncuttable ones above, which are
  // still readable.
  EXPECT_FALSE(SoundfontView::Open(dir_ / "missing.sf2", 0, 0));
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
