// The question box's answers to keys and clicks, and where its parts lie.
#include "platform/common/question_box.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/frmvandu.h"

namespace vandu {
namespace {

// Feeds a QuestionBox one key or mouse event at a time and checks at which event it answers. The
// keyboard cases are rows of a table, each replayed on a fresh box that starts with no key held.
// The mouse tests share a fixture that sets a layout first, because their click points are taken
// from that layout's rectangles. The last test checks the layout's geometry without a box.
constexpr std::int16_t kReturn = 13, kSpace = 32, kTab = 9, kEscape = 27;
constexpr std::int16_t kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kY = 89, kN = 78;
constexpr std::int16_t kShift = 1;

// The helpers below fill this by position, so a reordered field would silently change its meaning.
struct Key {
  bool pressed;
  std::int16_t code;
  bool repeat = false;
  std::int16_t shift = 0;
};
Key Down(std::int16_t code, std::int16_t shift = 0) {
  return {true, code, false, shift};
}
Key Up(std::int16_t code) {
  return {false, code};
}
Key Repeat(std::int16_t code) {
  return {true, code, true};
}

struct KeyCase {
  const char* name;
  std::vector<Key> keys;
  // An empty value means the whole sequence must end unanswered, which differs from false, the
  // answer No.
  std::optional<bool> answer;  // after the last key; no key before it answers
};

std::string PromptOf(std::string_view message) {
  return std::string(message) + std::string(kTryAgain);
}

class QuestionKeysTest : public ::testing::TestWithParam<KeyCase> {};

// An answer may come only from the last key. With N down, Y down, Y up, N up, the first three
// calls must return nothing and the fourth No.
TEST_P(QuestionKeysTest, Answers) {
  QuestionBox box("VANDU", PromptOf(kEatenMessage));
  const KeyCase& c = GetParam();
  std::optional<bool> answer;
  for (std::size_t k = 0; k < c.keys.size(); ++k) {
    // Tests whether an answer is present, not its value, so an early No fails here as well as an
    // early Yes.
    ASSERT_FALSE(answer) << "answered before key " << k;
    answer = box.KeyHandle(c.keys[k].pressed, c.keys[k].repeat, c.keys[k].code, c.keys[k].shift);
  }
  EXPECT_EQ(answer, c.answer);
}

// The case names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuestionKeysTest,
    ::testing::Values(
        KeyCase{"ReturnPressesTheDefaultYes", {Down(kReturn), Up(kReturn)}, true},
        KeyCase{"SpacePressesTheFocusedButton", {Down(kSpace), Up(kSpace)}, true},
        KeyCase{"TabMovesToNo", {Down(kTab), Up(kTab), Down(kReturn), Up(kReturn)}, false},
        KeyCase{"ShiftTabMovesToNo", {Down(kTab, kShift), Down(kReturn), Up(kReturn)}, false},
        KeyCase{"TabTwiceIsBackOnYes",
                {Down(kTab), Up(kTab), Down(kTab), Up(kTab), Down(kReturn), Up(kReturn)},
                true},
        // The arrows are the game's keys: a player still steering keeps Yes.
        // (An odd number of them, as a focus that followed them would show.)
        KeyCase{"ArrowsLeaveTheFocusOnYes",
                {Down(kRight), Up(kRight), Down(kLeft), Down(kDown), Down(kUp), Down(kRight),
                 Up(kRight), Down(kReturn), Up(kReturn)},
                true},
        KeyCase{"ArrowsLeaveTheFocusOnNo",
                {Down(kTab), Down(kLeft), Down(kRight), Down(kDown), Down(kSpace), Up(kSpace)},
                false},
        KeyCase{"ArrowsAnswerNothing",
                {Down(kLeft), Up(kLeft), Down(kRight), Up(kRight), Down(kUp), Up(kUp), Down(kDown),
                 Up(kDown)},
                std::nullopt},
        KeyCase{"YAnswersYes", {Down(kTab), Down(kY), Up(kY)}, true},
        KeyCase{"NAnswersNo", {Down(kN), Up(kN)}, false},
        KeyCase{"EscapeAnswersNo", {Down(kEscape), Up(kEscape)}, false},
        // A key answers on its release, so its release stays with the box.
        KeyCase{"PressAloneDoesNotAnswer", {Down(kReturn)}, std::nullopt},
        // Keys held before the box opened: their releases answer nothing.
        KeyCase{"ReleaseOfAnEarlierKey", {Up(kUp), Up(kReturn)}, std::nullopt},
        KeyCase{"AutoRepeatDoesNotMoveTheFocus",
                {Down(kTab), Repeat(kTab), Down(kReturn), Up(kReturn)},
                false},
        KeyCase{"OtherKeysDoNothing", {Down(65), Up(65), Down(kUp), Up(kUp)}, std::nullopt},
        KeyCase{"HeldButtonIgnoresAnotherAnswerKey", {Down(kN), Down(kY), Up(kY), Up(kN)}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuestionBox, PromptBreaksAtTheCarriageReturn) {
  QuestionBox box("VANDU", PromptOf(kBaseLostMessage));
  EXPECT_EQ(box.Title(), "VANDU");
  // The line break is dropped from the text, but the four blanks that indent the second line are
  // kept.
  EXPECT_EQ(box.Lines(), (std::vector<std::string>{"基地は占領されました。", "    TRY AGAIN ?"}));
  EXPECT_EQ(box.Focus(), QuestionBox::Button::Yes);
}

class QuestionMouseTest : public ::testing::Test {
 protected:
  QuestionMouseTest() : box_("VANDU", PromptOf(kEatenMessage)) {
    box_.LayoutSet(QuestionLayoutFor(45, {270, 135}, 18));
  }
  // Two pixels in from the corner puts each point inside its rectangle. The press itself must not
  // answer; only the release's result is returned.
  std::optional<bool> Click(const BoxRect& down, const BoxRect& up) {
    EXPECT_FALSE(box_.MouseHandle(true, down.x + 2, down.y + 2));
    return box_.MouseHandle(false, up.x + 2, up.y + 2);
  }
  QuestionBox box_;
};

TEST_F(QuestionMouseTest, ClickOnAButtonAnswersIt) {
  // Both clicks go to the same box, so an answer must leave it able to take another.
  EXPECT_EQ(Click(box_.Layout().no, box_.Layout().no), false);
  EXPECT_EQ(Click(box_.Layout().yes, box_.Layout().yes), true);
}

TEST_F(QuestionMouseTest, PressDraggedOffItsButtonAnswersNothing) {
  EXPECT_EQ(Click(box_.Layout().yes, box_.Layout().no), std::nullopt);
  // This point lies by the frame's top-left corner, on neither button.
  EXPECT_EQ(Click(box_.Layout().frame, box_.Layout().frame), std::nullopt);
  EXPECT_FALSE(box_.Pushed());
}

// Shared edges count as inside.
bool Inside(const BoxRect& inner, const BoxRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

TEST(QuestionLayout, CentredOverTheBoardWithEverythingInside) {
  const QuestionLayout l = QuestionLayoutFor(45, {270, 135}, 18);
  const BoxRect board = {0, 32, 640, 368};
  EXPECT_TRUE(Inside(l.frame, board));
  // Halving whole numbers can lose a pixel: a frame 301 wide at x 169 has its centre at 169 + 150
  // = 319, not 320.
  EXPECT_LE(std::abs((l.frame.x + l.frame.w / 2) - 320), 1);
  EXPECT_LE(std::abs((l.frame.y + l.frame.h / 2) - (32 + 368 / 2)), 1);
  // Stops the test here on failure, since both lines are indexed below.
  ASSERT_EQ(l.lines.size(), 2u);
  EXPECT_EQ(l.lines[0].y + 18, l.lines[1].y);  // two lines, one under the other
  for (const BoxRect& part : {l.titleBar, l.lines[0], l.lines[1], l.yes, l.no}) {
    EXPECT_TRUE(Inside(part, l.frame));
  }
  // The text's last pixel row is y + h - 1, so the buttons may start on the very next row.
  EXPECT_GT(l.yes.y, l.lines[1].y + l.lines[1].h - 1);  // buttons below the text
  EXPECT_LT(l.yes.x + l.yes.w, l.no.x);                 // Yes left of No
}

}  // namespace
}  // namespace vandu
