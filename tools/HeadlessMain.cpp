// velmora-headless: runs a ROM without a window, for tests, conformance checks, benchmarks and
// screenshots.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console/NES.h"
#include "debug/Debugger.h"
#include "debug/TraceLine.h"
#include "foundation/Logger.h"
#include "foundation/StringUtils.h"
#include "foundation/Version.h"
#include "ppu/SystemPalette.h"
#include "tools/BlarggMonitor.h"
#include "tools/FrameImage.h"
#include "tools/HeadlessOptions.h"
#include "tools/InputScript.h"
#include "tools/EventsCsv.h"
#include "tools/OutputFile.h"
#include "tools/WavWriter.h"

namespace {

enum ExitCode : int {
  kExitDone = 0,
  kExitTestFailed = 1,
  kExitNotLoaded = 2,
  kExitJammed = 3,
};

// What the per-instruction hook needs: the trace file and the instruction limit.
struct InstructionWatch {
  OutputFile* trace = nullptr;  // null once a write failed: the run goes on, the error is told
  bool limited = false;
  uint64_t limit = 0;
  uint64_t executed = 0;
};

bool BeforeInstruction(void* context, const NES& nes) {
  auto& watch = *static_cast<InstructionWatch*>(context);
  if (watch.limited && watch.executed >= watch.limit) return false;
  if (watch.trace != nullptr &&
      !watch.trace->Wrote(WriteTraceLine(watch.trace->get(), *nes.console, nes.cpuCycles))) {
    watch.trace = nullptr;
  }
  ++watch.executed;
  return true;
}

int Fail(const std::string& message, int code) {
  std::fprintf(stderr, "velmora-headless: %s\n", message.c_str());
  return code;
}

// An output that did not reach its file: an ERROR, and the run fails if nothing else did.
void OutputFailed(const std::string& error, int& code) {
  Logger::Instance().Error("%s", error.c_str());
  if (code == kExitDone) code = kExitTestFailed;
}

}  // namespace

