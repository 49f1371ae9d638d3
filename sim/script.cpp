#include "sim/script.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/frmvandu.h"
#include "midiapi/fumen.h"
#include "platform/sim/sim_platform.h"

namespace vandu {

namespace {

// One argument of a line, inside the line it was read from; a quoted
// argument arrives without its quotes.
struct Word {
  std::string_view text;
};

// A line the runner cannot understand; the reason goes to standard error.
struct BadLine {
  std::string reason;
};

// Refuses the line. The throw is made apart from the checks, which a long
// game passes millions of times: they stay small enough to be inlined.
[[noreturn, gnu::cold]] void Refuse(std::string reason) {
  throw BadLine{std::move(reason)};
}

// An error message quotes at most this many characters of the line at fault.
constexpr std::size_t kQuotedLineChars = 80;

// One character of a quote: a control byte, a backslash or a byte that is
// not UTF-8 as an escape, so that a quote never moves the terminal's cursor
// and is always text; anything else as it is.
void QuotedCharAppend(std::string& to, std::string_view bytes, char32_t c) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto byte = static_cast<unsigned char>(bytes[0]);
  const bool notUtf8 = bytes.size() == 1 && byte >= 0x80;
  if (c == U'\\') {
    to += "\\\\";
  } else if (c == 0) {
    to += "\\0";
  } else if (c == U'\t') {
    to += "\\t";
  } else if (c == U'\r') {
    to += "\\r";
  } else if (notUtf8 || c < 0x20 || c == 0x7F) {
    to += "\\x";
    to += kHex[byte >> 4];
    to += kHex[byte & 0xF];
  } else {
    to += bytes;
  }
}

// The start of `line` as an error message quotes it: its first
// kQuotedLineChars characters (UTF-8 code points; a byte that is not UTF-8
// is one), then "..." when cut.
std::string LineQuoted(std::string_view line) {
  std::string quoted;
  std::size_t chars = 0;
  for (FumenReader reader(line); !reader.AtEnd(); ++chars) {
    if (chars == kQuotedLineChars) return quoted + "...";
    const std::size_t from = reader.At();
    const char32_t c = reader.Next();
    QuotedCharAppend(quoted, line.substr(from, reader.At() - from), c);
  }
  return quoted;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Splits `line` into `words`, which point into it.
void LineSplit(std::string_view line, std::vector<Word>& words) {
  words.clear();
  const auto add = [&](std::string_view text) { words.push_back({text}); };
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size()) return;
    if (line[i] == '"') {
      const std::size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) Refuse("unterminated quoted argument");
      add(line.substr(i + 1, close - i - 1));
      i = close + 1;
      if (i < line.size() && !IsBlank(line[i])) Refuse("blank expected after a quoted argument");
      continue;
    }
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    add(line.substr(start, i - start));
  }
}

// The messages of a number refused, made apart from the reading.
[[noreturn, gnu::cold]] void NotWholeNumber(const char* what) {
  Refuse(std::string(what) + " is not a whole number");
}
[[noreturn, gnu::cold]] void OutOfRange(const char* what, std::int64_t low, std::int64_t high) {
  Refuse(std::string(what) + " out of range " + std::to_string(low) + ".." + std::to_string(high));
}

std::int64_t IntegerParse(const Word& word, std::int64_t low, std::int64_t high, const char* what) {
  std::string_view text = word.text;
  // One sign at most: a '+' must be followed by a digit, as from_chars reads the '-'.
  if (text.size() > 1 && text.front() == '+' && IsDigit(text[1])) text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error == std::errc::invalid_argument || end != text.data() + text.size())
    NotWholeNumber(what);
  if (error == std::errc::result_out_of_range || value < low || value > high)
    OutOfRange(what, low, high);
  return value;
}

constexpr std::int64_t kInteger16Low = std::numeric_limits<Integer>::min();
constexpr std::int64_t kInteger16High = std::numeric_limits<Integer>::max();
constexpr std::int64_t kLongLow = std::numeric_limits<Long>::min();
constexpr std::int64_t kLongHigh = std::numeric_limits<Long>::max();

