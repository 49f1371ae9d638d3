/*
 * Turns board snapshots into pixels and the pixels into a window picture. The constructor prepares
 * the bitmap, cell masks and label fonts once; Update recomposes only when the snapshot differs
 * from the last one, and Present scales the result at paint time. Cells are written straight into
 * the bitmap's memory while labels go through GDI onto the same bitmap, so GdiFlush has to
 * separate the two.
 */
#include "platform/win32/gdi_renderer.h"

#include "platform/win32/start_failure.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window_scale.h"
#include "res/pictures.h"

namespace vandu {

namespace {

// The pixels hold 0xRRGGBB, but a COLORREF keeps red in its lowest byte: 0x112233 becomes
// 0x332211.
COLORREF ColourOf(std::uint32_t rgb) {
  return RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
}

int CALLBACK FaceFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;  // one is enough
}

}  // namespace

std::wstring LabelFaceFind(HDC dc) {
  for (std::wstring_view face : kLabelFaces) {
    LOGFONTW query{};
    query.lfCharSet = SHIFTJIS_CHARSET;
    // The query is zeroed and one character is left over, so the name stays null-terminated.
    face.copy(query.lfFaceName, LF_FACESIZE - 1);
    bool found = false;
    EnumFontFamiliesExW(dc, &query, FaceFound, reinterpret_cast<LPARAM>(&found), 0);
    if (found) return std::wstring(face);
  }
  return std::wstring(kLabelFaces.front());
}

GdiRenderer::GdiRenderer() {
  dc_ = CreateCompatibleDC(nullptr);
  if (!dc_) StartFail("cannot create a drawing context");
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = kPictureWidth;
  info.bmiHeader.biHeight = -kPictureHeight;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // The bitmap owns this memory, so pixels_ is valid only until dib_ is deleted.
  dib_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dib_) StartFail("cannot create the window picture");
  pixels_ = static_cast<std::uint32_t*>(bits);
  oldBitmap_ = SelectObject(dc_, dib_);

  // A number without art gets no entry, which CellsDraw takes as see-through.
  for (int number = 10; number <= 180; number += 10) {
    if (const PictureArt* art = PictureArtFor(number)) masks_[number] = CellMaskOf(*art);
  }

  face_ = LabelFaceFind(dc_);
  for (const LabelBox& box : kLabelBoxes) {
    // A negative height asks for the em size in pixels, as the point size gives it.
    fonts_[static_cast<std::size_t>(box.id)] =
        CreateFontW(-LabelFontPixels(box), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                    SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    NONANTIALIASED_QUALITY, FIXED_PITCH | FF_MODERN, face_.c_str());
  }
  SetBkMode(dc_, TRANSPARENT);
  SetTextColor(dc_, ColourOf(kRgbGreen));
  SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
}

GdiRenderer::~GdiRenderer() {
  // GDI objects must not be deleted while selected, so a stock font and the original bitmap go
  // back in first.
  SelectObject(dc_, GetStockObject(SYSTEM_FONT));
  for (HFONT f : fonts_) DeleteObject(f);
  SelectObject(dc_, oldBitmap_);
  DeleteObject(dib_);
  DeleteDC(dc_);
}

bool GdiRenderer::Update(const BoardView& board) {
  BoardSnapshot now = board.Snapshot();
  // The first call finds composed_ empty and so composes unconditionally.
  if (composed_ && *composed_ == now) return false;
  Compose(now);
  composed_ = std::move(now);
  return true;
}

void GdiRenderer::Compose(const BoardSnapshot& board) {
  GdiFlush();
  std::fill(pixels_, pixels_ + kPictureWidth * kPictureHeight, kRgbBlack);
  for (const Layer& layer : kBackToFront) {
    if (layer.isLabel) {
      LabelDraw(LabelBoxOf(layer.label), board.Caption(layer.label));
    } else {
      CellsDraw(board, layer.firstCell, layer.lastCell);
    }
  }
  // Text may still be batched in GDI, and Pixels reads the memory directly.
  GdiFlush();
}

void GdiRenderer::CellsDraw(const BoardSnapshot& board, int first, int last) {
  // Text drawn so far must be in the pixels before cells cover it.
  GdiFlush();
  for (int i = first; i <= last; ++i) {
    const auto found = masks_.find(board.PictureAt(i));
    if (found == masks_.end()) continue;  // no picture: what lies behind shows
    const CellMask& mask = found->second;
    // The cell's top left pixel: row 2, column 3 starts 2 * kCellPixels pixel rows down and 3 *
    // kCellPixels pixels in.
    std::uint32_t* top =
        pixels_ + CellRow(i) * kCellPixels * kPictureWidth + CellColumn(i) * kCellPixels;
    for (int y = 0; y < kCellPixels; ++y) {
      for (int x = 0; x < kCellPixels; ++x) {
        // Clear mask pixels are written black, not skipped, so a cell with a picture fully covers
        // what lies behind it.
        top[y * kPictureWidth + x] = mask[y][x] ? kRgbGreen : kRgbBlack;
      }
    }
  }
}

void GdiRenderer::LabelDraw(const LabelBox& box, const std::string& caption) {
  if (caption.empty()) return;
  const std::wstring text = WideOf(caption);
  const RECT clip = {PixelsOf(box.left), PixelsOf(box.top), PixelsOf(box.left + box.width),
                     PixelsOf(box.top + box.height)};
  SelectObject(dc_, fonts_[static_cast<std::size_t>(box.id)]);
  ExtTextOutW(dc_, clip.left, clip.top, ETO_CLIPPED, &clip, text.data(),
              static_cast<UINT>(text.size()), nullptr);
}

void GdiRenderer::Present(HDC dc, int width, int height) const {
  // A 1500 x 900 client area gives factor 2, a 1280 x 800 picture, left 110 and top 50.
  const int factor = WholeFactorFitting(width, height);
  const int w = kPictureWidth * factor, h = kPictureHeight * factor;
  const int left = (width - w) / 2, top = (height - h) / 2;
  const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  // Bands above and below span the full width, those beside only the picture's height. In a client
  // area smaller than the picture, left or top turns negative and the bands there are skipped as
  // empty.
  for (const RECT& band : {RECT{0, 0, width, top}, RECT{0, top + h, width, height},
                           RECT{0, top, left, top + h}, RECT{left + w, top, width, top + h}}) {
    if (band.right > band.left && band.bottom > band.top) FillRect(dc, &band, black);
  }
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, left, top, w, h, dc_, 0, 0, kPictureWidth, kPictureHeight, SRCCOPY);
}

}  // namespace vandu
