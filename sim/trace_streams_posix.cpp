// POSIX streams write line feeds as they are: nothing to do.
#include "sim/trace_streams.h"

#include <unistd.h>

namespace vandu {

void TraceStreamsPrepare() {}

bool InputIsTerminal() {
  return isatty(STDIN_FILENO) == 1;
}

}  // namespace vandu
