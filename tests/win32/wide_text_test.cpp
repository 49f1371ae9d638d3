// The game's UTF-8 texts in UTF-16, and the question's line break.
#include <gtest/gtest.h>

#include "app/frmvandu.h"
#include "platform/win32/wide_text.h"

namespace vandu {
namespace {

TEST(WideText, JapaneseAndFullWidthTextsArriveWhole) {
  // Each of these kana, kanji and full-width characters takes three bytes in UTF-8 but one UTF-16
  // unit, so widening byte by byte would fail here.
  EXPECT_EQ(WideOf(kEatenMessage), L"ヘビに食べられてしまいました。");
  EXPECT_EQ(WideOf(kFontFace), L"ＭＳ ゴシック");
  EXPECT_EQ(WideOf(kStartBanner), L"　　◆◆　　ＳＴＡＲＴ　　◆◆");
  EXPECT_EQ(WideOf(""), L"");
}

TEST(WideText, TheQuestionsReturnBreaksTheLine) {
  const std::string eaten = std::string(kEatenMessage) + std::string(kTryAgain);
  EXPECT_EQ(MessageTextOf(eaten), L"ヘビに食べられてしまいました。\r\n    TRY AGAIN ?");
  // A lone CR gains an LF, even at the end or before another CR, while an existing CR LF pair must
  // not become CR LF LF.
  const std::pair<std::string_view, std::wstring_view> cases[] = {
      {"a\rb", L"a\r\nb"},     {"a\r\nb", L"a\r\nb"}, {"a\r", L"a\r\n"},
      {"\r\rb", L"\r\n\r\nb"}, {"plain", L"plain"},
  };
  for (auto [prompt, text] : cases) EXPECT_EQ(MessageTextOf(prompt), text) << prompt;
}

}  // namespace
}  // namespace vandu
