// clang-format off
// Each include below must be refused by the core's include check; the blank
// line and the semicolon keep the reported line numbers honest.
#include <SDL.h>
#  include "SDL2/SDL_ttf.h"

#include < Windows.h >  // ; a comment
#include <WINDOWS.H>
#include "..\sys\time.h"
#include <sys//stat.h>
#include <fluidsynth.h>
#include "platform/sdl/sdl_platform.h"
#include <unistd.h>
#include <emscripten/html5.h>
#include <mmsystem.h>
#include <wayland-client.h>
#include <zlib.h>
#include <GL/gl.h>
#include <glib.h>
#include <stdio.h>
#include "platform/common/question_box.h"
#include "app/../platform/sdl/sdl_platform.h"
#include "./app/tiles.h"
#include "frmvandu.h"
#include <app/frmvandu.h>
#include VANDU_HEADER
