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
    if (kMostChars > kBlockBytes - used_) Flush();
    char* const at = block_.get() + used_;
    used_ += static_cast<std::size_t>(std::to_chars(at, at + kMostChars, number).ptr - at);
    return *this;
  }

  // Texts, characters and whole numbers in a row, as << writes them, with
  // one look at the room left: a tune's line is written a million times.
  template <typename... Pieces>
  TraceWriter& Line(const Pieces&... pieces) {
    const std::size_t most = (PieceMost(pieces) + ...);
    if (most > kBlockBytes - used_) {
      Flush();
      if (most > kBlockBytes) return (*this << ... << pieces);
    }
    char* at = block_.get() + used_;
    ((at = PiecePut(at, pieces)), ...);
    used_ = static_cast<std::size_t>(at - block_.get());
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
  static constexpr std::size_t kMostChars = 24;  // a sign and the digits of 64 bits

  static std::size_t PieceMost(std::string_view text) { return text.size(); }
  static std::size_t PieceMost(char) { return 1; }
  static std::size_t PieceMost(std::integral auto) { return kMostChars; }
  static char* PiecePut(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
  }
  static char* PiecePut(char* at, char c) {
    *at = c;
    return at + 1;
  }
  static char* PiecePut(char* at, std::integral auto number) {
    return std::to_chars(at, at + kMostChars, number).ptr;
  }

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
