#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/FrameEvents.h"
#include "console/NES.h"
#include "debug/EventList.h"
#include "foundation/StringUtils.h"
#include "tests/support/ConsoleDiff.h"
#include "tests/support/DebuggedNES.h"
#include "tests/support/TestPaths.h"

namespace {

std::string RomPath() {
  return (testpaths::TestRomDir() / "frame_events.nes").string();
}

// A console of the events ROM under one scheduler, recording or not, after `frames` frames.
struct EventsConsole {
  DebuggedNES nes;
  explicit EventsConsole(SchedulerMode mode, bool record, int frames = 8) {
    nes.scheduler = mode;
    EXPECT_TRUE(nes.LoadROM(RomPath()));
    nes.debugger.RecordEvents(record);
    for (int i = 0; i < frames; ++i) EXPECT_TRUE(nes.RunFrame());
  }
  const std::vector<FrameEvent>& Last() const { return nes.debugger.Events().LastFrame(); }
};

// The first event of a kind (and address, when given) in the list; fails the test when none.
FrameEvent First(const std::vector<FrameEvent>& events, EventKind kind, int address = -1) {
  for (const FrameEvent& e : events) {
    if (e.kind == kind && (address < 0 || e.address == address)) return e;
  }
  ADD_FAILURE() << "no " << EventKindName(kind) << " event"
                << (address >= 0 ? " at that address" : "");
  return FrameEvent{};
}

FrameEvent MakeEvent(EventKind kind, int line, int dot, uint16_t address, uint8_t value, int pc) {
  FrameEvent e;
  e.kind = kind;
  e.line = static_cast<int16_t>(line);
  e.dot = static_cast<uint16_t>(dot);
  e.address = address;
  e.value = value;
  e.pc = pc;
  return e;
}

int Linear(const FrameEvent& e) {
  return LinearDot(e.line, e.dot);
}

std::string Text(const std::vector<FrameEvent>& events) {
  std::string text;
  for (const FrameEvent& e : events) text += EventCsvLine(0, e);
  return text;
}

}  // namespace

