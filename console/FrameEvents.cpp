#include "console/FrameEvents.h"

#include <cstring>

#include "cpu/CPU.h"

namespace {
constexpr int32_t kFrameDots = kDotsPerLine * kLinesPerFrame;

// The events come nearly in order (only the PPU's own are told late, by the dots the bus owed),
// so an insertion sort moves each a few places at most, keeps one dot's events in the order they
// came, and needs no memory.
void SortByDot(std::vector<FrameEvent>& events) {
  for (size_t i = 1; i < events.size(); ++i) {
    const FrameEvent event = events[i];
    size_t j = i;
    for (; j > 0 && events[j - 1].order > event.order; --j) events[j] = events[j - 1];
    events[j] = event;
  }
}
}  // namespace

FrameEvents::FrameEvents() {
  // Both lists hold a whole frame without growing, so recording never allocates.
  current_.reserve(kMaxPerFrame);
  last_.reserve(kMaxPerFrame);
  lastPicture_.assign(kPictureBytes, 0);
}

FrameEvents::~FrameEvents() {
  Detach();
}

void FrameEvents::Attach(const std::shared_ptr<CPU_interpreter>& cpu) {
  Detach();
  if (cpu == nullptr) return;
  cpu_ = cpu;
  raw_ = cpu.get();
  raw_->memory.events = this;
  raw_->ppu.flagListener = this;
  Clear();
}

void FrameEvents::Detach() {
  // The console may have gone with its ROM: only one still alive is told.
  if (const std::shared_ptr<CPU_interpreter> cpu = cpu_.lock()) {
    if (cpu->memory.events == this) cpu->memory.events = nullptr;
    if (cpu->ppu.flagListener == this) cpu->ppu.flagListener = nullptr;
  }
  cpu_.reset();
  raw_ = nullptr;
}

void FrameEvents::Clear() {
  current_.clear();
  last_.clear();
  lastNumber_ = 0;
  dropped_ = 0;
  if (raw_ != nullptr) StartFrameHere();
}

void FrameEvents::StartFrameHere() {
  int line = 0;
  int dot = 0;
  PositionAhead(0, line, dot);
  startLinear_ = LinearDot(line, dot);
}

void FrameEvents::PositionAhead(uint32_t extra, int& line, int& dot) const {
  const PPU& ppu = raw_->ppu;
  const int64_t ahead = int64_t{raw_->memory.ppuDebt} * 3 + extra;
  const int64_t linear = (LinearDot(ppu.scanline, static_cast<int>(ppu.dot)) + ahead) % kFrameDots;
  line = static_cast<int>(linear / kDotsPerLine) - 1;
  dot = static_cast<int>(linear % kDotsPerLine);
}

void FrameEvents::Add(EventKind kind, int line, int dot, uint16_t address, uint8_t value,
                      int32_t pc) {
  if (current_.size() >= kMaxPerFrame) {
    ++dropped_;
    return;
  }
  FrameEvent event;
  event.line = static_cast<int16_t>(line);
  event.dot = static_cast<uint16_t>(dot);
  event.kind = kind;
  event.value = value;
  event.address = address;
  event.pc = pc;
  event.order = static_cast<uint32_t>((LinearDot(line, dot) - startLinear_ + kFrameDots) % kFrameDots);
  current_.push_back(event);
}

void FrameEvents::Access(EventKind kind, uint16_t address, uint8_t value) {
  if (raw_ == nullptr) return;
  int line = 0;
  int dot = 0;
  PositionAhead(0, line, dot);
  Add(kind, line, dot, address, value, raw_->PC);
}

void FrameEvents::Interrupt(EventKind kind, uint16_t interrupted, uint32_t unrunDots) {
  if (raw_ == nullptr) return;
  int line = 0;
  int dot = 0;
  PositionAhead(unrunDots, line, dot);
  Add(kind, line, dot, raw_->PC, 0, interrupted);
}

void FrameEvents::FlagChanged(PPUFlag flag, int line, int dot) {
  if (raw_ == nullptr) return;
  static constexpr EventKind kKinds[] = {EventKind::kVblankSet, EventKind::kVblankCleared,
                                         EventKind::kSprite0Hit, EventKind::kSpriteOverflow};
  static constexpr uint8_t kBits[] = {0x80, 0xE0, 0x40, 0x20};
  const auto index = static_cast<size_t>(flag);
  Add(kKinds[index], line, dot, 0x2002, kBits[index], -1);
}

void FrameEvents::FrameEnded(uint64_t frame) {
  // The catch-up scheduler runs the PPU's dots later than the accesses they come between: the
  // list is put in the order the events came by their dots.
  SortByDot(current_);
  last_.swap(current_);
  current_.clear();
  lastNumber_ = frame;
  if (raw_ != nullptr) {
    std::memcpy(lastPicture_.data(), raw_->ppu.frame_buffer, kPictureBytes);
    StartFrameHere();
  }
}

std::vector<FrameEvent> FrameEvents::CurrentFrame() const {
  std::vector<FrameEvent> events = current_;
  SortByDot(events);
  return events;
}
