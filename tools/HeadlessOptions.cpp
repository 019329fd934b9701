/*
 * Turns the command line into a HeadlessOptions in a single left-to-right pass, in which an option
 * that needs a value consumes the argument after it and a plain argument becomes the ROM. Values
 * are checked as they are met, so the first mistake ends the parsing with its reason in error, and
 * options keeps what was stored before it. Checks that depend on the whole line, the missing ROM
 * and the frame budget of --blargg, wait until the loop is over.
 */
#include "tools/HeadlessOptions.h"

#include <cctype>
#include <cstring>

// main prints this on standard output for --help and on standard error after a mistake. The
// options named here have to match the comparisons in ParseHeadlessOptions, and the exit codes
// those in HeadlessMain.cpp.
const char kHeadlessUsage[] =
    "usage: velmora-headless [options] ROM\n"
    "  --frames N        run N frames (default 60)\n"
    "  --instructions N  stop after N instructions instead\n"
    "  --pc HEX          after loading, set PC\n"
    "  --trace FILE|-    one line per instruction, before it executes\n"
    "  --input SCRIPT    pad state by frame, e.g. \"0:-,60:S,70:-,120:RA\" (A B s S U D L R)\n"
    "  --input2 SCRIPT   the second pad's state by frame, the same way (read through $4017)\n"
    "  --png FILE        the last frame as a 256x240 PNG\n"
    "  --hash            CRC-32 of the last frame's palette indices\n"
    "  --peek LIST       bytes at CPU addresses after the run, e.g. 6000,00F8\n"
    "  --blargg          run until the $6000 result protocol completes\n"
    "  --wav FILE        the run's sound, 22050 Hz 8-bit mono\n"
    "  --bench           emulated frames per second and the multiple of real time\n"
    "  --log FILE        write the log to FILE\n"
    "  --until-pc ADDR   stop when the program reaches ADDR (hex, or a label of ROM.dbg/.lbl)\n"
    "  --until-write A=V stop when the program writes V to address A (both hex)\n"
    "  --until TEXT      stop at a breakpoint typed as in the CPU toolbox, conditions included:\n"
    "                    'w:0300 if value == 1', 'x:main_loop if [frames] >= 100' (repeatable)\n"
    "  --watch EXPR      print the expression's value when the run ends (repeatable)\n"
    "  --events FILE     the last frame's register accesses, interrupts and PPU flags as CSV:\n"
    "                    frame,line,dot,kind,address,value,pc (address, value, pc in hex)\n"
    "  --profile FILE    CPU cycles per function over the run, as CSV: function, address, calls,\n"
    "                    inclusive, exclusive, share (%), average and largest per call\n"
    "  --help            this text\n"
    "  --version         the program's version\n"
    "exit codes: 0 done, 1 test failed (or --until-* not met), 2 ROM not loaded or bad options, 3 "
    "CPU "
    "jammed\n";

// Builds the number digit by digit: "60" gives 6, then 6 * 10 + 0 = 60. Signs, spaces and empty
// text are refused, and value is left alone on failure.
bool ParseDecimal(const std::string& text, uint64_t& value) {
  // Eighteen digits stay below 2^63, so the sum cannot overflow and the result also fits the
  // int64_t that --frames stores.
  if (text.empty() || text.size() > 18) return false;
  uint64_t result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + static_cast<uint64_t>(c - '0');
  }
  value = result;
  return true;
}

