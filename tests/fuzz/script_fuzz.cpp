// Fuzz target: arbitrary bytes as a vandu-sim script, read and run on the
// in-memory platform. Ticks are bounded so that no script runs long.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "sim/script.h"

namespace {

// Enough for several whole games, little enough for a quick run.
constexpr std::int64_t kMostTicks = 4000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream trace, errors;
  const int status = vandu::ScriptRun(script, trace, errors, {.mostTicks = kMostTicks});
  // Reading from memory and writing to memory cannot fail.
  if (status != vandu::kExitScriptRan && status != vandu::kExitBadLine &&
      status != vandu::kExitNoAnswer && status != vandu::kExitTickLimit)
    std::abort();
  // A run that stops says why in one line; one that ran says nothing.
  const std::string said = errors.str();
  const bool oneLine = !said.empty() && said.find('\n') == said.size() - 1;
  if (status == vandu::kExitScriptRan ? !said.empty() : !oneLine) std::abort();
  return 0;
}
