#include "toolbox/DlgRAM.h"

#include <cstdio>
#include <utility>

#include "cpu/CPU.h"
#include "foundation/Logger.h"
#include "foundation/ResourcePaths.h"
#include "toolbox/SurfaceToolbox.h"
#include "toolbox/TileDrawing.h"

namespace {

constexpr int kWindowWidth = 544;
constexpr int kWindowHeight = 576;
constexpr int kScreenPosition = 5;
constexpr int kCellSize = 16;
constexpr int kBandHeight = 136;  // eight rows: one 256-byte page

struct Rgb {
  Uint8 r, g, b;
};
constexpr Rgb kBackground{34, 34, 34};
constexpr Rgb kZeroPageBand{0, 80, 80};
constexpr Rgb kStackPageBand{80, 0, 80};
constexpr Rgb kPointerFrame{255, 0, 0};
constexpr Rgb kLocked{255, 255, 0};

// Colours are mapped for the surface's own pixel format.
void Fill(SDL_Surface* surface, const SDL_Rect* rect, Rgb colour) {
  SDL_FillRect(surface, rect, SDL_MapRGB(surface->format, colour.r, colour.g, colour.b));
}

int FloorDiv(int value, int divisor) {
  return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// Glyph of a hexadecimal digit: "0"-"9" at their ASCII codes, A-F at codes 1-6.
int GlyphOf(int digit) {
  return digit < 10 ? digit + 48 : digit - 9;
}

// 0-15 for the keys 0-9 and a-f, -1 for any other key.
int DigitOf(int key) {
  if (key >= '0' && key <= '9') return key - '0';
  if (key >= 'a' && key <= 'f') return key - 'a' + 10;
  return -1;
}

}  // namespace

DlgRAM::DlgRAM(std::shared_ptr<CPU_interpreter> console)
    : DlgRAM(std::move(console), kFontBinPath) {}

DlgRAM::DlgRAM(std::shared_ptr<CPU_interpreter> console, const std::string& fontPath)
    : console(std::move(console)) {
  Logger& log = Logger::Instance();
  FILE* file = std::fopen(fontPath.c_str(), "rb");
  if (file == nullptr) {
    log.Fatal("Cannot read font file.");
    return;
  }
  // A short file leaves the missing glyph rows fully lit.
  for (uint8_t& byte : glyphs) {
    const int c = std::fgetc(file);
    byte = c == EOF ? 0xFF : static_cast<uint8_t>(c);
  }
  std::fclose(file);

  window = SDL_CreateWindow("Velmora - RAM", kScreenPosition, kScreenPosition, kWindowWidth,
                            kWindowHeight, SDL_WINDOW_SHOWN);
  if (window == nullptr) {
    log.Fatal("Cannot create toolbox ram");
    return;
  }
  if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
    Fill(surface, nullptr, Rgb{0, 0, 0});
    SDL_UpdateWindowSurface(window);
  }
  sdlWindowId = SDL_GetWindowID(window);
  log.Success("Toolbox ram created");

  cells.assign(kCells, RamCell{});
  previousCells.assign(kCells, RamCell{});
  // The first refresh compares against the bytes as they are now, so only bytes that change
  // after opening light up (not every non-zero byte at once).
  if (this->console) {
    for (int r = 0; r < kCells; ++r) previousCells[r].value = ReadRam(r);
  }
}

DlgRAM::~DlgRAM() {
  if (window != nullptr) SDL_DestroyWindow(window);
  Logger::Instance().Success("Toolbox ram destroyed.");
}

bool DlgRAM::CellAt(int x, int y, int& column, int& row) {
  const int c = FloorDiv(x, kCellPitch);
  const int r = FloorDiv(y, kCellPitch);
  if (c < 0 || c >= kColumns || r < 0 || r >= kRows) return false;
  column = c;
  row = r;
  return true;
}

uint8_t DlgRAM::ReadRam(int r) const {
  return console->memory.Read(static_cast<uint16_t>(r), 0);  // $0000-$07FF: region 0
}

void DlgRAM::WriteRam(int r, int value) const {
  console->memory.Write(static_cast<uint16_t>(r), static_cast<uint8_t>(value & 0xFF));
}

void DlgRAM::LogChange(int r, int before) const {
  Logger::Instance().Info("DlgRAM [0x%x] 0x%x -> 0x%x", r, before, ReadRam(r));
}

