/*
 * Turns typed text into a breakpoint or a plain address, and a breakpoint back into text.
 * ParseBreakpoint takes its input apart in steps: the condition is cut off first, then the kind
 * prefix, then the rest is split at a dash. Both ends go through ParseAddress, which asks
 * LookupName before it tries hexadecimal. A failure at any step returns false with the reason in
 * the error string.
 */
#include "debug/Breakpoint.h"

#include <cctype>

#include "debug/HardwareNames.h"
#include "debug/Labels.h"
#include "foundation/StringUtils.h"

namespace {

// Hexadecimal with an optional "$" or "0x": kNumber with the value, kTooLarge for a number past
// $FFFF (leading zeros are fine), kNotANumber for anything else.
enum class Hex : uint8_t { kNumber, kTooLarge, kNotANumber };

// `value` is written only for kNumber. A bare "$" has no digits left and is no number; a bare "0x"
// fails the length test for the prefix and is then refused at its "x".
Hex ParseHex(const std::string& text, uint16_t& value) {
  size_t at = 0;
  if (!text.empty() && text[0] == '$') {
    at = 1;
  } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    at = 2;
  }
  if (at == text.size()) return Hex::kNotANumber;
  uint32_t result = 0;
  bool tooLarge = false;
  for (size_t i = at; i < text.size(); ++i) {
    // The character functions of <cctype> are undefined for negative values, which a plain char
    // may hold for bytes past 0x7F.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!std::isxdigit(c)) return Hex::kNotANumber;
    const uint32_t digit =
        std::isdigit(c) ? c - '0' : static_cast<uint32_t>(std::tolower(c) - 'a' + 10);
    result = result * 16 + digit;
    if (result > 0xFFFF) {
      // The loop goes on after this, so a bad character further along still wins: "12345" is too
      // large, but "12345G" is not a number.
      tooLarge = true;
      result = 0x10000;  // stays past the range without overflowing
    }
  }
  if (tooLarge) return Hex::kTooLarge;
  value = static_cast<uint16_t>(result);
  return Hex::kNumber;
}

// A name or a number. A label wins over a number that reads the same ("add" is a label when the
// ROM has one), as the breakpoint list has always taken it.
bool ParseAddress(const std::string& text, const Labels& labels, uint16_t& address,
                  int32_t& prgOffset, std::string& label, std::string& error) {
  if (LookupName(text, labels, address, prgOffset)) {
    // Set for a hardware register's name too, not only for a label of the ROM; a plain number
    // leaves it untouched.
    label = text;
    return true;
  }
  switch (ParseHex(text, address)) {
    case Hex::kNumber:
      // A bare number names no part of the PRG, so it matches in any bank.
      prgOffset = -1;
      return true;
    case Hex::kTooLarge:
      error = "\"" + text + "\" is out of range: addresses go from $0000 to $FFFF";
      return false;
    case Hex::kNotANumber:
      break;
  }
  error = "\"" + text + "\" is neither a hexadecimal address nor a label";
  return false;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t';
}

