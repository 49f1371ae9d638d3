/* Resource numbers, shared by vandu.rc and the code (plain C for windres). */
#pragma once

#define VANDU_ICON_RESOURCE 1
