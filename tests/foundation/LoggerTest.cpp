#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "foundation/Logger.h"
#include "support/ChildProcess.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Every logger test runs in its own child process: the logger is a process-wide singleton whose
// file is opened on first use and closed at exit.
void LogSample(bool verbose) {
  Logger& log = Logger::Instance();
  log.verbose = verbose;
  log.Info("info %d", 1);
  log.Success("success %s", "two");
  log.Error("error %c", '3');
  const char* fatal = "fatal";
  log.Fatal("%s", fatal);
  va_list none{};
  log.Write(7, "level seven", none);
  log.Write(kLogDebug, "debug line", none);
}

}  // namespace

// Level 5 was "UNKNOWN" until the loader needed a WARNING level (a file shorter than its header
// says); 6 takes its place as the first unknown number.
TEST(Logger, LevelNames) {
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "INFO"},    {1, "SUCCESS"}, {2, "ERROR"},   {3, "FATAL"},   {4, "DEBUG"},
      {5, "WARNING"}, {6, "UNKNOWN"}, {7, "UNKNOWN"}, {-1, "UNKNOWN"}};
  for (const auto& [level, name] : cases) EXPECT_EQ(Logger::LevelName(level), name) << level;
}

TEST(Logger, QuietLevelsWhileNotVerbose) {
  const auto dir = MakeScratchDir("logger-quiet");
  ASSERT_EQ(RunInChild(dir, [] { LogSample(false); }), 0);
  const auto lines = Lines(ReadTextFile(dir / "log.txt"));
  ASSERT_EQ(lines.size(), 4u);  // ERROR, FATAL, UNKNOWN, DEBUG; the closing INFO is silent too
  EXPECT_NE(lines[0].find("[ERROR]\terror 3"), std::string::npos);
  EXPECT_NE(lines[1].find("[FATAL]\tfatal"), std::string::npos);
  EXPECT_NE(lines[2].find("[UNKNOWN]\tlevel seven"), std::string::npos);
  EXPECT_NE(lines[3].find("[DEBUG]\tdebug line"), std::string::npos);
}

// A warning is written like an error: the user must see it even while INFO is quiet.
TEST(Logger, WarningIsWrittenEvenWhileNotVerbose) {
  const auto dir = MakeScratchDir("logger-warning");
  ASSERT_EQ(RunInChild(dir,
                       [] {
                         Logger::Instance().verbose = false;
                         Logger::Instance().Warning("short by %d bytes", 12);
                       }),
            0);
  const auto lines = Lines(ReadTextFile(dir / "log.txt"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("[WARNING]\tshort by 12 bytes"), std::string::npos) << lines[0];
}

TEST(Logger, ExactLineFormatInFileAndOnStandardOutput) {
  const auto dir = MakeScratchDir("logger-format");
  ASSERT_EQ(RunInChild(dir, [] { LogSample(true); }), 0);
  const std::string file = ReadTextFile(dir / "log.txt");
  const std::string out = ReadTextFile(dir / "stdout.txt");
  EXPECT_EQ(file, out);
  const auto lines = Lines(file);
  ASSERT_EQ(lines.size(), 7u);
  const std::regex line(R"(\[\d\d:\d\d:\d\d\]\[([A-Z]+)\]\t(.*))");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"INFO", "info 1"},
      {"SUCCESS", "success two"},
      {"ERROR", "error 3"},
      {"FATAL", "fatal"},
      {"UNKNOWN", "level seven"},
      {"DEBUG", "debug line"},
      {"INFO", "=== Log closed ==="}};
  for (size_t i = 0; i < lines.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[i], m, line)) << lines[i];
    EXPECT_EQ(m[1], expected[i].first);
    EXPECT_EQ(m[2], expected[i].second);
  }
  EXPECT_EQ(file.back(), '\n');
}

