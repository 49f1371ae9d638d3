// clang-format off
// None of these may be refused: the standard library and the core's own world.
#include <cstdint>
#include <string>  // a comment after it
#  include <string_view>
#include "app/frmvandu.h"
#include "app/virtual_keys.h"
#include "game/eaten_picture.h"
#include "midiapi/midiapi.h"
#include "platform/platform.h"
#include "res/pictures.h"
