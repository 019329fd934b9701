#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "debug/Expression.h"

class Labels;

enum class BreakKind : uint8_t { Execute, Read, Write };

struct Breakpoint {
  BreakKind kind = BreakKind::Execute;
  uint16_t first = 0;  // inclusive range of CPU addresses
  uint16_t last = 0;
  bool enabled = true;
  // For an address in $8000-$FFFF taken from a label of a banked ROM: the PRG offset of `first`.
  // The breakpoint then fires only while that part of the PRG is mapped there. -1: any bank.
  int32_t prgOffset = -1;
  std::string label;  // the name it was entered by, if any
  std::string text;   // as typed: typed again when the ROM's labels are read afresh
  // "if EXPR": evaluated only when the address matches; the breakpoint stops only when it is
  // not zero. Shared so copies of the list stay cheap.
  std::shared_ptr<const Expression> condition;
  uint64_t hits = 0;  // times it stopped the emulation
};

// A breakpoint as a user types it: an optional kind prefix "x:" (execute, the default), "r:" or
// "w:", then an address in hexadecimal ("C000", "$C000", "0xC000"), a label name or a hardware
// register's name ("PPUADDR"), or a range "2000-2007" (either end may be a name), then
// optionally "if" and a condition. Returns false with a reason for anything else; a condition's
// mistake is reported with its column in the whole text.
bool ParseBreakpoint(const std::string& text, const Labels& labels, Breakpoint& out,
                     std::string& error);
// "x:$C000 reset", "w:$2000-$2007", "w:$2006 PPUADDR if value == $21": how the list shows an
// entry (without its hit count).
std::string DescribeBreakpoint(const Breakpoint& b);
// The same place, kind and condition: a second such entry adds nothing.
bool SameBreakpoint(const Breakpoint& a, const Breakpoint& b);
// One address as the breakpoint field takes it (hexadecimal, a label, a register's name, spaces
// around it ignored); false with the reason, as the field gives it.
bool ParseAddressOrName(const std::string& text, const Labels& labels, uint16_t& address,
                        std::string& error);
// The address a name stands for: a label of the ROM, else a hardware register's name. False
// when neither; prgOffset and the label's own name come with a label.
bool LookupName(const std::string& name, const Labels& labels, uint16_t& address,
                int32_t& prgOffset);