TEST(Logger, EachRunTruncatesTheFileAndEndsWithTheClosingLine) {
  const auto dir = MakeScratchDir("logger-truncate");
  ASSERT_EQ(RunInChild(dir,
                       [] {
                         Logger::Instance().verbose = true;
                         for (int i = 0; i < 50; ++i) Logger::Instance().Info("first run %d", i);
                       }),
            0);
  ASSERT_EQ(RunInChild(dir,
                       [] {
                         Logger::Instance().verbose = true;
                         Logger::Instance().Error("second run");
                       }),
            0);
  const auto lines = Lines(ReadTextFile(dir / "log.txt"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("second run"), std::string::npos);
  EXPECT_NE(lines[1].find("[INFO]\t=== Log closed ==="), std::string::npos);
}

TEST(Logger, OverlongMessageIsCutAt2047Characters) {
  const auto dir = MakeScratchDir("logger-long");
  ASSERT_EQ(RunInChild(dir,
                       [] {
                         const std::string longText(5000, 'x');
                         Logger::Instance().Error("%s", longText.c_str());
                       }),
            0);
  const auto lines = Lines(ReadTextFile(dir / "log.txt"));
  ASSERT_EQ(lines.size(), 1u);
  const size_t tab = lines[0].find('\t');
  ASSERT_NE(tab, std::string::npos);
  EXPECT_EQ(lines[0].substr(tab + 1), std::string(2047, 'x'));
}

TEST(Logger, FatalHookGetsTitleAndBoxTextAfterTheFileLine) {
  const auto dir = MakeScratchDir("logger-fatal");
  ASSERT_EQ(RunInChild(dir,
                       [] {
                         static Logger& log = Logger::Instance();
                         log.title = "Velmora";
                         log.fatalHook = [](const char* caption, const char* text) {
                           // The file line is already written (not yet flushed) when the box shows.
                           std::fflush(log.file);
                           std::FILE* seen = std::fopen("hook.txt", "w");
                           std::fprintf(seen, "%s|%s|%s", caption, text,
                                        ReadTextFile("log.txt").find("jam") != std::string::npos
                                            ? "in-file"
                                            : "missing");
                           std::fclose(seen);
                         };
                         log.Fatal("0x%x: jam", 0xc123);
                       }),
            0);
  EXPECT_EQ(ReadTextFile(dir / "hook.txt"), "Velmora|FATAL ERROR: 0xc123: jam|in-file");
}

TEST(Logger, NoFileWhenConfiguredWithoutOne) {
  const auto dir = MakeScratchDir("logger-nofile");
  ASSERT_EQ(RunInChild(dir,
                       [] {
                         Logger::Configure(nullptr, stdout);
                         Logger::Instance().Error("to the console only");
                       }),
            0);
  EXPECT_FALSE(std::filesystem::exists(dir / "log.txt"));
  EXPECT_NE(ReadTextFile(dir / "stdout.txt").find("[ERROR]\tto the console only"),
            std::string::npos);
}

namespace {

// One call site, as a register write in the emulation would be.
void Flood(int i) {
  Logger::Instance().OncePerFrame(kLogInfo, "flood %d", i);
}

// The message text of each line, with the time cut off: "LEVEL|text".
std::vector<std::string> Messages(const std::string& text) {
  std::vector<std::string> out;
  const std::regex line(R"(\[\d\d:\d\d:\d\d\]\[([A-Z]+)\]\t(.*))");
  for (const std::string& l : Lines(text)) {
    std::smatch m;
    out.push_back(std::regex_match(l, m, line) ? m[1].str() + "|" + m[2].str() : "BAD|" + l);
  }
  return out;
}

}  // namespace

TEST(Logger, AMessageACallSiteRepeatsIsWrittenOncePerFrameWithItsCount) {
  const auto dir = MakeScratchDir("logger-once-per-frame");
  ASSERT_EQ(RunInChild(dir,
                       [] {
                         Logger& log = Logger::Instance();
                         log.verbose = true;
                         for (int i = 0; i < 5; ++i) Flood(i);  // frame 1: five calls
                         log.OncePerFrame(kLogError, "other site %s", "x");
                         log.Error("plain line");  // not limited
                         log.Error("plain line");
                         log.EndFrame();
                         Flood(10);  // frame 2: one call, nothing left out
                         log.EndFrame();
                         log.EndFrame();                          // frame 3: none
                         for (int i = 20; i < 23; ++i) Flood(i);  // frame 4
                         for (int i = 0; i < 2; ++i)
                           log.OncePerFrame(kLogError, "other site %s", "y");
                         log.EndFrame();
                         Flood(30);  // frame 5 ends with the program: the count still comes
                         Flood(31);
                       }),
            0);
  const std::vector<std::string> expected = {
      "INFO|flood 0",
      "ERROR|other site x",
      "ERROR|plain line",
      "ERROR|plain line",
      "INFO|... repeated 4 times in this frame",
      "INFO|flood 10",
      "INFO|flood 20",
      "ERROR|other site y",
      "INFO|... repeated 2 times in this frame",
      "ERROR|... repeated 1 times in this frame",
      "INFO|flood 30",
      "INFO|... repeated 1 times in this frame",
      "INFO|=== Log closed ===",
  };
  EXPECT_EQ(Messages(ReadTextFile(dir / "log.txt")), expected);
  EXPECT_EQ(ReadTextFile(dir / "log.txt"), ReadTextFile(dir / "stdout.txt"));
}

// A limited INFO line is as quiet as any INFO line while not verbose, and leaves no count
// behind; the table of call sites is finite, and sites past it share one line a frame.
TEST(Logger, LimitedMessagesStayQuietAndBoundedWhateverTheCallers) {
  const auto dir = MakeScratchDir("logger-once-bounded");
  ASSERT_EQ(RunInChild(dir,
                       [] {
                         Logger& log = Logger::Instance();
                         log.verbose = false;
                         for (int i = 0; i < 100; ++i) Flood(i);
                         log.EndFrame();
                         // Forty distinct formats, each its own call site, in one frame, twice.
                         static std::vector<std::string> formats;
                         for (int i = 0; i < 40; ++i)
                           formats.push_back("site " + std::to_string(i) + " %d");
                         for (int round = 0; round < 2; ++round) {
                           for (const std::string& f : formats)
                             log.OncePerFrame(kLogError, f.c_str(), round);
                         }
                         log.EndFrame();
                       }),
            0);
  const std::vector<std::string> lines = Messages(ReadTextFile(dir / "log.txt"));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "INFO|flood 0"), 0);
  // 16 sites have a line each; the other 24 share the last one; every repeat is counted.
  int written = 0;
  int counted = 0;
  for (const std::string& line : lines) {
    if (line.rfind("ERROR|site ", 0) == 0) ++written;
    std::smatch m;
    static const std::regex repeated(R"(ERROR\|\.\.\. repeated (\d+) times in this frame)");
    if (std::regex_match(line, m, repeated)) counted += std::stoi(m[1]);
  }
  EXPECT_EQ(written, 16);
  EXPECT_EQ(written + counted, 80);
  EXPECT_LE(lines.size(), 32u) << ReadTextFile(dir / "log.txt");
}

