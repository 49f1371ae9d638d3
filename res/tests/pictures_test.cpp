// Checks every pixel of the built-in art against the written description of
// each picture, and that the icon is the snake drawn larger.
#include "res/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vandu {
namespace {

using Shape = std::function<bool(int x, int y)>;

// "first-last" or a single "n".
std::pair<int, int> ParseRange(std::string_view text) {
  // from_chars does not skip spaces, so they are stripped first: " 18" gives 18. Text without
  // leading digits leaves the value at -1.
  auto number = [](std::string_view digits) {
    while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
    int value = -1;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
  };
  const auto dash = text.find('-');
  // A single number is a range of one: "8" gives 8 to 8, "7-12" gives 7 to 12.
  if (dash == std::string_view::npos) return {number(text), number(text)};
  return {number(text.substr(0, dash)), number(text.substr(dash + 1))};
}

// Cuts at each separator and keeps empty parts, so n separators give n + 1 parts. The parts are
// views into `text`, whose characters must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (auto end = text.find(separator); end != std::string_view::npos; end = text.find(separator)) {
    parts.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  parts.push_back(text);
  return parts;
}

// A figure given row by row: "rows: columns, columns; rows: columns; ...".
Shape Rows(std::string_view text) {
  // Holds (x, y) pairs, column first, although the text names the rows first. "4: 4-6, 12-13" adds
  // columns 4, 5, 6, 12 and 13 of row 4.
  std::set<std::pair<int, int>> green;
  for (std::string_view entry : Split(text, ';')) {
    const auto parts = Split(entry, ':');
    // at() throws on a malformed entry: an empty one, as a semicolon at the very end of the text
    // would leave, has no part after the colon.
    const auto [top, bottom] = ParseRange(parts.at(0));
    for (std::string_view columns : Split(parts.at(1), ',')) {
      const auto [left, right] = ParseRange(columns);
      for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) green.insert({x, y});
      }
    }
  }
  // The set is captured by value because the returned shape outlives this call.
  return [green](int x, int y) { return green.contains({x, y}); };
}

// The limits are inclusive and come as left, right, top, bottom: Box(6, 7, 1, 18) is 2 pixels wide
// and 18 high.
Shape Box(int left, int right, int top, int bottom) {
  return [=](int x, int y) { return x >= left && x <= right && y >= top && y <= bottom; };
}

// The union of the shapes; an empty list is green nowhere.
Shape Any(std::vector<Shape> shapes) {
  return [shapes](int x, int y) {
    for (const Shape& shape : shapes) {
      if (shape(x, y)) return true;
    }
    return false;
  };
}

struct Description {
  int number;
  // Width and height alike, as the tiles are square.
  int size;
  Shape green;
};

