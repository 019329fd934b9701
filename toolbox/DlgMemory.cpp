/*
 * Shows one address space of the console as a hex dump and lets bytes in it be overwritten. Load
 * copies the shown bytes into `cells`, Compose turns the cells and the input state into text in
 * `grid`, and Draw sends that text to the window. The key and mouse handlers change the space, the
 * first row, the selection or the "Go to" field, then draw. The cells stand for the bytes from
 * `firstRow` on, so a change of space or first row needs a Load before the next Draw.
 */
#include "toolbox/DlgMemory.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "cpu/CPU.h"
#include "foundation/Logger.h"
#include "foundation/StringUtils.h"
#include "toolbox/TextColours.h"

namespace {

constexpr const char* kTitle = "Velmora - Memory";
// Below the main window, clear of the other toolboxes where they open.
constexpr int kScreenX = 590;
constexpr int kScreenY = 530;
constexpr SurfaceToolbox::Messages kMessages = {
    "Toolbox Memory created", "Cannot create Toolbox Memory", "Toolbox Memory destroyed."};

// Text columns: the address, the 16 bytes in two groups of eight, the 16 characters.
constexpr int kAddressColumn = 1;
constexpr int kHexColumn = 8;
// Byte 15 has its digits in columns 54 and 55, so two blanks come before the characters, which end
// at column 73 of the 75.
constexpr int kCharColumn = 58;
constexpr int kGoToField = 8;  // "Go to $" then the field
constexpr int kGoToWidth = 8;
constexpr int kInfoColumn = 18;

// Colours (0xRRGGBB): the text toolboxes' own.
using namespace textcolours;
constexpr uint32_t kPointed = 0x505050;  // the byte under the pointer
constexpr uint32_t kFieldPaper = 0x101010;
constexpr uint32_t kRefusal = 0xFFA040;

// The hex column of byte k of a row: a gap between the two groups of eight.
int HexColumnOf(int k) {
  // Byte 7 starts at column 8 + 21 = 29 and byte 8 at 8 + 24 + 1 = 33, one blank more than the
  // usual step of three.
  return kHexColumn + 3 * k + (k >= 8 ? 1 : 0);
}

// The bar: each space's name with a blank on either side, one blank between names.
int BarColumnOf(int space) {
  // The 3 added per name is its two blanks and the one between names: a first name of three
  // letters puts the second space at column 1 + 3 + 3 = 7. SpaceRect relies on the same layout for
  // clicks.
  int column = 1;
  for (int s = 0; s < space; ++s)
    column += static_cast<int>(std::strlen(InfoOf(static_cast<MemorySpace>(s)).name)) + 3;
  return column;
}

SurfaceToolbox::WindowSpec WindowSpecFor(const TextGrid& grid) {
  return {kTitle, kScreenX, kScreenY, grid.PixelWidth(), grid.PixelHeight(), SDL_WINDOW_SHOWN};
}

}  // namespace

// The console pointer is moved into `view`, so the body has to use view.console; the parameter is
// empty by then.
DlgMemory::DlgMemory(std::shared_ptr<CPU_interpreter> console)
    : grid(kTextColumns, kTextRows),
      view(std::move(console), WindowSpecFor(grid), kMessages),
      goTo(0, 0, 0, 1, kGoToWidth - 1) {
  sdlWindowId = view.sdlWindowId;
  title = kTitle;
  // A refused address leaves the text and the focus in place, so it can be corrected. GoTo draws
  // before the field is cleared here; the Draw at the end of KeyDown's field branch shows it
  // empty.
  goTo.onSubmit = [this](std::string& text) {
    if (!GoTo(text)) return;
    text.clear();
    goToFocused = false;
  };
  // Load and the hit tests index the cells without checking their number, so all the places must
  // exist from here on.
  cells.assign(kShownBytes, MemoryCell{});
  // The first refresh compares against the bytes as they are now, so only bytes that change
  // after opening light up.
  if (view.console) Load(false);
}

uint32_t DlgMemory::Size() const {
  return view.console ? SpaceSize(*view.console, space) : 0;
}

