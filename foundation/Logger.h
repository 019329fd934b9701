#pragma once

#include <cstdarg>
#include <cstdint>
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

  // For every message the emulated program can cause at will (a register write during
  // rendering, say): the message of one call site, known by its format, is written at most once
  // per frame. The repeats are only counted, and EndFrame follows the first line with
  // "... repeated N times in this frame" at the same level. INFO and SUCCESS stay quiet while
  // `verbose` is false, as everywhere.
  void OncePerFrame(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // Called by the frame scheduler when a frame ends: writes the repeat counts of the frame and
  // lets every limited message through once more.
  void EndFrame() {
    if (repeatsPending_) WriteRepeatCounts();
    ++frame_;
  }

  static const char* LevelName(int level);

  // Whether every line meant for the file reached it (lines left out past fileLimit on purpose
  // count as reached): false after a failed write, a full disk say.
  bool FileIntact() const { return !fileFailed_; }

  // log.txt stops growing at fileLimit bytes: a program can make lines at will for as long as it
  // runs, and the disk is not the program's to fill. The last line written says the log was cut
  // and why; every line still reaches the console stream.
  static constexpr uint64_t kMaxFileBytes = uint64_t{16} << 20;
  uint64_t fileLimit = kMaxFileBytes;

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
  void WriteRepeatCounts();
  void WriteLine(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

  // One call site of OncePerFrame. A site that finds the table full shares the last entry, so
  // even then no more than one line per frame gets through it.
  struct LimitedSite {
    const char* format = nullptr;
    int level = 0;
    uint64_t frame = 0;    // the frame its line was last written in
    uint32_t repeats = 0;  // calls since then that were only counted
  };
  static constexpr int kLimitedSites = 16;
  LimitedSite sites_[kLimitedSites];
  uint64_t frame_ = 1;  // sites start at frame 0, so their first call is written
  bool repeatsPending_ = false;
  uint64_t fileBytes_ = 0;  // written to `file` so far
  bool fileCut_ = false;    // the limit was reached: nothing more goes to the file
  bool fileFailed_ = false;
};
