// What a screen reader hears of the game through the page's live region:
// the banner when one comes up (START, WARN), the score and the best score
// when they change, and the question when it opens. Plain C++: it reads
// captions and says words, and decides nothing about the game.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vandu {

class Announcer {
 public:
  // The words for what changed since the last call, "" when nothing did.
  // The first call says only a banner that shows: the figures are known.
  std::string Heard(std::string_view banner, std::string_view score, std::string_view best);

 private:
  bool first_ = true;
  std::string banner_, score_, best_;
};

// A banner's letters and digits in plain ASCII: "　　＊＊　　ＷＡＲＮ　　＊＊" is "WARN".
std::string BannerWords(std::string_view caption);
// The question as one line: its title, then its lines without their margins.
std::string QuestionWords(std::string_view title, const std::vector<std::string>& lines);

}  // namespace vandu
