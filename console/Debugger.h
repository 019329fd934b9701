#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CPU_interpreter;
class Labels;

// What stops the emulation on its own: breakpoints, the goal of a stepping command, and the
// instruction trace. RunFrame looks at it only while something is set (Active), so a console
// without any of them runs the plain frame loop.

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
};

// A breakpoint as a user types it: an optional kind prefix "x:" (execute, the default), "r:" or
// "w:", then an address in hexadecimal ("C000", "$C000", "0xC000") or a label name, or a range
// "2000-2007" (either end may be a label). Returns false with a reason for anything else.
bool ParseBreakpoint(const std::string& text, const Labels& labels, Breakpoint& out,
                     std::string& error);
// "x:$C000 reset", "w:$2000-$2007": how the list shows an entry.
std::string DescribeBreakpoint(const Breakpoint& b);

// One bus access of an instruction as the program made it (not the fetch of its own bytes).
struct BusAccess {
  uint16_t address = 0;
  uint8_t value = 0;
  bool write = false;
};

// The registers and bytes of an instruction before it runs, all the decoding needs.
struct InstructionStart {
  uint16_t pc = 0;
  uint8_t opcode = 0;
  uint8_t operand1 = 0;
  uint8_t operand2 = 0;
  uint8_t a = 0, x = 0, y = 0, sp = 0, p = 0;
  uint8_t readValue = 0;  // the operand byte as a peek saw it before the instruction
};

// The accesses the instruction described by `start` made, reconstructed from the state after it
// (operandAddress, registers, memory) without reading anything with side effects: operand
// reads and writes, the pointer reads of indirect modes, pushes and pulls, vector reads. At most
// kMaxAccesses. Returns how many.
constexpr int kMaxAccesses = 8;
int DecodeAccesses(const InstructionStart& start, const CPU_interpreter& after,
                   BusAccess out[kMaxAccesses]);
// The state before an instruction; without operands only its address, opcode and SP, which is
// all the stepping goals need.
InstructionStart CaptureStart(const CPU_interpreter& cpu, bool withOperands = true);
// RTS or RTI.
bool ReturnsFromCall(uint8_t opcode);

// Why the emulation stopped, for the toolbox's status line.
struct DebugStop {
  enum Reason : uint8_t { kNone, kBreakpoint, kStepDone } reason = kNone;
  BreakKind kind = BreakKind::Execute;
  uint16_t address = 0;  // the breakpoint's address hit, or where the step ended
  uint8_t value = 0;     // for read and write breakpoints
  uint16_t pc = 0;       // the instruction that made the access (execute: the same as address)
  std::string Describe() const;  // "Break: write $2006 = $21 at $C0A4"
};

// The goal of a stepping command that runs instructions in frame order (Step over, Step out).
struct StepGoal {
  enum Kind : uint8_t { kNone, kReturnTo, kOutOf } kind = kNone;
  uint16_t pc = 0;  // kReturnTo: stop when PC and SP are these again
  uint8_t sp = 0;   // kOutOf: stop after an RTS or RTI that leaves SP above this
};

class Debugger {
 public:
  ~Debugger();

  // Anything that needs the checking frame loop.
  bool Active() const { return executeBreakpoints_ > 0 || WantsAfter() || trace_ != nullptr; }
  // Whether the checking loop must look at each instruction after it ran (and so capture the
  // state before it): read and write breakpoints, and the stepping goals.
  bool WantsAfter() const { return accessBreakpoints_ > 0 || goal.kind != StepGoal::kNone; }
  bool WatchesAccesses() const { return accessBreakpoints_ > 0; }

  // The list; call Changed after editing it directly.
  std::vector<Breakpoint> breakpoints;
  void Changed();

  // Step over: a JSR runs until the instruction after it (at the same stack depth); any other
  // instruction runs once, and an interrupt entered after it runs to its return. Step out: runs
  // until the current subroutine's RTS or handler's RTI has returned.
  void StepOver(const CPU_interpreter& cpu);
  void StepOut(const CPU_interpreter& cpu);
  StepGoal goal;

  // The instruction trace: one line per executed instruction in the runner's trace format.
  // StartTrace never overwrites a file: it writes to `path`, or when that exists to the first of
  // path-2, path-3 ... (the number before the extension: trace-2.txt) that does not, and says
  // which in the log. The trace stops by itself with a WARNING once the file has reached
  // limitBytes, or with an ERROR naming the file and the system's reason when a write fails (a
  // full disk); either way TraceEnd says why until the next trace starts.
  bool StartTrace(const std::string& path, uint64_t limitBytes = kTraceLimit);
  // Closes the file; false (with the ERROR and TraceEnd) when what was written did not all reach
  // it.
  bool StopTrace();
  bool Tracing() const { return trace_ != nullptr; }
  const std::string& TracePath() const { return tracePath_; }
  static constexpr uint64_t kTraceLimit = uint64_t{1} << 30;
  static constexpr int kMaxTraceFiles = 9999;  // trace.txt, trace-2.txt ... trace-9999.txt
  // Why the last trace stopped by itself ("Trace stopped: trace.txt reached its limit of ..."),
  // empty when it did not; traceEnds counts such ends, so a window can show each once.
  const std::string& TraceEnd() const { return traceEnd_; }
  uint32_t TraceEnds() const { return traceEnds_; }

  // The last stop; kNone while running. Set by the checking loop, cleared when a frame resumes.
  DebugStop stop;
  // The stop as the user reads it: its description and the label of the place where the CPU
  // stands, "Break: execute $C020 (main_loop)"; empty while running.
  std::string StopText(const Labels& labels, const CPU_interpreter& cpu) const;

  // Scheduler side (console/Scheduler.cpp). Before an instruction: whether to stop here.
  bool CheckBefore(const CPU_interpreter& cpu, uint64_t cycles);
  // After it: notes read/write breakpoints its accesses hit and whether the step goal is met;
  // the stop itself comes before the next instruction.
  void CheckAfter(const InstructionStart& start, const CPU_interpreter& cpu);
  // The execute breakpoint at the PC a stop left must not stop the resumed run at once.
  bool resumed = false;

 private:
  bool MappedHere(const Breakpoint& b, const CPU_interpreter& cpu, uint16_t address) const;
  void WriteTrace(const CPU_interpreter& cpu, uint64_t cycles);
  void EndTrace(const std::string& why);
  bool CloseTrace(int writeError);

  int executeBreakpoints_ = 0;  // enabled ones, counted by Changed
  int accessBreakpoints_ = 0;
  bool goalMet_ = false;
  bool pendingOneInstruction_ = false;  // Step over of a non-JSR: the goal is set after it runs
  bool hasAccessHit_ = false;
  DebugStop accessHit_;
  FILE* trace_ = nullptr;
  uint64_t traceBytes_ = 0;
  uint64_t traceLimit_ = kTraceLimit;
  std::string tracePath_;
  std::string traceEnd_;
  uint32_t traceEnds_ = 0;
};