// A file name with a line break or a terminal control cannot forge a line or reach the
// terminal raw: the log and the console get the same single line with the controls escaped.
TEST(Logger, ControlCharactersInMessagesAreEscapedInEverySink) {
  const auto dir = MakeScratchDir("logger-escape");
  ASSERT_EQ(RunInChild(dir,
                       [] {
                         Logger::Instance().verbose = true;
                         Logger::Instance().Success("%s opened",
                                                    "game\n[12:00:00][SUCCESS]\tfake\t\x1b[2Jx");
                       }),
            0);
  const std::string file = ReadTextFile(dir / "log.txt");
  EXPECT_EQ(file, ReadTextFile(dir / "stdout.txt"));
  const std::vector<std::string> lines = Messages(file);
  ASSERT_EQ(lines.size(), 2u) << file;
  EXPECT_EQ(lines[0], "SUCCESS|game\\n[12:00:00][SUCCESS]\\tfake\\t\\x1b[2Jx opened");
}

// A program that logs every frame for hours must not fill the disk: log.txt stops at its limit
// with one line that says so, and every line (an ERROR after the cut among them) still reaches the
// terminal.
TEST(Logger, TheFileStopsAtItsLimitWithALineThatSaysWhyAndTheTerminalGetsEverything) {
  struct Case {
    const char* name;
    uint64_t limit;  // 0: the default
    int messages;
    size_t length;
  };
  const Case cases[] = {{"small-limit", 4096, 200, 40}, {"default-16-MB", 0, 9000, 2000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dir = MakeScratchDir(std::string("logger-limit-") + c.name);
    ASSERT_EQ(RunInChild(dir,
                         [&c] {
                           Logger& log = Logger::Instance();
                           if (c.limit != 0) log.fileLimit = c.limit;
                           const std::string text(c.length, 'x');
                           for (int i = 0; i < c.messages; ++i)
                             log.Warning("%d %s", i, text.c_str());
                           log.Error("after the cut");
                           if (!log.FileIntact()) std::exit(3);
                         }),
              0);
    const uint64_t limit = c.limit != 0 ? c.limit : Logger::kMaxFileBytes;
    const std::string file = ReadTextFile(dir / "log.txt");
    EXPECT_LE(file.size(), limit);
    EXPECT_GT(file.size(), limit - 2 * (c.length + 40));
    const auto lines = Lines(file);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines.back().find("[WARNING]\tThe log stops here: it reached its limit of " +
                                std::to_string(limit) + " bytes"),
              std::string::npos)
        << lines.back();
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), static_cast<long>(lines.size()));
    const std::string out = ReadTextFile(dir / "stdout.txt");
    EXPECT_NE(out.find("[ERROR]\tafter the cut\n"), std::string::npos);
    EXPECT_NE(out.find(std::to_string(c.messages - 1) + " x"), std::string::npos);
    EXPECT_EQ(file.find("after the cut"), std::string::npos);
  }
}

// A log file whose writes fail (a full disk) is told to whoever asks, so a run can fail for it.
TEST(Logger, AFailedWriteToTheFileIsKnown) {
  const auto dir = MakeScratchDir("logger-full");
  const int code = RunInChild(dir, [] {
    Logger& log = Logger::Instance();
    if (!log.FileIntact()) std::exit(2);
    std::fclose(log.file);
    log.file = std::fopen("/dev/full", "w");
    if (log.file == nullptr) std::exit(0);  // no /dev/full: nothing to show
    log.Error("this cannot reach the disk");
    std::exit(log.FileIntact() ? 3 : 0);
  });
  EXPECT_EQ(code, 0);
}
