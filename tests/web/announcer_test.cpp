// What the page's live region says: banners as plain words, the figures
// when they change, the question as one line.
#include "platform/web/announcer.h"

#include <gtest/gtest.h>

#include "app/frmvandu.h"

namespace vandu {
namespace {

TEST(WebAnnouncer, BannersAsPlainWords) {
  // The last two: a sequence cut short reads as separators, a stray byte too.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {kStartBanner, "START"},    {kWarnBanner, "WARN"},    {"", ""},         {"　　", ""},
      {"ＡＢ　ＣＤ３", "AB CD3"}, {"  ** Hi 3 **", "Hi 3"}, {"\xE3\x80", ""}, {"\xFF\x41", "A"},
  };
  for (const auto& [caption, words] : cases) EXPECT_EQ(BannerWords(caption), words) << caption;
}

TEST(WebAnnouncer, QuestionAsOneLine) {
  EXPECT_EQ(QuestionWords("VANDU", {"ヘビに食べられてしまいました。", "    TRY AGAIN ?"}),
            "VANDU ヘビに食べられてしまいました。 TRY AGAIN ?");
  EXPECT_EQ(QuestionWords("", {"  ", "x "}), "x");
}

TEST(WebAnnouncer, SaysWhatChangedOnce) {
  struct Step {
    std::string_view banner, score, best, said;
  };
  const Step steps[] = {
      {kStartBanner, "0", "0", "START"},  // the first picture: the banner alone
      {kStartBanner, "0", "0", ""},
      {"", "0", "0", ""},  // a banner going is not said
      {"", "10", "0", "Score 10"},
      {"", "10", "0", ""},
      {kWarnBanner, "1010", "0", "WARN. Score 1010"},
      {kStartBanner, "0", "1010", "START. Score 0. Best 1010"},  // a new game
  };
  Announcer announcer;
  for (const Step& s : steps) {
    EXPECT_EQ(announcer.Heard(s.banner, s.score, s.best), s.said) << s.banner << s.score;
  }
  Announcer waiting;
  EXPECT_EQ(waiting.Heard("", "30", "40"), "") << "no banner, figures not yet changed";
}

}  // namespace
}  // namespace vandu
