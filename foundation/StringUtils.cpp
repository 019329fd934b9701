#include "foundation/StringUtils.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

std::string FileBaseName(const std::string& path) {
  const size_t separator = path.find_last_of("/\\");
  const size_t start = separator == std::string::npos ? 0 : separator + 1;
  const size_t dot = path.rfind('.');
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
    va_start(args, format);
    const int count = std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    if (count >= 0 && count < size) return std::string(buffer.data(), static_cast<size_t>(count));
    // A formatter that keeps failing (an encoding error, not a short buffer) would grow forever.
    if (count < 0 && size > (1L << 24)) return std::string();
    size += std::labs(count - size + 1);
  }
}
