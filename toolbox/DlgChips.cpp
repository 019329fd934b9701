/*
 * Flattens the chip descriptions of the console into one list of text lines and shows a scrollable
 * stretch of it as a character grid. Refresh reads a new list, compares it with the one before to
 * set the highlights, and stores it. Draw then composes the visible rows and passes them to the
 * view. Scrolling only moves firstLine and draws the stored list again, so it reads nothing from
 * the chips and ages no highlight.
 */
#include "toolbox/DlgChips.h"

#include <algorithm>
#include <utility>

#include "cpu/CPU.h"
#include "debug/ChipRegisters.h"
#include "toolbox/TextColours.h"

namespace {

constexpr const char* kTitle = "Velmora - Chips";
// Right of the main window, where no other toolbox opens.
constexpr int kScreenX = 1060;
constexpr int kScreenY = 20;
constexpr SurfaceToolbox::Messages kMessages = {
    "Toolbox Chips created", "Cannot create Toolbox Chips", "Toolbox Chips destroyed."};

using namespace textcolours;

SurfaceToolbox::WindowSpec WindowSpecFor(const TextGrid& grid) {
  return {kTitle, kScreenX, kScreenY, grid.PixelWidth(), grid.PixelHeight(), SDL_WINDOW_SHOWN};
}

}  // namespace

DlgChips::DlgChips(std::shared_ptr<CPU_interpreter> console)
    : grid(kTextColumns, kShownLines), view(std::move(console), WindowSpecFor(grid), kMessages) {
  sdlWindowId = view.sdlWindowId;
}

// Zero while everything fits; 50 lines with 36 shown give 14, which puts the final line on the
// bottom row.
int DlgChips::MaxFirstLine() const {
  return std::max(0, static_cast<int>(lines.size()) - kShownLines);
}

void DlgChips::Refresh() {
  if (!view.console || view.window == nullptr) return;
  std::vector<Line> read;
  for (const ChipSection& section : DescribeChips(*view.console)) {
    read.push_back({true, section.title, "", 0});
    for (const ChipRow& row : section.rows) read.push_back({false, row.name, row.value, 0});
  }
  // A line lights up when its value changed in place; lines that moved (another board, a channel
  // whose envelope row came or went) have nothing to compare with.
  for (size_t i = 0; i < read.size() && refreshed; ++i) {
    if (i >= lines.size() || lines[i].name != read[i].name) continue;
    // A change sets the fade to 10 and each unchanged refresh takes one off, so the tenth such
    // refresh ends the highlight.
    read[i].fade =
        read[i].value != lines[i].value ? kFadeRefreshes : std::max(0, lines[i].fade - 1);
  }
  lines = std::move(read);
  // The new list can be shorter than the old one, which would leave the window scrolled past its
  // end.
  firstLine = std::min(firstLine, MaxFirstLine());
  refreshed = true;
  Draw();
}

void DlgChips::Compose() {
  grid.Clear(kBackground);
  for (int row = 0; row < kShownLines; ++row) {
    const size_t index = static_cast<size_t>(firstLine + row);
    if (index >= lines.size()) break;
    const Line& line = lines[index];
    if (line.heading) {
      std::string text = " " + line.name;
      // Padding to the full width carries the heading's ground across the row; a longer title is
      // cut.
      text.resize(kTextColumns, ' ');
      grid.Put(0, row, text, kWhite, kChosen);
      continue;
    }
    grid.Put(1, row, line.name, kDim, kBackground);
    grid.Put(kNameColumns, row, line.value, line.fade > 0 ? kWhite : kText,
             line.fade > 0 ? ChangedPaper(line.fade) : kBackground);
  }
}

void DlgChips::Draw() {
  // Until the first refresh there is nothing of the console to show: the window stays black.
  if (!view.console || !refreshed || view.Target() == nullptr) return;
  Compose();
  // When this fails, wholePending keeps its value, so a whole redraw still owed is tried again at
  // the next draw.
  if (!view.ShowText(grid, image, wholePending)) return;
  wholePending = false;
}

void DlgChips::Repaint() {
  if (view.window == nullptr) return;
  wholePending = true;
  if (view.console && refreshed) {
    Draw();
    return;
  }
  view.ShowBlank();
}

void DlgChips::Scroll(int count) {
  const int first = std::clamp(firstLine + count, 0, MaxFirstLine());
  if (first == firstLine) return;
  firstLine = first;
  Draw();
}

void DlgChips::KeyDown(int key) {
  switch (key) {
    case SDLK_PAGEUP:
      Scroll(-kPageLines);
      break;
    case SDLK_PAGEDOWN:
      Scroll(kPageLines);
      break;
    case SDLK_UP:
      Scroll(-1);
      break;
    case SDLK_DOWN:
      Scroll(1);
      break;
    case SDLK_HOME:
      // Scroll takes a distance, so Home and End pass the difference to the line they want.
      Scroll(-firstLine);
      break;
    case SDLK_END:
      Scroll(MaxFirstLine() - firstLine);
      break;
    default:
      break;
  }
}
