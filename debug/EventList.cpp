/*
 * Turns one recorded frame event into text, as a CSV row or as a sentence. Both forms take the
 * kind's name from EventKindName and test the sign of pc before printing it, since a negative pc
 * marks an event with no instruction behind it.
 */
#include "debug/EventList.h"

#include "debug/Labels.h"
#include "foundation/StringUtils.h"

namespace {

// Indexed by the value of EventKind, so the order here must follow the enum.
constexpr const char* kNames[kEventKinds] = {
    "PPU read",   "PPU write", "Sprite DMA",   "APU write",       "Pad read",   "Board write",
    "NMI",        "IRQ",       "Sprite 0 hit", "Sprite overflow", "VBlank set", "VBlank cleared",
};

bool IsInterrupt(EventKind kind) {
  return kind == EventKind::kNmi || kind == EventKind::kIrq;
}

}  // namespace


const char* EventKindName(EventKind kind) {
  const auto index = static_cast<size_t>(kind);
  // A value outside the enum gives "?" instead of a read past the table.
  return index < static_cast<size_t>(kEventKinds) ? kNames[index] : "?";
}

std::string EventCsvLine(uint64_t frame, const FrameEvent& event) {
  std::string line = FormatString("%llu,%d,%u,%s,%04X,%02X,", static_cast<unsigned long long>(frame),
                                  event.line, event.dot, EventKindName(event.kind), event.address,
                                  event.value);
  // The comma before pc is already written, so a row without one still has seven fields.
  if (event.pc >= 0) line += FormatString("%04X", event.pc);
  line += '\n';
  return line;
}

std::string DescribeEvent(const FrameEvent& event, const Labels& labels, const Memory& memory) {
  const char* name = EventKindName(event.kind);
  std::string text;
  if (IsInterrupt(event.kind)) {
    text = FormatString("%s to $%04X", name, event.address);
  } else if (event.pc < 0) {
    text = name;  // the PPU's own: the flag is in the name
  } else if (event.kind == EventKind::kPpuRead || event.kind == EventKind::kPadRead) {
    text = FormatString("%s $%04X -> $%02X", name, event.address, event.value);
  } else {
    text = FormatString("%s $%04X = $%02X", name, event.address, event.value);
  }
  text += FormatString(", line %d dot %u", event.line, event.dot);
  if (event.pc >= 0) {
    const uint16_t pc = static_cast<uint16_t>(event.pc);
    // An interrupt's instruction is the one it came before; an access's, the one that made it.
    text += FormatString(IsInterrupt(event.kind) ? ", before $%04X" : ", at $%04X", pc);
    if (const Label* label = labels.At(pc, memory)) text += " (" + label->name + ")";
  }
  return text;
}
