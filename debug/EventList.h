#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/FrameEvents.h"

class Labels;
class Memory;

// "PPU write", "Sprite 0 hit": the name of a kind in the viewer's toggles, its text and the CSV.
const char* EventKindName(EventKind kind);

// The CSV the runner writes: a header line, then one line per event,
// "frame,line,dot,kind,address,value,pc" with the numbers in hexadecimal but frame, line and dot;
// pc is empty for the PPU's own changes.
inline constexpr char kEventCsvHeader[] = "frame,line,dot,kind,address,value,pc\n";
std::string EventCsvLine(uint64_t frame, const FrameEvent& event);

// The event as the viewer tells it: "PPU write $2005 = $1F, line 51 dot 120, at $C0A4 (split)"
// with the label of the instruction when there is one.
std::string DescribeEvent(const FrameEvent& event, const Labels& labels, const Memory& memory);
