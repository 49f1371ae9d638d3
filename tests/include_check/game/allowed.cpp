// None of these may be refused: the standard library and the core's own world.
#include <string>
#include <cstdint>
#include "app/frmvandu.h"
#include "platform/platform.h"
#include "platform/common/virtual_keys.h"
#include "midiapi/midiapi.h"