uint32_t DlgMemory::MaxFirstRow() const {
  // A partly filled last row counts as a row: 2048 bytes make 128 rows and a last first row of
  // 104, while 100 bytes make 7 rows, which fit without scrolling.
  const uint32_t rows = (Size() + kRowBytes - 1) / kRowBytes;
  return rows > kShownRows ? rows - kShownRows : 0;
}

int DlgMemory::AddressDigits() const {
  // An empty space counts as one byte here, so that the subtraction does not go below the base.
  const uint32_t last = InfoOf(space).base + std::max<uint32_t>(Size(), 1) - 1;
  // Four digits at least, six at most: a last address of $FFFF gives 4, $1FFFF gives 5. The width
  // depends on the whole space, so the addresses of all its rows line up.
  int digits = 4;
  while (digits < 6 && (last >> (4 * digits)) != 0) ++digits;
  return digits;
}

std::string DlgMemory::AddressText(int64_t offset) const {
  return FormatString("$%0*X", AddressDigits(), static_cast<unsigned>(InfoOf(space).base + offset));
}

void DlgMemory::Load(bool light) {
  const uint32_t size = Size();
  for (int i = 0; i < kShownBytes; ++i) {
    MemoryCell& cell = cells[i];
    const int64_t offset = static_cast<int64_t>(firstRow) * kRowBytes + i;
    if (offset >= size) {
      // A place past the end forgets its old byte, so one that appears here later has a new offset
      // and is not taken for a change.
      cell = MemoryCell{};
      continue;
    }
    const uint8_t value = PeekSpace(*view.console, space, static_cast<uint32_t>(offset));
    // Places are matched by offset: after a scroll they hold other bytes, and their highlights go
    // out.
    if (cell.offset != offset) {
      cell.fade = 0;  // another byte moved here: nothing to compare with
    } else if (light && value != cell.value) {
      cell.fade = kFadeRefreshes;
    }
    // The value is stored without `light` too, so a byte just written by TypeDigit does not light
    // up at the next refresh merely because of that write.
    cell.offset = offset;
    cell.value = value;
  }
}

void DlgMemory::Refresh() {
  if (!view.console || view.window == nullptr) return;
  Load(true);
  // Load has just set a changed byte to 10 and this takes it to 9 before drawing, so it is lit for
  // nine refreshes and plain in the tenth, unless it changes again.
  for (MemoryCell& cell : cells)
    if (cell.fade > 0) --cell.fade;
  refreshed = true;
  Draw();
}

void DlgMemory::ComposeByteRow(int row) {
  const int textRow = kFirstByteRow + row;
  const MemoryCell& first = cells[row * kRowBytes];
  if (first.offset < 0) return;
  grid.Put(kAddressColumn, textRow, AddressText(first.offset).substr(1), kDim, kBackground);
  for (int k = 0; k < kRowBytes; ++k) {
    const int index = row * kRowBytes + k;
    const MemoryCell& cell = cells[index];
    // Offsets rise along the row, so the first empty place ends it.
    if (cell.offset < 0) break;
    uint32_t ink = kText;
    uint32_t paper = kBackground;
    // The selection hides a change highlight, and either hides the pointer's mark.
    if (cell.offset == selected) {
      ink = kWhite;
      paper = kChosen;
    } else if (cell.fade > 0) {
      ink = kWhite;
      paper = ChangedPaper(cell.fade);
    } else if (index == pointedIndex) {
      paper = kPointed;
    }
    std::string digits = FormatString("%02X", cell.value);
    // The first digit is kept in the high half: after an A, enteredValue is $A0 and the byte reads
    // "A_" until the second digit comes. The character column still shows the stored byte.
    if (cell.offset == selected && nibblePending) digits = FormatString("%X_", enteredValue >> 4);
    grid.Put(HexColumnOf(k), textRow, digits, ink, paper);
    const char shown =
        cell.value >= 0x20 && cell.value < 0x7F ? static_cast<char>(cell.value) : '.';
    grid.Put(kCharColumn + k, textRow, std::string(1, shown), ink == kText ? kDim : ink, paper);
  }
}

