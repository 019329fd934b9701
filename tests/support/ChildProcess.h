#pragma once

#include <filesystem>
#include <functional>
#include <string>

// Runs body in a forked child whose working folder is dir and whose standard output goes to
// dir/stdout.txt; the child then leaves through exit(0), so process-exit handlers (static
// destructors) run as in a real program. Returns the child's exit status, or -1.
int RunInChild(const std::filesystem::path& dir, const std::function<void()>& body);

// A fresh, empty scratch folder below the test working folder, private to the running test.
std::filesystem::path MakeScratchDir(const std::string& name);

// The whole content of a file, or empty when it cannot be read.
std::string ReadTextFile(const std::filesystem::path& path);