namespace {

// Appends to addresses, so a repeated --peek adds to the list. Items before a bad one have already
// been added when this returns false.
bool ParsePeekList(const std::string& text, std::vector<uint16_t>& addresses) {
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    // For the last item the count is npos, which takes the rest of the text. In "6000,00F8" the
    // comma is at 4, so the items are substr(0, 4) and substr(5).
    const std::string item = text.substr(start, comma == std::string::npos ? comma : comma - start);
    uint16_t address = 0;
    if (!ParseHexAddress(item, address)) return false;
    addresses.push_back(address);
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

}  // namespace

bool ParseHeadlessOptions(int argc, const char* const* argv, HeadlessOptions& options,
                          std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Every option but the flags takes the next argument as its value.
    auto value = [&](std::string& out) {
      // Only a missing argument is refused here. An empty one, or one that starts with a dash, is
      // taken as the value.
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      // Moves the loop's own index, so the value is not read again as an option or a ROM.
      out = argv[++i];
      return true;
    };
    std::string text;
    if (arg == "--help" || arg == "--version") {
      (arg == "--help" ? options.help : options.version) = true;
      return true;
    }
    if (arg == "--frames") {
      uint64_t n = 0;
      if (!value(text)) return false;
      if (!ParseDecimal(text, n)) {
        error = "--frames needs a whole number, not \"" + text + "\"";
        return false;
      }
      options.frames = static_cast<int64_t>(n);
      // Tells an explicit --frames 60 from the default of 60, which --blargg replaces.
      options.framesGiven = true;
    } else if (arg == "--instructions") {
      uint64_t n = 0;
      if (!value(text)) return false;
      if (!ParseDecimal(text, n)) {
        error = "--instructions needs a whole number, not \"" + text + "\"";
        return false;
      }
      options.instructions = n;
    } else if (arg == "--pc") {
      uint16_t address = 0;
      if (!value(text)) return false;
      if (!ParseHexAddress(text, address)) {
        error = "--pc needs a hexadecimal address, not \"" + text + "\"";
        return false;
      }
      options.pc = address;
    } else if (arg == "--trace") {
      if (!value(options.trace)) return false;
    } else if (arg == "--input" || arg == "--input2") {
      if (!value(arg == "--input" ? options.input : options.input2)) return false;
    } else if (arg == "--png") {
      if (!value(options.png)) return false;
    } else if (arg == "--peek") {
      if (!value(text)) return false;
      if (!ParsePeekList(text, options.peek)) {
        error = "--peek needs hexadecimal addresses separated by commas, not \"" + text + "\"";
        return false;
      }
    } else if (arg == "--wav") {
      if (!value(options.wav)) return false;
    } else if (arg == "--log") {
      if (!value(options.log)) return false;
    } else if (arg == "--events") {
      if (!value(options.events)) return false;
    } else if (arg == "--profile") {
      if (!value(options.profile)) return false;
      // main takes an empty name to mean that no profile was asked for, so an empty value would
      // otherwise be ignored silently.
      if (options.profile.empty()) {
        error = "--profile needs a file name";
        return false;
      }
    } else if (arg == "--until-pc") {
      if (!value(options.untilPc)) return false;
      // Empty also means "not given" to main, and the run would go on without its stop condition.
      if (options.untilPc.empty()) {
        error = "--until-pc needs an address or a label";
        return false;
      }
    } else if (arg == "--until" || arg == "--watch") {
      if (!value(text)) return false;
      if (text.empty()) {
        error = arg + (arg == "--until" ? " needs a breakpoint" : " needs an expression");
        return false;
      }
      (arg == "--until" ? options.until : options.watch).push_back(text);
    } else if (arg == "--until-write") {
      if (!value(text)) return false;
      const size_t equals = text.find('=');
      uint16_t address = 0;
      uint16_t written = 0;
      // The test for '=' has to come first, as the substr calls rely on its position. "0300=01"
      // splits at 4 into address $0300 and value $01. The value is parsed as 16 bits, so one above
      // $FF is refused here instead of being cut to its low byte below.
      if (equals == std::string::npos || !ParseHexAddress(text.substr(0, equals), address) ||
          !ParseHexAddress(text.substr(equals + 1), written) || written > 0xFF) {
        error = "--until-write needs ADDRESS=VALUE in hexadecimal, not \"" + text + "\"";
        return false;
      }
      options.untilWriteAddress = address;
      options.untilWriteValue = static_cast<uint8_t>(written);
    } else if (arg == "--hash") {
      options.hash = true;
    } else if (arg == "--blargg") {
      options.blargg = true;
    } else if (arg == "--bench") {
      options.bench = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = "unknown option " + arg;
      return false;
    } else if (!options.rom.empty()) {
      error = "only one ROM, please (\"" + options.rom + "\" and \"" + arg + "\")";
      return false;
    } else {
      options.rom = arg;
    }
  }
  if (options.rom.empty()) {
    error = "no ROM given";
    return false;
  }
  // Decided after the loop, so --blargg and --frames may come in either order.
  if (options.blargg && !options.framesGiven) options.frames = kBlarggDefaultFrames;
  return true;
}