// Every kind at the line and dot the ROM's timing gives, under both schedulers.
TEST(FrameEvents, EachKindIsRecordedAtItsLineAndDotUnderBothSchedulers) {
  for (SchedulerMode mode : {SchedulerMode::Reference, SchedulerMode::CatchUp}) {
    SCOPED_TRACE(mode == SchedulerMode::Reference ? "reference" : "catch-up");
    EventsConsole console(mode, true);
    const std::vector<FrameEvent>& events = console.Last();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(console.nes.debugger.Events().LastFrameNumber(), 8u);

    struct Expected {
      EventKind kind;
      int address;
      int line;
      int dot;
    };
    const Expected table[] = {
        {EventKind::kVblankSet, 0x2002, 241, 1},    {EventKind::kNmi, -1, 241, 2},
        {EventKind::kVblankCleared, 0x2002, -1, 1}, {EventKind::kSprite0Hit, 0x2002, 50, 101},
        {EventKind::kIrq, -1, 119, 260},            {EventKind::kSpriteOverflow, 0x2002, 149, 256},
    };
    for (const Expected& row : table) {
      SCOPED_TRACE(EventKindName(row.kind));
      const FrameEvent e = First(events, row.kind, row.address);
      EXPECT_EQ(e.line, row.line);
      EXPECT_EQ(e.dot, row.dot);
    }
    // The NMI handler's first instruction runs after the entry's 7 cycles and the rest of the
    // interrupted instruction's dots (at most three cycles of the waiting loop's), and ends the
    // frame; its second, STA OAMADDR, begins this one. Sprite DMA 6 cycles later.
    const FrameEvent oamAddress = First(events, EventKind::kPpuWrite, 0x2003);
    EXPECT_EQ(oamAddress.line, 241);
    EXPECT_GE(oamAddress.dot, 2 + 21);
    EXPECT_LT(oamAddress.dot, 2 + 21 + 9);
    EXPECT_EQ(Linear(First(events, EventKind::kSpriteDma)) - Linear(oamAddress), 6 * 3);
    EXPECT_EQ(events.front().kind, EventKind::kPpuWrite);  // the frame's first event
    EXPECT_EQ(events.front().address, 0x2003);
    // The interrupt handler runs once the interrupted instruction's dots have run (at most three
    // cycles of the waiting loop's); its PPUMASK write follows its acknowledge by 6 cycles.
    const FrameEvent acknowledge = First(events, EventKind::kBoardWrite, 0xE000);
    EXPECT_EQ(acknowledge.line, 119);
    EXPECT_GT(acknowledge.dot, 260);
    EXPECT_LE(acknowledge.dot, 260 + 9);
    const auto mask = std::find_if(events.begin(), events.end(), [](const FrameEvent& x) {
      return x.kind == EventKind::kPpuWrite && x.address == 0x2001 && x.line == 119;
    });
    ASSERT_NE(mask, events.end());
    EXPECT_EQ(Linear(*mask) - Linear(acknowledge), 6 * 3);

    // The interrupts name the handler and the instruction they came before; the PPU's own
    // changes have no instruction.
    EXPECT_EQ(First(events, EventKind::kNmi).address, console.nes.console->memory.Peek(0xFFFA) |
                                                          console.nes.console->memory.Peek(0xFFFB) << 8);
    EXPECT_GE(First(events, EventKind::kIrq).pc, 0xC000);
    EXPECT_EQ(First(events, EventKind::kSprite0Hit).pc, -1);
    EXPECT_EQ(First(events, EventKind::kSprite0Hit).value, 0x40);

    // The split lands under the hit, on its line; the palette write 3,520 cycles after the
    // split's second write began.
    std::vector<FrameEvent> scroll;
    for (const FrameEvent& e : events) {
      if (e.kind == EventKind::kPpuWrite && e.address == 0x2005 && e.line < 240) scroll.push_back(e);
    }
    ASSERT_EQ(scroll.size(), 2u);
    EXPECT_EQ(scroll[0].line, 50);
    EXPECT_GT(scroll[0].dot, 101);
    const FrameEvent palette = First(events, EventKind::kPpuWrite, 0x2007);
    EXPECT_EQ(Linear(palette) - Linear(scroll[1]), 3520 * 3);
    EXPECT_EQ(palette.line, 80 + (scroll[1].dot + 3520 * 3 - 30 * 341 >= 341 ? 1 : 0));

    // The NMI handler's APU writes and the pad's strobe and eight reads.
    EXPECT_EQ(First(events, EventKind::kApuWrite, 0x4000).value, 0x30);
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const FrameEvent& e) { return e.kind == EventKind::kPadRead; }),
              8);
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const FrameEvent& e) {
                              return e.kind == EventKind::kApuWrite && e.address == 0x4016;
                            }),
              2);
    // $C000, $C001, $E001 arm the interrupt in the NMI handler, $E000 acknowledges it.
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const FrameEvent& e) { return e.kind == EventKind::kBoardWrite; }),
              4);

    // In the order they came: by their dots from the frame's start, which is just after the
    // last vertical blank began; the frame ends with the next one and its NMI.
    EXPECT_TRUE(std::is_sorted(events.begin(), events.end(),
                               [](const FrameEvent& a, const FrameEvent& b) {
                                 return a.order < b.order;
                               }));
    EXPECT_EQ(events.back().kind, EventKind::kNmi);
  }
}

// The same list under both schedulers, and recording changes nothing in the emulation: the
// console that recorded ends exactly as one that did not.
TEST(FrameEvents, TheListIsTheSameUnderBothSchedulersAndRecordingChangesNothing) {
  EventsConsole reference(SchedulerMode::Reference, true, 12);
  EventsConsole fast(SchedulerMode::CatchUp, true, 12);
  EXPECT_EQ(Text(reference.Last()), Text(fast.Last()));

  for (SchedulerMode mode : {SchedulerMode::Reference, SchedulerMode::CatchUp}) {
    EventsConsole recorded(mode, true, 12);
    EventsConsole plain(mode, false, 12);
    EXPECT_EQ(consolediff::FirstDifference(recorded.nes, plain.nes), "");
    EXPECT_TRUE(plain.Last().empty());
  }
}