Integer Integer16Parse(const Word& word, const char* what) {
  return static_cast<Integer>(IntegerParse(word, kInteger16Low, kInteger16High, what));
}

std::int64_t CountParse(const Word& word) {
  return IntegerParse(word, 0, kLongHigh, "count");
}

// A plain decimal: digits with at most one point, and an optional exponent.
bool IsDecimal(std::string_view text) {
  std::size_t i = 0, digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t exponentStart = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == exponentStart) return false;
  }
  return i == text.size();
}

double RandomParse(const Word& word) {
  if (!IsDecimal(word.text)) Refuse("random value is not a number");
  // A value too small for a double reads as 0, one too large as infinity.
  const double value = std::strtod(std::string(word.text).c_str(), nullptr);
  if (!(value >= 0 && value < 1)) Refuse("random value out of range 0 <= R < 1");
  return value;
}

void ArityCheck(const std::vector<Word>& words, std::size_t least, std::size_t most) {
  if (words.size() < least + 1) Refuse("missing argument");
  if (words.size() > most + 1) Refuse("too many arguments");
}

char PictureCode(Integer picture) {
  if (picture == kNoPicture) return '.';
  if (picture % 10 != 0 || picture < 10 || picture > 260) return '?';
  return static_cast<char>('a' + picture / 10 - 1);
}

char TagCode(const std::string& tag) {
  const std::optional<Tile> tile = TileFromTag(tag);
  return tile ? TileKindOf(*tile).code : '?';
}

const char* BooleanText(Boolean b) {
  return b == kFalse ? "False" : "True";
}

// The run has raised as many ticks as it may.
struct TickLimitReached {};

// When a command may act: at any time, only on a started game, or also
// after the program has ended (the commands that print the final state).
enum class Reach { Anytime, Game, Print };

class Runner {
 public:
  Runner(std::ostream& trace, std::int64_t mostTicks)
      : platform_(trace), trace_(platform_.Trace()), form_(platform_), ticksLeft_(mostTicks) {}

  void Execute(const std::vector<Word>& words);

 private:
  // Checks where the command may run; false when it is to be skipped.
  bool Proceed(Reach reach) const;
  void BoardPrint(bool pictures);
  void StatePrint();
  void LabelsPrint();
  void KeyCommand(const std::vector<Word>& words);
  void TickCommand(const std::vector<Word>& words);
  // Every other command: kept out of Execute, so that the lines a long game
  // is made of (millions of keys and ticks) take a short path.
  [[gnu::noinline]] void OtherCommand(const std::vector<Word>& words);
  void Set(const std::vector<Word>& words);
  void FumenPlay(const std::vector<Word>& words);

  SimPlatform platform_;
  TraceWriter& trace_;
  frmvandu form_;  // the window exists from the outset; `start` raises Form_Load
  FormState& state_ = StateOf(form_);
  bool started_ = false;
  bool ended_ = false;
  std::int64_t ticksLeft_;

  friend int vandu::ScriptRun(std::istream&, std::ostream&, std::ostream&, const ScriptRunOptions&);
};

bool Runner::Proceed(Reach reach) const {
  if (reach != Reach::Anytime && !started_) Refuse("the game has not been started");
  return !ended_ || reach == Reach::Print;
}

void Runner::Execute(const std::vector<Word>& w) {
  const std::string_view command = w[0].text;
  if (command == "down" || command == "up") return KeyCommand(w);
  if (command == "tick") return TickCommand(w);
  OtherCommand(w);
}

void Runner::KeyCommand(const std::vector<Word>& w) {
  ArityCheck(w, 1, 1);
  const Integer key = Integer16Parse(w[1], "key code");
  if (!Proceed(Reach::Game)) return;
  if (w[0].text == "down") {
    form_.Form_KeyDown(key, 0);
  } else {
    form_.Form_KeyUp(key, 0);
  }
}

