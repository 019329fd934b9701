#include "debug/Debugger.h"

#include <filesystem>
#include <system_error>

#include "console/NES.h"
#include "cpu/CPU.h"
#include "cpu/OpcodeTable.h"
#include "foundation/Logger.h"
#include "foundation/StringUtils.h"

namespace {

constexpr uint8_t kJsr = 0x20;
constexpr uint8_t kBrk = 0x00;

// Two names of one file compare equal: "rom/game.nes" and "./rom/../rom/game.nes".
std::string SameFileKey(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

DebugStop BreakStop(BreakKind kind, uint16_t address, uint8_t value, uint16_t pc) {
  DebugStop stop;
  stop.reason = DebugStop::kBreakpoint;
  stop.kind = kind;
  stop.address = address;
  stop.value = value;
  stop.pc = pc;
  return stop;
}

uint16_t PeekWord(const CPU_interpreter& cpu, uint16_t address) {
  return static_cast<uint16_t>(cpu.memory.Peek(static_cast<uint16_t>(address + 1)) << 8 |
                               cpu.memory.Peek(address));
}

}  // namespace

const char* StepCommandName(StepCommand command) {
  switch (command) {
    case StepCommand::kSingleStep:
      return "Single step";
    case StepCommand::kStepInto:
      return "Step into";
    case StepCommand::kStepOver:
      return "Step over";
    case StepCommand::kStepOut:
      return "Step out";
    case StepCommand::kNextLine:
      return "Next line";
    case StepCommand::kNextFrame:
      return "Next frame";
    case StepCommand::kRunToHere:
      return "Run to here";
  }
  return "";
}

std::string DebugStop::Describe(const std::string& name) const {
  // The name of the instruction the text is about follows its address.
  const std::string named = name.empty() ? std::string() : " (" + name + ")";
  switch (reason) {
    case kNone:
      return std::string();
    case kStepDone: {
      std::string text =
          FormatString("%s: stepped to $%04X", StepCommandName(command), address) + named;
      // Where the picture stands is what the timing commands are for.
      if (command == StepCommand::kNextLine || command == StepCommand::kNextFrame ||
          command == StepCommand::kStepInto) {
        text += FormatString(", line %d dot %d", line, dot);
      }
      return text;
    }
    case kBreakpoint:
      break;
  }
  switch (kind) {
    case BreakKind::Execute:
      return FormatString("Break: execute $%04X", address) + named;
    case BreakKind::Read:
      return FormatString("Break: read $%04X = $%02X at $%04X", address, value, pc) + named;
    case BreakKind::Write:
      return FormatString("Break: write $%04X = $%02X at $%04X", address, value, pc) + named;
  }
  return std::string();
}

std::string Debugger::StopText(const CPU_interpreter& cpu) const {
  // The label of the instruction the text names: the breakpoint's or where a step ended.
  const uint16_t at = stop.reason == DebugStop::kStepDone ? stop.address : stop.pc;
  const Label* label = labels.At(at, cpu.memory);
  return stop.Describe(label != nullptr ? label->name : std::string());
}

Debugger::~Debugger() {
  Detach();
  StopTrace();
}

void Debugger::Attach(NES& nes) {
  Detach();
  attached_ = &nes;
  nes.checker = this;
}

void Debugger::Detach() {
  if (attached_ != nullptr && attached_->checker == this) attached_->checker = nullptr;
  events_.Detach();
  attached_ = nullptr;
}

void Debugger::ResetRun() {
  stop = DebugStop{};
  goal = StepGoal{};
  goalMet_ = false;
  pendingOneInstruction_ = false;
  hasAccessHit_ = false;
  resumed_ = false;
  haveLast_ = false;
  ClearCalls(true);
}

void Debugger::RomLoaded(const std::string& path) {
  ResetRun();
  FollowConsole();
  labels.LoadBeside(path);
  const std::string key = SameFileKey(path);
  const bool sameFile = key == romPath_;
  romPath_ = key;
  const bool anything = !breakpoints.empty() || !watches.empty();
  if (!anything) return;
  Logger& log = Logger::Instance();
  if (!sameFile) {
    log.Info("Breakpoints and watches dropped: they belong to another ROM");
    breakpoints.clear();
    watches.clear();
    Changed();
    return;
  }
  // The same file again, maybe assembled anew: the entries are typed again against its labels.
  std::vector<Breakpoint> kept;
  for (const Breakpoint& old : breakpoints) {
    Breakpoint again;
    std::string why;
    if (!ParseBreakpoint(old.text, labels, again, why)) {
      log.Warning("Breakpoint %s dropped: %s", old.text.c_str(), why.c_str());
      continue;
    }
    again.enabled = old.enabled;
    kept.push_back(std::move(again));
  }
  breakpoints = std::move(kept);
  Changed();
  std::vector<Watch> keptWatches;
  for (const Watch& old : watches) {
    auto expression = std::make_shared<Expression>();
    std::string why;
    int column = 0;
    if (!Expression::Parse(old.expression->Text(), labels, *expression, why, column)) {
      log.Warning("Watch %s dropped: %s", old.expression->Text().c_str(), why.c_str());
      continue;
    }
    Watch watch;
    watch.expression = std::move(expression);
    keptWatches.push_back(std::move(watch));
  }
  watches = std::move(keptWatches);
  log.Info("Kept %zu breakpoints and %zu watches of the same ROM", breakpoints.size(),
           watches.size());
}

void Debugger::ConsoleReset() {
  haveLast_ = false;
  ClearCalls(true);
}

void Debugger::Changed() {
  executeBreakpoints_ = 0;
  accessBreakpoints_ = 0;
  accessConditions_ = 0;
  executeMarks_->Clear();
  accessMarks_->Clear();
  for (const Breakpoint& b : breakpoints) {
    if (!b.enabled) continue;
    const bool execute = b.kind == BreakKind::Execute;
    ++(execute ? executeBreakpoints_ : accessBreakpoints_);
    if (!execute && b.condition) ++accessConditions_;
    // Every address of the range: Before and After then decide on the bank and the condition.
    AddressMarks& marks = execute ? *executeMarks_ : *accessMarks_;
    for (uint32_t a = b.first; a <= b.last; ++a) marks.Mark(static_cast<uint16_t>(a));
  }
}

const AddressMarks* Debugger::ExecuteMarks() const {
  // Anything else the checking loop serves needs each instruction (a trace line, a step goal,
  // the call stack) or the next Before (a stop already decided). Read and write breakpoints
  // need only the instructions that may touch their addresses (AccessMarks).
  if (goal.kind != StepGoal::kNone || trackCalls_ || trace_ != nullptr || goalMet_ ||
      hasAccessHit_) {
    return nullptr;
  }
  return executeMarks_.get();
}

const AddressMarks* Debugger::AccessMarks() const {
  return accessBreakpoints_ > 0 ? accessMarks_.get() : nullptr;
}

bool Debugger::Add(const std::string& text, std::string& message) {
  Breakpoint breakpoint;
  if (!ParseBreakpoint(text, labels, breakpoint, message)) return false;
  for (const Breakpoint& b : breakpoints) {
    if (SameBreakpoint(b, breakpoint)) {
      message = DescribeBreakpoint(b) + " is already in the list";
      return false;
    }
  }
  message = DescribeBreakpoint(breakpoint);
  breakpoints.push_back(std::move(breakpoint));
  Changed();
  return true;
}

void Debugger::SetGoal(const NES& nes, StepGoal newGoal, StepCommand command) {
  goal = newGoal;
  command_ = command;
  goalCycles_ = nes.cpuCycles;
  goalMet_ = false;
  pendingOneInstruction_ = false;
}

void Debugger::StepOver(const CPU_interpreter& cpu) {
  const uint8_t opcode = cpu.memory.Peek(cpu.PC);
  goalMet_ = false;
  command_ = StepCommand::kStepOver;
  if (opcode == kJsr) {
    pendingOneInstruction_ = false;
    goal = StepGoal{StepGoal::kReturnTo, static_cast<uint16_t>(cpu.PC + 3), cpu.SP, 0};
  } else {
    // Known only once the instruction has run: After fills in where it left PC and SP.
    goal = StepGoal{StepGoal::kReturnTo, 0, 0, 0};
    pendingOneInstruction_ = true;
  }
}

bool Debugger::StepOut(const CPU_interpreter& cpu, std::string& why) {
  // With calls tracked from the start, an empty stack is the outermost level. Tracking that
  // began later cannot know: the return address on top of the stack decides, which a JSR
  // pushed when the byte three before it is a JSR.
  bool outermost = calls_.Empty() && trackCalls_;
  if (outermost && !calls_.Complete() && cpu.SP <= 0xFD) {
    const uint16_t pushed = PeekWord(cpu, static_cast<uint16_t>(0x0100 | ((cpu.SP + 1) & 0xFF)));
    outermost = cpu.memory.Peek(static_cast<uint16_t>(pushed - 2)) != kJsr;
  }
  if (outermost) {
    why = "Step out: nothing to return from, the CPU is at the outermost level";
    return false;
  }
  goalMet_ = false;
  pendingOneInstruction_ = false;
  command_ = StepCommand::kStepOut;
  goal = StepGoal{StepGoal::kOutOf, 0, cpu.SP, 0};
  return true;
}

void Debugger::StepInto(const NES& nes) {
  SetGoal(nes, StepGoal{StepGoal::kStepInto, 0, 0, 0}, StepCommand::kStepInto);
}

void Debugger::NextLine(NES& nes) {
  if (nes.console) nes.console->memory.SyncPPU();
  const int line = nes.console ? nes.console->ppu.scanline : 0;
  SetGoal(nes, StepGoal{StepGoal::kNextLine, 0, 0, line}, StepCommand::kNextLine);
}

void Debugger::NextFrame(const NES& nes) {
  SetGoal(nes, StepGoal{StepGoal::kNextFrame, 0, 0, 0}, StepCommand::kNextFrame);
  // Stopped right at the start of vertical blank (the last Next frame), this one goes on to the
  // next: the current start counts only once the frame has moved past it.
  frameArmed_ = !(nes.frame.inProgress && nes.frame.vblankBegan);
}

void Debugger::RunTo(const NES& nes, uint16_t pc) {
  SetGoal(nes, StepGoal{StepGoal::kRunTo, pc, 0, 0}, StepCommand::kRunToHere);
}

void Debugger::StepDone(const NES& nes, StepCommand command) {
  const CPU_interpreter& cpu = *nes.console;
  ++stops_;
  stop = DebugStop{};
  stop.reason = DebugStop::kStepDone;
  stop.command = command;
  stop.address = cpu.PC;
  stop.pc = cpu.PC;
  stop.line = cpu.ppu.scanline;
  stop.dot = static_cast<int>(cpu.ppu.dot);
}

void Debugger::SingleStepped(const NES& nes, const InstructionStart& before) {
  if (!nes.console) return;
  if (trackCalls_) {
    start_ = before;
    TrackCall(nes);
  }
  StepDone(nes, StepCommand::kSingleStep);
}

void Debugger::NoteInterrupt(const NES& nes) {
  const CPU_interpreter& cpu = *nes.console;
  // Between the last instruction and this one the CPU pushed three bytes and went elsewhere:
  // an interrupt was entered (a reset also pushes three, but the host reports those).
  if (!haveLast_ || cpu.SP != static_cast<uint8_t>(lastSp_ - 3) || cpu.PC == lastPc_) return;
  CallFrame frame;
  frame.kind = cpu.PC == PeekWord(cpu, 0xFFFA) ? CallFrame::kNmi : CallFrame::kIrq;
  frame.entry = cpu.PC;
  frame.returnAddress = lastPc_;
  frame.callSite = lastPc_;
  frame.sp = lastSp_;
  // The entry began where the last instruction ended: an NMI's 7 cycles are the handler's.
  EnterCall(frame, lastCycles_, cpu);
}

void Debugger::TrackCall(const NES& nes) {
  const CPU_interpreter& cpu = *nes.console;
  if (start_.opcode == kJsr || start_.opcode == kBrk) {
    CallFrame frame;
    frame.kind = start_.opcode == kJsr ? CallFrame::kJsr : CallFrame::kBrk;
    frame.entry = cpu.PC;
    frame.returnAddress = static_cast<uint16_t>(start_.pc + (start_.opcode == kJsr ? 3 : 2));
    frame.callSite = start_.pc;
    frame.sp = start_.sp;
    // JSR and BRK take their fixed cycles, which belong to the call they begin.
    EnterCall(frame, nes.cpuCycles - opcodeTable[start_.opcode].cycles, cpu);
  }
  UnwindCalls(cpu.SP, nes.cpuCycles);
  lastPc_ = cpu.PC;
  lastSp_ = cpu.SP;
  lastCycles_ = nes.cpuCycles;
  haveLast_ = true;
}

bool Debugger::MappedHere(const Breakpoint& b, const CPU_interpreter& cpu, uint16_t address) const {
  return b.prgOffset < 0 || PrgMappedAt(cpu.memory, address, b.prgOffset + (address - b.first));
}

// Counts the hit when the breakpoint's condition (if any) holds for this access.
bool Debugger::Holds(Breakpoint& b, const NES& nes, uint16_t address, uint8_t value) const {
  if (b.condition) {
    const CPU_interpreter& cpu = *nes.console;
    ExpressionScope scope;
    scope.cpu = &cpu;
    scope.value = value;
    scope.address = address;
    // An access is seen after its instruction: the PPU's place is where that instruction began.
    const bool access = b.kind != BreakKind::Execute;
    scope.scanline = access ? startLine_ : cpu.ppu.scanline;
    scope.dot = access ? startDot_ : static_cast<int64_t>(cpu.ppu.dot);
    scope.frame = nes.framesRun;
    scope.cycle = nes.cpuCycles;
    if (b.condition->Evaluate(scope) == 0) return false;
  }
  ++b.hits;
  return true;
}

void Debugger::RecordEvents(bool on) {
  recordEvents_ = on;
  if (on) {
    FollowConsole();
  } else {
    events_.Detach();
    events_.Clear();
  }
}

void Debugger::FollowConsole() {
  if (!recordEvents_ || attached_ == nullptr) return;
  if (!events_.AttachedTo(attached_->console.get())) events_.Attach(attached_->console);
}

void Debugger::FrameBegins(const NES&, bool midFrame) {
  // A load replaces the console: the recording moves to the new one before it runs.
  FollowConsole();
  // A run that goes on from a stop in the middle of a frame does not stop again at once on the
  // execute breakpoint it stands on.
  resumed_ = midFrame;
  stop = DebugStop{};
}

bool Debugger::GoalReached(NES& nes, bool vblankBegan) {
  const CPU_interpreter& cpu = *nes.console;
  const bool ranOne = nes.cpuCycles != goalCycles_;
  switch (goal.kind) {
    case StepGoal::kNone:
    case StepGoal::kOutOf:
      return false;
    case StepGoal::kReturnTo:
      return !pendingOneInstruction_ && cpu.PC == goal.pc && cpu.SP == goal.sp;
    case StepGoal::kRunTo:
      return ranOne && cpu.PC == goal.pc;
    case StepGoal::kStepInto:
      return ranOne;
    case StepGoal::kNextLine:
      nes.console->memory.SyncPPU();
      return cpu.ppu.scanline != goal.line;
    case StepGoal::kNextFrame:
      if (!vblankBegan) frameArmed_ = true;
      return vblankBegan && frameArmed_;
  }
  return false;
}

InstructionChecker::Verdict Debugger::Before(NES& nes, bool vblankBegan) {
  CPU_interpreter& cpu = *nes.console;
  const bool skipExecute = resumed_;
  resumed_ = false;
  if (trackCalls_) NoteInterrupt(nes);
  if (goalMet_ || hasAccessHit_) {
    if (hasAccessHit_) {
      stop = accessHit_;
      ++stops_;
    } else {
      cpu.memory.SyncPPU();
      StepDone(nes, command_);
      goal = StepGoal{};
    }
    goalMet_ = false;
    hasAccessHit_ = false;
    return Verdict::kStop;
  }
  if (goal.kind != StepGoal::kNone && GoalReached(nes, vblankBegan)) {
    goal = StepGoal{};
    // The stop shows the PPU where the CPU is (the scheduler would sync it next anyway).
    cpu.memory.SyncPPU();
    StepDone(nes, command_);
    return Verdict::kStop;
  }
  if (!skipExecute && executeBreakpoints_ > 0) {
    for (Breakpoint& b : breakpoints) {
      if (!b.enabled || b.kind != BreakKind::Execute) continue;
      if (cpu.PC < b.first || cpu.PC > b.last || !MappedHere(b, cpu, cpu.PC)) continue;
      if (b.condition) cpu.memory.SyncPPU();  // scanline and dot as the reference has them
      if (!Holds(b, nes, cpu.PC, cpu.memory.Peek(cpu.PC))) continue;
      stop = BreakStop(BreakKind::Execute, cpu.PC, 0, cpu.PC);
      ++stops_;
      return Verdict::kStop;
    }
  }
  if (trace_ != nullptr) WriteTrace(cpu, nes.cpuCycles);
  if (!WantsAfter()) return Verdict::kRun;
  start_ = CaptureStart(cpu, accessBreakpoints_ > 0);
  if (accessConditions_ > 0) {
    cpu.memory.SyncPPU();
    startLine_ = cpu.ppu.scanline;
    startDot_ = static_cast<int>(cpu.ppu.dot);
  }
  return Verdict::kRunThenAfter;
}

void Debugger::After(const NES& nes) {
  const CPU_interpreter& cpu = *nes.console;
  if (trackCalls_) TrackCall(nes);
  if (pendingOneInstruction_) {
    pendingOneInstruction_ = false;
    goal.pc = cpu.PC;
    goal.sp = cpu.SP;
  }
  if (goal.kind == StepGoal::kOutOf) {
    if (ReturnsFromCall(start_.opcode) && cpu.SP > goal.sp) goalMet_ = true;
  }
  if (accessBreakpoints_ == 0 || hasAccessHit_) return;
  BusAccess accesses[kMaxAccesses];
  const int n = DecodeAccesses(start_, cpu, accesses);
  for (int i = 0; i < n && !hasAccessHit_; ++i) {
    const BusAccess& access = accesses[i];
    const BreakKind kind = access.write ? BreakKind::Write : BreakKind::Read;
    for (Breakpoint& b : breakpoints) {
      if (!b.enabled || b.kind != kind) continue;
      if (access.address < b.first || access.address > b.last) continue;
      if (!MappedHere(b, cpu, access.address)) continue;
      if (!Holds(b, nes, access.address, access.value)) continue;
      accessHit_ = BreakStop(kind, access.address, access.value, start_.pc);
      hasAccessHit_ = true;
      break;
    }
  }
}

bool Debugger::AddWatch(const std::string& text, std::string& error) {
  auto expression = std::make_shared<Expression>();
  int column = 0;
  std::string why;
  if (!Expression::Parse(text, labels, *expression, why, column)) {
    error = FormatString("column %d: ", column) + why;
    return false;
  }
  Watch watch;
  watch.expression = std::move(expression);
  watches.push_back(std::move(watch));
  return true;
}

void Debugger::RefreshWatches(const NES& nes, bool moved) {
  if (!nes.console) return;
  const CPU_interpreter& cpu = *nes.console;
  ExpressionScope scope;
  scope.cpu = &cpu;
  scope.scanline = cpu.ppu.scanline;
  scope.dot = static_cast<int64_t>(cpu.ppu.dot);
  scope.frame = nes.framesRun;
  scope.cycle = nes.cpuCycles;
  for (Watch& watch : watches) {
    const Expression& expression = *watch.expression;
    const int64_t value = expression.IsBareLabel() ? cpu.memory.Peek(expression.BareLabelAddress())
                                                   : expression.Evaluate(scope);
    if (moved && watch.known) {
      watch.previous = watch.value;
      watch.hasPrevious = true;
    }
    watch.value = value;
    watch.known = true;
  }
}

std::string Debugger::DescribeWatch(const Watch& watch) {
  std::string text = watch.expression->Text() + " = ";
  if (!watch.known) return text + "?";
  const int64_t v = watch.value;
  const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  const char* sign = v < 0 ? "-" : "";
  const char* digits = magnitude <= 0xFF     ? "%s$%02llX (%lld)"
                       : magnitude <= 0xFFFF ? "%s$%04llX (%lld)"
                                             : "%s$%llX (%lld)";
  return text + FormatString(digits, sign, static_cast<unsigned long long>(magnitude),
                             static_cast<long long>(v));
}