// The expected art, written as rules apart from the built-in tables. Adjacent string literals join
// with nothing between them, so each piece but the last must end in a semicolon. Picture 20 is 18
// pixels square, the others 20.
std::vector<Description> Descriptions() {
  // The upper twelve rows of picture 180. Its lower rows mirror them through 19 - y: row 12
  // repeats row 7, and row 19 repeats row 0.
  const Shape cross_top = Rows(
      "0: 0-1, 18-19; 1: 0-2, 17-19; 2: 1-3, 16-18; 3: 2-4, 15-17; 4: 3-5, 14-16; 5: 4-6, 13-15;"
      "6: 5-7, 12-14; 7: 6-8, 11-13; 8: 7-12; 9-10: 8-11; 11: 7-12");
  return {
      {10, 20, Any({Box(6, 7, 1, 18), Box(12, 13, 1, 18), Box(3, 16, 4, 5), Box(3, 16, 14, 15)})},
      {20, 18,
       Rows("3: 6-12; 4: 4-6, 12-13; 5: 4, 14; 6: 3, 14; 7: 3, 8-9, 11, 15; 8: 2, 7, 10-11, 15;"
            "9: 2, 6, 11, 15; 10: 2, 6, 10, 14; 11: 2, 6, 10, 13-14; 12: 3, 7-9, 11-12; 13: 3, 15;"
            "14: 4, 14; 15: 5-13")},
      {30, 20,
       [](int x, int y) {
         // The box limits the figure and the second condition keeps only its edge, leaving a frame
         // one pixel thick.
         return Box(4, 15, 3, 16)(x, y) && (x == 4 || x == 15 || y == 3 || y == 16);
       }},
      {40, 20, [](int, int) { return true; }},
      {50, 20, Any({Box(4, 15, 3, 3), Box(4, 15, 16, 16), Box(3, 16, 4, 15)})},
      {60, 20, Box(11, 14, 13, 16)},
      {70, 20, [](int x, int y) { return y >= 1 && x <= y - 1; }},
      {80, 20,
       Rows("1-4: 7-12; 5: 8-11; 6-8: 2-17; 9-12: 8-11; 13: 7-12; 14: 6-8, 11-13; 15: 5-7, 12-14;"
            "16: 4-6, 13-15; 17: 3-5, 14-16; 18: 2-4, 15-17")},
      {90, 20, Any({Box(9, 10, 2, 17), Box(2, 17, 9, 10)})},
      {100, 20, Rows("0-2: 0-19; 17-19: 0-19; 3: 0-3, 16-19; 16: 0-3, 16-19; 4-15: 0-2, 17-19")},
      {110, 20, [](int x, int y) { return y == 0 ? x == 0 : x == y - 1 || x == y; }},
      {120, 20, [](int x, int y) { return x >= 19 - y; }},
      {130, 20, [](int x, int y) { return y == 19 ? x == 0 : x == 18 - y || x == 19 - y; }},
      {140, 20,
       Rows("4: 4-7, 13; 5: 3, 8, 12-14; 6: 3, 8, 11-12, 14-15; 7: 3, 8, 11-12, 15-16;"
            "8: 3, 8, 11-12, 15-16; 9: 3, 8, 11, 15-16; 10: 4-7, 10-11, 15-16;"
            "11-12: 6-7, 10-11, 15-16; 13: 6-7, 10-11, 16-17; 14: 6-7, 10-11, 16-17, 19;"
            "15: 6-7, 9-10, 16-17, 19; 16: 6-10, 16-17, 19; 17: 7-9, 16-17, 19; 18: 8-9, 17-19")},
      {150, 20, [](int, int y) { return y <= 9; }},
      {160, 20, [](int, int y) { return y >= 10; }},
      {170, 20, [](int x, int y) { return y <= 18 && x >= y + 1; }},
      {180, 20, [cross_top](int x, int y) { return cross_top(x, y <= 11 ? y : 19 - y); }},
  };
}

// GoogleTest finds this by argument-dependent lookup and uses it to name the parameter in failure
// messages; without it the raw bytes would be printed.
void PrintTo(const Description& description, std::ostream* out) {
  *out << "picture " << description.number;
}

class PictureTest : public testing::TestWithParam<Description> {};

TEST_P(PictureTest, EveryPixelMatchesTheDescription) {
  const Description& expected = GetParam();
  const PictureArt* art = PictureArtFor(expected.number);
  // Fatal, because the lines below dereference the pointer.
  ASSERT_NE(art, nullptr);
  EXPECT_EQ(art->number, expected.number);
  // The loops run over the art's own size, so a tile that is too small would pass with part of its
  // description unchecked if this did not stop the test.
  ASSERT_EQ(art->width, expected.size);
  ASSERT_EQ(art->height, expected.size);

  // Wrong pixels are marked with 'X' in a picture of the whole tile.
  std::string wrong_map;
  bool all_right = true;
  for (int y = 0; y < art->height; ++y) {
    for (int x = 0; x < art->width; ++x) {
      const char pixel = art->pixels[y * art->width + x];
      // Green() takes whatever is not '#' as black, so the character itself is checked too; a
      // stray one would otherwise pass for black.
      const bool right = (pixel == '#' || pixel == '.') && art->Green(x, y) == expected.green(x, y);
      all_right = all_right && right;
      wrong_map += right ? pixel : 'X';
    }
    wrong_map += '\n';
  }
  EXPECT_TRUE(all_right) << "picture " << expected.number << ":\n" << wrong_map;
}

INSTANTIATE_TEST_SUITE_P(AllTiles, PictureTest, testing::ValuesIn(Descriptions()),
                         [](const testing::TestParamInfo<Description>& info) {
                           // Test names may hold only letters, digits and underscores, hence
                           // "Picture140" without a space.
                           return "Picture" + std::to_string(info.param.number);
                         });

