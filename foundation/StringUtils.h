#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The file name without directory and without extension.
std::string FileBaseName(const std::string& path);
// The text after the last dot of the whole path, or empty.
std::string FileExtension(const std::string& path);
// printf-style formatting into a string of any length.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Room for any message of the Logger's 2047 characters with every byte escaped as \xNN.
inline constexpr size_t kEscapedTextSize = 2047 * 4 + 1;
// Copies text into out (outSize bytes, always terminated; a cut never splits an escape) with
// every control character written as an escape: \n, \t, \r, else \xNN in lower-case hex. That
// covers the C0 controls, DEL, the C1 controls (U+0080..U+009F) and every byte that is not part
// of well-formed UTF-8; well-formed UTF-8 and a backslash stay as they are. Allocates nothing.
// Returns the length written.
size_t EscapeControlCharacters(const char* text, char* out, size_t outSize);

// A 16-bit address in hexadecimal: 1-4 digits, "$" or "0x" in front allowed; nothing else.
bool ParseHexAddress(const std::string& text, uint16_t& value);
