#include "foundation/Logger.h"

#include <cstring>
#include <ctime>

#include "foundation/StringUtils.h"

namespace {

const char* gFilePath = "log.txt";
FILE* gConsoleStream = nullptr;  // null: standard output
bool gConsoleSet = false;

}  // namespace

void Logger::Configure(const char* filePath, FILE* consoleStream) {
  gFilePath = filePath;
  gConsoleStream = consoleStream;
  gConsoleSet = true;
}

Logger& Logger::Instance() {
  // Constructed on first use; its destructor runs at process exit and writes the closing line.
  static Logger instance;
  return instance;
}

Logger::Logger() {
  if (gConsoleSet) console = gConsoleStream;
  if (gFilePath != nullptr) file = std::fopen(gFilePath, "w");
}

Logger::~Logger() {
  // Repeats counted in a frame that never ended (the program closed mid-frame) are still told.
  if (repeatsPending_) WriteRepeatCounts();
  Info("=== Log closed ===");
  if (file != nullptr) std::fclose(file);
  file = nullptr;
  title.clear();
}

const char* Logger::LevelName(int level) {
  switch (level) {
    case kLogInfo:
      return "INFO";
    case kLogSuccess:
      return "SUCCESS";
    case kLogError:
      return "ERROR";
    case kLogFatal:
      return "FATAL";
    case kLogDebug:
      return "DEBUG";
    case kLogWarning:
      return "WARNING";
    default:
      return "UNKNOWN";
  }
}

void Logger::Info(const char* format, ...) {
  if (!verbose) return;
  va_list args;
  va_start(args, format);
  Write(kLogInfo, format, args);
  va_end(args);
}

void Logger::Success(const char* format, ...) {
  if (!verbose) return;
  va_list args;
  va_start(args, format);
  Write(kLogSuccess, format, args);
  va_end(args);
}

void Logger::Error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Write(kLogError, format, args);
  va_end(args);
}

void Logger::Warning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Write(kLogWarning, format, args);
  va_end(args);
}

void Logger::Fatal(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Write(kLogFatal, format, args);
  va_end(args);
}

void Logger::OncePerFrame(int level, const char* format, ...) {
  if ((level == kLogInfo || level == kLogSuccess) && !verbose) return;
  LimitedSite* site = &sites_[kLimitedSites - 1];
  for (LimitedSite& candidate : sites_) {
    if (candidate.format == format || candidate.format == nullptr) {
      site = &candidate;
      break;
    }
  }
  if (site->format != nullptr && site->frame == frame_) {
    ++site->repeats;  // a count, not a line: no formatting either
    repeatsPending_ = true;
    return;
  }
  site->format = format;
  site->level = level;
  site->frame = frame_;
  va_list args;
  va_start(args, format);
  Write(level, format, args);
  va_end(args);
}

void Logger::WriteRepeatCounts() {
  repeatsPending_ = false;
  for (LimitedSite& site : sites_) {
    if (site.repeats == 0) continue;
    const uint32_t repeats = site.repeats;
    site.repeats = 0;
    WriteLine(site.level, "... repeated %u times in this frame", repeats);
  }
}

void Logger::WriteLine(int level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Write(level, format, args);
  va_end(args);
}

void Logger::Write(int level, const char* format, va_list args) {
  // vsnprintf cuts an over-long message at 2047 characters instead of overrunning the buffer.
  char expanded[2048];
  std::vsnprintf(expanded, sizeof expanded, format, args);
  // File names and other outside text may hold line breaks or terminal controls: each line of
  // the log is one message, and what it shows is what the text was.
  char message[kEscapedTextSize];
  EscapeControlCharacters(expanded, message, sizeof message);

  char levelName[8];
  std::snprintf(levelName, sizeof levelName, "%s", LevelName(level));

  char timeText[64];
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  if (std::strftime(timeText, sizeof timeText, "%X", &local) == 0) timeText[0] = '\0';

  if (file != nullptr && !fileCut_) {
    // Room for the line that tells of the cut is kept below the limit.
    constexpr uint64_t kCutLineRoom = 160;
    const uint64_t length =
        std::strlen(timeText) + std::strlen(levelName) + std::strlen(message) + 5;
    int written;
    if (fileBytes_ + length + kCutLineRoom > fileLimit) {
      fileCut_ = true;
      written = std::fprintf(file,
                             "[%s][WARNING]\tThe log stops here: it reached its limit of %llu "
                             "bytes; later messages go to the terminal only\n",
                             timeText, static_cast<unsigned long long>(fileLimit));
      if (console != nullptr) {
        std::fprintf(console,
                     "[%s][WARNING]\tlog.txt stops here: it reached its limit of %llu bytes\n",
                     timeText, static_cast<unsigned long long>(fileLimit));
      }
    } else {
      written = std::fprintf(file, "[%s][%s]\t%s\n", timeText, levelName, message);
    }
    if (written < 0) fileFailed_ = true;
    fileBytes_ += written > 0 ? static_cast<uint64_t>(written) : 0;
  }
  if (console != nullptr) {
    std::fprintf(console, "[%s][%s]\t%s\n", timeText, levelName, message);
    std::fflush(console);
  }

  if (level == kLogFatal && fatalHook != nullptr) {
    char boxText[4096];
    // The box shows text, not a terminal stream: the message as it was expanded.
    std::snprintf(boxText, sizeof boxText, "FATAL ERROR: %s", expanded);
    fatalHook(title.c_str(), boxText);
  }

  // Every line is on disk before the call returns, so the log survives a crash that follows.
  if (file != nullptr && (std::fflush(file) != 0 || std::ferror(file))) fileFailed_ = true;
}
