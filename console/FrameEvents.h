#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ppu/PPU.h"

class CPU_interpreter;

// What the event viewer marks on a frame: the CPU's accesses to the chips' registers, the
// interrupt entries, and the status flags the PPU changes by itself.
enum class EventKind : uint8_t {
  kPpuRead,         // $2000-$3FFF
  kPpuWrite,        // $2000-$3FFF
  kSpriteDma,       // $4014
  kApuWrite,        // $4000-$4017 but $4014
  kPadRead,         // $4016, $4017
  kBoardWrite,      // a register the cartridge board decodes ($4020 up)
  kNmi,             // address: the handler; pc: the instruction it came before
  kIrq,             // likewise
  kSprite0Hit,      // the PPU's own: address $2002, value the status bit, no pc
  kSpriteOverflow,  // likewise
  kVblankSet,       // likewise
  kVblankCleared,   // likewise: the pre-render line clears all three flags
};
constexpr int kEventKinds = 12;

struct FrameEvent {
  int16_t line = 0;  // -1 (pre-render) .. 260
  uint16_t dot = 0;  // 0 .. 340
  EventKind kind = EventKind::kPpuRead;
  uint8_t value = 0;
  uint16_t address = 0;
  int32_t pc = -1;     // the instruction that made it; -1 for the PPU's own changes
  uint32_t order = 0;  // dots from the frame's start: events sort by it, in the order they came
};

// Records the events of the frame being run and keeps those of the last complete one. Attached
// to a console, the bus, the PPU and the scheduler tell it of each event from the paths that
// already handle it; detached, those paths test one pointer and nothing else happens.
//
// A frame here is the console's frame as RunFrame runs it: from just after one vertical blank
// began to just after the next. An event's line and dot are where the PPU stands when the
// instruction making it begins (the console's accesses all take effect there); the catch-up
// scheduler's PPU may be behind, so the dots it owes are counted in rather than run: recording
// changes nothing in the emulation.
class FrameEvents final : public PPUFlagListener {
 public:
  // Beyond this many in one frame, events are counted in Dropped but not kept.
  static constexpr size_t kMaxPerFrame = 65536;

  FrameEvents();
  ~FrameEvents();
  FrameEvents(const FrameEvents&) = delete;
  FrameEvents& operator=(const FrameEvents&) = delete;

  // Starts recording the console's events (a frame in progress starts a partial list); Detach
  // stops it. A console is recorded by at most one recorder.
  void Attach(const std::shared_ptr<CPU_interpreter>& cpu);
  void Detach();
  bool Attached() const { return raw_ != nullptr; }
  bool AttachedTo(const CPU_interpreter* cpu) const { return cpu != nullptr && raw_ == cpu; }
  // Empties both lists.
  void Clear();

  // From the bus, after the access: the instruction at cpu.PC made it.
  [[gnu::noinline]] void Access(EventKind kind, uint16_t address, uint8_t value);
  // From the scheduler, after an interrupt was entered: `interrupted` is the instruction it came
  // before; unrunDots, dots the PPU has still to run up to the entry beyond those the bus owes.
  [[gnu::noinline]] void Interrupt(EventKind kind, uint16_t interrupted, uint32_t unrunDots);
  // From the PPU.
  void FlagChanged(PPUFlag flag, int line, int dot) override;
  // From RunFrame once a frame has ended: `frame` is its number (NES::framesRun).
  void FrameEnded(uint64_t frame);

  // The last complete frame's events in the order they came, and its number (0: none yet).
  const std::vector<FrameEvent>& LastFrame() const { return last_; }
  uint64_t LastFrameNumber() const { return lastNumber_; }
  // That frame's picture (256 x 240 palette indices) as the PPU left it when the frame ended:
  // the host presents a frame and then blanks the PPU's buffer for the next one.
  const uint8_t* LastPicture() const { return lastPicture_.data(); }
  static constexpr size_t kPictureBytes = 256 * 240;
  // The frame in progress so far, in the order its events came (a stop in the middle of a frame).
  std::vector<FrameEvent> CurrentFrame() const;
  uint64_t Dropped() const { return dropped_; }

 private:
  void Add(EventKind kind, int line, int dot, uint16_t address, uint8_t value, int32_t pc);
  // Where the PPU stands once the dots the bus owes and `extra` more have run.
  void PositionAhead(uint32_t extra, int& line, int& dot) const;
  void StartFrameHere();

  std::weak_ptr<CPU_interpreter> cpu_;
  CPU_interpreter* raw_ = nullptr;
  std::vector<FrameEvent> current_;
  std::vector<FrameEvent> last_;
  uint64_t lastNumber_ = 0;
  std::vector<uint8_t> lastPicture_;
  uint64_t dropped_ = 0;
  int32_t startLinear_ = 0;  // the frame's first dot, counted from the pre-render line's dot 0
};

// The lines and dots of a frame, counted from the pre-render line's dot 0.
constexpr int32_t kDotsPerLine = 341;
constexpr int32_t kLinesPerFrame = 262;
inline int32_t LinearDot(int line, int dot) {
  return (line + 1) * kDotsPerLine + dot;
}
