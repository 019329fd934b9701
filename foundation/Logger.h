#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

// Message levels: the number a caller passes and the name printed in the line.
enum LogLevel : int {
  kLogInfo = 0,
  kLogSuccess = 1,
  kLogError = 2,
  kLogFatal = 3,
  kLogDebug = 4,
  kLogWarning = 5,  // always written: something is wrong, but the work goes on
};

// The single process-wide report channel: one call writes one line to the log file and to the
// console stream; a FATAL line is also handed to the host's message-box hook, if one is set.
class Logger {
 public:
  // Shows a FATAL message modally (caption, text); installed by the desktop program.
  using FatalHook = void (*)(const char* caption, const char* text);

  // Where the log goes; takes effect only before the first Instance() call. A null path means no
  // file at all (the headless runner and most tests). Defaults: "log.txt" and standard output.
  static void Configure(const char* filePath, FILE* consoleStream);

  static Logger& Instance();

  void Info(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Success(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Error(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Warning(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Fatal(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Write(int level, const char* format, va_list args);

  static const char* LevelName(int level);

  std::string title;     // caption of the FATAL message box
  FILE* file = nullptr;  // log.txt, truncated at construction; null when it cannot be opened
  bool verbose = false;  // enables INFO and SUCCESS
  FatalHook fatalHook = nullptr;
  FILE* console = stdout;

  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

 private:
  Logger();
  ~Logger();
};
