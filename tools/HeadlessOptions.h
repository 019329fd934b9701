#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/StringUtils.h"  // ParseHexAddress

// What one run of velmora-headless was asked to do.
struct HeadlessOptions {
  std::string rom;
  int64_t frames = 60;
  bool framesGiven = false;
  std::optional<uint64_t> instructions;  // stop after this many instead of counting frames
  std::optional<uint16_t> pc;            // start address after the reset
  std::string trace;                     // "-" for standard output
  std::string input;                     // pad script, see InputScript.h
  std::string input2;                    // the second pad's script, the same way
  std::string png;
  bool hash = false;
  std::vector<uint16_t> peek;
  bool blargg = false;
  std::string wav;
  bool bench = false;
  std::string log;
  // Stop conditions for a project's CI: the run ends with exit 0 when the program reaches this
  // address (hex, or a label from ROM.dbg / ROM.lbl), or writes this value to this address; with
  // exit 1 when --frames runs out first.
  std::string untilPc;
  std::optional<uint16_t> untilWriteAddress;
  uint8_t untilWriteValue = 0;
  std::vector<std::string> until;  // breakpoint texts, conditions included
  std::vector<std::string> watch;  // expressions printed at the end
  std::string events;              // the last frame's events as CSV
  std::string profile;             // CSV of CPU cycles per function, written at the end
  bool help = false;               // --help: the usage on standard output, nothing run
  bool version = false;            // --version: the version line, nothing run
};

// The frame budget of --blargg when --frames is not given: the slowest of blargg's ROMs we run
// need well over the plain default of 60 frames.
constexpr int64_t kBlarggDefaultFrames = 3600;

// Fills options from the command line; on a mistake returns false with a one-line reason. --help
// and --version end the parsing at once: no ROM is needed then.
bool ParseHeadlessOptions(int argc, const char* const* argv, HeadlessOptions& options,
                          std::string& error);

// Strict number parsing shared with the option parser: the whole text must be the number.
bool ParseDecimal(const std::string& text, uint64_t& value);

extern const char kHeadlessUsage[];
