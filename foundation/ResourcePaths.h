#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <string>

// Where the program finds its resources (icon, fonts, demo ROMs). The build puts them all in the
// output folder next to the executables; the program usually runs with that folder as its working
// folder, but tests and users may start it from elsewhere.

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

// Full path of a resource: the working folder's copy when there is one, else the copy beside the
// executable, else the build's output folder (compiled in). Returns the last candidate even when
// none exists, so the caller's error message names a sensible path.
inline std::string ResourcePath(const std::string& name) {
  struct stat info {};
  if (stat(name.c_str(), &info) == 0) return name;
  const std::string exeDir = ExecutableDir();
  if (!exeDir.empty()) {
    const std::string besideExe = exeDir + name;
    if (stat(besideExe.c_str(), &info) == 0) return besideExe;
  }
  return std::string(VELMORA_OUTPUT_DIR) + "/" + name;
}
