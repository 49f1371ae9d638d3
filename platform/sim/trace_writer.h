// The trace as the in-memory platform and the script runner write it: the
// text is gathered in memory and handed to the stream a block at a time. A
// long game writes a line every few ticks, and a stream's own write costs
// more than putting the line together.
#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace vandu {

class TraceWriter {
 public:
  explicit TraceWriter(std::ostream& out) : out_(out) {}
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;
  ~TraceWriter() { Flush(); }

  TraceWriter& operator<<(std::string_view text) {
    pending_.append(text);
    if (pending_.size() >= kBlockBytes) Flush();
    return *this;
  }
  TraceWriter& operator<<(char c) { return *this << std::string_view(&c, 1); }
  // Whole numbers in decimal, as a stream writes them.
  template <std::integral Number>
  requires(!std::same_as<Number, char> && !std::same_as<Number, bool>) TraceWriter& operator<<(
      Number number) {
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
    return *this << std::string_view(digits, static_cast<std::size_t>(end - digits));
  }

  // Hands what is gathered to the stream; false once a write to it has failed.
  bool Flush() {
    if (!pending_.empty()) {
      out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
      pending_.clear();
    }
    return !Failed();
  }
  bool Failed() const { return out_.bad(); }

 private:
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 16;

  std::ostream& out_;
  std::string pending_;
};

}  // namespace vandu
