// Each include below must be refused by the core's include check.
#include <SDL.h>
#  include "SDL2/SDL_ttf.h"
#include < Windows.h >
#include <WINDOWS.H>
#include "..\sys\time.h"
#include <sys//stat.h>
#include <fluidsynth.h>
#include "platform/sdl/sdl_platform.h"
#include <unistd.h>
#include <emscripten/html5.h>
#include <mmsystem.h>