void Runner::TickCommand(const std::vector<Word>& w) {
  ArityCheck(w, 0, 1);
  const std::int64_t count = w.size() > 1 ? CountParse(w[1]) : 1;
  if (!Proceed(Reach::Game)) return;
  for (std::int64_t i = 0; i < count; ++i) {
    if (ticksLeft_-- <= 0) throw TickLimitReached{};
    form_.Timer1_Timer();
  }
}

void Runner::OtherCommand(const std::vector<Word>& w) {
  const std::string_view command = w[0].text;
  if (command == "rng") {
    ArityCheck(w, 2, 2);
    if (w[1].text != "lcg") Refuse("unknown random source");
    const auto seed = static_cast<std::uint32_t>(IntegerParse(w[2], 0, (1ll << 31) - 1, "seed"));
    if (Proceed(Reach::Anytime)) platform_.LcgSeed(seed);
  } else if (command == "rnd") {
    ArityCheck(w, 1, std::numeric_limits<std::size_t>::max() - 1);
    std::vector<double> values;
    for (std::size_t i = 1; i < w.size(); ++i) values.push_back(RandomParse(w[i]));
    if (Proceed(Reach::Anytime))
      for (double r : values) platform_.RndQueue(r);
  } else if (command == "midi") {
    ArityCheck(w, 1, 1);
    SimPlatform::MidiMode mode = SimPlatform::MidiMode::Ok;
    if (w[1].text == "none") {
      mode = SimPlatform::MidiMode::None;
    } else if (w[1].text == "fail") {
      mode = SimPlatform::MidiMode::Fail;
    } else if (w[1].text != "ok") {
      Refuse("midi takes ok, none or fail");
    }
    if (Proceed(Reach::Anytime)) platform_.MidiModeSet(mode);
  } else if (command == "answer") {
    ArityCheck(w, 1, 2);
    if (w[1].text != "yes" && w[1].text != "no") Refuse("answer takes yes or no");
    const std::int64_t count = w.size() > 2 ? CountParse(w[2]) : 1;
    if (Proceed(Reach::Anytime))
      platform_.AnswerQueue(w[1].text == "yes", static_cast<std::uint64_t>(count));
  } else if (command == "start") {
    ArityCheck(w, 0, 0);
    if (started_) Refuse("the game has already been started");
    started_ = true;
    form_.Form_Load();
  } else if (command == "put") {
    ArityCheck(w, 2, 2);
    const auto cell = static_cast<int>(IntegerParse(w[1], kFirstCell, kLastCell, "cell"));
    const std::optional<Tile> tile =
        w[2].text.size() == 1 ? TileFromCode(w[2].text[0]) : std::nullopt;
    if (!tile) Refuse("unknown tile code");
    if (!Proceed(Reach::Game)) return;
    if (*tile == Tile::Empty) {
      form_.CellClear(cell);
    } else {
      form_.TileDraw(cell, *tile);
    }
  } else if (command == "set") {
    Set(w);
  } else if (command == "fumen") {
    FumenPlay(w);
  } else if (command == "board" || command == "pictures") {
    ArityCheck(w, 0, 0);
    if (Proceed(Reach::Print)) BoardPrint(command == "pictures");
  } else if (command == "state") {
    ArityCheck(w, 0, 0);
    if (Proceed(Reach::Print)) StatePrint();
  } else if (command == "labels") {
    ArityCheck(w, 0, 0);
    if (Proceed(Reach::Print)) LabelsPrint();
  } else {
    Refuse("unknown command");
  }
}

