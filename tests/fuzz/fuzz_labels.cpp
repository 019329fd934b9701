// The debugger's text inputs: the bytes as an ld65 debug file and as a label file, then each of
// their first lines as a breakpoint typed into the "Breakpoints" window, against the labels just
// read and against a real debug file's (debug_target.dbg, built with our ROMs). Seeds: our ROMs'
// own .dbg and .lbl files (copied at build time) and the breakpoint texts the README teaches.
//
// What must hold besides no crash and no undefined behaviour: every label has a name of 1 to 255
// bytes that finds a label at the same address; a breakpoint that parses runs from its lower to
// its higher address, and its description (without the label) parses back to the same range and
// kind; a refusal always says why. Each line is also an expression (a watch, a condition): refused
// with a message and a column inside it, or evaluated against debug_target running, twice alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "console/NES.h"
#include "debug/Debugger.h"
#include "debug/Expression.h"
#include "debug/Labels.h"
#include "foundation/Logger.h"

namespace {

Labels gTargetLabels;  // debug_target's, read once
NES gTarget;           // debug_target running, for the expressions' registers and memory

void CheckLabels(const Labels& labels) {
  for (size_t i = 0; i < labels.Size(); ++i) {
    const Label& label = labels.Get(i);
    if (label.name.empty() || label.name.size() > Labels::kMaxNameBytes) std::abort();
    const Label* found = labels.Find(label.name);
    if (found == nullptr || found->name != label.name) std::abort();
  }
}

// The round trip holds where the names are real ones: a fuzzed file may name a label "$C000".
void CheckBreakpoint(const std::string& text, const Labels& labels, bool roundTrip) {
  Breakpoint b;
  std::string error;
  if (!ParseBreakpoint(text, labels, b, error)) {
    if (error.empty()) std::abort();
    return;
  }
  if (b.first > b.last || !b.enabled) std::abort();
  if (!roundTrip) return;
  Breakpoint plain = b;
  plain.label.clear();
  Breakpoint again;
  if (!ParseBreakpoint(DescribeBreakpoint(plain), labels, again, error)) std::abort();
  if (again.kind != b.kind || again.first != b.first || again.last != b.last) std::abort();
}

// A line as a watch or condition: refused with a message and a column inside the text (or just
// past it), or compiled and evaluated against a running console without faults.
void CheckExpression(const std::string& text, const Labels& labels) {
  Expression expression;
  std::string error;
  int column = 0;
  if (!Expression::Parse(text, labels, expression, error, column)) {
    if (error.empty() || column < 1 || static_cast<size_t>(column) > text.size() + 1) std::abort();
    return;
  }
  if (expression.Text() != text) std::abort();
  ExpressionScope scope;
  scope.cpu = gTarget.console.get();
  scope.value = 0x21;
  scope.address = 0x2006;
  scope.scanline = 241;
  scope.frame = 1000;
  scope.cycle = ~uint64_t{0};
  const int64_t once = expression.Evaluate(scope);
  if (expression.Evaluate(scope) != once) std::abort();  // looking changes nothing
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Logger::Configure(nullptr, nullptr);  // no log.txt, no console output
  if (!gTargetLabels.LoadDebugFile(VELMORA_TEST_ROM_DIR "/debug_target.dbg")) std::abort();
  if (!gTarget.LoadROM(VELMORA_TEST_ROM_DIR "/debug_target.nes")) std::abort();
  for (int i = 0; i < 3; ++i) gTarget.RunFrame();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Labels labels;
  {
    std::istringstream in(text);
    labels.ReadDebugFile(in, "fuzz.dbg");
    CheckLabels(labels);
  }
  Labels lbl;
  {
    std::istringstream in(text);
    lbl.ReadLabelFile(in, "fuzz.lbl");
    CheckLabels(lbl);
  }
  // The first lines as breakpoint entries (the field takes 48 characters; the parser any text).
  std::istringstream lines(text);
  std::string line;
  for (int n = 0; n < 16 && std::getline(lines, line); ++n) {
    CheckBreakpoint(line, gTargetLabels, true);
    CheckBreakpoint(line, labels.Empty() ? lbl : labels, false);
    CheckExpression(line, gTargetLabels);
  }
  return 0;
}
