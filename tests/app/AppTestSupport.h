#pragma once

// Helpers for the desktop program's tests: small iNES files written on the spot, a capture of the
// log's console stream, an environment override, a fake frame clock and pushed SDL events.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/FramePacer.h"
#include "foundation/Logger.h"
#include "support/TestPaths.h"

namespace apptest {

struct RomOptions {
  bool pal = false;    // iNES byte 9 bit 0
  bool sound = false;  // pulse 1 on, duty 2, volume 15, then its period is rewritten forever
  bool jam = false;    // a KIL opcode right after reset: the first frame ends the game
};

// A 16 KB NROM cartridge whose program sits at $C000 (mirrored at $8000) and loops forever.
inline void WriteTestRom(const std::filesystem::path& path, const RomOptions& options = {}) {
  std::vector<uint8_t> prg(16384, 0xEA);
  std::vector<uint8_t> code = {0x78, 0xD8, 0xA2, 0xFF, 0x9A};  // SEI CLD LDX #$FF TXS
  if (options.sound) {
    const uint8_t setup[] = {
        0xA9, 0x01, 0x8D, 0x15, 0x40,  // LDA #$01 STA $4015: pulse 1 on
        0xA9, 0xBF, 0x8D, 0x00, 0x40,  // LDA #$BF STA $4000: duty 2, halt, constant volume 15
        0xA9, 0xFD, 0x8D, 0x02, 0x40,  // LDA #$FD STA $4002: period low
        0xA9, 0x00, 0x8D, 0x03, 0x40,  // LDA #$00 STA $4003: period high, length loaded
        0xA2, 0x80,                    // LDX #$80
    };
    code.insert(code.end(), std::begin(setup), std::end(setup));
  }
  if (options.jam) code.push_back(0x02);  // KIL
  const uint16_t loop = static_cast<uint16_t>(0xC000 + code.size());
  if (options.sound) {
    // loop: INX; STX $4002: the main thread keeps writing the register the audio thread reads.
    code.insert(code.end(), {0xE8, 0x8E, 0x02, 0x40});
  }
  code.insert(code.end(),
              {0x4C, static_cast<uint8_t>(loop & 0xFF), static_cast<uint8_t>(loop >> 8)});
  const uint16_t rti = static_cast<uint16_t>(0xC000 + code.size());
  code.push_back(0x40);  // RTI
  std::copy(code.begin(), code.end(), prg.begin());
  auto vector = [&prg](size_t at, uint16_t address) {
    prg[at] = static_cast<uint8_t>(address & 0xFF);
    prg[at + 1] = static_cast<uint8_t>(address >> 8);
  };
  vector(0x3FFA, rti);     // NMI
  vector(0x3FFC, 0xC000);  // reset
  vector(0x3FFE, rti);     // IRQ

  // Header: one 16 KB PRG unit, one 8 KB CHR unit (left zero), mapper 0.
  std::vector<uint8_t> file(16 + prg.size() + 8192, 0);
  const uint8_t header[] = {'N', 'E', 'S', 0x1A, 1, 1};
  std::copy(std::begin(header), std::end(header), file.begin());
  file[9] = options.pal ? 1 : 0;
  std::copy(prg.begin(), prg.end(), file.begin() + 16);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

// The demo ROM the build puts in the output folder, if there is one.
inline std::optional<std::filesystem::path> DemoRom() {
  const auto folder = testpaths::OutputDir() / "rom";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".nes") return entry.path();
  }
  return std::nullopt;
}

// Collects what the Logger writes to its console stream while it lives.
class LogCapture {
 public:
  LogCapture() : stream(std::tmpfile()) {
    Logger& log = Logger::Instance();
    saved = log.console;
    log.console = stream;
  }
  ~LogCapture() {
    Logger::Instance().console = saved;
    if (stream != nullptr) std::fclose(stream);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::string Text() const {
    std::string text;
    if (stream == nullptr) return text;
    std::fflush(stream);
    std::rewind(stream);
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, got);
    std::fseek(stream, 0, SEEK_END);
    return text;
  }
  // Lines whose level and message are exactly these.
  int Count(const std::string& level, const std::string& message) const {
    const std::string needle = "[" + level + "]\t" + message + "\n";
    const std::string text = Text();
    int count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
      ++count;
    return count;
  }
  void Clear() {
    if (stream == nullptr) return;
    std::fclose(stream);
    stream = std::tmpfile();
    Logger::Instance().console = stream;
  }

 private:
  FILE* stream = nullptr;
  FILE* saved = nullptr;
};

// Sets an environment variable for the lifetime of the object, then restores it.
class ScopedEnv {
 public:
  // With keepExisting, a value already set wins (a default for when the test runner set none).
  ScopedEnv(const char* name, const std::string& value, bool keepExisting = false) : name(name) {
    if (const char* old = std::getenv(name)) previous = old;
    if (!(keepExisting && previous)) setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (previous) {
      setenv(name, previous->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

 private:
  const char* name;
  std::optional<std::string> previous;
};

// Time that moves only when the pacer sleeps or the test says so.
class FakeClock final : public FrameClock {
 public:
  uint32_t Ticks() override { return now; }
  void Delay(uint32_t milliseconds) override {
    now += milliseconds;
    slept += milliseconds;
    ++delays;
  }
  uint32_t now = 1000;
  uint32_t slept = 0;
  int delays = 0;
};

inline void PushKey(uint32_t type, uint32_t windowID, SDL_Keycode key, uint16_t mod = KMOD_NONE) {
  SDL_Event event{};
  event.type = type;
  event.key.windowID = windowID;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  event.key.keysym.mod = mod;
  SDL_PushEvent(&event);
}

inline void PushWindowEvent(uint32_t windowID, uint8_t what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = windowID;
  event.window.event = what;
  SDL_PushEvent(&event);
}

inline void PushMouseButton(uint32_t type, uint32_t windowID, int x, int y, uint8_t button) {
  SDL_Event event{};
  event.type = type;
  event.button.windowID = windowID;
  event.button.x = x;
  event.button.y = y;
  event.button.button = button;
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&event);
}

inline void PushMouseMotion(uint32_t windowID, int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = windowID;
  event.motion.x = x;
  event.motion.y = y;
  SDL_PushEvent(&event);
}

// Notches of the wheel: positive away from the user, as SDL reports them unless `direction` says
// the system flipped them.
inline void PushMouseWheel(uint32_t windowID, int notches,
                           uint32_t direction = SDL_MOUSEWHEEL_NORMAL) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.windowID = windowID;
  event.wheel.y = notches;
  event.wheel.direction = direction;
  SDL_PushEvent(&event);
}

// A drop event as SDL makes it: the path is SDL's own copy, which the handler releases.
inline SDL_Event DropEvent(const std::string& path, uint32_t timestamp, uint32_t windowID) {
  SDL_Event event{};
  event.type = SDL_DROPFILE;
  event.drop.timestamp = timestamp;
  event.drop.windowID = windowID;
  event.drop.file = SDL_strdup(path.c_str());
  return event;
}

// A drop of its own: SDL stamps pushed events with the current tick, and drops with one
// timestamp count as one drop, so this waits for a fresh tick first.
inline void PushDrop(const std::string& path, uint32_t windowID) {
  const uint32_t previous = SDL_GetTicks();
  while (SDL_GetTicks() == previous) SDL_Delay(1);
  SDL_Event event = DropEvent(path, 0, windowID);
  SDL_PushEvent(&event);
}

// The size of a file, or 0.
inline uintmax_t FileSize(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : size;
}

}  // namespace apptest