void DlgMemory::Compose() {
  grid.Clear(kBackground);
  for (int s = 0; s < kMemorySpaceCount; ++s) {
    const bool chosen = s == static_cast<int>(space);
    grid.Put(BarColumnOf(s), kBarRow,
             std::string(" ") + InfoOf(static_cast<MemorySpace>(s)).name + " ",
             chosen ? kWhite : kText, chosen ? kChosen : kBarPaper);
  }
  grid.Put(1, kGoToRow, "Go to $", kText, kBackground);
  std::string field = goTo.text + (goToFocused ? "_" : "");
  // Padding gives the field its paper over the full width, and cutting keeps it clear of the text
  // at kInfoColumn.
  field.resize(kGoToWidth, ' ');
  grid.Put(kGoToField, kGoToRow, field, goToFocused ? kWhite : kDim,
           goToFocused ? kFieldPaper : kBarPaper);
  grid.Put(kInfoColumn, kGoToRow,
           FormatString("%s, %u bytes", InfoOf(space).what, static_cast<unsigned>(Size())), kDim,
           kBackground);
  for (int k = 0; k < kRowBytes; ++k)
    grid.Put(HexColumnOf(k), kHeaderRow, FormatString("%02X", k), kDim, kBackground);
  grid.Put(kCharColumn, kHeaderRow, "0123456789ABCDEF", kDim, kBackground);
  for (int row = 0; row < kShownRows; ++row) ComposeByteRow(row);
  grid.Put(1, kStatusRow, status, statusRefusal ? kRefusal : kText, kBackground);
}

void DlgMemory::Draw() {
  // Until the first refresh the places hold no bytes of the console: the window stays black.
  if (!view.console || !refreshed) return;
  if (view.Target() == nullptr) return;
  Compose();
  // wholePending is cleared only when ShowText returns true; otherwise the next draw asks for the
  // whole window again.
  if (!view.ShowText(grid, image, wholePending)) return;
  wholePending = false;
  UpdateTitle();
}

void DlgMemory::Repaint() {
  if (view.window == nullptr) return;
  wholePending = true;
  if (view.console && refreshed) {
    Draw();
    return;
  }
  view.ShowBlank();  // nothing shown yet: black, as the window opened
}

void DlgMemory::Scroll(int rows) {
  // The sum is signed and 64 bits wide: row 1 scrolled by -2 gives -1 and clamps to 0, where
  // unsigned arithmetic would wrap to a huge row.
  const int64_t first =
      std::clamp<int64_t>(static_cast<int64_t>(firstRow) + rows, 0, MaxFirstRow());
  if (first == firstRow) return;
  firstRow = static_cast<uint32_t>(first);
  if (view.console) Load(false);
  Draw();
}

void DlgMemory::SelectSpace(MemorySpace chosen) {
  space = chosen;
  // The old row and selection could lie past the end of the new space.
  firstRow = 0;
  selected = -1;
  nibblePending = false;
  // An address typed for the old space (refused or not) means nothing in the new one.
  goTo.text.clear();
  SetStatus("", false);
  if (view.console) Load(false);
  Draw();
}

