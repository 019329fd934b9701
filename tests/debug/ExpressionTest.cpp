// The debugger's expression language: what texts mean, what they read from a real console, and
// where the mistakes in the others are.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>

#include "cpu/CPU.h"
#include "debug/Expression.h"
#include "debug/Labels.h"
#include "tests/support/CpuHarness.h"

namespace {

// One row for ExpectValues: the text must parse, evaluate to the expected number, and come back
// from the parsed expression unchanged.
struct ValueCase {
  // Spaces, tabs and letter case count here, because the same string is compared with Text() after
  // parsing. " \t( 1 + 2 ) * [ 0 ]\n" has to come back with its blanks.
  const char* text;
  // Signed 64 bits, like the results of Evaluate: a text such as $FFFFFFFFFFFFFFFF is expected as
  // -1.
  int64_t expected;
};

// Builds the labels shared by the tests on names and on mistakes. "A" and "value" collide on
// purpose with names the language reserves, and "@skip" and "_nmi.count" hold characters that a
// plain identifier would not. The addresses differ from the register and access values the tests
// set, so reading the wrong one of a colliding pair shows in the result.
Labels TestLabels() {
  Labels labels;
  // ReadLabelFile takes a stream, so the labels need no file on disk; the second argument there is
  // just a name.
  std::istringstream file(
      "al 00C025 .main_loop\n"
      "al 000010 .frames\n"
      "al 000300 .A\n"
      "al 000301 .value\n"
      "al 000302 .@skip\n"
      "al 000303 ._nmi.count\n");
  // EXPECT rather than ASSERT, because a fatal gtest assertion can stand only in a function that
  // returns void.
  EXPECT_TRUE(labels.ReadLabelFile(file, "test.lbl"));
  return labels;
}

// Evaluates every case against scope, naming the failing text.
void ExpectValues(const Labels& labels, const ExpressionScope& scope,
                  std::initializer_list<ValueCase> cases) {
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.text);
    Expression e;
    std::string error;
    int column = 0;
    // A text that does not parse ends this helper, since there is nothing to evaluate: the
    // remaining cases of the list are skipped, while the calling test goes on to its next
    // statement.
    ASSERT_TRUE(Expression::Parse(c.text, labels, e, error, column))
        << "column " << column << ": " << error;
    EXPECT_EQ(e.Evaluate(scope), c.expected);
    EXPECT_EQ(e.Text(), c.text);
  }
}

