#pragma once

#include <string>

// The file name without directory and without extension.
std::string FileBaseName(const std::string& path);
// The text after the last dot of the whole path, or empty.
std::string FileExtension(const std::string& path);
// printf-style formatting into a string of any length.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
