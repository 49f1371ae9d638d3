// The vandu-sim script runner: reads commands line by line, drives the game
// on the in-memory platform and writes the trace.
#pragma once

#include <istream>
#include <ostream>

namespace vandu {

inline constexpr int kExitScriptRan = 0;
inline constexpr int kExitBadLine = 2;
inline constexpr int kExitNoAnswer = 3;

// Runs the whole script; returns the program's exit status.
int ScriptRun(std::istream& script, std::ostream& trace, std::ostream& errors);

}  // namespace vandu