// Off, the console holds no recorder; a load moves the recording to the new console; a frame
// stopped in the middle shows its events so far.
TEST(FrameEvents, RecordingFollowsTheConsoleAndShowsAFrameInProgress) {
  DebuggedNES nes;
  ASSERT_TRUE(nes.LoadROM(RomPath()));
  nes.debugger.RecordEvents(true);
  EXPECT_EQ(nes.console->memory.events, &nes.debugger.Events());
  ASSERT_TRUE(nes.RunFrame());
  ASSERT_TRUE(nes.RunFrame());
  EXPECT_FALSE(nes.debugger.Events().LastFrame().empty());

  // Reloading builds a new console: the old lists go, the new console is recorded.
  ASSERT_TRUE(nes.LoadROM(RomPath()));
  EXPECT_EQ(nes.console->memory.events, &nes.debugger.Events());
  EXPECT_EQ(nes.console->ppu.flagListener, &nes.debugger.Events());
  EXPECT_TRUE(nes.debugger.Events().LastFrame().empty());
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(nes.RunFrame());

  // The frame's picture is kept as it ended, whatever becomes of the PPU's buffer (the desktop
  // program blanks it once presented).
  const uint8_t* kept = nes.debugger.Events().LastPicture();
  EXPECT_EQ(std::memcmp(kept, nes.console->ppu.frame_buffer, FrameEvents::kPictureBytes), 0);
  std::memset(nes.console->ppu.frame_buffer, 0x3F, FrameEvents::kPictureBytes);
  EXPECT_NE(std::count(kept, kept + FrameEvents::kPictureBytes, 0x16), 0);  // the red tiles

  // A breakpoint on the IRQ handler stops the frame at line 119: the events so far.
  std::string message;
  const uint16_t irq = nes.console->memory.Peek(0xFFFE) | nes.console->memory.Peek(0xFFFF) << 8;
  ASSERT_TRUE(nes.debugger.Add(FormatString("x:%04X", irq), message)) << message;
  ASSERT_TRUE(nes.RunFrame());
  ASSERT_TRUE(nes.frame.inProgress);
  const std::vector<FrameEvent> partial = nes.debugger.Events().CurrentFrame();
  ASSERT_FALSE(partial.empty());
  EXPECT_EQ(partial.back().kind, EventKind::kIrq);
  EXPECT_EQ(partial.back().line, 119);

  nes.debugger.RecordEvents(false);
  EXPECT_EQ(nes.console->memory.events, nullptr);
  EXPECT_EQ(nes.console->ppu.flagListener, nullptr);
}

TEST(FrameEvents, TheTextAndTheCsvLineSayWhatWhereAndWho) {
  FrameEvent write = MakeEvent(EventKind::kPpuWrite, 51, 120, 0x2005, 0x1F, 0xC0A4);
  EXPECT_EQ(EventCsvLine(7, write), "7,51,120,PPU write,2005,1F,C0A4\n");
  const FrameEvent hit = MakeEvent(EventKind::kSprite0Hit, 50, 101, 0x2002, 0x40, -1);
  EXPECT_EQ(EventCsvLine(7, hit), "7,50,101,Sprite 0 hit,2002,40,\n");

  DebuggedNES nes;
  ASSERT_TRUE(nes.LoadROM(RomPath()));
  const Label* main = nes.labels.Find("main");
  ASSERT_NE(main, nullptr) << "frame_events.dbg beside the ROM";
  write.pc = main->address;
  EXPECT_EQ(DescribeEvent(write, nes.labels, nes.console->memory),
            FormatString("PPU write $2005 = $1F, line 51 dot 120, at $%04X (main)", main->address));
  EXPECT_EQ(DescribeEvent(hit, nes.labels, nes.console->memory), "Sprite 0 hit, line 50 dot 101");
  const uint16_t nmi = nes.console->memory.Peek(0xFFFA) | nes.console->memory.Peek(0xFFFB) << 8;
  // Before $8000, the unused lower half: no label there.
  const FrameEvent entry = MakeEvent(EventKind::kNmi, 241, 2, nmi, 0, 0x8000);
  EXPECT_EQ(DescribeEvent(entry, nes.labels, nes.console->memory),
            FormatString("NMI to $%04X, line 241 dot 2, before $8000", nmi));
}