void Runner::Set(const std::vector<Word>& w) {
  ArityCheck(w, 2, 3);
  const std::string_view name = w[1].text;
  if (name == "SnakePos" || name == "SnakeStun") {
    ArityCheck(w, 3, 3);
    const auto index = static_cast<std::size_t>(IntegerParse(w[2], 0, 9, "snake number"));
    const Integer value = Integer16Parse(w[3], "value");
    if (!Proceed(Reach::Game)) return;
    (name == "SnakePos" ? state_.SnakePos : state_.SnakeStun)[index] = value;
    return;
  }
  ArityCheck(w, 2, 2);
  if (name == "WarnDone") {
    if (w[2].text != "True" && w[2].text != "False") Refuse("WarnDone takes True or False");
    if (Proceed(Reach::Game)) state_.WarnDone = w[2].text == "True" ? kTrue : kFalse;
    return;
  }
  if (name == "TickCount") {
    const auto value = static_cast<Long>(IntegerParse(w[2], kLongLow, kLongHigh, "value"));
    if (Proceed(Reach::Game)) state_.TickCount = value;
    return;
  }
  Integer* field = name == "ManPos"      ? &state_.ManPos
                   : name == "Points"    ? &state_.Points
                   : name == "HiPoints"  ? &state_.HiPoints
                   : name == "SnakeLast" ? &state_.SnakeLast
                   : name == "KeyMove"   ? &state_.KeyMove
                   : name == "TrapsOut"  ? &state_.TrapsOut
                                         : nullptr;
  if (field == nullptr) Refuse("unknown game variable");
  const Integer value = Integer16Parse(w[2], "value");
  if (Proceed(Reach::Game)) *field = value;
}

void Runner::FumenPlay(const std::vector<Word>& w) {
  ArityCheck(w, 1, 2);
  Integer kihonlong = w.size() > 2 ? Integer16Parse(w[2], "whole-note length") : Integer{0};
  if (!Proceed(Reach::Anytime)) return;
  platform_.MidiCallsTrace(true);
  const std::string status = form_.MusicPlay(w[1].text, form_.Handle(), kihonlong);
  platform_.MidiCallsTrace(false);
  trace_ << "status \"" << status << "\" " << kihonlong << '\n';
}

void Runner::BoardPrint(bool pictures) {
  for (int row = kFirstBoardRow; row < kRows; ++row) {
    std::string line = (row < 10 ? "0" : "") + std::to_string(row) + ' ';
    for (int column = 0; column < kColumns; ++column) {
      const int cell = row * kColumns + column;
      line += pictures ? PictureCode(form_.PictureAt(cell)) : TagCode(form_.Tag(cell));
    }
    trace_ << line << '\n';
  }
}

void Runner::StatePrint() {
  trace_ << "state StartMode=" << state_.StartMode << " ManPos=" << state_.ManPos
         << " Points=" << state_.Points << " HiPoints=" << state_.HiPoints
         << " SnakeLast=" << state_.SnakeLast << " KeyMove=" << state_.KeyMove
         << " TrapsOut=" << state_.TrapsOut << " WarnDone=" << BooleanText(state_.WarnDone)
         << " TickCount=" << state_.TickCount << '\n';
  trace_ << "snakes";
  for (std::size_t i = 0; i < state_.SnakePos.size(); ++i)
    trace_ << ' ' << state_.SnakePos[i] << ':' << state_.SnakeStun[i];
  trace_ << '\n';
}

void Runner::LabelsPrint() {
  trace_ << "labels score=" << state_.score.Caption << " hiscore=" << state_.hiscore.Caption
         << " message=" << state_.labelmessege.Caption << '\n';
}

// Reads the script a line at a time out of large blocks: a long game is
// millions of short lines. It waits for more input only through the stream's
// own peek, after the trace gathered so far has gone to its stream (which
// the peek flushes), so a script typed at a terminal still runs line by
// line; a read that fails ends the lines as getline does, without the line
// it cut short. Each byte is looked at once, however long its line, and a
// line never holds more than kScriptLineMaxBytes.
class LineReader {
 public:
  LineReader(std::istream& in, TraceWriter& trace) : in_(in), trace_(trace) {}

