// vandu-sim [SCRIPT]: the game's rules driven by a script, without a window,
// sound or real time. Reads standard input when no script file is named.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string_view>
#include <vector>

#include "sim/script.h"
#include "sim/trace_streams.h"

namespace {

constexpr std::string_view kUsage =
    "usage: vandu-sim [SCRIPT]\n"
    "Runs the game's rules from a script, one command a line, read from the file\n"
    "SCRIPT or from standard input, and writes the trace to standard output.\n"
    "Commands: rng lcg SEED, rnd R..., midi ok|none|fail, answer yes|no [N],\n"
    "start, down VK, up VK, tick [N], put CELL CODE, set NAME [I] VALUE,\n"
    "board, pictures, state, labels, fumen \"TEXT\" [KIHON].\n"
    "Keys: 37 left, 38 up, 39 right, 40 down, 90 Z (trap left), 88 X (trap right).\n"
    "Exit status: 0 ran to its end, 2 a line it cannot read, 3 a question with no\n"
    "answer queued, 4 the script or the trace cannot be read or written.\n"
    "The vandu-sim(6) man page and HACKING.md describe it in full.\n";

}  // namespace

int main(int argc, char** argv) {
  vandu::TraceStreamsPrepare();
  std::ios::sync_with_stdio(false);
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << kUsage;
    return std::cout.flush() ? vandu::kExitScriptRan : vandu::kExitInputOutput;
  }
  if (argc > 2) {
    std::cerr << "usage: vandu-sim [SCRIPT]\n";
    return vandu::kExitBadLine;
  }
  if (argc == 1) {
    // Started by hand with no script (a double-click on Windows opens a
    // console): say what it waits for instead of waiting in silence.
    if (vandu::InputIsTerminal()) {
      std::cerr << "vandu-sim: reading a script from the keyboard; end it with Ctrl+D (on Windows "
                   "Ctrl+Z, Enter), or see vandu-sim --help\n";
    }
    return vandu::ScriptRun(std::cin, std::cout, std::cerr);
  }
  // The stream reads in blocks as large as the runner's: a long game's
  // script is megabytes, and the stream's own 8 KiB would take eight reads.
  std::vector<char> buffer(vandu::kScriptBlockBytes);
  std::ifstream file;
  file.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  file.open(argv[1], std::ios::binary);
  if (!file) {
    std::cerr << "vandu-sim: cannot open " << argv[1] << ": " << std::strerror(errno) << '\n';
    return vandu::kExitInputOutput;
  }
  return vandu::ScriptRun(file, std::cout, std::cerr, {.name = argv[1]});
}
