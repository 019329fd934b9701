#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "console/FrameEvents.h"
#include "console/InstructionChecker.h"
#include "debug/Accesses.h"
#include "debug/Breakpoint.h"
#include "debug/CallStack.h"
#include "debug/Expression.h"
#include "debug/Labels.h"
#include "debug/Profiler.h"

class CPU_interpreter;
class NES;

// The commands that move the CPU on and stop again, for the status line and the log.
enum class StepCommand : uint8_t {
  kSingleStep,  // the host's one instruction: three dots first, no sequencer step, no interrupt
  kStepInto,    // one instruction exactly as inside a frame
  kStepOver,
  kStepOut,
  kNextLine,
  kNextFrame,
  kRunToHere,
};
const char* StepCommandName(StepCommand command);  // "Step over"

// Why the emulation stopped, for the toolbox's status line.
struct DebugStop {
  enum Reason : uint8_t { kNone, kBreakpoint, kStepDone } reason = kNone;
  BreakKind kind = BreakKind::Execute;
  StepCommand command = StepCommand::kSingleStep;  // kStepDone: which command
  uint16_t address = 0;  // the breakpoint's address hit, or where the step ended
  uint8_t value = 0;     // for read and write breakpoints
  uint16_t pc = 0;       // the instruction that made the access (execute: the same as address)
  int line = 0;          // where the PPU stood (kStepDone)
  int dot = 0;
  // "Break: write $2006 = $21 at $C0A4 (update)", "Step over: stepped to $C032 (outer)": `name`
  // (if any) is the label of the instruction the text names.
  std::string Describe(const std::string& name = std::string()) const;
};

// The goal of a stepping command that runs instructions in frame order.
struct StepGoal {
  enum Kind : uint8_t {
    kNone,
    kReturnTo,   // stop when PC and SP are these again
    kOutOf,      // stop after an RTS or RTI that leaves SP above sp
    kRunTo,      // stop when PC is pc (after at least one instruction)
    kStepInto,   // stop before the next instruction
    kNextLine,   // stop once the PPU has left line `line`
    kNextFrame,  // stop at the first instruction after vertical blank begins
  } kind = kNone;
  uint16_t pc = 0;
  uint8_t sp = 0;
  int line = 0;
};

// A watch: an expression shown with its value at every refresh.
struct Watch {
  std::shared_ptr<const Expression> expression;
  int64_t value = 0;
  bool known = false;    // evaluated at least once
  int64_t previous = 0;  // the value before the machine last moved on
  bool hasPrevious = false;
  // The value differs from the one before the machine last moved.
  bool Changed() const { return hasPrevious && value != previous; }
};

// Everything that stops the emulation on its own (breakpoints, the goal of a stepping command),
// the instruction trace, the labels of the ROM, the watches and the call stack. Attached to a
// console it is the console's InstructionChecker; RunFrame asks it anything only while something
// is set (Active), so a console without any of them runs the plain frame loop.
class Debugger final : public InstructionChecker {
 public:
  Debugger() = default;
  ~Debugger();
  Debugger(const Debugger&) = delete;
  Debugger& operator=(const Debugger&) = delete;

  // Makes this the console's checker (a console has at most one); Detach undoes it. The
  // destructor detaches.
  void Attach(NES& nes);
  void Detach();

  // After the host loaded `path` into the console: the labels beside it are read, stops, goals
  // and the call stack start afresh. Breakpoints and watches belong to the ROM file: kept (typed
  // again against the new labels) when the same file is loaded again, dropped with an INFO line
  // when another is.
  void RomLoaded(const std::string& path);
  // A soft reset: the stack starts again, so the call stack does too.
  void ConsoleReset();

  // InstructionChecker
  bool Active() const override {
    return executeBreakpoints_ > 0 || WantsAfter() || trace_ != nullptr;
  }
  // Whether the instructions must be looked at after they ran too (and so captured before).
  bool WantsAfter() const {
    return accessBreakpoints_ > 0 || goal.kind != StepGoal::kNone || trackCalls_;
  }
  void FrameBegins(const NES& nes, bool midFrame) override;
  Verdict Before(NES& nes, bool vblankBegan) override;
  void After(const NES& nes) override;
  // The enabled execute breakpoints' addresses, while nothing else needs every instruction.
  const AddressMarks* ExecuteMarks() const override;
  // The enabled read and write breakpoints' addresses, while there are any.
  const AddressMarks* AccessMarks() const override;

  // The list; call Changed after editing it directly.
  std::vector<Breakpoint> breakpoints;
  void Changed();
  // Parses and adds an entry; false with the reason (a mistake, or the same entry already in
  // the list). `added` is the description of the new entry.
  bool Add(const std::string& text, std::string& message);

  // Stepping. Step over: a JSR runs until the instruction after it (at the same stack depth);
  // any other instruction runs once, and an interrupt entered after it runs to its return. Step
  // out: runs until the current subroutine's RTS or handler's RTI has returned; false (with
  // the reason in `why`) at the outermost level, where there is nothing to return from.
  void StepOver(const CPU_interpreter& cpu);
  bool StepOut(const CPU_interpreter& cpu, std::string& why);
  // One instruction with everything a frame does around it: its dots, the APU sequencer, an
  // interrupt it lets in.
  void StepInto(const NES& nes);
  // To the first instruction on the next scanline (at or after its dot 0).
  void NextLine(NES& nes);
  // To the start of the next vertical blank, before the NMI handler runs.
  void NextFrame(const NES& nes);
  void RunTo(const NES& nes, uint16_t pc);
  // The host ran one instruction outside a frame (Single step): the call stack follows it and
  // the stop says where it left the CPU. `before` is CaptureStart's look before it.
  void SingleStepped(const NES& nes, const InstructionStart& before);
  StepGoal goal;

