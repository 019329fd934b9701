/*
 * Compiles the text of a debugger expression into a postfix program, then runs that program on
 * each evaluation. Expression::Parse hands the text to an ExpressionParser, which descends from
 * ParseLevel through ParseUnary to ParsePrimary and emits an operator after its operands, so
 * precedence and brackets survive only as the order of the program. The first mistake is recorded
 * by Fail and ends the parse. Expression::Evaluate walks the program with a stack, using Fetch for
 * operands and ApplyUnary and ApplyBinary for operators. Fetch, StackFits and Evaluate tell groups
 * of Op apart by comparison, so the order of that enum matters.
 */
#include "debug/Expression.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cpu/CPU.h"
#include "debug/Breakpoint.h"
#include "debug/Labels.h"

namespace {

using Op = Expression::Op;

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsNameStart(char c) {
  return IsLetter(c) || c == '_' || c == '.' || c == '@';
}
bool IsNamePart(char c) {
  return IsNameStart(c) || IsDigit(c);
}
// The run a number's digits are taken from: a stray letter is then a bad digit of the number
// rather than a name after it.
bool IsNumberPart(char c) {
  return IsLetter(c) || IsDigit(c) || c == '_';
}
bool IsCloser(char c) {
  return c == ')' || c == ']' || c == '}';
}
// Separates characters that have a use in an expression from foreign ones, which get their own
// message. '=' counts although it is no operator alone, so that FailAfterOperand can point to
// '=='.
bool IsKnown(char c) {
  return IsNamePart(c) || IsSpace(c) ||
         std::string_view("$%()[]{}+-*/~!<>=&|^").find(c) != std::string_view::npos;
}

std::string Quoted(char c) {
  if (c >= 0x20 && c < 0x7F) return std::string("'") + c + "'";
  static const char kHex[] = "0123456789ABCDEF";
  const auto byte = static_cast<unsigned char>(c);
  return std::string("byte $") + kHex[byte >> 4] + kHex[byte & 15];
}

struct Reserved {
  std::string_view name;  // lower case
  Op op;
};
constexpr Reserved kReserved[] = {
    {"a", Op::kA},
    {"x", Op::kX},
    {"y", Op::kY},
    {"sp", Op::kSP},
    {"pc", Op::kPC},
    {"p", Op::kP},
    {"c", Op::kFlagC},
    {"z", Op::kFlagZ},
    {"i", Op::kFlagI},
    {"d", Op::kFlagD},
    {"v", Op::kFlagV},
    {"n", Op::kFlagN},
    {"value", Op::kValue},
    {"address", Op::kAddress},
    {"scanline", Op::kScanline},
    {"dot", Op::kDot},
    {"frame", Op::kFrame},
    {"cycle", Op::kCycle},
};

// Only the typed name is folded, as the table is lower case: "Sp" finds kSP. The length test keeps
// r.name[i] in range and stops "p" from matching "pc".
const Reserved* FindReserved(std::string_view name) {
  for (const Reserved& r : kReserved) {
    if (r.name.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i) {
      char c = name[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      same = c == r.name[i];
    }
    if (same) return &r;
  }
  return nullptr;
}

// Comparisons bind tighter than the bit operators, as in C: "value & $80 == 0" groups as value &
// ($80 == 0), which is 0 whatever value is.
struct Infix {
  std::string_view symbol;
  int level;  // 0 binds loosest
  Op op;
};
// Two-character operators before their one-character prefixes.
constexpr Infix kInfixes[] = {
    {"||", 0, Op::kLogicalOr}, {"&&", 1, Op::kLogicalAnd},   {"==", 5, Op::kEqual},
    {"!=", 5, Op::kNotEqual},  {"<<", 7, Op::kShiftLeft},    {">>", 7, Op::kShiftRight},
    {"<=", 6, Op::kLessEqual}, {">=", 6, Op::kGreaterEqual}, {"|", 2, Op::kBitOr},
    {"^", 3, Op::kBitXor},     {"&", 4, Op::kBitAnd},        {"<", 6, Op::kLess},
    {">", 6, Op::kGreater},    {"+", 8, Op::kAdd},           {"-", 8, Op::kSubtract},
    {"*", 9, Op::kMultiply},   {"/", 9, Op::kDivide},        {"%", 9, Op::kModulo},
};
// Must equal the highest level in kInfixes. ParseLevel goes on to ParseUnary above it, so an
// operator with a higher level would be taken by no loop.
constexpr int kTightestLevel = 9;

// The first hit counts, which is why the order of the table matters. substr is cut to what is
// left, so at the end of the text nothing matches and nothing is read past it.
const Infix* MatchInfix(std::string_view rest) {
  for (const Infix& b : kInfixes) {
    if (rest.substr(0, b.symbol.size()) == b.symbol) return &b;
  }
  return nullptr;
}

// What asked for the operand being parsed, to say what is missing when there is none.
struct Asker {
  enum Kind { kStart, kBinary, kUnary, kBracket } kind = kStart;
  std::string_view symbol;
  size_t at = 0;
};

// Gives the value of an operand that takes nothing from the stack. The null test covers kA to
// kFlagN as one range, so a new Op that reads cpu must stand inside it or get a test of its own.
uint64_t Fetch(const Expression::Instruction& i, const ExpressionScope& scope) {
  const CPU_interpreter* cpu = scope.cpu;
  if (i.op >= Op::kA && i.op <= Op::kFlagN && cpu == nullptr) return 0;
  switch (i.op) {
    case Op::kConstant:
      return i.constant;
    case Op::kA:
      return cpu->A;
    case Op::kX:
      return cpu->X;
    case Op::kY:
      return cpu->Y;
    case Op::kSP:
      return cpu->SP;
    case Op::kPC:
      return cpu->PC;
    case Op::kP:
      return cpu->P;
    case Op::kFlagC:
      // The comparison turns the masked bit into 0 or 1, so "C == 1" works wherever the flag sits
      // in P.
      return (cpu->P & kFlagC) != 0;
    case Op::kFlagZ:
      return (cpu->P & kFlagZ) != 0;
    case Op::kFlagI:
      return (cpu->P & kFlagI) != 0;
    case Op::kFlagD:
      return (cpu->P & kFlagD) != 0;
    case Op::kFlagV:
      return (cpu->P & kFlagV) != 0;
    case Op::kFlagN:
      return (cpu->P & kFlagN) != 0;
    case Op::kValue:
      return static_cast<uint64_t>(scope.value);
    case Op::kAddress:
      return static_cast<uint64_t>(scope.address);
    case Op::kScanline:
      return static_cast<uint64_t>(scope.scanline);
    case Op::kDot:
      return static_cast<uint64_t>(scope.dot);
    case Op::kFrame:
      return scope.frame;
    case Op::kCycle:
      return scope.cycle;
    default:
      return 0;
  }
}

// The cast does the wrapping: $12345 reads $2345 and -1 reads $FFFF.
uint64_t Peek(const CPU_interpreter* cpu, uint64_t address) {
  return cpu != nullptr ? cpu->memory.Peek(static_cast<uint16_t>(address)) : 0;
}

uint64_t ApplyUnary(Op op, uint64_t v, const CPU_interpreter* cpu) {
  switch (op) {
    case Op::kByte:
      return Peek(cpu, v);
    case Op::kWord:
      return Peek(cpu, v) | Peek(cpu, v + 1) << 8;
    case Op::kNegate:
      // Done unsigned, because negating INT64_MIN as a signed value would overflow.
      return 0 - v;
    case Op::kComplement:
      return ~v;
    case Op::kLogicalNot:
      return v == 0;
    default:
      return 0;
  }
}

// Values are held unsigned so that wrapping is defined. sa and sb are the same bits read as
// signed, for the operators where the sign matters: -1 < 0 holds although a is then UINT64_MAX.
uint64_t ApplyBinary(Op op, uint64_t a, uint64_t b) {
  const auto sa = static_cast<int64_t>(a);
  const auto sb = static_cast<int64_t>(b);
  switch (op) {
    case Op::kMultiply:
      return a * b;
    // INT64_MIN / -1 overflows in C++, so -1 is negation here and its remainder 0.
    case Op::kDivide:
      return b == 0 ? 0 : sb == -1 ? 0 - a : static_cast<uint64_t>(sa / sb);
    case Op::kModulo:
      return b == 0 || sb == -1 ? 0 : static_cast<uint64_t>(sa % sb);
    case Op::kAdd:
      return a + b;
    case Op::kSubtract:
      return a - b;
    case Op::kShiftLeft:
      return b < 64 ? a << b : 0;  // a negative count is >= 64 unsigned
    case Op::kShiftRight:
      return b < 64 ? a >> b : 0;
    case Op::kLess:
      return sa < sb;
    case Op::kLessEqual:
      return sa <= sb;
    case Op::kGreater:
      return sa > sb;
    case Op::kGreaterEqual:
      return sa >= sb;
    case Op::kEqual:
      return a == b;
    case Op::kNotEqual:
      return a != b;
    case Op::kBitAnd:
      return a & b;
    case Op::kBitXor:
      return a ^ b;
    case Op::kBitOr:
      return a | b;
    case Op::kLogicalAnd:
      // Both sides are already computed, so nothing is short-circuited. The result is the same,
      // since reading operands has no side effects and a division by zero on either side just
      // gives 0.
      return a != 0 && b != 0;
    case Op::kLogicalOr:
      return a != 0 || b != 0;
    default:
      return 0;
  }
}

// Serves for a single Run: nothing is reset, and a failure leaves depth_ and unary_ as they stood.
// The text and the labels are not copied, so both must outlive the parser.
class ExpressionParser {
 public:
  ExpressionParser(std::string_view text, const Labels& labels) : text_(text), labels_(labels) {}

  // The length is tested first because the bound on the evaluation stack rests on it. ParseLevel
  // returns true at the first thing that is no operator, so leftover text is caught here: "1 2"
  // fails at column 3.
  bool Run() {
    if (text_.size() > Expression::kMaxLength) {
      return Fail(Expression::kMaxLength,
                  "longer than " + std::to_string(Expression::kMaxLength) + " characters");
    }
    SkipSpaces();
    if (pos_ == text_.size()) return Fail(0, "empty expression");
    if (!ParseLevel(0, Asker{})) return false;
    SkipSpaces();
    if (pos_ != text_.size()) return FailAfterOperand(0, 0);
    return StackFits();
  }

  std::vector<Expression::Instruction> program;
  std::string error;
  int column = 0;

 private:
  bool Fail(size_t at, std::string message) {
    error = std::move(message);
    column = static_cast<int>(at) + 1;
    return false;
  }

  void SkipSpaces() {
    while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
  }
  void Emit(Op op, uint64_t constant = 0) { program.push_back({op, constant}); }

  // Levels of binary operators, loosest first; each is left-associative. The recursion is
  // kTightestLevel + 2 calls deep per bracket, and brackets nest at most kMaxNesting deep.
  bool ParseLevel(int level, const Asker& asker) {
    if (level > kTightestLevel) return ParseUnary(asker);
    if (!ParseLevel(level + 1, asker)) return false;
    // Each turn takes the result so far as the left operand: "8-3-2" emits 8 3 - 2 -, giving 3.
    // The right side is parsed one level tighter, so "2+3*4" emits 2 3 4 * +. An operator of
    // another level stays unread for the caller it belongs to.
    for (;;) {
      SkipSpaces();
      const Infix* b = MatchInfix(text_.substr(pos_));
      if (b == nullptr || b->level != level) return true;
      const Asker right{Asker::kBinary, b->symbol, pos_};
      pos_ += b->symbol.size();
      if (!ParseLevel(level + 1, right)) return false;
      Emit(b->op);
    }
  }

  // Prefix operators are gathered in a loop rather than by recursion: a long run of them costs
  // no stack.
  bool ParseUnary(Asker asker) {
    // Nested calls share unary_, and first marks where this call's part begins. Without it the
    // inner call in "-(~5)" would also pop the '-' that waits outside the bracket.
    const size_t first = unary_.size();
    for (;;) {
      SkipSpaces();
      if (pos_ >= text_.size()) break;
      const char c = text_[pos_];
      // "!=" is left whole, so NoOperand can report it as an operator without a left operand
      // instead of a '!' before a stray '='.
      const bool notEqual = c == '!' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '=';
      if ((c != '-' && c != '~' && c != '!' && c != '+') || notEqual) break;
      unary_.push_back(c);
      asker = {Asker::kUnary, text_.substr(pos_, 1), pos_};
      ++pos_;
    }
    if (!ParsePrimary(asker)) return false;
    // Popped from the innermost outward: "-~5" emits 5, complement, negate, giving 6. A '+' is
    // popped too but emits nothing.
    while (unary_.size() > first) {
      const char c = unary_.back();
      unary_.pop_back();
      if (c == '-') Emit(Op::kNegate);
      if (c == '~') Emit(Op::kComplement);
      if (c == '!') Emit(Op::kLogicalNot);
    }
    return true;
  }

  bool ParsePrimary(const Asker& asker) {
    SkipSpaces();
    const char c = pos_ < text_.size() ? text_[pos_] : '\0';
    if (c == '(' || c == '[' || c == '{') return ParseBracket(c);
    // An operand is due here, so '%' starts a binary number. After an operand MatchInfix reads it
    // as modulo, so "5 % %101" is 5 modulo 5.
    if (c == '$' || c == '%' || IsDigit(c)) return ParseNumber();
    if (IsNameStart(c)) return ParseName();
    return NoOperand(asker);
  }

  // Chooses what to blame. A foreign character or an operator is blamed itself, as the '*' in "2 +
  // * 3". At a closer or the end it is the operator or bracket that wanted a value, as the '+' in
  // "2 + )".
  bool NoOperand(const Asker& asker) {
    const bool end = pos_ == text_.size();
    if (!end && !IsKnown(text_[pos_])) {
      return Fail(pos_, "unexpected character " + Quoted(text_[pos_]));
    }
    if (!end && !IsCloser(text_[pos_])) {
      const Infix* b = MatchInfix(text_.substr(pos_));
      if (b != nullptr) {
        return Fail(pos_, "operator '" + std::string(b->symbol) + "' has no left operand");
      }
      return Fail(pos_, "unexpected character " + Quoted(text_[pos_]));  // a lone '='
    }
    switch (asker.kind) {
      case Asker::kBinary:
        return Fail(asker.at, "operator '" + std::string(asker.symbol) + "' has no right operand");
      case Asker::kUnary:
        return Fail(asker.at, "operator '" + std::string(asker.symbol) + "' has no operand");
      case Asker::kBracket:
        return Fail(pos_, end ? "expected a value after '" + std::string(asker.symbol) + "'"
                              : "expected a value before " + Quoted(text_[pos_]));
      case Asker::kStart:
        break;
    }
    if (end) return Fail(pos_, "empty expression");
    return Fail(pos_, Quoted(text_[pos_]) + " without a matching opening bracket");
  }

  // Past a complete operand, where an operator, the closer (0: none, the end of the text) or
  // the end was due.
  bool FailAfterOperand(char closer, size_t openedAt) {
    const bool end = pos_ == text_.size();
    const char c = end ? '\0' : text_[pos_];
    if (!end && !IsKnown(c)) return Fail(pos_, "unexpected character " + Quoted(c));
    // Tested before the closer, so "(A = 5)" gets this hint and not a missing ')'.
    if (c == '=') return Fail(pos_, "'=' is not an operator: equality is '=='");
    if (closer != 0) {
      return Fail(pos_, std::string("missing '") + closer + "' for the '" + text_[openedAt] +
                            "' at column " + std::to_string(openedAt + 1));
    }
    if (IsCloser(c)) return Fail(pos_, Quoted(c) + " without a matching opening bracket");
    return Fail(pos_, "unexpected text after the expression");
  }

  bool ParseBracket(char open) {
    const size_t openedAt = pos_;
    // Tested before depth_ rises, so kMaxNesting levels are accepted and the next one fails.
    if (depth_ == Expression::kMaxNesting) {
      return Fail(pos_, "brackets nested deeper than " + std::to_string(Expression::kMaxNesting));
    }
    ++depth_;
    ++pos_;
    const Asker asker{Asker::kBracket, text_.substr(openedAt, 1), openedAt};
    if (!ParseLevel(0, asker)) return false;
    SkipSpaces();
    const char closer = open == '(' ? ')' : open == '[' ? ']' : '}';
    if (pos_ == text_.size() || text_[pos_] != closer) return FailAfterOperand(closer, openedAt);
    ++pos_;
    --depth_;
    // Round brackets only group and emit nothing. The other two read memory at the address the
    // inner program leaves on the stack.
    if (open == '[') Emit(Op::kByte);
    if (open == '{') Emit(Op::kWord);
    return true;
  }

  bool ParseNumber() {
    const size_t start = pos_;
    uint64_t base = 10;
    std::string_view kind = "decimal number";
    size_t digits = pos_;
    if (text_[pos_] == '$') {
      base = 16;
      kind = "'$' hexadecimal number";
      digits = pos_ + 1;
    } else if (text_[pos_] == '%') {
      base = 2;
      kind = "'%' binary number";
      digits = pos_ + 1;
    } else if (text_.substr(pos_, 2) == "0x" || text_.substr(pos_, 2) == "0X") {
      base = 16;
      kind = "'0x' hexadecimal number";
      digits = pos_ + 2;
    }
    size_t end = digits;
    while (end < text_.size() && IsNumberPart(text_[end])) ++end;
    if (end == digits) return Fail(start, "a " + std::string(kind) + " without digits");
    uint64_t value = 0;
    bool tooLarge = false;
    for (size_t i = digits; i < end; ++i) {
      const char c = text_[i];
      // 99 is no digit in any base used here, so '_' is refused. Letters count on past 'F' and
      // fail against the base: 'G' is 16.
      uint64_t digit = 99;
      if (IsDigit(c)) digit = static_cast<uint64_t>(c - '0');
      if (c >= 'a' && c <= 'z') digit = static_cast<uint64_t>(c - 'a' + 10);
      if (c >= 'A' && c <= 'Z') digit = static_cast<uint64_t>(c - 'A' + 10);
      if (digit >= base) return Fail(i, "bad digit " + Quoted(c) + " in a " + std::string(kind));
      // Asks before multiplying whether the result would pass 64 bits. For 18446744073709551616
      // the value before the last digit is 1844674407370955161 and the bound is one less. The loop
      // goes on, so a bad digit further right is reported instead.
      if (value > (UINT64_MAX - digit) / base) tooLarge = true;
      value = value * base + digit;  // wraps once tooLarge, and is then not used
    }
    if (tooLarge) return Fail(start, "number too large for 64 bits");
    pos_ = end;
    Emit(Op::kConstant, value);
    return true;
  }

  bool ParseName() {
    const size_t start = pos_;
    while (pos_ < text_.size() && IsNamePart(text_[pos_])) ++pos_;
    const std::string_view name = text_.substr(start, pos_ - start);
    if (const Reserved* r = FindReserved(name)) {
      Emit(r->op);
      return true;
    }
    // A label of the ROM, else one of the chips' registers by its usual name (PPUADDR, JOY1).
    uint16_t address = 0;
    int32_t prgOffset = -1;
    if (!LookupName(std::string(name), labels_, address, prgOffset)) {
      return Fail(start, "unknown name \"" + std::string(name) + "\"");
    }
    // Only the 16-bit address is compiled in, so the value does not depend on which bank is mapped
    // at evaluation.
    Emit(Op::kConstant, address);
    return true;
  }

  // The evaluation stack is fixed; kStackSize covers every text of kMaxLength, so this holds by
  // construction and is checked only so a future operator cannot break it unnoticed.
  bool StackFits() {
    size_t depth = 0;
    size_t deepest = 0;
    // Operands raise the depth, two-operand operators lower it by one and the others leave it:
    // "1+2*3" runs 1, 2, 3, 2, 1. It cannot fall below 1, as the parser emits an operator only
    // after its operands.
    for (const Expression::Instruction& i : program) {
      if (i.op <= Op::kCycle) {
        ++depth;
      } else if (i.op >= Op::kMultiply) {
        --depth;
      }
      deepest = std::max(deepest, depth);
    }
    if (deepest > Expression::kStackSize) return Fail(0, "expression too complex");
    return true;
  }

  std::string_view text_;
  const Labels& labels_;
  size_t pos_ = 0;
  int depth_ = 0;
  std::vector<char> unary_;  // pending prefix operators, innermost last
};

}  // namespace

bool Expression::Parse(const std::string& text, const Labels& labels, Expression& out,
                       std::string& error, int& errorColumn) {
  ExpressionParser parser(text, labels);
  if (!parser.Run()) {
    error = parser.error;
    errorColumn = parser.column;
    return false;
  }
  out.text_ = text;
  out.program_ = std::move(parser.program);
  out.bareLabel_ = false;
  out.bareLabelAddress_ = 0;
  // A label alone compiles to its address and nothing else, and comes from a name that is not
  // a reserved one.
  size_t first = 0;
  size_t last = text.size();
  while (first < last && IsSpace(text[first])) ++first;
  while (last > first && IsSpace(text[last - 1])) --last;
  const std::string_view trimmed = std::string_view(text).substr(first, last - first);
  // "$C000", "+main" and "(main)" also compile to one constant, and the first character rules them
  // out. trimmed is not empty here, since Run refuses blank text.
  if (out.program_.size() == 1 && out.program_[0].op == Op::kConstant && IsNameStart(trimmed[0])) {
    out.bareLabel_ = true;
    out.bareLabelAddress_ = static_cast<uint16_t>(out.program_[0].constant);
  }
  return true;
}

int64_t Expression::Evaluate(const ExpressionScope& scope) const {
  if (program_.empty()) return 0;
  // No bounds are tested while running: StackFits has already refused a program that needs more.
  uint64_t stack[kStackSize];
  size_t top = 0;  // entries in use
  for (const Instruction& i : program_) {
    if (i.op <= Op::kCycle) {
      stack[top++] = Fetch(i, scope);
    } else if (i.op < Op::kMultiply) {
      stack[top - 1] = ApplyUnary(i.op, stack[top - 1], scope.cpu);
    } else {
      // The right operand was pushed last, so after the decrement it lies at stack[top] with the
      // left one below: for "7-2" stack[0] is 7 and stack[1] is 2.
      --top;
      stack[top - 1] = ApplyBinary(i.op, stack[top - 1], stack[top]);
    }
  }
  return static_cast<int64_t>(stack[0]);
}
