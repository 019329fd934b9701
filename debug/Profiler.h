#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "debug/CallStack.h"

// One line of the profile: a function (a JSR target, or an interrupt handler entered as one) or
// the top level, the code outside every call.
struct ProfileRow {
  std::string name;      // its label, else "$C123"; handlers add their kind: "nmi [NMI]"
  uint16_t address = 0;  // the entry (the top level: the reset vector's target)
  bool topLevel = false;
  uint64_t calls = 0;      // entries seen
  uint64_t inclusive = 0;  // in CPU cycles, with its callees, without interrupts it took
  uint64_t exclusive = 0;  // in CPU cycles, as the innermost frame
  uint64_t largest = 0;    // the longest single call seen from entry to return
  double share = 0;        // inclusive cycles per 100 cycles run since the profile began
  double average = 0;      // inclusive / calls
};

// The profile's columns, in the table's order; what the window sorts by.
enum class ProfileColumn : uint8_t {
  kFunction,
  kCalls,
  kInclusive,
  kExclusive,
  kShare,
  kAverage,
  kLargest,
};
constexpr int kProfileColumns = 7;
const char* ProfileColumnName(ProfileColumn column);  // "Inclusive"

// Orders rows by a column, largest first (names: A to Z), ties by address; `reverse` flips it.
void SortProfile(std::vector<ProfileRow>& rows, ProfileColumn column, bool reverse);
// The table as CSV: a header line, then one line per row (name, address, calls, inclusive,
// exclusive, share, average, largest). Names are quoted when they need it.
std::string ProfileCsv(const std::vector<ProfileRow>& rows);

// CPU cycles per function, fed by the debugger's call tracking as frames enter and leave (see
// CallStack), against the CPU cycle count it is given with each. A call runs from its entry
// instruction (JSR, BRK, or the interrupt's own entry) through its return. Every cycle goes to
// exactly one function's exclusive count: the innermost open call's, or the top level's. An
// interrupt is not part of the code it interrupted: the handler's cycles count to the handler
// (and to the top level's share of the machine's time in no way), not to the inclusive cycles of
// the calls it found open. A function already open further down at the same interrupt level
// (recursion) adds its inner calls' cycles only once.
class Profiler {
 public:
  // Starts afresh at `now` with nothing counted and nothing open.
  void Restart(uint64_t now);
  // A frame that was open before the profile began (its entry unseen): it counts from now on,
  // but not as a call, and never as the largest. Adopted oldest first, before any Enter.
  void Adopt(const CallFrame& frame, const std::string& name, uint64_t now);
  // A frame entered at cycle `start`; `name` is used only for a function not seen before (Known
  // says whether it was, so a caller names only new ones).
  void Enter(const CallFrame& frame, const std::string& name, uint64_t start);
  bool Known(const CallFrame& frame) const { return byKey_.count(Key(frame)) != 0; }
  // The newest open frame returned at `now`.
  void Leave(uint64_t now);
  size_t OpenCalls() const { return open_.size(); }

  // The table as it stands at `now` (open calls counted up to then); the top level first, then
  // the functions in the order first seen. topName and topAddress name the top level.
  std::vector<ProfileRow> Table(uint64_t now, const std::string& topName,
                                uint16_t topAddress) const;
  // Cycles run since the profile began.
  uint64_t Total(uint64_t now) const { return now > started_ ? now - started_ : 0; }

 private:
  struct Function {
    ProfileRow row;       // its counts of calls that returned (share and average unset)
    int newestOpen = -1;  // index in open_ of its newest open call; -1: none
  };
  struct OpenCall {
    uint32_t function = 0;
    uint64_t own = 0;        // cycles as the innermost frame
    uint64_t children = 0;   // inclusive cycles of the calls it made that returned
    uint32_t level = 0;      // interrupt frames open up to and including it
    int previousSame = -1;   // index in open_ of the next older open call of the same function
    bool interrupt = false;  // NMI or IRQ: not part of the code it interrupted
    bool whole = false;      // its entry was seen
    bool nested = false;     // an older call of the same function is open at the same level
  };

  static uint32_t Key(const CallFrame& frame) {
    return static_cast<uint32_t>(frame.kind) << 16 | frame.entry;
  }
  uint32_t FunctionOf(const CallFrame& frame, const std::string& name);
  void Push(const CallFrame& frame, uint32_t function, bool whole);
  // Charges the cycles since the last event to the innermost open call (or the top level).
  void Advance(uint64_t now);
  // The oldest open frame goes (the call stack overflowed): counted as if it returned now.
  void DropOldest();
  // Closes open_.back() (already advanced), with its cycles so far.
  void Close(bool whole);

  std::vector<Function> functions_;
  std::unordered_map<uint32_t, uint32_t> byKey_;
  std::vector<OpenCall> open_;
  uint64_t started_ = 0;
  uint64_t lastEvent_ = 0;
  uint64_t topOwn_ = 0;       // cycles outside every call
  uint64_t topChildren_ = 0;  // inclusive cycles of returned calls made from the top level
};
