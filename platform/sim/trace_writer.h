// The trace as the in-memory platform and the script runner write it: the
// text is gathered in a block of memory and handed to the stream a block at
// a time. A long game writes a line every few ticks, and a stream's own
// write costs more than putting the line together.
#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstring>
#include <memory>
#include <ostream>
#include <string_view>

namespace vandu {

class TraceWriter {
 public:
  explicit TraceWriter(std::ostream& out) : out_(out) {}
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;
  ~TraceWriter() { Flush(); }

  TraceWriter& operator<<(std::string_view text) {
    if (text.size() > kBlockBytes - used_) {
      Flush();
      // Text longer than a block goes as it is.
      if (text.size() > kBlockBytes) return Write(text);
    }
    std::memcpy(block_.get() + used_, text.data(), text.size());
    used_ += text.size();
    return *this;
  }
  TraceWriter& operator<<(char c) { return *this << std::string_view(&c, 1); }
  // Whole numbers in decimal, as a stream writes them; a char is a character.
  template <std::integral Number>
  TraceWriter& operator<<(Number number) {
    constexpr std::size_t kMostChars = 24;  // a sign and the digits of 64 bits
    if (kMostChars > kBlockBytes - used_) Flush();
    char* const at = block_.get() + used_;
    used_ += static_cast<std::size_t>(std::to_chars(at, at + kMostChars, number).ptr - at);
    return *this;
  }

  // Hands what is gathered to the stream; false once a write to it has failed.
  bool Flush() {
    if (used_ > 0) Write({block_.get(), used_});
    used_ = 0;
    return !failed_;
  }
  // Whether a write to the stream has failed, as of the last Flush.
  bool Failed() const { return failed_; }

 private:
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 16;

  TraceWriter& Write(std::string_view text) {
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    failed_ = out_.bad();
    return *this;
  }

  std::ostream& out_;
  std::unique_ptr<char[]> block_{new char[kBlockBytes]};
  std::size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace vandu