TEST(Expression, OperatorsFollowCPrecedenceAndAssociativity) {
  const Labels none;
  // An empty scope and no labels leave literals and operators as the only inputs. A case is useful
  // when a wrong grouping changes its value: "1 << 2 + 1" is 1 << 3 = 8, but would be 5 if the
  // shift bound tighter, and "2 & 2 == 2" is 2 & 1 = 0, but would be 1 if & did. "10 - 4 - 3"
  // gives 3 from the left and 9 from the right. In the last case [ 0 ] reads 0 without a console,
  // so the product is 0.
  ExpectValues(none, ExpressionScope{},
               {
                   {"1 + 2 * 3", 7},
                   {"(1+2)*3", 9},
                   {"10 - 4 - 3", 3},
                   {"100 / 10 / 5", 2},
                   {"2 * 7 % 4", 2},
                   {"7 % 3", 1},
                   {"1 << 2 + 1", 8},
                   {"256 >> 2 >> 1", 32},
                   {"1 | 2 ^ 3 & 1", 3},
                   // Each level against the next, the tighter one on the right: grouping them the
                   // other way, or as one level, gives another value.
                   {"1 || 0 && 0", 1},
                   {"0 && 0 | 1", 0},
                   {"1 | 1 ^ 1", 1},
                   {"1 ^ 1 & 0", 1},
                   {"2 & 2 == 2", 0},
                   {"1 == 2 < 1", 0},
                   {"5 < 1 << 3", 1},
                   {"1 << 2 < 5", 1},
                   {"10 - 2 * 3", 4},
                   {"1 + 6 / 2", 4},
                   {"10 - 7 % 4", 7},
                   {"1 << 3 - 1", 4},
                   {"16 >> 1 + 1", 4},
                   {"1 < 8 >> 2", 1},
                   {"1 == 2 >= 1", 1},
                   {"1 == 2 <= 1", 0},
                   {"1 == 2 > 1", 1},
                   {"1 != 1 < 2", 0},
                   {"2 & 2 != 1", 0},
                   {"!0 + 1", 2},
                   {"1 < 2 == 2 > 1", 1},
                   {"3 > 2 > 1", 0},  // (3 > 2) > 1
                   {"1 <= 1", 1},
                   {"2 <= 1", 0},
                   {"1 >= 2", 0},
                   {"2 >= 2", 1},
                   {"1 != 1", 0},
                   {"5 == 5", 1},
                   {"!0 && 2 || 0", 1},
                   {"0 || 0 && 1", 0},
                   {"2 && 3", 1},
                   {"-1 < 0", 1},
                   {"- -5", 5},
                   {"+5 - -5", 10},
                   {"~0 & $FF", 255},
                   {"!5", 0},
                   {"!!5", 1},
                   {"-2 * 3", -6},
                   {"-7 / 2", -3},  // division truncates toward zero
                   {"-7 % 2", -1},
                   {"%1010", 10},
                   {"$ff", 255},
                   {"$2006", 0x2006},
                   {"0x1F", 31},
                   {"0X1f", 31},
                   {"100", 100},
                   {"007", 7},
                   {"7 %10", 7},  // % after an operand is modulo
                   {"7 % %10", 1},
                   {" \t( 1 + 2 ) * [ 0 ]\n", 0},
               });
}

// What C leaves undefined gives 0 or wraps, and never traps the sanitizers.
TEST(Expression, ArithmeticWrapsAndUndefinedCasesGiveZero) {
  const Labels none;
  const int64_t kMin = INT64_MIN;
  // Results keep the low 64 bits and are then read as signed. $100000000 squared is 2^64, whose
  // low 64 bits are 0. $FFFFFFFF squared is $FFFFFFFE00000001, which fits in 64 bits but has the
  // top bit set, so it is negative. Negating or dividing the smallest value by -1 would need 2^63,
  // which wraps back to the smallest value. In "-1 >> 60" the 64 one bits lose 60 and leave four,
  // 15; an arithmetic shift would give -1.
  ExpectValues(none, ExpressionScope{},
               {
                   {"5 / 0", 0},
                   {"5 % 0", 0},
                   {"-5 / (1 - 1)", 0},
                   {"1 << 63", kMin},
                   {"1 << 64", 0},
                   {"1 << 200", 0},
                   {"1 << -1", 0},
                   {"-1 >> 64", 0},
                   {"-1 >> -3", 0},
                   {"-1 >> 60", 15},  // a logical shift
                   {"$FFFFFFFFFFFFFFFF", -1},
                   {"18446744073709551615", -1},
                   {"$7FFFFFFFFFFFFFFF + 1", kMin},
                   {"-$8000000000000000", kMin},
                   {"$8000000000000000 - 1", INT64_MAX},
                   {"$8000000000000000 / -1", kMin},
                   {"$8000000000000000 % -1", 0},
                   {"$8000000000000000 * -1", kMin},
                   {"$100000000 * $100000000", 0},
                   {"$FFFFFFFF * $FFFFFFFF", static_cast<int64_t>(0xFFFFFFFE00000001)},
                   {"$8000000000000000 < 0", 1},  // comparisons are signed
               });
}

