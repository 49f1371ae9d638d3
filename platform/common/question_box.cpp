/*
 * Lays out, runs and paints a question with a Yes and a No button. QuestionLayoutFor turns
 * measured text into rectangles; the mouse is tested against the box's layout and BoxPictureOf
 * paints from it, so clicks land on what is drawn. KeyHandle and MouseHandle share one held_
 * record: a press fills it, and the release of the same key or of the mouse empties it and may
 * give the answer, so two buttons are never pushed at once.
 */
#include "platform/common/question_box.h"

#include <algorithm>

#include "app/board_view.h"
#include "app/virtual_keys.h"

namespace vandu {

namespace {

constexpr int kPadding = 14;
constexpr int kTitleBarHeight = 22;
constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 24;
constexpr int kButtonGap = 12;

constexpr std::int16_t kMouse = 0;  // what holds a button pushed when no key does

// The board: rows 2 to 24 of the window picture.
constexpr int kBoardTop = PixelsOf(kFirstBoardRow * kCellTwips);

}  // namespace

QuestionLayout QuestionLayoutFor(int titleWidth, const std::vector<int>& lineWidths,
                                 int lineHeight) {
  const int widest =
      lineWidths.empty() ? 0 : *std::max_element(lineWidths.begin(), lineWidths.end());
  const int buttonsWidth = 2 * kButtonWidth + kButtonGap;
  const int width = std::max({widest, buttonsWidth, titleWidth}) + 2 * kPadding;
  const int textHeight = static_cast<int>(lineWidths.size()) * lineHeight;
  const int height = kTitleBarHeight + kPadding + textHeight + kPadding + kButtonHeight + kPadding;

  QuestionLayout l;
  // Centred across the whole picture, but down only the part below kBoardTop, so the rows above
  // the board don't pull the box upwards.
  l.frame = {(kPictureWidth - width) / 2, kBoardTop + (kPictureHeight - kBoardTop - height) / 2,
             width, height};
  l.titleBar = {l.frame.x + 1, l.frame.y + 1, width - 2, kTitleBarHeight - 1};
  l.titleX = l.frame.x + kPadding / 2;
  l.titleY = l.frame.y + (kTitleBarHeight - lineHeight) / 2;
  int y = l.frame.y + kTitleBarHeight + kPadding;
  for (int w : lineWidths) {
    l.lines.push_back({l.frame.x + kPadding, y, w, lineHeight});
    y += lineHeight;
  }
  // The button pair is centred as one block; y now stands just below the last text line.
  const int buttonsX = l.frame.x + (width - buttonsWidth) / 2;
  const int buttonsY = y + kPadding;
  l.yes = {buttonsX, buttonsY, kButtonWidth, kButtonHeight};
  l.no = {buttonsX + kButtonWidth + kButtonGap, buttonsY, kButtonWidth, kButtonHeight};
  return l;
}

QuestionBox::QuestionBox(std::string_view title, std::string_view prompt) : title_(title) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = prompt.find('\r', start);
    // Without a further '\r' the rest of the prompt is the last line. An empty prompt gives one
    // empty line, and a '\r' at the end adds one.
    lines_.emplace_back(prompt.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

std::optional<QuestionBox::Button> QuestionBox::Pushed() const {
  if (!held_) return std::nullopt;
  return held_->button;
}

// Gives the answer when the key that pushed a button is released, not when it is pressed; every
// other event returns nothing.
std::optional<bool> QuestionBox::KeyHandle(bool pressed, bool repeat, std::int16_t virtualKey,
                                           std::int16_t /*shift*/) {
  if (!pressed) {
    // Releasing a key that was already down when the box opened finds no matching press here, so
    // it can't answer.
    if (!held_ || held_->key != virtualKey) return std::nullopt;
    const bool yes = held_->button == Button::Yes;
    held_.reset();
    return yes;
  }
  // While a button is pushed, further presses are ignored, Tab included, so the focus can't move
  // under it. Auto-repeat of a key held since before the box opened pushes nothing.
  if (held_ || repeat) return std::nullopt;
  switch (virtualKey) {
    case vk::kReturn:
    case vk::kSpace:
      // Return and Space push whichever button has the focus; Y, N and Escape name their button
      // and leave the focus where it was.
      held_ = Held{virtualKey, focus_};
      break;
    case vk::kY:
      held_ = Held{virtualKey, Button::Yes};
      break;
    case vk::kN:
    case vk::kEscape:
      held_ = Held{virtualKey, Button::No};
      break;
    case vk::kTab:
      // With two buttons Tab and Shift+Tab both land on the other one. The
      // arrows move nothing: they are the game's keys, and a player still
      // steering when the box opens must find Return answering Yes.
      focus_ = focus_ == Button::Yes ? Button::No : Button::Yes;
      break;
    default:
      break;
  }
  return std::nullopt;
}

std::optional<QuestionBox::Button> QuestionBox::ButtonAt(int x, int y) const {
  if (layout_.yes.Contains(x, y)) return Button::Yes;
  if (layout_.no.Contains(x, y)) return Button::No;
  return std::nullopt;
}

std::optional<bool> QuestionBox::MouseHandle(bool pressed, int x, int y) {
  const std::optional<Button> at = ButtonAt(x, y);
  if (pressed) {
    if (at && !held_) {
      // The focus moves on the press and stays there even if the click is then dragged off and
      // cancelled.
      focus_ = *at;
      held_ = Held{kMouse, *at};
    }
    return std::nullopt;
  }
  // A mouse release leaves a button pushed by a key alone, since that key's own release must
  // settle it.
  if (!held_ || held_->key != kMouse) return std::nullopt;
  const Held released = *held_;
  held_.reset();
  // A press dragged off its button and released elsewhere answers nothing.
  if (at != released.button) return std::nullopt;
  return released.button == Button::Yes;
}

namespace {

// A raised button; the focused one has a black outline and a focus line
// inside, a pushed one is sunken with its caption one pixel down and right.
void ButtonPaint(BoxPicture& p, const BoxRect& r, const std::string& caption, bool focused,
                 bool pushed, const std::function<TextSize(const std::string&)>& measure) {
  // These fills overlap and rely on being painted in order, each leaving a one-pixel edge of the
  // one before. For a 72 x 24 button they shrink from 72 x 24 to 70 x 22, 69 x 21 and 68 x 20.
  p.fills.push_back({r, focused ? kBoxTextRgb : kBoxDarkRgb});
  const BoxRect in = {r.x + 1, r.y + 1, r.w - 2, r.h - 2};
  p.fills.push_back({in, pushed ? kBoxShadowRgb : kBoxTitleTextRgb});  // top and left edges
  p.fills.push_back(
      {{in.x + 1, in.y + 1, in.w - 1, in.h - 1}, pushed ? kBoxFaceRgb : kBoxShadowRgb});
  p.fills.push_back({{in.x + 1, in.y + 1, in.w - 2, in.h - 2}, kBoxFaceRgb});
  if (focused) {
    const BoxRect f = {r.x + 4, r.y + 4, r.w - 8, r.h - 8};
    for (const BoxRect& edge : {BoxRect{f.x, f.y, f.w, 1}, BoxRect{f.x, f.y + f.h - 1, f.w, 1},
                                BoxRect{f.x, f.y, 1, f.h}, BoxRect{f.x + f.w - 1, f.y, 1, f.h}}) {
      p.fills.push_back({edge, kBoxDarkRgb});
    }
  }
  const TextSize size = measure(caption);
  const int shift = pushed ? 1 : 0;
  p.texts.push_back(
      {caption, r.x + (r.w - size.w) / 2 + shift, r.y + (r.h - size.h) / 2 + shift, kBoxTextRgb});
}

}  // namespace

WindowShown WindowShownOf(const BoardView& board, const QuestionBox* box) {
  WindowShown s;
  s.board = board.Snapshot();
  // A null box means no question is open; focus and pushed then keep their defaults.
  if (box) {
    s.boxOpen = true;
    s.focus = box->Focus();
    if (box->Pushed()) s.pushed = static_cast<int>(*box->Pushed());
  }
  return s;
}

BoxPicture BoxPictureOf(const QuestionBox& box,
                        const std::function<TextSize(const std::string&)>& measure) {
  const QuestionLayout& l = box.Layout();
  BoxPicture p;
  p.fills.push_back({l.frame, kBoxDarkRgb});
  p.fills.push_back({{l.frame.x + 1, l.frame.y + 1, l.frame.w - 2, l.frame.h - 2}, kBoxFaceRgb});
  p.fills.push_back({l.titleBar, kBoxTitleBarRgb});
  p.texts.push_back({box.Title(), l.titleX, l.titleY, kBoxTitleTextRgb});
  // Bounded by both lists, so a layout made for fewer lines than the box holds is not read past
  // its end.
  for (std::size_t k = 0; k < box.Lines().size() && k < l.lines.size(); ++k) {
    p.texts.push_back({box.Lines()[k], l.lines[k].x, l.lines[k].y, kBoxTextRgb});
  }
  using Button = QuestionBox::Button;
  ButtonPaint(p, l.yes, "Yes", box.Focus() == Button::Yes, box.Pushed() == Button::Yes, measure);
  ButtonPaint(p, l.no, "No", box.Focus() == Button::No, box.Pushed() == Button::No, measure);
  return p;
}

}  // namespace vandu
