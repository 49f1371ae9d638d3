// The C runtime on Windows opens the standard streams in text mode, which
// writes every line feed as CR LF: binary mode writes the bytes as they are.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "sim/trace_streams.h"

namespace vandu {

void TraceStreamsPrepare() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

bool InputIsTerminal() {
  return _isatty(_fileno(stdin)) != 0;
}

}  // namespace vandu
