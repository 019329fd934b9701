// Every test process runs SDL on its dummy video and audio drivers unless the caller chose others
// (the disk audio driver, an X server): tests never need a display or a sound card.
#include <cstdlib>

namespace {

const bool kDriversChosen = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();

}  // namespace
