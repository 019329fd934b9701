#pragma once

#include <cstdint>

// The time source of frame pacing: SDL's millisecond ticks and 1 ms sleeps in the program, a fake
// clock in tests.
class FrameClock {
 public:
  virtual uint32_t Ticks() = 0;
  virtual void Delay(uint32_t milliseconds) = 0;

 protected:
  ~FrameClock() = default;
};

// SDL_GetTicks and SDL_Delay.
FrameClock& SdlFrameClock();

// Paces paced frames to a fixed period by sleeping in 1 ms steps after each one.
class FramePacer {
 public:
  static constexpr uint32_t kNtscPeriod = 16;  // ms per frame
  static constexpr uint32_t kPalPeriod = 20;   // ms per frame
  static uint32_t PeriodFor(bool pal) { return pal ? kPalPeriod : kNtscPeriod; }

  // Sleeps until `period` ms have passed since the previous paced frame (the tick count wraps),
  // then makes now the previous paced frame's time. A first call, or one after a long pause or a
  // fast forward, does not wait at all.
  void WaitForNextFrame(uint32_t period);

  uint32_t lastFrameTicks = 0;
  FrameClock* clock = &SdlFrameClock();
};
