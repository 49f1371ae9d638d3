// The eaten picture frame by frame, and the game-over questions as asked.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/frmvandu.h"
#include "platform/sim/sim_platform.h"

namespace vandu {
namespace {

using Pictures = std::map<int, Integer>;

Pictures PicturesOf(const frmvandu& form) {
  Pictures pictures;
  for (int i = kFirstCell; i <= kLastCell; ++i) pictures[i] = form.CellAt(i).Picture;
  return pictures;
}

// The in-memory platform, but the board is photographed when the pause
// between the two frames begins, and every question is answered Yes.
class PhotoPlatform final : public Platform {
 public:
  PhotoPlatform() : sim_(trace_) {}
  void Watch(const frmvandu& form) { form_ = &form; }

  void Sleep(int ms) override {
    calls.push_back("sleep " + std::to_string(ms));
    if (form_ != nullptr) firstFrame = PicturesOf(*form_);
  }
  void DoEvents() override { calls.push_back("events"); }
  bool AskYesNo(std::string_view title, std::string_view prompt) override {
    questions.emplace_back(title, prompt);
    return true;
  }
  [[noreturn]] void EndProgram() override { sim_.EndProgram(); }
  float ScreenWidth() override { return sim_.ScreenWidth(); }
  float ScreenHeight() override { return sim_.ScreenHeight(); }
  float WindowWidth() override { return sim_.WindowWidth(); }
  float WindowHeight() override { return sim_.WindowHeight(); }
  void WindowTopSet(float twips) override { sim_.WindowTopSet(twips); }
  void WindowLeftSet(float twips) override { sim_.WindowLeftSet(twips); }
  void KeyPreviewSet(bool on) override { sim_.KeyPreviewSet(on); }
  double Rnd() override { return sim_.Rnd(); }
  void Randomize() override {}
  MidiApi& Midi() override { return sim_; }

  std::vector<std::string> calls;
  Pictures firstFrame;
  std::vector<std::pair<std::string, std::string>> questions;

 private:
  std::ostringstream trace_;
  SimPlatform sim_;
  const frmvandu* form_ = nullptr;
};

constexpr Integer kCleared = kNoPicture;

// Offsets from the man's cell and the picture each frame leaves there.
struct FrameCell {
  int offset;
  Integer first, second;
};
constexpr FrameCell kFrames[] = {
    {-81, 30, kCleared},  {-80, 30, kCleared}, {-41, 170, 30},     {-40, 170, 30},
    {-39, 110, kCleared}, {-1, kCleared, 170}, {1, kCleared, 110}, {2, 40, 40},
    {39, 120, 120},       {40, 120, 120},      {41, 130, 130},
};

class EatenDrawTest : public ::testing::TestWithParam<int> {};

TEST_P(EatenDrawTest, DrawsBothFramesAndNoTag) {
  const int man = GetParam();
  PhotoPlatform platform;
  frmvandu form(platform);
  platform.Watch(form);
  // Earth everywhere, so that a cleared cell and a skipped one differ.
  for (int i = kFirstCell; i <= kLastCell; ++i) form.TileDraw(i, Tile::Earth);
  form.TileDraw(man, Tile::Man);
  std::map<int, std::string> tags;
  for (int i = kFirstCell; i <= kLastCell; ++i) tags[i] = form.Tag(i);
  const Pictures before = PicturesOf(form);

  form.EatenDraw(static_cast<Integer>(man));

  EXPECT_EQ(platform.calls, (std::vector<std::string>{"events", "sleep 2500", "events"}));
  Pictures first = before, second = before;
  for (const FrameCell& cell : kFrames) {
    const int index = man + cell.offset;
    if (index < kFirstCell || index > kLastCell) continue;
    first[index] = cell.first;
    second[index] = cell.second;
  }
  second[man] = 170;
  EXPECT_EQ(platform.firstFrame, first);
  EXPECT_EQ(PicturesOf(form), second);
  for (int i = kFirstCell; i <= kLastCell; ++i) EXPECT_EQ(form.Tag(i), tags[i]) << i;
}

// Mid-board, row 3 at both ends, column 39 and the last rows the man reaches.
INSTANTIATE_TEST_SUITE_P(ManCells, EatenDrawTest, ::testing::Values(500, 120, 159, 519, 900, 919));

TEST(GameOver, AsksUnderTheTitleWithTheMessageAndTryAgain) {
  PhotoPlatform platform;
  frmvandu form(platform);
  form.Form_Load();
  form.EndEaten(StateOf(form).ManPos);
  form.EndBaseLost();
  const std::vector<std::pair<std::string, std::string>> asked = {
      {"VANDU", "ヘビに食べられてしまいました。\r    TRY AGAIN ?"},
      {"VANDU", "基地は占領されました。\r    TRY AGAIN ?"},
  };
  EXPECT_EQ(platform.questions, asked);
}

}  // namespace
}  // namespace vandu
