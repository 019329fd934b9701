#include "toolbox/DlgRAM.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "cpu/CPU.h"
#include "foundation/Logger.h"
#include "foundation/ResourcePaths.h"
#include "foundation/StringUtils.h"
#include "gui/TextEntry.h"
#include "toolbox/SurfaceToolbox.h"
#include "toolbox/TileDrawing.h"

namespace {

constexpr int kWindowWidth = 544;
constexpr int kWindowHeight = 576;
constexpr int kScreenPosition = 5;
constexpr int kCellSize = 16;
constexpr int kBandHeight = 136;  // eight rows: one 256-byte page
constexpr const char* kTitle = "Velmora - RAM";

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

}  // namespace

DlgRAM::DlgRAM(std::shared_ptr<CPU_interpreter> console)
    : DlgRAM(std::move(console), FontBinPath()) {}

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

  title = kTitle;
  window = SDL_CreateWindow(kTitle, kScreenPosition, kScreenPosition, kWindowWidth, kWindowHeight,
                            SDL_WINDOW_SHOWN);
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
  for (int r = 0; r < kCells; ++r) {
    RamCell& cell = cells[r];
    cell.value = ReadRam(r);
    cell.fade = previousCells[r].fade;
    if (cell.value != previousCells[r].value) cell.fade = 10;
    if (cell.fade > 0) --cell.fade;
    cell.intensity = 16 * cell.fade + (cell.value != 0 ? 64 : 16);
  }
  previousCells = cells;
  refreshed = true;
  Draw();
}

RamSlot DlgRAM::SlotState(int column, int row) const {
  RamSlot slot;
  const int r = AddressOf(column, row);
  if (r >= kCells) return slot;  // below the last row: no cell, no frame
  slot.framed = column == pointedColumn && row == pointedRow;
  slot.value = cells[r].value;
  slot.locked = console->memory.ramLock[r] != 0;
  slot.shade = slot.locked ? 255 : cells[r].intensity;
  return slot;
}

void DlgRAM::FillGaps(SDL_Surface* surface, const SDL_Rect& rect) const {
  Fill(surface, &rect, kBackground);
  // The zero page and the stack page are eight rows each, moving with the grid.
  const SDL_Rect bands[2] = {{0, -kCellPitch * firstRow, kWindowWidth, kBandHeight},
                             {0, kBandHeight - kCellPitch * firstRow, kWindowWidth, kBandHeight}};
  const Rgb colours[2] = {kZeroPageBand, kStackPageBand};
  for (int band = 0; band < 2; ++band) {
    SDL_Rect part;
    if (SDL_IntersectRect(&rect, &bands[band], &part)) Fill(surface, &part, colours[band]);
  }
}

void DlgRAM::DrawSlot(SDL_Surface* surface, SDL_Surface* image, int column, int row,
                      const RamSlot& slot, bool unframed) const {
  const SDL_Rect frame{kCellPitch * column - 1, kCellPitch * row - 1, kCellSize + 2, kCellSize + 2};
  if (slot.framed) {
    Fill(surface, &frame, kPointerFrame);
  } else if (unframed) {
    FillGaps(surface, frame);
  }
  if (slot.value < 0) return;
  const int m = slot.shade;
  const SDL_Rect square{kCellPitch * column, kCellPitch * row, kCellSize, kCellSize};
  Fill(surface, &square, slot.locked ? kLocked : Rgb{0, static_cast<Uint8>(m), 0});
  DrawDigits(image, slot.value, m);
  // Added channel by channel, limited to 255: light green digits on green, white on yellow.
  SDL_Rect at{kCellPitch * column, kCellPitch * row + 4, kCellSize, 8};
  SDL_BlitSurface(image, nullptr, surface, &at);
}