TEST(PictureArtFor, OnlyTheEighteenNumbersHavePictures) {
  // Zero is the icon's number, and the icon is not among the tiles. The rest lie between the
  // multiples of ten or beyond 10 to 180.
  for (int number : {-10, 0, 5, 15, 190, 200}) {
    EXPECT_EQ(PictureArtFor(number), nullptr) << number;
  }
}

// The edges are inclusive, hence the + 1: columns 3 to 19 are 17 wide.
struct Bounds {
  int left, right, top, bottom;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};

Bounds GreenBounds(const PictureArt& art) {
  // Starts inside out, so the first green pixel sets all four edges. Art without green keeps right
  // below left and bottom below top, and a loop over such bounds runs no step.
  Bounds bounds{art.width, -1, art.height, -1};
  for (int y = 0; y < art.height; ++y) {
    for (int x = 0; x < art.width; ++x) {
      if (!art.Green(x, y)) continue;
      // The right side is worked out in full from the old bounds before the assignment replaces
      // them.
      bounds = {std::min(bounds.left, x), std::max(bounds.right, x), std::min(bounds.top, y),
                std::max(bounds.bottom, y)};
    }
  }
  return bounds;
}

// How well a large figure, shrunk onto the small one's grid (each small pixel
// sampled at its centre, figures aligned by their green bounds), matches the
// small one: green pixels in both over green pixels in either.
double Resemblance(const PictureArt& large, const PictureArt& small) {
  const Bounds from = GreenBounds(large);
  const Bounds to = GreenBounds(small);
  int both = 0;
  int either = 0;
  for (int y = to.top; y <= to.bottom; ++y) {
    for (int x = to.left; x <= to.right; ++x) {
      // Doubling both sides keeps the half-pixel centre in whole numbers. With a large figure 30
      // wide and a small one 17 wide, the first column samples 1 * 30 / 34 = 0 and the last 33 *
      // 30 / 34 = 29, so the samples stay within the large figure's bounds.
      const int large_x = from.left + (2 * (x - to.left) + 1) * from.Width() / (2 * to.Width());
      const int large_y = from.top + (2 * (y - to.top) + 1) * from.Height() / (2 * to.Height());
      const bool in_large = large.Green(large_x, large_y);
      // The bools count as 0 or 1. A pixel green in one figure only raises `either` alone and so
      // lowers the score.
      both += in_large && small.Green(x, y);
      either += in_large || small.Green(x, y);
    }
  }
  // With no green pixel met there is nothing to compare, and the division would be by zero.
  return either == 0 ? 0.0 : static_cast<double>(both) / either;
}

TEST(IconArt, IsAGreenFigureOnBlackOfThirtyTwoSquare) {
  const PictureArt& icon = IconArt();
  EXPECT_EQ(icon.number, 0);
  ASSERT_EQ(icon.width, 32);
  ASSERT_EQ(icon.height, 32);
  // The length is given outright, so the view does not depend on a terminator; the size checks
  // above must hold first.
  const std::string_view pixels(icon.pixels, 32 * 32);
  EXPECT_EQ(pixels.find_first_not_of("#."), std::string_view::npos);
  EXPECT_NE(pixels.find('#'), std::string_view::npos);
  EXPECT_NE(pixels.find('.'), std::string_view::npos);
}

TEST(IconArt, IsTheSnakeDrawnLarger) {
  const PictureArt& icon = IconArt();
  const PictureArt& snake = *PictureArtFor(140);
  const Bounds bounds = GreenBounds(icon);
  // The snake's green part spans columns 3 to 19 and rows 4 to 18, so the icon's must exceed 17 by
  // 15.
  EXPECT_GT(bounds.Width(), GreenBounds(snake).Width());
  EXPECT_GT(bounds.Height(), GreenBounds(snake).Height());
  // Of the sampled pixels green in either figure, at least three quarters must be green in both.
  EXPECT_GE(Resemblance(icon, snake), 0.75);

  // The measure tells the figure from its mirror image.
  std::string mirrored;
  for (int y = 0; y < 32; ++y) {
    // Reading each row from right to left flips the figure while its green bounds keep their size.
    for (int x = 31; x >= 0; --x) mirrored += icon.Green(x, y) ? '#' : '.';
  }
  // The art only points at the characters of `mirrored`, which must stay unchanged while `mirror`
  // is in use.
  const PictureArt mirror{0, 32, 32, mirrored.c_str()};
  EXPECT_LT(Resemblance(mirror, snake), 0.5);
}

}  // namespace
}  // namespace vandu