// Each register and access field gets a value of its own, so a name wired to the wrong source
// gives a wrong number. The flags can only be 0 or 1, so they are checked under two settings of P.
TEST(Expression, NamesReadTheConsoleAndTheAccess) {
  CpuHarness h;
  CPU_interpreter& cpu = *h.cpu;
  cpu.A = 0x12;
  cpu.X = 0x34;
  cpu.Y = 0x56;
  cpu.SP = 0xFD;
  cpu.PC = 0xC123;
  cpu.P = kFlagC | kFlagV | kFlagU;
  ExpressionScope scope;
  // The scope points at the CPU and holds no copy of it. The change to P further down is therefore
  // seen through this same scope without setting it up again.
  scope.cpu = &cpu;
  scope.value = 0x21;
  scope.address = 0x2006;
  // A negative scanline has to reach the expression with its sign, not as a large unsigned number.
  scope.scanline = -1;
  scope.dot = 340;
  scope.frame = 100;
  // Wider than 32 bits, so a cycle count cut short on its way into the expression would fail the
  // case.
  scope.cycle = 0x123456789;
  const Labels none;
  ExpectValues(none, scope,
               {
                   {"A", 0x12},
                   {"X", 0x34},
                   {"Y", 0x56},
                   {"SP", 0xFD},
                   {"PC", 0xC123},
                   {"P", kFlagC | kFlagV | kFlagU},
                   {"C", 1},
                   {"Z", 0},
                   {"I", 0},
                   {"D", 0},
                   {"V", 1},
                   {"N", 0},
                   {"a + x + y", 0x12 + 0x34 + 0x56},
                   {"Pc", 0xC123},
                   {"c + v", 2},
                   {"value", 0x21},
                   {"VALUE == $21", 1},
                   {"address", 0x2006},
                   {"scanline", -1},
                   {"dot", 340},
                   {"frame", 100},
                   {"cycle", 0x123456789},
               });
  // The opposite of the first setting for all six named flags: with both, each is seen once as 0
  // and once as 1, which a name stuck at either value cannot pass.
  cpu.P = kFlagZ | kFlagI | kFlagD | kFlagN | kFlagU;
  ExpectValues(none, scope, {{"C", 0}, {"Z", 1}, {"I", 1}, {"D", 1}, {"V", 0}, {"N", 1}});

  // Without a console the registers, the flags and memory read 0; the access still counts.
  ExpressionScope bare = scope;
  bare.cpu = nullptr;
  ExpectValues(none, bare, {{"A + X + Y + SP + PC + P", 0}, {"C | V", 0}, {"value", 0x21}});
}

TEST(Expression, MemoryReadsBytesAndLittleEndianWords) {
  CpuHarness h;
  // Low byte first: $10 holds $34 and $11 holds $12, so [$10] is $34 and {$10} is $1234.
  h.Poke(0x0010, {0x34, 0x12});
  h.Poke(0x00FF, {0x99});
  h.Poke(0x0000, {0xAB});
  // The last byte of the address space is the low half of the word at $FFFF. Its high half comes
  // from $0000, set to $AB above, which makes {$FFFF} equal $ABCD.
  h.Poke(0xFFFF, {0xCD});
  ExpressionScope scope;
  scope.cpu = h.cpu.get();
  scope.address = 0x10;
  const Labels none;
  // Square brackets read one byte and braces a word. Any value can be the address, even a negative
  // one: $10 - $10000 is -$FFF0, which is $10 again modulo $10000. Brackets also nest, the inner
  // read giving the outer address.
  ExpectValues(none, scope,
               {
                   {"[$10]", 0x34},
                   {"[$11]", 0x12},
                   {"{$10}", 0x1234},
                   {"[$810]", 0x34},    // work RAM's mirror
                   {"[$10010]", 0x34},  // the address is taken modulo $10000
                   {"[$10 - $10000]", 0x34},
                   {"{$FFFF}", 0xABCD},  // the high byte wraps to $0000
                   {"[-1]", 0xCD},
                   {"{address} + 1", 0x1235},
                   {"[[$10] + $CB]", 0x99},  // [$10] + $CB = $FF
                   {"[$2002]", Memory::kPeekPlaceholder},
               });
  // Reading leaves the machine alone: the pad's shift register is where it was.
  h.cpu->memory.controllerShift = 3;
  // On the console a program's read of $4016 clocks the pad. The expression gets the placeholder
  // instead, and the shift count set to 3 must still be 3 afterwards; otherwise evaluating a
  // condition would change what the game reads next.
  ExpectValues(none, scope, {{"[$4016]", Memory::kPeekPlaceholder}});
  EXPECT_EQ(h.cpu->memory.controllerShift, 3);

  scope.cpu = nullptr;
  ExpectValues(none, scope, {{"[$10] + {$10}", 0}});
}

