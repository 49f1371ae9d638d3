// The vandu-sim script runner: reads commands line by line, drives the game
// on the in-memory platform and writes the trace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <limits>
#include <ostream>
#include <string_view>

namespace vandu {

inline constexpr int kExitScriptRan = 0;
inline constexpr int kExitBadLine = 2;
inline constexpr int kExitNoAnswer = 3;
// The script cannot be opened or read, or the trace cannot be written.
inline constexpr int kExitInputOutput = 4;
// A run that reached its tick limit (only a caller that sets one sees it).
inline constexpr int kExitTickLimit = 5;

// The runner takes the script in blocks of this many bytes; a stream that
// reads a file in blocks as large hands over a whole one at a time.
inline constexpr std::size_t kScriptBlockBytes = std::size_t{1} << 16;
// The longest line the runner reads, its line feed not counted: 1 MiB, a
// thousand times the longest command a script needs (a tune's text). A
// longer line is refused like any other bad one, so that input without line
// feeds (/dev/zero) ends at once instead of filling the memory.
inline constexpr std::size_t kScriptLineMaxBytes = std::size_t{1} << 20;

struct ScriptRunOptions {
  // What read errors call the script.
  std::string_view name = "standard input";
  // Ticks the whole run may raise; a run that needs more stops there.
  std::int64_t mostTicks = std::numeric_limits<std::int64_t>::max();
};

// Runs the whole script; returns the program's exit status.
int ScriptRun(std::istream& script, std::ostream& trace, std::ostream& errors,
              const ScriptRunOptions& options = {});

}  // namespace vandu
