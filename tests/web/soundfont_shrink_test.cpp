// The page's soundfont tool on the system's General MIDI soundfont: it keeps
// the one preset asked for with what that preset plays, leaves its input as
// it was, and refuses a preset the font does not have.
#include <gtest/gtest.h>
#include <libinstpatch/libinstpatch.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/web/soundfont/soundfont_shrink.h"

namespace vandu {
namespace {

namespace fs = std::filesystem;
const fs::path kFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Binary mode keeps the bytes untranslated, so equal strings mean identical files. A file that
// cannot be opened gives an empty string.
std::string Bytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The presets of a font as libinstpatch reads it: (bank, program) each.
std::vector<std::pair<int, int>> PresetsOf(const fs::path& path) {
  std::vector<std::pair<int, int>> found;
  GError* err = nullptr;
  IpatchFileHandle* file = ipatch_file_identify_open(path.c_str(), &err);
  // ADD_FAILURE records the failure and goes on, since the fatal assertions cannot be used in a
  // function that returns a value. The caller then gets an empty list.
  if (!file) {
    ADD_FAILURE() << "cannot open " << path << ": " << (err ? err->message : "");
    return found;
  }
  IpatchSF2Reader* reader = ipatch_sf2_reader_new(file);
  IpatchSF2* font = ipatch_sf2_reader_load(reader, &err);
  if (font) {
    // The list is a reference of its own and is released apart from the font.
    IpatchList* presets =
        ipatch_container_get_children(IPATCH_CONTAINER(font), IPATCH_TYPE_SF2_PRESET);
    for (GList* p = presets->items; p; p = p->next) {
      // A property that is not filled in stays -1 and matches no case.
      int bank = -1, program = -1;
      g_object_get(p->data, "bank", &bank, "program", &program, nullptr);
      found.emplace_back(bank, program);
    }
    g_object_unref(presets);
    g_object_unref(font);
  } else {
    ADD_FAILURE() << "cannot read " << path;
  }
  g_object_unref(reader);  // and with it the file
  return found;
}

// Each test works on its own copy of the font, in a directory named after the process, so parallel
// runs do not meet and the installed font is not written to.
class SoundfontShrinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip leaves SetUp before work_ is set, but TearDown still runs; the empty path tells it
    // that there is nothing to remove.
    if (!fs::exists(kFont)) GTEST_SKIP() << kFont << " is not installed";
    work_ = fs::temp_directory_path() / ("soundfont_shrink_test." + std::to_string(getpid()));
    fs::create_directories(work_);
    in_ = work_ / "in.sf2";
    fs::copy_file(kFont, in_);
  }
  void TearDown() override {
    if (!work_.empty()) fs::remove_all(work_);
  }
  fs::path work_, in_;
};

TEST_F(SoundfontShrinkTest, KeepsOnePresetAndLeavesTheInputAlone) {
  const std::string before = Bytes(in_);
  struct Case {
    int bank, program;
  };
  // Both cases read the same input, so the second also needs the first to have left it usable.
  // They write out0.sf2 and out40.sf2.
  for (const Case c : {Case{0, 0}, Case{0, 40}}) {
    const fs::path out = work_ / ("out" + std::to_string(c.program) + ".sf2");
    const ShrinkResult result = SoundfontShrink(in_, out, c.bank, c.program);
    ASSERT_TRUE(result.ok) << result.error;
    // This counts the presets of the input, as the output holds just one.
    EXPECT_GT(result.presets, 100u);
    EXPECT_GT(result.instrumentsRemoved, 0);
    EXPECT_GT(result.samplesRemoved, 0);
    EXPECT_EQ(PresetsOf(out), (std::vector<std::pair<int, int>>{{c.bank, c.program}}));
    EXPECT_LT(fs::file_size(out), fs::file_size(in_) / 10);
    // concat adds to the file name without a separator, giving out0.sf2.whole beside out0.sf2.
    EXPECT_FALSE(fs::exists(fs::path(out).concat(".whole"))) << "the scratch copy stayed";
  }
  EXPECT_EQ(Bytes(in_), before);
}

// A refusal must leave neither an output nor a scratch copy behind.
TEST_F(SoundfontShrinkTest, RefusesAPresetTheFontDoesNotHave) {
  const fs::path out = work_ / "none.sf2";
  const ShrinkResult result = SoundfontShrink(in_, out, 99, 99);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "no preset 99:99");
  EXPECT_FALSE(fs::exists(out));
  EXPECT_FALSE(fs::exists(fs::path(out).concat(".whole")));
}

TEST_F(SoundfontShrinkTest, SaysWhichInputItCannotOpen) {
  const ShrinkResult result = SoundfontShrink(work_ / "missing.sf2", work_ / "out.sf2", 0, 0);
  EXPECT_FALSE(result.ok);
  // Only the two parts that matter are looked for, so the wording around them may change.
  EXPECT_NE(result.error.find("cannot open"), std::string::npos) << result.error;
  EXPECT_NE(result.error.find("missing.sf2"), std::string::npos) << result.error;
}

}  // namespace
}  // namespace vandu