int main(int argc, char** argv) {
  HeadlessOptions options;
  std::string error;
  if (!ParseHeadlessOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "velmora-headless: %s\n%s", error.c_str(), kHeadlessUsage);
    return kExitNotLoaded;
  }
  if (options.help) {
    std::fputs(kHeadlessUsage, stdout);
    return kExitDone;
  }
  if (options.version) {
    std::printf("Velmora version %d.%d\n", kVersionMajor, kVersionMinor);
    return kExitDone;
  }
  InputScript input;
  if (!options.input.empty() && !input.Parse(options.input, error)) {
    return Fail(error, kExitNotLoaded);
  }
  InputScript input2;
  if (!options.input2.empty() && !input2.Parse(options.input2, error)) {
    return Fail("--input2: " + error, kExitNotLoaded);
  }

  // No log.txt unless asked for; errors always reach stderr. With a log file, the loader's INFO
  // and SUCCESS lines are wanted too.
  Logger::Configure(options.log.empty() ? nullptr : options.log.c_str(), stderr);
  Logger& log = Logger::Instance();
  log.verbose = !options.log.empty();
  if (!options.log.empty() && log.file == nullptr) {
    return Fail("cannot write the log file " + options.log, kExitNotLoaded);
  }

  NES nes;
  if (!nes.LoadROM(options.rom) || nes.console == nullptr) return kExitNotLoaded;
  CPU_interpreter& cpu = *nes.console;
  if (options.pc) cpu.PC = *options.pc;
  Debugger debugger;
  debugger.Attach(nes);
  debugger.RomLoaded(options.rom);
  // Recorded from the first instruction, so the CSV's frame is whole whichever frame it is.
  if (!options.events.empty()) debugger.RecordEvents(true);

  // --until-pc, --until-write and --until are breakpoints: the run stops where one is met.
  if (!options.untilPc.empty()) {
    // The breakpoint entry's syntax: an address or a label, as an execute breakpoint.
    Breakpoint at;
    std::string why;
    if (!ParseBreakpoint(options.untilPc, debugger.labels, at, why) ||
        at.kind != BreakKind::Execute || at.condition) {
      return Fail("--until-pc: \"" + options.untilPc +
                      "\" is neither a hexadecimal address nor a label of the ROM's .dbg or .lbl "
                      "file",
                  kExitNotLoaded);
    }
    debugger.breakpoints.push_back(at);
  }
  if (options.untilWriteAddress) {
    // A write of another value is not the one asked for: the condition lets the frame go on.
    Breakpoint write;
    std::string why;
    ParseBreakpoint(FormatString("w:%04X if value == $%02X", *options.untilWriteAddress,
                                 options.untilWriteValue),
                    debugger.labels, write, why);
    debugger.breakpoints.push_back(write);
  }
  for (const std::string& text : options.until) {
    std::string message;
    if (!debugger.Add(text, message))
      return Fail("--until \"" + text + "\": " + message, kExitNotLoaded);
  }
  debugger.Changed();
  for (const std::string& text : options.watch) {
    if (!debugger.AddWatch(text, error))
      return Fail("--watch \"" + text + "\": " + error, kExitNotLoaded);
  }
  const bool until = !debugger.breakpoints.empty();
  // What the messages call the condition that was asked for.
  const std::string untilName = !options.until.empty()     ? "--until"
                                : !options.untilPc.empty() ? "--until-pc"
                                                           : "--until-write";
  bool untilMet = false;

  OutputFile trace;
  if (!options.trace.empty() && !trace.Open(options.trace, "w", error)) {
    return Fail("the trace file: " + error, kExitNotLoaded);
  }
  // Opened now, so that a file that cannot be made fails the run before it begins.
  OutputFile profile;
  if (!options.profile.empty()) {
    if (!profile.Open(options.profile, "w", error)) {
      return Fail("the profile file: " + error, kExitNotLoaded);
    }
    debugger.Profile(true);
  }

  InstructionWatch watch;
  watch.trace = trace.IsOpen() ? &trace : nullptr;
  watch.limited = options.instructions.has_value();
  watch.limit = options.instructions.value_or(0);
  const bool watched = watch.trace != nullptr || watch.limited;

  std::unique_ptr<WavWriter> wav;
  if (!options.wav.empty()) wav = std::make_unique<WavWriter>(nes.header.pal != 0);
  BlarggMonitor blargg;
  const bool keepFrame = options.hash || !options.png.empty();
  // Until a frame has run, the last frame is the PPU's power-on picture.
  std::unique_ptr<uint8_t[]> lastFrame(new uint8_t[kFramePixels]);
  std::memcpy(lastFrame.get(), cpu.ppu.frame_buffer, kFramePixels);
  std::unique_ptr<uint32_t[]> pixels(new uint32_t[kFramePixels]);

  bool jammed = false;
  uint64_t framesRun = 0;
  const auto start = std::chrono::steady_clock::now();
  // With an instruction limit the frame count does not end the run.
  while (watch.limited ? watch.executed < watch.limit
                       : framesRun < static_cast<uint64_t>(options.frames)) {
    cpu.memory.controller = input.ControllerAt(framesRun);
    cpu.memory.controller2 = input2.ControllerAt(framesRun);
    const bool ok = watched ? nes.RunFrame(BeforeInstruction, &watch) : nes.RunFrame();
    if (ok && nes.frame.inProgress && debugger.stop.reason == DebugStop::kBreakpoint) {
      std::fprintf(stderr, "velmora-headless: %s\n", debugger.StopText(cpu).c_str());
      untilMet = true;
      break;
    }
    ++framesRun;
    if (keepFrame) std::memcpy(lastFrame.get(), cpu.ppu.frame_buffer, kFramePixels);
    // What the desktop program does with every frame: present it in 32-bit colour, then refill.
    TakeFrame(cpu.ppu.frame_buffer, pixels.get(), kFramePixels);
    std::memset(cpu.ppu.frame_buffer + kFramePixels, kEmptyFrameIndex,
                sizeof cpu.ppu.frame_buffer - kFramePixels);
    if (!ok) {
      jammed = true;
      break;
    }
    if (wav) wav->AddFrame(&cpu.apu);
    if (options.blargg) {
      blargg.AfterFrame(nes);
      if (blargg.Done()) break;
    }
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

  int code = jammed ? kExitJammed : kExitDone;
  if (trace.IsOpen() && !trace.Close(error)) OutputFailed(error, code);
  if (until && !untilMet && !jammed) {
    // Name what ended the run before the condition was met.
    const char* which = untilName.c_str();
    if (watch.limited && watch.executed >= watch.limit) {
      std::fprintf(stderr,
                   "velmora-headless: %s not met: --instructions %llu ended the run first\n", which,
                   static_cast<unsigned long long>(watch.limit));
    } else if (options.blargg && blargg.Done()) {
      std::fprintf(stderr, "velmora-headless: %s not met: the $6000 result ended the run first\n",
                   which);
    } else {
      std::fprintf(stderr, "velmora-headless: %s not met in %llu frames\n", which,
                   static_cast<unsigned long long>(framesRun));
    }
    code = kExitTestFailed;
  }
  if (options.blargg) {
    if (blargg.Started()) {
      std::string text = BlarggMonitor::Text(nes);
      if (!text.empty() && text.back() != '\n') text.push_back('\n');
      std::fputs(text.c_str(), stdout);
    }
    if (!blargg.Done()) {
      std::fprintf(stderr, "velmora-headless: no $6000 result after %llu frames%s\n",
                   static_cast<unsigned long long>(framesRun),
                   blargg.Started() ? "" : " (the protocol never started)");
      if (!jammed) code = kExitTestFailed;
    } else {
      std::printf("result %u\n", blargg.Result());
      if (blargg.Result() != 0) code = kExitTestFailed;
    }
  }
  if (!options.peek.empty()) {
    for (size_t i = 0; i < options.peek.size(); ++i) {
      const uint16_t address = options.peek[i];
      std::printf("%s%04X=%02X", i == 0 ? "" : " ", address,
                  cpu.memory.Read(address, static_cast<uint8_t>(address >> 13)));
    }
    std::printf("\n");
  }
  if (!debugger.watches.empty()) {
    debugger.RefreshWatches(nes);
    for (const Watch& w : debugger.watches) std::printf("%s\n", Debugger::DescribeWatch(w).c_str());
  }
  if (options.hash) std::printf("%08x\n", Crc32(lastFrame.get(), kFramePixels));
  if (options.bench) {
    const double seconds = elapsed.count();
    const double fps = seconds > 0 ? static_cast<double>(framesRun) / seconds : 0.0;
    const double realTime = nes.header.pal ? 50.0 : 60.0;
    std::printf("%llu frames in %.3f s: %.1f frames/s, %.1fx real time\n",
                static_cast<unsigned long long>(framesRun), seconds, fps, fps / realTime);
  }
  std::fflush(stdout);

  if (!options.png.empty() && !SaveFramePng(lastFrame.get(), options.png, error)) {
    OutputFailed(error, code);
  }
  if (wav && !wav->Save(options.wav, error)) OutputFailed(error, code);
  if (!options.events.empty() && !SaveEvents(debugger.Events(), nes.framesRun, options.events, error)) {
    OutputFailed(error, code);
  }
  if (profile.IsOpen()) {
    // The costliest first, as the Profiler window shows them.
    std::vector<ProfileRow> rows = debugger.ProfileTable();
    SortProfile(rows, ProfileColumn::kInclusive, false);
    const std::string csv = ProfileCsv(rows);
    profile.Write(csv.data(), csv.size());
    if (!profile.Close(error)) OutputFailed(error, code);
  }
  if (log.file != nullptr && !log.FileIntact()) {
    OutputFailed("cannot write the log file " + options.log, code);
  }
  return code;
}
