#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <string>

// Where the program finds its resources (icon, fonts, demo ROMs). The build puts them all in the
// output folder next to the executables; the program usually runs with that folder as its working
// folder, but tests and users may start it from elsewhere. An installed program finds them in the
// data folder beside its bin folder (PREFIX/share/velmora).

#ifndef VELMORA_OUTPUT_DIR
#define VELMORA_OUTPUT_DIR "."
#endif

// The 8x8 glyph file is read from one fixed path compiled into the program.
#define VELMORA_FONT_BIN_PATH VELMORA_OUTPUT_DIR "/font.bin"
inline constexpr const char* kFontBinPath = VELMORA_FONT_BIN_PATH;

// Names of the resources in the output folder.
inline constexpr const char* kIconFile = "icon.ico";
inline constexpr const char* kConsoleFontFile = "consolab.ttf";  // monospace bold, toolboxes
inline constexpr const char* kMenuFontFile = "DejaVuSans.ttf";   // menu bar and About window
inline constexpr const char* kRomFolder = "rom";                 // the open dialog starts here
inline constexpr const char* kDemoRomFile = "rom/velmora_demo.nes";

// The folder holding the executable, ending in '/', or empty when the system cannot tell. Read
// from /proc/self/exe (Linux), so that this header needs nothing but the C library.
inline std::string ExecutableDir() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return std::string();
  const std::string exe(path, static_cast<size_t>(length));
  const size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

// An installed program keeps its resources in PREFIX/share/velmora and itself in PREFIX/bin: the
// data folder as seen from the executable's folder (set by the build from its install layout).
#ifndef VELMORA_DATA_FROM_BIN
#define VELMORA_DATA_FROM_BIN "../share/velmora"
#endif

inline bool FileExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// `preferred` when it exists, else the installed copy of `name` in the data folder seen from the
// executable's folder (ending in '/', or empty when unknown), else `preferred` again.
inline std::string PreferredOrInstalledIn(const std::string& exeDir, const std::string& preferred,
                                          const std::string& name) {
  if (FileExists(preferred) || exeDir.empty()) return preferred;
  const std::string installed = exeDir + VELMORA_DATA_FROM_BIN "/" + name;
  return FileExists(installed) ? installed : preferred;
}

// A resource of the program's own: the copy beside the executable (the build tree), else the
// installed copy in the data folder. Returns the path beside the executable when neither exists.
inline std::string BesideProgramIn(const std::string& exeDir, const std::string& name) {
  if (exeDir.empty()) return name;
  return PreferredOrInstalledIn(exeDir, exeDir + name, name);
}

inline std::string BesideProgram(const std::string& name) {
  return BesideProgramIn(ExecutableDir(), name);
}

// The working folder's copy when there is one, else an installed program's own copy; never the
// build tree's (what is looked up in the working folder only while the program runs from its
// build, like the window icon). Returns the name when neither exists.
inline std::string WorkingOrInstalledIn(const std::string& exeDir, const std::string& name) {
  return PreferredOrInstalledIn(exeDir, name, name);
}

inline std::string WorkingOrInstalled(const std::string& name) {
  return WorkingOrInstalledIn(ExecutableDir(), name);
}

// Full path of a resource: the working folder's copy when there is one, else the copy beside the
// executable, else the installed copy, else the build's output folder (compiled in). Returns the
// last candidate even when none exists, so the caller's error message names a sensible path.
inline std::string ResourcePathIn(const std::string& exeDir, const std::string& name) {
  if (FileExists(name)) return name;
  const std::string found = BesideProgramIn(exeDir, name);
  return FileExists(found) ? found : std::string(VELMORA_OUTPUT_DIR) + "/" + name;
}

inline std::string ResourcePath(const std::string& name) {
  return ResourcePathIn(ExecutableDir(), name);
}

// font.bin: the fixed compiled-in path; an installed program whose build tree is gone reads the
// installed copy instead.
inline std::string FontBinPathIn(const std::string& exeDir, const std::string& fixedPath) {
  return PreferredOrInstalledIn(exeDir, fixedPath, "font.bin");
}

inline std::string FontBinPath() {
  return FontBinPathIn(ExecutableDir(), kFontBinPath);
}
