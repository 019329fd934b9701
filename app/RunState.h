#pragma once

// The host's run state; also written by the CPU toolbox.
enum class RunState : int {
  Idle = 0,     // no game; the last game's console stays in `nes`
  Running = 1,  // frames run back to back, paced
  Paused = 2,   // a game is loaded but no frame runs
  Quit = 3,     // the main loop ends
};
