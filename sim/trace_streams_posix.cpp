// POSIX streams write line feeds as they are: nothing to do.
#include "sim/trace_streams.h"

namespace vandu {

void TraceStreamsPrepare() {}

}  // namespace vandu
