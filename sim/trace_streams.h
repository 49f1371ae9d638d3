// Sets up standard output and standard error for the trace: lines end in a
// bare line feed on every platform, so traces compare byte for byte.
#pragma once

namespace vandu {

void TraceStreamsPrepare();

}  // namespace vandu
