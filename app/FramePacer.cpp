#include "app/FramePacer.h"

#include <SDL.h>

namespace {

class SdlClock final : public FrameClock {
 public:
  uint32_t Ticks() override { return SDL_GetTicks(); }
  void Delay(uint32_t milliseconds) override { SDL_Delay(milliseconds); }
};

}  // namespace

FrameClock& SdlFrameClock() {
  static SdlClock clock;
  return clock;
}

void FramePacer::WaitForNextFrame(uint32_t period) {
  uint32_t now = clock->Ticks();
  // Unsigned subtraction: correct across the 49-day wrap of the millisecond count.
  while (now - lastFrameTicks < period) {
    clock->Delay(1);
    now = clock->Ticks();
  }
  lastFrameTicks = now;
}
