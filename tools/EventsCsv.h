#pragma once

#include <cstdint>
#include <string>

class FrameEvents;

// --events: the last complete frame's events as CSV (the frame in progress when none has ended),
// through OutputFile: false with "cannot write PATH: reason" when the file did not get it all.
bool SaveEvents(const FrameEvents& events, uint64_t framesRun, const std::string& path,
                std::string& error);
