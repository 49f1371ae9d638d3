/*
 * Builds the sentences for a screen reader by comparing what the game shows now with what the
 * previous call saw. A banner is first reduced to ASCII words, decoded one UTF-8 character at a
 * time, so its decoration is neither spoken nor compared. Callers must keep one Announcer, since
 * it holds the previous values.
 */
#include "platform/web/announcer.h"

#include <cstdint>

namespace vandu {

namespace {

// Decodes one UTF-8 sequence at `at` and moves past it; a broken byte reads as itself.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length == 1 || at + length > text.size()) return byte(at++);
  // The mask keeps the lead byte's payload bits. Ｗ is EF BC B7: 0xEF & 0x0F gives 0x0F, and two
  // steps of six bits make it 0xFF37, which AsciiWordChar lowers to 0x57, 'W'.
  char32_t c = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) c = (c << 6) | (byte(at + i) & 0x3F);
  at += length;
  return c;
}

// Full-width forms (Ｗ, ３) read as their ASCII letters and digits; every
// other character separates words.
char AsciiWordChar(char32_t c) {
  if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;
  const bool word = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  return word ? static_cast<char>(c) : ' ';
}

void WordsAppend(std::string& out, std::string_view words) {
  if (words.empty()) return;
  if (!out.empty()) out += ". ";
  out += words;
}

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string BannerWords(std::string_view caption) {
  std::string words;
  bool gap = false;
  for (std::size_t at = 0; at < caption.size();) {
    const char c = AsciiWordChar(NextCodePoint(caption, at));
    if (c == ' ') {
      // A separator is only remembered here and written before the next letter, so leading and
      // trailing ones leave no space and a run of them leaves one.
      gap = !words.empty();
      continue;
    }
    if (gap) words += ' ';
    gap = false;
    words += c;
  }
  return words;
}

std::string QuestionWords(std::string_view title, const std::vector<std::string>& lines) {
  std::string words(Trimmed(title));
  for (const std::string& line : lines) {
    const std::string_view text = Trimmed(line);
    if (text.empty()) continue;
    if (!words.empty()) words += ' ';
    words += text;
  }
  return words;
}

std::string Announcer::Heard(std::string_view banner, std::string_view score,
                             std::string_view best) {
  std::string said;
  const std::string bannerNow = BannerWords(banner);
  // An empty banner says nothing but is still stored, so the same banner is said again when it
  // comes back.
  if (bannerNow != banner_) WordsAppend(said, bannerNow);
  if (!first_ && score != score_) WordsAppend(said, "Score " + std::string(score));
  if (!first_ && best != best_) WordsAppend(said, "Best " + std::string(best));
  first_ = false;
  banner_ = bannerNow;
  score_ = score;
  best_ = best;
  return said;
}

}  // namespace vandu
