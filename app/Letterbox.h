#pragma once

#include <SDL.h>

// The largest rectangle of an area (areaWidth x areaHeight pixels, origin at its top left) that
// shows the 256x240 picture with the shape a television gave it, centred with black bars beside or
// above and below it. Integer, never beyond the area; empty for an empty area.
SDL_Rect LetterboxRect(int areaWidth, int areaHeight);