TEST(Expression, LabelsStandForTheirAddressesAndYieldToReservedNames) {
  const Labels labels = TestLabels();
  CpuHarness h;
  h.cpu->A = 7;
  h.Poke(0x0010, {100});
  ExpressionScope scope;
  scope.cpu = h.cpu.get();
  scope.value = 0x21;
  // A label alone is its address, and brackets are needed for what is stored there: frames is $10,
  // while [frames] is the 100 poked into that byte. JOY2 - PPUCTRL is $4017 - $2000 = $2017.
  // Reserved names win in either letter case, so "a" is the register too.
  ExpectValues(labels, scope,
               {
                   {"main_loop", 0xC025},
                   {"frames", 0x10},
                   {"[frames] >= 100 && A != 0", 1},
                   {"[frames] > 100 || A == 0", 0},
                   {"@skip", 0x302},
                   {"_nmi.count + 1", 0x304},
                   {"A", 7},  // the register, not the label "A"
                   {"a", 7},
                   {"value", 0x21},  // the access, not the label "value"
                   // The chips' registers by their usual names where no label takes the name.
                   {"PPUADDR", 0x2006},
                   {"address == JOY1 || address == OAMDMA", 0},
                   {"JOY2 - PPUCTRL", 0x2017},
               });

  // Tells a text that is nothing but a label, blanks aside, from one that merely uses a label or
  // has the same value.
  struct BareCase {
    const char* text;
    bool bare;
    // Compared only when bare is true; the 0 in the other rows is a filler.
    uint16_t address;
  };
  // Brackets, a sign or an added 0 each end bareness, even where the value stays the same as in
  // "(frames)". "A" is not bare although a label has that name, because it parses as the register.
  const BareCase cases[] = {
      {"main_loop", true, 0xC025}, {"  frames\t", true, 0x10},
      {"@skip", true, 0x302},      {"(frames)", false, 0},
      {"+frames", false, 0},       {"[frames]", false, 0},
      {"frames + 0", false, 0},    {"A", false, 0},
      {"$10", false, 0},
  };
  for (const BareCase& c : cases) {
    SCOPED_TRACE(c.text);
    Expression e;
    std::string error;
    int column = 0;
    ASSERT_TRUE(Expression::Parse(c.text, labels, e, error, column)) << error;
    EXPECT_EQ(e.IsBareLabel(), c.bare);
    if (c.bare) {
      EXPECT_EQ(e.BareLabelAddress(), c.address);
    }
  }
  // A bare label parsed over an expression that was not one, and the reverse.
  Expression e;
  std::string error;
  int column = 0;
  ASSERT_TRUE(Expression::Parse("main_loop", labels, e, error, column));
  ASSERT_TRUE(Expression::Parse("1 + 1", labels, e, error, column));
  EXPECT_FALSE(e.IsBareLabel());
  // The address left by main_loop, $C025, must be gone as well as the flag: a successful parse
  // replaces the whole earlier state of the object.
  EXPECT_EQ(e.BareLabelAddress(), 0);
}