void DlgRAM::DrawDigits(SDL_Surface* image, int value, int m) const {
  const Uint32 lit = SDL_MapRGB(image->format, m, m, m);
  const Uint32 dark = SDL_MapRGB(image->format, 0, 0, 0);
  const int digits[2] = {value >> 4, value & 0x0F};
  for (int row = 0; row < 8; ++row) {
    uint32_t* pixels = tiles::ImageRow(image, row);
    for (int half = 0; half < 2; ++half) {
      const uint8_t bits = glyphs[GlyphOf(digits[half]) * 8 + row];
      for (int bit = 0; bit < 8; ++bit)
        pixels[half * 8 + bit] = (bits & (0x80 >> bit)) != 0 ? lit : dark;
    }
  }
}

void DlgRAM::Refresh() {
  if (!console || window == nullptr) return;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return;
  // One scratch image serves every cell; without it this refresh draws nothing.
  SDL_Surface* image = SurfaceToolbox::NewImage(kCellSize, 8);
  if (image == nullptr) return;
  SDL_SetSurfaceBlendMode(image, SDL_BLENDMODE_ADD);

  Fill(surface, nullptr, kBackground);
  for (int r = 0; r < kCells; ++r) {
    RamCell& cell = cells[r];
    cell.value = ReadRam(r);
    cell.fade = previousCells[r].fade;
    if (cell.value != previousCells[r].value) cell.fade = 10;
    if (cell.fade > 0) --cell.fade;
    cell.intensity = 16 * cell.fade + (cell.value != 0 ? 64 : 16);
  }

  const SDL_Rect zeroPage{0, 0, kWindowWidth, kBandHeight};
  const SDL_Rect stackPage{0, kBandHeight, kWindowWidth, kBandHeight};
  Fill(surface, &zeroPage, kZeroPageBand);
  Fill(surface, &stackPage, kStackPageBand);
  if (pointedColumn >= 0 && pointedColumn < kColumns && pointedRow >= 0 && pointedRow < kRows) {
    const SDL_Rect frame{kCellPitch * pointedColumn - 1, kCellPitch * pointedRow - 1, kCellSize + 2,
                         kCellSize + 2};
    Fill(surface, &frame, kPointerFrame);
  }

  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const int r = kColumns * row + column;
      const bool locked = console->memory.ramLock[r] != 0;
      const int m = locked ? 255 : cells[r].intensity;
      const SDL_Rect square{kCellPitch * column, kCellPitch * row, kCellSize, kCellSize};
      Fill(surface, &square, locked ? kLocked : Rgb{0, static_cast<Uint8>(m), 0});
      DrawDigits(image, cells[r].value, m);
      // Added channel by channel, limited to 255: light green digits on green, white on yellow.
      SDL_Rect at{kCellPitch * column, kCellPitch * row + 4, kCellSize, 8};
      SDL_BlitSurface(image, nullptr, surface, &at);
    }
  }
  SDL_FreeSurface(image);
  SDL_UpdateWindowSurface(window);
  previousCells = cells;
}

void DlgRAM::SetPointedCell(int column, int row) {
  pointedColumn = column;
  pointedRow = row;
}

void DlgRAM::Click(int button, int cell) {
  // A toolbox without a window or console does nothing; a cell outside the RAM is no cell.
  if (!console || window == nullptr || cell < 0 || cell >= kCells) return;
  const int before = ReadRam(cell);
  switch (button) {
    case SDL_BUTTON_LEFT:
      WriteRam(cell, before + 1);
      break;
    case SDL_BUTTON_RIGHT:
      WriteRam(cell, before - 1);
      break;
    case SDL_BUTTON_MIDDLE:
      console->memory.ramLock[cell] = console->memory.ramLock[cell] != 0 ? 0 : 1;
      break;
    default:
      break;
  }
  LogChange(cell, before);
}

void DlgRAM::KeyDown(int key) {
  const int digit = DigitOf(key);
  if (digit < 0) return;  // a pending first digit waits on
  if (!console || window == nullptr) return;
  if (pointedColumn < 0 || pointedColumn >= kColumns || pointedRow < 0 || pointedRow >= kRows)
    return;
  if (!nibblePending) {
    nibblePending = true;
    enteredValue = digit * 16;
    return;
  }
  enteredValue += digit;
  nibblePending = false;
  // The cell under the pointer now, which may differ from the one at the first digit.
  const int r = kColumns * pointedRow + pointedColumn;
  const int before = ReadRam(r);
  WriteRam(r, enteredValue);
  console->memory.ramLock[r] = 1;
  LogChange(r, before);
}