bool DlgMemory::GoTo(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c != ' ' && c != '$') digits.push_back(c);
  // At most six digits are let through, so std::stoll below can neither overflow nor meet a text
  // it cannot read.
  const bool hex = !digits.empty() && digits.size() <= 6 &&
                   std::all_of(digits.begin(), digits.end(),
                               [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
  if (!hex) {
    SetStatus("Not an address: " + text, true);
    Draw();
    return false;
  }
  const int64_t address = std::stoll(digits, nullptr, 16);
  // With a base of $6000, "6010" gives offset 16, the start of row 1; an address below the base
  // gives a negative offset and is refused. Without a console Size() is 0, so every address is
  // refused before Load needs the console.
  const int64_t offset = address - InfoOf(space).base;
  if (offset < 0 || offset >= Size()) {
    SetStatus(FormatString("$%s is outside %s", digits.c_str(), InfoOf(space).name), true);
    Draw();
    return false;
  }
  selected = offset;
  nibblePending = false;
  // Near the end the byte is not in the top row: in a space of 65536 bytes, row 4095 is shown with
  // first row 4072, at the bottom of a full window.
  firstRow = std::min(static_cast<uint32_t>(offset / kRowBytes), MaxFirstRow());
  SetStatus("At " + AddressText(offset), false);
  Load(false);
  Draw();
  return true;
}

// Scrolls only as far as needed to bring the selected row into view, then reads again even if
// nothing moved, which is how a byte just written reaches the cells. With first row 0, row 30
// gives 30 - 24 + 1 = 7. Needs a selection; drawing is left to the caller.
void DlgMemory::ShowSelection() {
  const int64_t row = selected / kRowBytes;
  if (row < firstRow) firstRow = static_cast<uint32_t>(row);
  if (row >= static_cast<int64_t>(firstRow) + kShownRows)
    firstRow = static_cast<uint32_t>(row - kShownRows + 1);
  Load(false);
}

void DlgMemory::MoveSelection(int64_t delta) {
  const uint32_t size = Size();
  if (size == 0) return;
  // With nothing selected, the first arrow key picks the top left byte and ignores `delta`. After
  // that the ends clamp: up from offset 5 goes to 0.
  selected = selected < 0 ? static_cast<int64_t>(firstRow) * kRowBytes
                          : std::clamp<int64_t>(selected + delta, 0, size - 1);
  nibblePending = false;
  ShowSelection();
}

void DlgMemory::SetStatus(std::string text, bool refusal) {
  status = std::move(text);
  statusRefusal = refusal;
}

// Takes one hex digit of a two-digit entry: the first is only kept, the second completes the value
// and writes it, so 3 then F writes $3F. Moving the selection in between drops the first digit.
void DlgMemory::TypeDigit(int digit) {
  if (selected < 0 || selected >= Size()) {
    SetStatus("Click a byte first", true);
    return;
  }
  CPU_interpreter& console = *view.console;
  const uint32_t offset = static_cast<uint32_t>(selected);
  if (!nibblePending) {
    // Asked at the first digit, so that a byte that cannot be written is refused before half a
    // value is typed.
    const std::string refusal = WriteRefusal(console, space, offset);
    if (!refusal.empty()) {
      SetStatus(refusal, true);
      return;
    }
    nibblePending = true;
    enteredValue = digit << 4;
    return;
  }
  // Cleared before the write, so a refused write leaves no half entry behind.
  nibblePending = false;
  const uint8_t value = static_cast<uint8_t>(enteredValue | digit);
  // Read before the write, for the log line.
  const uint8_t before = PeekSpace(console, space, offset);
  const std::string refusal = PokeSpace(console, space, offset, value);
  if (!refusal.empty()) {
    SetStatus(refusal, true);
    return;
  }
  const std::string where = AddressText(offset);
  Logger::Instance().Info("DlgMemory %s %s $%02X -> $%02X", InfoOf(space).name, where.c_str(),
                          before, value);
  SetStatus(FormatString("Wrote $%02X at %s", value, where.c_str()), false);
  // On to the next byte, so that a run of bytes is typed in one go.
  if (selected + 1 < Size()) ++selected;
  ShowSelection();
}

void DlgMemory::KeyDown(int key) {
  if (!view.console || view.window == nullptr) return;
  // While the field has the focus it gets every key but Escape, so digits, Tab and G do not act on
  // the dump. Escape leaves the typed text in the field.
  if (goToFocused) {
    if (key == SDLK_ESCAPE) {
      goToFocused = false;
    } else {
      goTo.KeyDown(key);  // Return goes there (onSubmit)
    }
    Draw();
    return;
  }
  const bool shift = (SDL_GetModState() & KMOD_SHIFT) != 0;
  switch (key) {
    case SDLK_PAGEUP:
    case SDLK_PAGEDOWN:
      // Scroll and SelectSpace draw for themselves, hence the returns; the other cases share the
      // Draw at the end.
      Scroll(key == SDLK_PAGEUP ? -kPageRows : kPageRows);
      return;
    case SDLK_LEFT:
    case SDLK_RIGHT:
      MoveSelection(key == SDLK_LEFT ? -1 : 1);
      break;
    case SDLK_UP:
    case SDLK_DOWN:
      MoveSelection(key == SDLK_UP ? -kRowBytes : kRowBytes);
      break;
    case SDLK_TAB:
      // Adding the count less one steps back without a negative remainder: with five spaces, 0
      // goes to (0 + 4) % 5 = 4.
      SelectSpace(static_cast<MemorySpace>(
          (static_cast<int>(space) + (shift ? kMemorySpaceCount - 1 : 1)) % kMemorySpaceCount));
      return;
    case 'g':
      goToFocused = true;
      goTo.text.clear();
      break;
    case SDLK_ESCAPE:
      nibblePending = false;
      break;
    default:
      if (const int digit = TextEntry::HexDigit(key); digit >= 0) TypeDigit(digit);
      break;
  }
  Draw();
}

int64_t DlgMemory::OffsetAt(int x, int y) const {
  if (x < 0 || y < 0) return -1;
  const int column = x / grid.cellWidth;
  const int row = y / grid.cellHeight - kFirstByteRow;
  if (row < 0 || row >= kShownRows) return -1;
  // Characters are tried first, then the two digit columns of each byte: columns 33 and 34 are
  // byte 8, while the blank at 32 belongs to none.
  int k = -1;
  if (column >= kCharColumn && column < kCharColumn + kRowBytes) k = column - kCharColumn;
  for (int b = 0; b < kRowBytes && k < 0; ++b)
    if (column == HexColumnOf(b) || column == HexColumnOf(b) + 1) k = b;
  if (k < 0) return -1;
  // This is -1 too for a place past the end of the space, so callers treat it as a miss.
  return cells[row * kRowBytes + k].offset;
}

SDL_Rect DlgMemory::ByteRect(int index) const {
  // Uses the same columns as ComposeByteRow: index 24 is byte 8 of the second row, at column 33 of
  // text row 4.
  return {HexColumnOf(index % kRowBytes) * grid.cellWidth,
          (kFirstByteRow + index / kRowBytes) * grid.cellHeight, 2 * grid.cellWidth,
          grid.cellHeight};
}

SDL_Rect DlgMemory::CharRect(int index) const {
  return {(kCharColumn + index % kRowBytes) * grid.cellWidth,
          (kFirstByteRow + index / kRowBytes) * grid.cellHeight, grid.cellWidth, grid.cellHeight};
}

SDL_Rect DlgMemory::SpaceRect(MemorySpace which) const {
  const int width = static_cast<int>(std::strlen(InfoOf(which).name)) + 2;
  return {BarColumnOf(static_cast<int>(which)) * grid.cellWidth, kBarRow * grid.cellHeight,
          width * grid.cellWidth, grid.cellHeight};
}

void DlgMemory::MouseButton(int x, int y, int button) {
  if (!view.console || view.window == nullptr || button != SDL_BUTTON_LEFT) return;
  const SDL_Point point{x, y};
  for (int s = 0; s < kMemorySpaceCount; ++s) {
    const SDL_Rect rect = SpaceRect(static_cast<MemorySpace>(s));
    if (SDL_PointInRect(&point, &rect)) {
      // Dropped before SelectSpace, whose Draw then shows the field without its cursor.
      goToFocused = false;
      SelectSpace(static_cast<MemorySpace>(s));
      return;
    }
  }
  const SDL_Rect field{kGoToField * grid.cellWidth, kGoToRow * grid.cellHeight,
                       kGoToWidth * grid.cellWidth, grid.cellHeight};
  // A press anywhere else takes the focus from the field; one that hits no byte keeps the
  // selection and a pending digit.
  goToFocused = SDL_PointInRect(&point, &field);
  const int64_t offset = OffsetAt(x, y);
  if (offset >= 0) {
    selected = offset;
    nibblePending = false;
  }
  Draw();
}

void DlgMemory::MouseMotion(int x, int y) {
  const int64_t offset = OffsetAt(x, y);
  // Kept as a place in the window, not an offset, so after a scroll the mark and the title go to
  // whichever byte is now under the pointer.
  pointedIndex =
      offset >= 0 ? static_cast<int>(offset - static_cast<int64_t>(firstRow) * kRowBytes) : -1;
  Draw();
}

void DlgMemory::UpdateTitle() {
  std::string text = kTitle;
  if (pointedIndex >= 0 && pointedIndex < kShownBytes && cells[pointedIndex].offset >= 0) {
    const MemoryCell& cell = cells[pointedIndex];
    text += " - " + AddressText(cell.offset) + FormatString(": $%02X", cell.value);
  }
  // Draw comes here on each successful pass, so the window's title is set only when its text
  // differs.
  if (text == title || view.window == nullptr) return;
  title = text;
  SDL_SetWindowTitle(view.window, title.c_str());
}
