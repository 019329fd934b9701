#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CPU_interpreter;
class Labels;

// What an expression can name besides labels and memory: filled by the caller at the moment of
// evaluation.
struct ExpressionScope {
  const CPU_interpreter* cpu = nullptr;  // registers, P's flags, memory through Peek; null: all 0
  int64_t value = 0;                     // the byte of the access being checked
  int64_t address = 0;                   // the address of that access
  int64_t scanline = 0;
  int64_t dot = 0;
  uint64_t frame = 0;
  uint64_t cycle = 0;
};

// A debugger expression, as typed for breakpoint conditions and watches:
//   w:PPUADDR if value == $21        x:main_loop if [frames] >= 100 && A != 0
// Numbers are $hex, 0xhex, %binary or decimal. A name is a register (A X Y SP PC P), a flag of P
// (C Z I D V N, 0 or 1), one of value address scanline dot frame cycle, or else a label, which
// stands for its address. The reserved names match in any case and win over a label spelled the
// same, so a condition on A means the register whatever the program's labels are. [e] is the
// byte at e and {e} the little-endian word at e (its high byte at e+1, $FFFF wrapping to $0000),
// both read without side effects, e taken modulo $10000. Operators and their precedence are C's:
// unary - ~ ! +, then * / %, + -, << >>, < <= > >=, == !=, &, ^, |, &&, ||.
//
// Values are 64-bit two's complement: arithmetic wraps, comparisons, / and % are signed, >> is a
// logical shift. A debugger must never stop on a fault of its own, so what C leaves undefined
// gives 0 here: division or modulo by zero, a shift by a negative count or by 64 or more.
class Expression {
 public:
  // Compiles text once. False with `error` = a message and `errorColumn` = the 1-based column of
  // the mistake; `out` is then left as it was. Labels are resolved here (a label's address is
  // fixed), so evaluation does no look-ups.
  static bool Parse(const std::string& text, const Labels& labels, Expression& out,
                    std::string& error, int& errorColumn);

  // Allocates nothing. An expression never parsed gives 0.
  int64_t Evaluate(const ExpressionScope& scope) const;

  // The whole text is one label name (a watch then shows the byte at it).
  bool IsBareLabel() const { return bareLabel_; }
  uint16_t BareLabelAddress() const { return bareLabelAddress_; }
  const std::string& Text() const { return text_; }

  // Longer texts and deeper nesting of ( [ { are refused, which bounds the parser's recursion
  // and the evaluation stack whatever is typed.
  static constexpr size_t kMaxLength = 1000;
  static constexpr int kMaxNesting = 64;

  // The program in postfix order, run on a fixed stack. Grouped by what they take from the
  // stack, in this order: nothing (kConstant to kCycle), one value (to kLogicalNot), two.
  enum class Op : uint8_t {
    kConstant,
    kA,
    kX,
    kY,
    kSP,
    kPC,
    kP,
    kFlagC,
    kFlagZ,
    kFlagI,
    kFlagD,
    kFlagV,
    kFlagN,
    kValue,
    kAddress,
    kScanline,
    kDot,
    kFrame,
    kCycle,
    kByte,
    kWord,
    kNegate,
    kComplement,
    kLogicalNot,
    kMultiply,
    kDivide,
    kModulo,
    kAdd,
    kSubtract,
    kShiftLeft,
    kShiftRight,
    kLess,
    kLessEqual,
    kGreater,
    kGreaterEqual,
    kEqual,
    kNotEqual,
    kBitAnd,
    kBitXor,
    kBitOr,
    kLogicalAnd,
    kLogicalOr,
  };
  struct Instruction {
    Op op = Op::kConstant;
    uint64_t constant = 0;  // kConstant only
  };
  // An operand is a character at least and two need an operator between them, so no text of
  // kMaxLength characters holds more operands than this.
  static constexpr size_t kStackSize = kMaxLength / 2 + 1;

 private:
  std::string text_;
  std::vector<Instruction> program_;
  bool bareLabel_ = false;
  uint16_t bareLabelAddress_ = 0;
};
