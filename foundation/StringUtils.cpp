/*
 * Helpers that split paths, build printf-style strings, make text printable and read hexadecimal
 * addresses. They keep no shared state and work independently, except that EscapeControlCharacters
 * asks Utf8SequenceLength at each position whether to copy a whole sequence or handle a single
 * byte. Bad input shows in the result: an empty string, escaped bytes or false.
 */
#include "foundation/StringUtils.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

std::string FileBaseName(const std::string& path) {
  const size_t separator = path.find_last_of("/\\");
  const size_t start = separator == std::string::npos ? 0 : separator + 1;
  const size_t dot = path.rfind('.');
  // A dot before the last separator belongs to a folder: in "v1.2/game" the dot is at 2 and start
  // is 5, so the whole "game" is returned.
  if (dot != std::string::npos && dot >= start) return path.substr(start, dot - start);
  return path.substr(start);
}

std::string FileExtension(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return std::string();
  return path.substr(dot + 1);
}

std::string FormatString(const char* format, ...) {
  // Start at twice the format's length and grow until the formatter reports a complete text.
  long size = static_cast<long>(std::char_traits<char>::length(format)) * 2;
  if (size < 1) size = 1;
  for (;;) {
    std::vector<char> buffer(static_cast<size_t>(size));
    va_list args;
    // vsnprintf uses up the argument list, so each pass must start a new one.
    va_start(args, format);
    const int count = std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    if (count >= 0 && count < size) return std::string(buffer.data(), static_cast<size_t>(count));
    // A formatter that keeps failing (an encoding error, not a short buffer) would grow forever.
    if (count < 0 && size > (1L << 24)) return std::string();
    // A count that is too large is the length needed without the terminator, so this lands on
    // count + 1: size 4 and count 10 add 7 and give 11. A count of -1 adds size itself, which
    // doubles the buffer.
    size += std::labs(count - size + 1);
  }
}

namespace {

// The length of the well-formed UTF-8 sequence that starts at s (1..4), or 0 when the bytes
// there are not one: a stray continuation byte, a cut sequence, an overlong form, a surrogate or
// a code point past U+10FFFF.
size_t Utf8SequenceLength(const unsigned char* s) {
  const unsigned char lead = s[0];
  size_t length;
  uint32_t codePoint;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
  } else {
    return 0;
  }
  for (size_t i = 1; i < length; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;  // the terminating zero stops here too
    codePoint = codePoint << 6 | (s[i] & 0x3F);
  }
  // The smallest code point that needs each length, indexed by that length: E0 80 80 decodes to 0,
  // below 0x800, and is refused as overlong.
  static constexpr uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < kSmallest[length] || codePoint > 0x10FFFF) return 0;
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return 0;
  if (codePoint >= 0x80 && codePoint <= 0x9F) return 0;  // C1 controls: escaped byte by byte
  return length;
}

}  // namespace

size_t EscapeControlCharacters(const char* text, char* out, size_t outSize) {
  if (outSize == 0) return 0;
  static constexpr char kHex[] = "0123456789abcdef";
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  size_t written = 0;
  while (*s != 0) {
    char escape[4];
    size_t escapeLength = 0;
    const size_t sequence = Utf8SequenceLength(s);
    if (sequence > 1) {
      // Equality stops the copy too, since one byte must remain for the terminator.
      if (written + sequence >= outSize) break;
      for (size_t i = 0; i < sequence; ++i) out[written++] = static_cast<char>(s[i]);
      s += sequence;
      continue;
    }
    // Only one byte is consumed when the sequence is not valid, so decoding resumes at the very
    // next one: C2 85 comes out as \xc2\x85.
    const unsigned char c = *s++;
    if (sequence == 1 && c >= 0x20 && c != 0x7F) {
      escape[escapeLength++] = static_cast<char>(c);
    } else if (c == '\n' || c == '\t' || c == '\r') {
      escape[escapeLength++] = '\\';
      escape[escapeLength++] = c == '\n' ? 'n' : c == '\t' ? 't' : 'r';
    } else {
      escape[escapeLength++] = '\\';
      escape[escapeLength++] = 'x';
      escape[escapeLength++] = kHex[c >> 4];
      escape[escapeLength++] = kHex[c & 15];
    }
    if (written + escapeLength >= outSize) break;
    for (size_t i = 0; i < escapeLength; ++i) out[written++] = escape[i];
  }
  out[written] = '\0';
  return written;
}

bool ParseHexAddress(const std::string& text, uint16_t& value) {
  std::string digits = text;
  if (!digits.empty() && digits[0] == '$') {
    digits.erase(0, 1);
  } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.erase(0, 2);
  }
  // At most four digits keep result within 0xFFFF, so the cast at the end loses nothing. A lone
  // "$" leaves no digits and fails; value stays untouched on every failure.
  if (digits.empty() || digits.size() > 4) return false;
  uint32_t result = 0;
  for (char c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    const int digit = std::isdigit(static_cast<unsigned char>(c))
                          ? c - '0'
                          : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
    result = result * 16 + static_cast<uint32_t>(digit);
  }
  value = static_cast<uint16_t>(result);
  return true;
}
