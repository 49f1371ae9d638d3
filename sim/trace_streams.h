// Sets up standard output and standard error for the trace: lines end in a
// bare line feed on every platform, so traces compare byte for byte. Tells
// whether the script would come from a person typing it.
#pragma once

namespace vandu {

void TraceStreamsPrepare();
// Standard input is a terminal (or, on Windows, a console).
bool InputIsTerminal();

}  // namespace vandu