  // The next line without its line feed, valid until the next call; false
  // at the end of the input and once a read has failed. A line longer than
  // kScriptLineMaxBytes comes as its first kScriptLineMaxBytes + 1 bytes,
  // with TooLong true; reading ends with it.
  bool Next(std::string_view& line) {
    if (tooLong_) return false;
    while (true) {
      const std::size_t end = block_.find('\n', searched_);
      if (end != std::string::npos && end - start_ <= kScriptLineMaxBytes) {
        line = std::string_view(block_).substr(start_, end - start_);
        start_ = searched_ = end + 1;
        return true;
      }
      if (block_.size() - start_ > kScriptLineMaxBytes) {
        tooLong_ = true;
        line = std::string_view(block_).substr(start_, kScriptLineMaxBytes + 1);
        return true;
      }
      block_.erase(0, start_);
      start_ = 0;
      searched_ = block_.size();
      if (!Fill()) {
        if (in_.bad() || block_.empty()) return false;
        line = block_;  // the last line, with no line feed after it
        start_ = searched_ = block_.size();
        return true;
      }
    }
  }
  bool TooLong() const { return tooLong_; }

 private:
  // Appends what the stream has, waiting for at least one byte; false at the end.
  bool Fill() {
    trace_.Flush();
    if (in_.peek() == std::istream::traits_type::eof()) return false;
    const std::size_t kept = block_.size();
    block_.resize(kept + kScriptBlockBytes);
    std::streamsize got = in_.readsome(block_.data() + kept, kScriptBlockBytes);
    // A stream that cannot tell how much it holds (standard input in some
    // C++ libraries, the browser build's among them) gives readsome nothing:
    // then the character the peek saw.
    if (got == 0 && in_.get(block_[kept])) got = 1;
    block_.resize(kept + static_cast<std::size_t>(got));
    return got > 0;
  }

  std::istream& in_;
  TraceWriter& trace_;
  std::string block_;
  std::size_t start_ = 0;
  // Where the search for the next line feed goes on: the bytes before it
  // hold none.
  std::size_t searched_ = 0;
  bool tooLong_ = false;
};

bool Skipped(std::string_view line) {
  std::size_t first = 0;
  while (first < line.size() && IsBlank(line[first])) ++first;
  return first == line.size() || line[first] == '#';
}

int IoFailed(std::ostream& errors, const std::string& what) {
  const int error = errno;
  errors << "vandu-sim: " << what << ": " << std::strerror(error) << '\n';
  return kExitInputOutput;
}

}  // namespace

int ScriptRun(std::istream& script, std::ostream& trace, std::ostream& errors,
              const ScriptRunOptions& options) {
  Runner runner(trace, options.mostTicks);
  LineReader lines(script, runner.trace_);
  std::string_view line;
  std::vector<Word> words;
  long number = 0;
  const auto stop = [&](const std::string& reason, int status) {
    runner.trace_.Flush();
    trace.flush();
    errors << "vandu-sim: line " << number << ": " << reason << ": " << LineQuoted(line) << '\n';
    return status;
  };
  while (lines.Next(line)) {
    ++number;
    if (lines.TooLong()) {
      return stop("longer than " + std::to_string(kScriptLineMaxBytes) + " bytes", kExitBadLine);
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (Skipped(line)) continue;
    try {
      LineSplit(line, words);
      runner.Execute(words);
    } catch (const BadLine& bad) {
      return stop(bad.reason, kExitBadLine);
    } catch (const ProgramEnded&) {
      runner.ended_ = true;
    } catch (const NoAnswerQueued&) {
      return stop("the game asks a question and no answer is queued", kExitNoAnswer);
    } catch (const TickLimitReached&) {
      return stop("the run's tick limit is reached", kExitTickLimit);
    }
    // A trace that cannot be written makes the rest of the run pointless.
    if (runner.trace_.Failed()) return IoFailed(errors, "cannot write the trace");
  }
  // Streams keep no reason; errno still holds the failed call's.
  if (script.bad()) return IoFailed(errors, "cannot read " + std::string(options.name));
  if (!runner.trace_.Flush() || !trace.flush()) return IoFailed(errors, "cannot write the trace");
  return kExitScriptRan;
}

}  // namespace vandu
