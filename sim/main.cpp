// vandu-sim [SCRIPT]: the game's rules driven by a script, without a window,
// sound or real time. Reads standard input when no script file is named.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <vector>

#include "sim/script.h"
#include "sim/trace_streams.h"

int main(int argc, char** argv) {
  vandu::TraceStreamsPrepare();
  std::ios::sync_with_stdio(false);
  if (argc > 2) {
    std::cerr << "usage: vandu-sim [SCRIPT]\n";
    return vandu::kExitBadLine;
  }
  if (argc == 1) return vandu::ScriptRun(std::cin, std::cout, std::cerr);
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