// Where the word "if" that starts a condition begins (after a space), or npos.
size_t FindCondition(const std::string& text) {
  // Takes the first "if" that stands as a word. In "notify if a" the one at 3 has no blank before
  // it and is skipped, and 7 is returned. An "if" at the very start of the text never counts,
  // since a place has to come before it.
  for (size_t at = text.find("if"); at != std::string::npos; at = text.find("if", at + 1)) {
    const bool spaceBefore = at > 0 && IsSpace(text[at - 1]);
    const bool endsWord = at + 2 == text.size() || IsSpace(text[at + 2]) || text[at + 2] == '(' ||
                          text[at + 2] == '[' || text[at + 2] == '{' || text[at + 2] == '!';
    if (spaceBefore && endsWord) return at;
  }
  return std::string::npos;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

bool ParseAddressOrName(const std::string& text, const Labels& labels, uint16_t& address,
                        std::string& error) {
  // The field's blanks go first, because neither the name lookup nor ParseHex skips any. The PRG
  // offset and the label that ParseAddress finds are dropped here: the caller gets a CPU address
  // without its bank.
  const std::string trimmed = Trimmed(text);
  if (trimmed.empty()) {
    error = "an address or a label, please";
    return false;
  }
  int32_t prgOffset = -1;
  std::string label;
  return ParseAddress(trimmed, labels, address, prgOffset, label, error);
}

bool LookupName(const std::string& name, const Labels& labels, uint16_t& address,
                int32_t& prgOffset) {
  // The ROM's labels come first, so a label spelled like a hardware register hides that register.
  // When neither is found, prgOffset keeps the caller's value.
  if (const Label* found = labels.Find(name)) {
    address = found->address;
    prgOffset = found->prgOffset;
    return true;
  }
  if (HardwareAddress(name, address)) {
    prgOffset = -1;
    return true;
  }
  return false;
}

bool ParseBreakpoint(const std::string& input, const Labels& labels, Breakpoint& out,
                     std::string& error) {
  // Built aside and copied to `out` only at the end, so a failed parse leaves the caller's
  // breakpoint as it was.
  Breakpoint b;
  // The condition first: its expression may hold a "-" that is no range.
  std::string place = input;
  const size_t condition = FindCondition(input);
  if (condition != std::string::npos) {
    place = input.substr(0, condition);
    const std::string expressionText = input.substr(condition + 2);
    auto expression = std::make_shared<Expression>();
    std::string why;
    int column = 0;
    if (!Expression::Parse(expressionText, labels, *expression, why, column)) {
      // The parser counts from just after the "if", so the offset of that point is added: in "C000
      // if a ==" the "if" is at 5 and 7 is added.
      error = FormatString("column %d: ", static_cast<int>(condition + 2) + column) + why;
      return false;
    }
    b.condition = std::move(expression);
  }
  std::string text = Trimmed(place);
  // Only a colon in second place marks a kind; without one the kind stays Execute. Any other
  // character before that colon is an error, not part of a name.
  if (text.size() >= 2 && text[1] == ':') {
    switch (text[0]) {
      case 'x':
      case 'X':
        b.kind = BreakKind::Execute;
        break;
      case 'r':
      case 'R':
        b.kind = BreakKind::Read;
        break;
      case 'w':
      case 'W':
        b.kind = BreakKind::Write;
        break;
      default:
        error = "the kind is x:, r: or w:";
        return false;
    }
    // A prefix with nothing after it, as in "x:", becomes empty here and is caught by the next
    // test.
    text = Trimmed(text.substr(2));
  }
  if (text.empty()) {
    error = "an address or a label, please";
    return false;
  }
  // A range's dash cannot be part of a label: ca65 names have none.
  const size_t dash = text.find('-');
  // Without a dash, substr gets npos as its length and takes the whole text; the last address is
  // then the first one again, a range of one.
  const std::string first = Trimmed(text.substr(0, dash));
  const std::string last = dash == std::string::npos ? first : Trimmed(text.substr(dash + 1));
  int32_t lastOffset = -1;
  std::string lastLabel;
  // Only the first end's PRG offset is kept in the breakpoint; the last end's offset and name are
  // read into locals and dropped.
  if (!ParseAddress(first, labels, b.first, b.prgOffset, b.label, error)) return false;
  if (!ParseAddress(last, labels, b.last, lastOffset, lastLabel, error)) return false;
  if (b.last < b.first) {
    error = "a range goes from the lower address to the higher";
    return false;
  }
  // A single name would not describe a range, but the PRG offset of its first end stays.
  if (dash != std::string::npos) b.label.clear();
  // The whole input, prefix and condition included, so that parsing it again gives the kind and
  // the condition too.
  b.text = Trimmed(input);
  out = b;
  return true;
}

std::string DescribeBreakpoint(const Breakpoint& b) {
  // Indexed by BreakKind, so the order must follow the enum: Execute, Read, Write.
  static constexpr const char* kPrefix[] = {"x:", "r:", "w:"};
  std::string text = kPrefix[static_cast<int>(b.kind)];
  text += b.first == b.last ? FormatString("$%04X", b.first)
                            : FormatString("$%04X-$%04X", b.first, b.last);
  if (!b.label.empty()) {
    text += ' ';
    text += b.label;
  }
  if (b.condition) {
    text += " if ";
    text += Trimmed(b.condition->Text());
  }
  return text;
}

// Conditions are compared as text without outer blanks, not by meaning, so a different spelling
// makes a different breakpoint. The typed text, the label, the hit count and the enabled flag play
// no part: "C000" and "$C000" are the same.
bool SameBreakpoint(const Breakpoint& a, const Breakpoint& b) {
  const std::string noCondition;
  const std::string& conditionA = a.condition ? a.condition->Text() : noCondition;
  const std::string& conditionB = b.condition ? b.condition->Text() : noCondition;
  return a.kind == b.kind && a.first == b.first && a.last == b.last && a.prgOffset == b.prgOffset &&
         Trimmed(conditionA) == Trimmed(conditionB);
}