TEST(Expression, MistakesAreReportedAtTheirColumn) {
  const Labels labels = TestLabels();
  struct ErrorCase {
    // A string rather than a char pointer, because the case of 65 binary digits is put together at
    // run time.
    std::string text;
    // Counted from 1, in characters of the text as given, leading blanks included.
    int column;
    // Looked for anywhere in the message, so the wording around it may change without breaking the
    // case.
    const char* fragment;
  };
  // The column depends on the kind of mistake. A missing operand is reported at its operator ("1
  // +" at 3), a bad digit at the digit ("$2G06" at 3), and a number that is too large at its first
  // character. A missing closing bracket is reported where it was expected, which may be one past
  // the end: "(1 + 2" has six characters and gives 7. A text of blanks alone gives 1.
  const ErrorCase cases[] = {
      {"", 1, "empty expression"},
      {"   ", 1, "empty expression"},
      {"1 # 2", 3, "unexpected character '#'"},
      {"#", 1, "unexpected character '#'"},
      {"1 + \x01", 5, "unexpected character byte $01"},
      {"A = 1", 3, "'=' is not an operator"},
      {"(A = 1)", 4, "'=' is not an operator"},
      {"foo + 1", 1, "unknown name \"foo\""},
      {"1 + MAIN_LOOP", 5, "unknown name \"MAIN_LOOP\""},  // labels keep their case
      {"(1 + 2", 7, "missing ')' for the '(' at column 1"},
      {"[$10", 5, "missing ']' for the '[' at column 1"},
      {"{$10)", 5, "missing '}' for the '{' at column 1"},
      {"((1) + 2", 9, "missing ')' for the '(' at column 1"},
      {"(1 2)", 4, "missing ')' for the '(' at column 1"},
      {"1 +", 3, "operator '+' has no right operand"},
      {"(1 <<)", 4, "operator '<<' has no right operand"},
      {"* 2", 1, "operator '*' has no left operand"},
      {"1 + * 2", 5, "operator '*' has no left operand"},
      {"!= 2", 1, "operator '!=' has no left operand"},
      {"-", 1, "operator '-' has no operand"},
      {"1 || !", 6, "operator '!' has no operand"},
      {"()", 2, "expected a value before ')'"},
      {"[ ]", 3, "expected a value before ']'"},
      {"{", 2, "expected a value after '{'"},
      {"1 2", 3, "unexpected text after the expression"},
      {"frames main_loop", 8, "unexpected text after the expression"},
      {"1)", 2, "')' without a matching opening bracket"},
      {"]", 1, "']' without a matching opening bracket"},
      {"$", 1, "'$' hexadecimal number without digits"},
      {"1 + %", 5, "'%' binary number without digits"},
      {"0x", 1, "'0x' hexadecimal number without digits"},
      {"$2G06", 3, "bad digit 'G' in a '$' hexadecimal number"},
      {"%1012", 5, "bad digit '2' in a '%' binary number"},
      {"0x1g", 4, "bad digit 'g' in a '0x' hexadecimal number"},
      {"12ab", 3, "bad digit 'a' in a decimal number"},
      {"1 + $10000000000000000", 5, "number too large for 64 bits"},
      {"18446744073709551616", 1, "number too large for 64 bits"},
      {"%" + std::string(65, '1'), 1, "number too large for 64 bits"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    Expression e;
    std::string error;
    int column = 0;
    // Parsed anew for every case, so that each failure below meets an expression with a known text
    // and value, whatever the case before it did.
    ASSERT_TRUE(Expression::Parse("main_loop", labels, e, error, column));
    EXPECT_FALSE(Expression::Parse(c.text, labels, e, error, column));
    EXPECT_EQ(column, c.column);
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    // The expression parsed before stays as it was.
    EXPECT_EQ(e.Text(), "main_loop");
    EXPECT_EQ(e.Evaluate(ExpressionScope{}), 0xC025);
  }
  // One never parsed is 0.
  EXPECT_EQ(Expression().Evaluate(ExpressionScope{}), 0);
}

// Length and nesting are bounded, so no text can exhaust the parser's or the evaluator's stack;
// texts at the bounds still work.
TEST(Expression, LengthAndNestingAreBounded) {
  const Labels none;
  std::string error;
  int column = 0;
  Expression e;

  // All zeros, so the number stays 0 however many digits it has, and the length limit is tested
  // without meeting the 64-bit limit on numbers.
  const std::string longest(Expression::kMaxLength, '0');
  ASSERT_TRUE(Expression::Parse(longest, none, e, error, column)) << error;
  EXPECT_EQ(e.Evaluate(ExpressionScope{}), 0);
  EXPECT_FALSE(Expression::Parse(longest + "0", none, e, error, column));
  // The column of the first character past the limit.
  EXPECT_EQ(column, static_cast<int>(Expression::kMaxLength) + 1);
  EXPECT_NE(error.find("longer than 1000 characters"), std::string::npos) << error;

  // The most operands a text can hold, all on the stack at once.
  std::string sum;
  // 500 ones and 499 plus signs make 999 characters, just inside the length limit.
  for (int i = 0; i < 500; ++i) sum += i == 0 ? "1" : "+1";
  ASSERT_TRUE(Expression::Parse(sum, none, e, error, column)) << error;
  EXPECT_EQ(e.Evaluate(ExpressionScope{}), 500);
  // Operators binding ever tighter keep an operand waiting per level; the first || makes it 1.
  std::string wide;
  const char* kOperators[] = {"||", "&&", "|", "^", "&", "==", "<", "<<", "+", "*"};
  // The operators run from the loosest to the tightest and then start over. One pass of ten adds
  // 24 characters, and the loop ends at 900, leaving room for the final operand.
  for (int round = 0; wide.size() < 900; ++round) wide += "1" + std::string(kOperators[round % 10]);
  wide += "1";
  ASSERT_TRUE(Expression::Parse(wide, none, e, error, column)) << error;
  EXPECT_EQ(e.Evaluate(ExpressionScope{}), 1);

  // Prefix operators do not count as nesting: 999 of them pass although brackets stop at 64. The
  // odd number of minus signs makes the result -1.
  const std::string unary = std::string(Expression::kMaxLength - 1, '-') + "1";
  ASSERT_TRUE(Expression::Parse(unary, none, e, error, column)) << error;
  EXPECT_EQ(e.Evaluate(ExpressionScope{}), -1);  // 999 negations

  // Builds text with the given number of brackets inside one another, each opening with "1+".
  // Depth 2 with parentheses gives "(1+(1+1))", which is 3, so the value for parentheses is depth
  // + 1. At the deepest level allowed the text is still far shorter than the length limit, so only
  // nesting can refuse it.
  const auto nested = [](int depth, char open, char close) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += std::string(1, open) + "1+";
    text += "1";
    for (int i = 0; i < depth; ++i) text += close;
    return text;
  };
  const int kDeepest = Expression::kMaxNesting;
  ASSERT_TRUE(Expression::Parse(nested(kDeepest, '(', ')'), none, e, error, column)) << error;
  EXPECT_EQ(e.Evaluate(ExpressionScope{}), kDeepest + 1);
  ASSERT_TRUE(Expression::Parse(nested(kDeepest, '[', ']'), none, e, error, column)) << error;
  EXPECT_EQ(e.Evaluate(ExpressionScope{}), 0);  // no console: memory reads 0
  // One level more than allowed must fail for each kind of bracket on its own.
  for (const char open : {'(', '[', '{'}) {
    SCOPED_TRACE(open);
    const char close = open == '(' ? ')' : open == '[' ? ']' : '}';
    EXPECT_FALSE(Expression::Parse(nested(kDeepest + 1, open, close), none, e, error, column));
    // Each level takes three characters, such as "(1+", so with 64 levels allowed the 65th opening
    // bracket stands at column 3 * 64 + 1 = 193.
    EXPECT_EQ(column, 3 * kDeepest + 1);  // the bracket one too deep
    EXPECT_NE(error.find("nested deeper than 64"), std::string::npos) << error;
  }
}

}  // namespace
