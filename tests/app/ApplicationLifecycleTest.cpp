#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "app/Application.h"
#include "foundation/Logger.h"
#include "support/ChildProcess.h"
#include "tests/app/AppTestSupport.h"

// Whole runs of the program, each in a child process so that its log file is its own and ends
// with the logger's closing line at process exit.

namespace {

namespace fs = std::filesystem;

struct LogLine {
  std::string level;
  std::string message;
};

std::vector<LogLine> ReadLog(const fs::path& path) {
  std::vector<LogLine> lines;
  const std::string text = ReadTextFile(path);
  const std::regex line(R"(\[\d\d:\d\d:\d\d\]\[([A-Z]+)\]\t([^\n]*)\n)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator();
       ++it)
    lines.push_back({(*it)[1], (*it)[2]});
  return lines;
}

int CountLines(const std::vector<LogLine>& lines, const std::string& level,
               const std::string& message) {
  int count = 0;
  for (const auto& l : lines) count += (l.level == level && l.message == message) ? 1 : 0;
  return count;
}

// In the child: the log goes to this folder's log.txt even if the parent made its logger first.
void LogHere() {
  Logger& log = Logger::Instance();
  if (log.file != nullptr) std::fclose(log.file);
  log.file = std::fopen("log.txt", "w");
  log.console = stdout;
}

void PushQuit() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

// main's sequence, with the events the user would make queued before the loop starts.
void RunProgram(const std::function<void(Application&)>& userInput) {
  // SDL's dummy drivers unless the runner chose others.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  LogHere();
  {
    Application app;
    if (!app.Init()) std::exit(10);
    userInput(app);
    app.Run();
    if (app.state != RunState::Quit) std::exit(11);
    app.Shutdown();
  }
}

}  // namespace

TEST(ApplicationLifecycle, ARunThatOpensNoGameLogsStartAndEnd) {
  const auto dir = MakeScratchDir("lifecycle-idle");
  ASSERT_EQ(RunInChild(dir, [] { RunProgram([](Application&) { PushQuit(); }); }), 0);
  const auto lines = ReadLog(dir / "log.txt");
  ASSERT_GE(lines.size(), 4u) << ReadTextFile(dir / "log.txt");
  EXPECT_EQ(lines.front().level, "INFO");
  EXPECT_EQ(lines.front().message, "Velmora version 0.3");
  // No icon in the working folder: an ERROR, and the program carries on.
  EXPECT_EQ(CountLines(lines, "ERROR", "Cannot load icon.ico"), 1);
  int renderers = 0;
  for (const auto& l : lines) renderers += l.message.rfind("Renderer: ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(renderers, 1);
  EXPECT_EQ(CountLines(lines, "FATAL", "Cannot create main window"), 0);
  // Every log ends with the close of the (never opened) game and the logger's own line.
  EXPECT_EQ(lines[lines.size() - 2].message, "Emulation closed");
  EXPECT_EQ(lines.back().level, "INFO");
  EXPECT_EQ(lines.back().message, "=== Log closed ===");
  // The same lines reach standard output.
  EXPECT_EQ(ReadTextFile(dir / "stdout.txt"), ReadTextFile(dir / "log.txt"));
}

TEST(ApplicationLifecycle, TheIconInTheWorkingFolderIsLoaded) {
  const auto icon = testpaths::OutputDir() / "icon.ico";
  if (!fs::exists(icon)) GTEST_SKIP() << "no icon.ico in " << testpaths::OutputDir();
  const auto dir = MakeScratchDir("lifecycle-icon");
  fs::copy_file(icon, dir / "icon.ico");
  ASSERT_EQ(RunInChild(dir, [] { RunProgram([](Application&) { PushQuit(); }); }), 0);
  const auto lines = ReadLog(dir / "log.txt");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(CountLines(lines, "ERROR", "Cannot load icon.ico"), 0);
  EXPECT_EQ(lines.back().message, "=== Log closed ===");
}

TEST(ApplicationLifecycle, AGameDroppedThenEscapeTwice) {
  const auto dir = MakeScratchDir("lifecycle-game");
  // The demo ROM when the build made one; else a ROM of our own written here.
  const fs::path rom = dir / "game.nes";
  if (const auto demo = apptest::DemoRom()) {
    fs::copy_file(*demo, rom);
  } else {
    apptest::WriteTestRom(rom);
  }
  const int status = RunInChild(dir, [&rom] {
    RunProgram([&rom](Application& app) {
      apptest::PushDrop(rom.string(), app.MainWindowID());
      apptest::PushKey(SDL_KEYDOWN, app.MainWindowID(), SDLK_ESCAPE);  // closes the game
      apptest::PushKey(SDL_KEYDOWN, app.MainWindowID(), SDLK_ESCAPE);  // quits
    });
  });
  ASSERT_EQ(status, 0);
  const auto lines = ReadLog(dir / "log.txt");
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(CountLines(lines, "INFO", "File dropped on window."), 1);
  EXPECT_EQ(CountLines(lines, "SUCCESS", "game opened"), 1);
  // Closed by the first Escape, then once more during shutdown.
  EXPECT_EQ(CountLines(lines, "INFO", "Emulation closed"), 2);
  EXPECT_EQ(lines[lines.size() - 2].message, "Emulation closed");
  EXPECT_EQ(lines.back().message, "=== Log closed ===");
}

TEST(ApplicationLifecycle, ClosingTheMainWindowQuitsWhileAGameRuns) {
  const auto dir = MakeScratchDir("lifecycle-close");
  const fs::path rom = dir / "game.nes";
  apptest::WriteTestRom(rom);
  const int status = RunInChild(dir, [&rom] {
    RunProgram([&rom](Application& app) {
      apptest::PushDrop(rom.string(), app.MainWindowID());
      apptest::PushWindowEvent(app.MainWindowID(), SDL_WINDOWEVENT_CLOSE);
    });
  });
  ASSERT_EQ(status, 0);
  const auto lines = ReadLog(dir / "log.txt");
  ASSERT_GE(lines.size(), 2u);
  // The game was still running at the quit: only the shutdown closed it.
  EXPECT_EQ(CountLines(lines, "INFO", "Emulation closed"), 1);
  EXPECT_EQ(lines[lines.size() - 2].message, "Emulation closed");
  EXPECT_EQ(lines.back().message, "=== Log closed ===");
}
