#pragma once

// What the fuzz targets that drive the desktop program (fuzz_desktop, fuzz_toolbox) share: frames
// without real time, the input read as a stream of bytes, a scratch folder for files to load, and
// SDL events aimed at the RAM toolbox's cells as a user's pointer and keys would send them.

#include <SDL.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/FramePacer.h"
#include "toolbox/DlgRAM.h"

namespace desktopfuzz {

// Frames without real time: pacing never sleeps.
class NoWaitClock : public FrameClock {
 public:
  uint32_t Ticks() override { return now += 16; }
  void Delay(uint32_t milliseconds) override { now += milliseconds; }
  uint32_t now = 0;
};

// The input byte by byte; zero once it is used up.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool More() const { return at_ < size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t Word() { return static_cast<uint16_t>(Byte() | Byte() << 8); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder under /tmp, removed with everything in it when the fuzzer exits.
inline std::filesystem::path ScratchDir(const char* pattern) {
  static std::filesystem::path dir;
  std::string name = pattern;
  const char* made = mkdtemp(name.data());
  if (made == nullptr) std::abort();
  dir = made;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  });
  return dir;
}

// The RAM toolbox's window, or 0 when it is not open.
inline uint32_t RamWindow(const Application& app) {
  return app.dlgRAM ? app.dlgRAM->sdlWindowId : 0u;
}

// The centre of a cell of the RAM grid (any of its 64 rows, even those below the window's edge).
inline void PushRamPointer(const Application& app, uint8_t column, uint8_t row) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = RamWindow(app);
  event.motion.x = (column % DlgRAM::kColumns) * DlgRAM::kCellPitch + 8;
  event.motion.y = (row % DlgRAM::kRows) * DlgRAM::kCellPitch + 8;
  SDL_PushEvent(&event);
}

// A press and a release of `button` at (x, y) in a window.
inline void PushClick(uint32_t windowID, uint8_t button, int x, int y) {
  SDL_Event event{};
  event.button.windowID = windowID;
  event.button.button = button;
  event.button.clicks = 1;
  event.button.x = x;
  event.button.y = y;
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.state = SDL_PRESSED;
  SDL_PushEvent(&event);
  event.type = SDL_MOUSEBUTTONUP;
  event.button.state = SDL_RELEASED;
  SDL_PushEvent(&event);
}

// A click over a cell: left adds 1, right subtracts 1, middle freezes or frees; now and then a
// button the toolbox ignores.
inline void PushRamClick(const Application& app, uint8_t column, uint8_t row, uint8_t button) {
  PushClick(RamWindow(app), static_cast<uint8_t>(1 + button % 5),
            (column % DlgRAM::kColumns) * DlgRAM::kCellPitch + 8,
            (row % DlgRAM::kRows) * DlgRAM::kCellPitch + 8);
}

// A key over the RAM toolbox: mostly the hex digits a typed value is made of, sometimes another.
inline void PushRamKey(const Application& app, uint8_t choice) {
  static const SDL_Keycode digits[] = {SDLK_0, SDLK_1, SDLK_2, SDLK_3, SDLK_4, SDLK_5,
                                       SDLK_6, SDLK_7, SDLK_8, SDLK_9, SDLK_a, SDLK_b,
                                       SDLK_c, SDLK_d, SDLK_e, SDLK_f};
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.windowID = RamWindow(app);
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = choice < 0xF0 ? digits[choice % 16] : static_cast<SDL_Keycode>(choice);
  SDL_PushEvent(&event);
}

}  // namespace desktopfuzz
