// Draws the window with GDI: the board cells from their scaled masks and the
// six labels, in their back-to-front order, composed into one 640 x 400 DIB
// section and put on the window in one blit, grown by the largest whole
// factor that fits, centred in black. It reads the board view and decides
// nothing.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "app/board_view.h"
#include "platform/common/cell_mask.h"

namespace vandu {

// Japanese monospaced faces in the order the labels take them: the design's
// face under its Japanese and its English name, then the monospaced Gothic
// faces of later Windows, then the one Linux offers (Wine's stand-in).
inline constexpr std::array<std::wstring_view, 5> kLabelFaces = {
    L"ＭＳ ゴシック", L"MS Gothic", L"BIZ UDゴシック", L"BIZ UDGothic", L"IPAGothic",
};

class GdiRenderer {
 public:
  GdiRenderer();
  ~GdiRenderer();
  GdiRenderer(const GdiRenderer&) = delete;
  GdiRenderer& operator=(const GdiRenderer&) = delete;

  // Composes the picture anew when what the board shows has changed since it
  // was last composed; true when it did (the window then needs a repaint).
  bool Update(const BoardView& board);
  // Puts the composed picture on `dc`, the window's client area of
  // `width` x `height`, and paints the rest of it black.
  void Present(HDC dc, int width, int height) const;
  // The face the labels are drawn in.
  const std::wstring& Face() const { return face_; }
  // The composed picture, 0xRRGGBB per pixel, row by row.
  const std::uint32_t* Pixels() const { return pixels_; }

 private:
  void Compose(const BoardSnapshot& board);
  void CellsDraw(const BoardSnapshot& board, int first, int last);
  void LabelDraw(const LabelBox& box, const std::string& caption);

  HDC dc_ = nullptr;
  HBITMAP dib_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  std::uint32_t* pixels_ = nullptr;
  std::map<int, CellMask> masks_;  // by picture number
  std::wstring face_;
  std::array<HFONT, kLabelBoxes.size()> fonts_{};  // in kLabelBoxes order
  std::optional<BoardSnapshot> composed_;
};

// The first face of kLabelFaces that is installed with Japanese glyphs; the
// design's face when none is (GDI's font mapper then picks the nearest).
std::wstring LabelFaceFind(HDC dc);

}  // namespace vandu
