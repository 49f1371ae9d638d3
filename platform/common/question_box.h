// The game-over question as the game draws it inside its own window: a
// framed box with a title, the prompt's lines and the buttons Yes and No.
// This part holds what the box shows and how it answers keys and clicks;
// the renderer draws it and the platform feeds it events.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/board_view.h"

namespace vandu {

// The box's colours as 0xRRGGBB, and the pixel size of its font (12 pt).
inline constexpr std::uint32_t kBoxFaceRgb = 0xD4D0C8;
inline constexpr std::uint32_t kBoxShadowRgb = 0x808080;
inline constexpr std::uint32_t kBoxDarkRgb = 0x404040;
inline constexpr std::uint32_t kBoxTitleBarRgb = 0x0A246A;
inline constexpr std::uint32_t kBoxTitleTextRgb = 0xFFFFFF;
inline constexpr std::uint32_t kBoxTextRgb = 0x000000;
inline constexpr int kBoxFontPixels = 16;

struct BoxRect {
  int x, y, w, h;
  bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// Where the parts of the box lie, in the pixels of the 640 x 400 window picture.
struct QuestionLayout {
  BoxRect frame, titleBar;
  int titleX, titleY;
  std::vector<BoxRect> lines;  // one per prompt line, sized to its text
  BoxRect yes, no;
};

// Centres the box over the board, sized to the measured texts.
QuestionLayout QuestionLayoutFor(int titleWidth, const std::vector<int>& lineWidths,
                                 int lineHeight);

class QuestionBox {
 public:
  enum class Button : std::uint8_t { Yes, No };

  // A carriage return in `prompt` starts a new line.
  QuestionBox(std::string_view title, std::string_view prompt);

  const std::string& Title() const { return title_; }
  const std::vector<std::string>& Lines() const { return lines_; }
  Button Focus() const { return focus_; }
  // The button drawn pushed in: a key or mouse button is held on it.
  std::optional<Button> Pushed() const;

  void LayoutSet(QuestionLayout layout) { layout_ = std::move(layout); }
  const QuestionLayout& Layout() const { return layout_; }

  // Each returns the answer once the box is answered (true = Yes).
  // An answering key answers when it is released, so its release is the
  // box's too and never reaches the game after the box has closed.
  std::optional<bool> KeyHandle(bool pressed, bool repeat, std::int16_t virtualKey,
                                std::int16_t shift);
  // `x`, `y` in the pixels of the window picture.
  std::optional<bool> MouseHandle(bool pressed, int x, int y);

 private:
  std::optional<Button> ButtonAt(int x, int y) const;

  std::string title_;
  std::vector<std::string> lines_;
  QuestionLayout layout_{};
  Button focus_ = Button::Yes;  // Yes is the default button
  struct Held {
    std::int16_t key;  // 0 for the mouse
    Button button;
  };
  std::optional<Held> held_;
};

// What the open box looks like, for any renderer: rectangles filled back to
// front, then the texts over them, each with its top left corner.
struct BoxFill {
  BoxRect rect;
  std::uint32_t rgb;
};
struct BoxText {
  std::string text;
  int x, y;
  std::uint32_t rgb;
};
struct BoxPicture {
  std::vector<BoxFill> fills;
  std::vector<BoxText> texts;
};
struct TextSize {
  int w, h;
};
// Everything the window shows at one moment, the box included: two equal
// ones look the same, so a renderer draws only when they differ.
struct WindowShown {
  BoardSnapshot board;
  bool boxOpen = false;
  QuestionBox::Button focus{};
  int pushed = -1;  // the pushed button, -1 for none
  bool operator==(const WindowShown&) const = default;
};
WindowShown WindowShownOf(const BoardView& board, const QuestionBox* box);

// `measure` gives a text's size in the box's font.
BoxPicture BoxPictureOf(const QuestionBox& box,
                        const std::function<TextSize(const std::string&)>& measure);

}  // namespace vandu
