// The native objects behind the layer's classes, named once for both builds:
// Qt's widgets, painters and actions on Linux, the Win32 layer's window
// handles and drawing objects on Windows. The classes keep these in their
// private parts; only the layer's own sources (its bridge, TNativeBridge)
// reach them, so program code sees none of either platform's types.
//
// NativeTypes.h is the building system's own (qt/ or win32/); the build
// hands program code that one header of the half, and nothing else of it.
#pragma once

#include "NativeTypes.h"
