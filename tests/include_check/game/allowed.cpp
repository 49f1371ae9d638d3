// None of these may be refused: the standard library and the core's own world.
#include <cstdint>
#include <string>
#include "app/frmvandu.h"
#include "app/virtual_keys.h"
#include "midiapi/midiapi.h"
#include "platform/platform.h"
