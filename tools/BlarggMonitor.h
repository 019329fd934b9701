#pragma once

#include <cstdint>
#include <string>

class NES;

// Follows the $6000 result protocol of blargg's newer test ROMs: $6001-$6003 hold DE B0 61 once
// the test runs; $6000 reads $80 while running, $81 when the ROM wants the reset button pressed,
// and the result code (0 = pass) at the end, with zero-terminated text from $6004.
class BlarggMonitor {
 public:
  // About 100 ms between the ROM's request and the press, as a person would be.
  static constexpr int kResetDelayFrames = 6;

  // Looks at the protocol bytes after a frame; presses reset when it is due.
  void AfterFrame(NES& nes);

  bool Started() const { return started_; }
  bool Done() const { return done_; }
  uint8_t Result() const { return result_; }
  // The text at $6004 as it stands now.
  static std::string Text(NES& nes);

 private:
  bool started_ = false;
  bool done_ = false;
  uint8_t result_ = 0;
  int resetCountdown_ = 0;
  // After a press, $6000 still reads $81 until the restarted ROM writes $80 again; that is the
  // same request, not a new one.
  bool pressed_ = false;
};