void DlgRAM::Draw() {
  // Until the first refresh the cells hold no bytes of the console: the window stays black.
  if (!console || window == nullptr || !refreshed) return;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return;
  // One scratch image serves every cell; without it this draw does nothing.
  if (!digitImage) {
    digitImage.reset(SurfaceToolbox::NewImage(kCellSize, 8));
    if (!digitImage) return;
    SDL_SetSurfaceBlendMode(digitImage.get(), SDL_BLENDMODE_ADD);
  }
  SDL_Surface* image = digitImage.get();

  const bool whole = drawn.empty();
  if (whole) {
    drawn.assign(kShownRows * kColumns, RamSlot{});
    const SDL_Rect all{0, 0, surface->w, surface->h};
    FillGaps(surface, all);
  }
  // Sending pixels to the display is the dear part: one rectangle per row, spanning the places of
  // that row that changed (a frame reaches one pixel into the gaps around its square).
  std::vector<SDL_Rect> changed;
  int framedColumn = -1;
  int framedRow = -1;
  bool gapsRestored = false;
  for (int row = 0; row < kShownRows; ++row) {
    int left = kWindowWidth;
    int right = -1;
    for (int column = 0; column < kColumns; ++column) {
      const RamSlot slot = SlotState(column, row);
      RamSlot& shown = drawn[row * kColumns + column];
      if (slot.framed) {
        framedColumn = column;
        framedRow = row;
      }
      if (!whole && slot == shown) continue;
      const bool unframed = shown.framed && !slot.framed;
      gapsRestored = gapsRestored || unframed;
      DrawSlot(surface, image, column, row, slot, unframed);
      shown = slot;
      left = std::min(left, kCellPitch * column - 1);
      right = std::max(right, kCellPitch * column + kCellSize + 1);
    }
    if (right >= 0) changed.push_back({left, kCellPitch * row - 1, right - left, kCellSize + 2});
  }
  // The old frame's gaps, restored after the new frame was drawn, may have covered one of its
  // edges (neighbouring frames share a gap line).
  if (framedColumn >= 0 && gapsRestored) {
    DrawSlot(surface, image, framedColumn, framedRow, drawn[framedRow * kColumns + framedColumn],
             false);
  }

  if (whole) {
    SDL_UpdateWindowSurface(window);
  } else if (!changed.empty()) {
    const SDL_Rect all{0, 0, surface->w, surface->h};
    for (SDL_Rect& rect : changed) {
      SDL_Rect inside;
      if (SDL_IntersectRect(&rect, &all, &inside)) rect = inside;
    }
    SDL_UpdateWindowSurfaceRects(window, changed.data(), static_cast<int>(changed.size()));
  }
  UpdateTitle();
}

void DlgRAM::Repaint() {
  if (window == nullptr) return;
  drawn.clear();
  if (console && refreshed) {
    Draw();
    return;
  }
  // Nothing shown yet: black, as the window opened.
  if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
    Fill(surface, nullptr, Rgb{0, 0, 0});
    SDL_UpdateWindowSurface(window);
  }
}

void DlgRAM::Scroll(int rows) {
  const int first = std::clamp(firstRow + rows, 0, kMaxFirstRow);
  if (first == firstRow) return;
  firstRow = first;
  drawn.clear();
  Draw();
}

void DlgRAM::UpdateTitle() {
  std::string text = kTitle;
  if (pointerOverGrid && pointedColumn >= 0 && pointedColumn < kColumns && pointedRow >= 0 &&
      AddressOf(pointedColumn, pointedRow) < kCells) {
    const int r = AddressOf(pointedColumn, pointedRow);
    text += FormatString(" - $%04X: $%02X", r, cells[r].value);
  }
  if (text == title) return;
  title = text;
  SDL_SetWindowTitle(window, title.c_str());
}

void DlgRAM::SetPointedCell(int column, int row) {
  pointedColumn = column;
  pointedRow = row;
  pointerOverGrid = true;
}

void DlgRAM::PointerLeftGrid() {
  if (!pointerOverGrid) return;
  pointerOverGrid = false;
  UpdateTitle();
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
  if (window != nullptr && (key == SDLK_PAGEUP || key == SDLK_PAGEDOWN)) {
    Scroll(key == SDLK_PAGEUP ? -kPageRows : kPageRows);
    return;
  }
  const int digit = TextEntry::HexDigit(key);
  if (digit < 0) return;  // a pending first digit waits on
  if (!console || window == nullptr) return;
  if (pointedColumn < 0 || pointedColumn >= kColumns || pointedRow < 0 ||
      AddressOf(pointedColumn, pointedRow) >= kCells)
    return;
  if (!nibblePending) {
    nibblePending = true;
    enteredValue = digit * 16;
    return;
  }
  enteredValue += digit;
  nibblePending = false;
  // The cell under the pointer now, which may differ from the one at the first digit.
  const int r = AddressOf(pointedColumn, pointedRow);
  const int before = ReadRam(r);
  WriteRam(r, enteredValue);
  console->memory.ramLock[r] = 1;
  LogChange(r, before);
}