  // The call stack, kept while tracking is on (the CPU toolbox is open) or the profiler counts.
  // Switching it on while a game runs starts an incomplete stack.
  void TrackCalls(bool on);
  bool TrackingCalls() const { return trackCalls_; }
  const CallStack& Calls() const { return calls_; }

  // The profiler: CPU cycles per function, counted while it is on (the Profiler window is open,
  // the runner's --profile) from the call stack's frames as they enter and leave. Switching it on
  // keeps the call stack as TrackCalls does and starts the counts afresh; calls already open
  // then count from that moment on, but not as calls. A load or a reset starts it afresh.
  void Profile(bool on);
  bool Profiling() const { return profiling_; }
  // Clears the counts (the window's Reset button), as if profiling began now.
  void ResetProfile();
  // The table at the attached console's cycle count, the top level first ("(main)", at the
  // reset vector's target), then the functions in the order first seen.
  std::vector<ProfileRow> ProfileTable() const;
  // The cycles the counts cover: run since they began.
  uint64_t ProfiledCycles() const { return profiler_.Total(Now()); }
  static constexpr const char* kTopLevelName = "(main)";

  // Watches: expressions in the condition language; a label alone shows the byte at it.
  std::vector<Watch> watches;
  bool AddWatch(const std::string& text, std::string& error);
  // Evaluates each watch. moved: the machine has run since the last call, so the values then
  // become the ones a change is marked against; otherwise (a view refreshed again, memory edited
  // while paused) the values are new but the mark keeps its reference.
  void RefreshWatches(const NES& nes, bool moved = true);
  // "frames = $64 (100)"
  static std::string DescribeWatch(const Watch& watch);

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

  // The event viewer's recording: while on, the events of every frame the attached console runs
  // are recorded (the console loaded later too). Off, the console runs as if it were not there.
  void RecordEvents(bool on);
  bool RecordingEvents() const { return recordEvents_; }
  const FrameEvents& Events() const { return events_; }

  // The labels of the loaded ROM, from ROM.dbg or ROM.lbl beside it.
  Labels labels;

  // The last stop; kNone while running. Set by the checking loop, cleared when a frame resumes.
  DebugStop stop;
  // Counts the stops, so a view can tell a new stop from the one it has shown.
  uint64_t StopCount() const { return stops_; }
  // The stop as the user reads it: its description and the label of the instruction it names,
  // "Break: execute $C020 (main_loop)"; empty while running.
  std::string StopText(const CPU_interpreter& cpu) const;

 private:
  bool MappedHere(const Breakpoint& b, const CPU_interpreter& cpu, uint16_t address) const;
  bool Holds(Breakpoint& b, const NES& nes, uint16_t address, uint8_t value) const;
  bool GoalReached(NES& nes, bool vblankBegan);
  void StepDone(const NES& nes, StepCommand command);
  void SetGoal(const NES& nes, StepGoal newGoal, StepCommand command);
  void NoteInterrupt(const NES& nes);
  void TrackCall(const NES& nes);
  // The call stack's changes, passed on to the profiler while it counts.
  void UpdateTracking();
  void EnterCall(const CallFrame& frame, uint64_t start, const CPU_interpreter& cpu);
  void UnwindCalls(uint8_t sp, uint64_t now);
  void ClearCalls(bool complete);
  void StartProfile();
  std::string ProfileName(const CallFrame& frame, const CPU_interpreter& cpu) const;
  uint64_t Now() const;
  void ResetRun();
  void FollowConsole();  // records the console the machine runs now, when recording
  void WriteTrace(const CPU_interpreter& cpu, uint64_t cycles);
  void EndTrace(const std::string& why);
  bool CloseTrace(int writeError);

  NES* attached_ = nullptr;
  uint64_t stops_ = 0;
  std::string romPath_;  // the file the breakpoints belong to
  std::vector<std::string> watchTexts_;
  int executeBreakpoints_ = 0;  // enabled ones, counted by Changed
  std::unique_ptr<AddressMarks> executeMarks_ = std::make_unique<AddressMarks>();  // by Changed
  std::unique_ptr<AddressMarks> accessMarks_ = std::make_unique<AddressMarks>();
  int accessBreakpoints_ = 0;
  int accessConditions_ = 0;  // enabled read/write breakpoints with a condition
  bool resumed_ = false;      // the first Before after a stop mid-frame
  StepCommand command_ = StepCommand::kStepOver;
  uint64_t goalCycles_ = 0;  // cpuCycles when the command was given
  bool frameArmed_ = false;  // kNextFrame: a moment outside vertical blank's start has passed
  bool goalMet_ = false;
  bool pendingOneInstruction_ = false;  // Step over of a non-JSR: the goal is set after it runs
  bool hasAccessHit_ = false;
  DebugStop accessHit_;
  InstructionStart start_;  // the instruction Before let run
  int startLine_ = 0;       // where the PPU stood then (only with access conditions)
  int startDot_ = 0;
  bool recordEvents_ = false;
  FrameEvents events_;
  bool trackCalls_ = false;   // the call stack is kept: callsWanted_ or profiling_
  bool callsWanted_ = false;  // TrackCalls
  bool profiling_ = false;
  CallStack calls_;
  Profiler profiler_;
  bool haveLast_ = false;  // the last* fields hold where the last instruction left the CPU
  uint16_t lastPc_ = 0;
  uint8_t lastSp_ = 0;
  uint64_t lastCycles_ = 0;  // cpuCycles then: where an interrupt entered next begins
  FILE* trace_ = nullptr;
  uint64_t traceBytes_ = 0;
  uint64_t traceLimit_ = kTraceLimit;
  std::string tracePath_;
  std::string traceEnd_;
  uint32_t traceEnds_ = 0;
};
