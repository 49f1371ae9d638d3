// The window's 640 x 400 picture composed in WebAssembly memory, RGBA row by
// row as the canvas takes it: the cells with the desktop's scaling, the
// labels in their drawing order and, while it is open, the question box.
// Texts come from the page's canvas fonts as coverage masks and are blended
// here, so a cell in front of a label covers its text as on the desktop.
// It reads the board and decides nothing.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/board_view.h"
#include "platform/common/cell_mask.h"
#include "platform/common/question_box.h"

namespace vandu {

class WebPicture {
 public:
  WebPicture();

  // Composes what the window shows now; false (and nothing redone) when it
  // looks as it did the last time.
  bool Compose(const BoardView& board, const QuestionBox* box);
  const std::uint8_t* Pixels() const { return rgba_.data(); }
  int Bytes() const { return static_cast<int>(rgba_.size()); }
  // Measures the box's texts and places it.
  static QuestionLayout LayoutFor(const QuestionBox& box);

 private:
  struct Mask {
    int w = 0, h = 0;
    std::vector<std::uint8_t> coverage;
  };

  void CellsDraw(const BoardSnapshot& board, int first, int last);
  void Fill(const BoxRect& r, std::uint32_t rgb);
  // Blends `text` in `rgb` with its top left at x, y, cut to w x h.
  void TextDraw(const std::string& text, int px, int x, int y, int w, int h, std::uint32_t rgb);
  const Mask& MaskFor(const std::string& text, int px, int w, int h);

  std::vector<std::uint8_t> rgba_;
  std::map<int, CellMask> cells_;  // by picture number
  struct MaskKey {
    std::string text;
    int px, w, h;
    bool operator<(const MaskKey& o) const {
      return std::tie(text, px, w, h) < std::tie(o.text, o.px, o.w, o.h);
    }
  };
  std::map<MaskKey, Mask> masks_;
  std::optional<WindowShown> shown_;  // what the picture showed last
};

}  // namespace vandu
