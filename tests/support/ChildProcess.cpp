#include "support/ChildProcess.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

int RunInChild(const std::filesystem::path& dir, const std::function<void()>& body) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(90);
    if (std::freopen("stdout.txt", "w", stdout) == nullptr) _exit(91);
    body();
    std::exit(0);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::filesystem::path MakeScratchDir(const std::string& name) {
  // CTest runs every test (each case of a parameterised test too) as its own process, two at a
  // time, and several of them ask for the same name; the running test's full name keeps their
  // folders apart, so one cannot empty another's folder while it is being used.
  std::string owner;
  if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
    owner = std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : owner) {
      if (c == '/') c = '_';
    }
  }
  const auto dir = std::filesystem::current_path() / "scratch" / owner / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::string ReadTextFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}
