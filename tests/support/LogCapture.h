#pragma once

#include <cstdio>
#include <string>

#include "foundation/Logger.h"

namespace testlog {

// Collects every line the Logger prints while it is alive (INFO and SUCCESS included), and puts
// the Logger's console stream and verbosity back afterwards.
class LogCapture {
 public:
  LogCapture()
      : stream_(std::tmpfile()),
        savedStream_(Logger::Instance().console),
        savedVerbose_(Logger::Instance().verbose) {
    Logger::Instance().console = stream_;
    Logger::Instance().verbose = true;
  }
  ~LogCapture() {
    Logger::Instance().console = savedStream_;
    Logger::Instance().verbose = savedVerbose_;
    if (stream_ != nullptr) std::fclose(stream_);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::string Text() const {
    std::string text;
    if (stream_ == nullptr) return text;
    std::fflush(stream_);
    std::rewind(stream_);
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stream_)) > 0) text.append(buffer, n);
    return text;
  }

  // How many lines hold "[LEVEL]\tmessage" exactly (the time stamp in front is not compared).
  int Count(const std::string& level, const std::string& message) const {
    const std::string text = Text();
    const std::string needle = "[" + level + "]\t" + message + "\n";
    int count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
      ++count;
    }
    return count;
  }

 private:
  FILE* stream_;
  FILE* savedStream_;
  bool savedVerbose_;
};

}  // namespace testlog
