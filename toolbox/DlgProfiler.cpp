/*
 * Shows the debugger's per-function cycle counts as a sortable, scrolling text table. Take copies
 * and sorts the table, Compose writes it into the text grid, and Draw has the view turn the grid
 * into pixels. Scrolling and sorting work on the copy already held; only Refresh and Reset fetch
 * new counts. Mouse hits are tested against rectangles built from the same column places that
 * Compose uses.
 */
#include "toolbox/DlgProfiler.h"

#include <algorithm>
#include <utility>

#include "console/NES.h"
#include "debug/Debugger.h"
#include "foundation/StringUtils.h"
#include "toolbox/TextColours.h"

namespace {

constexpr const char* kTitle = "Velmora - Profiler";
// Left of the main window, clear of the toolboxes that open below it.
constexpr int kScreenX = 20;
constexpr int kScreenY = 560;
constexpr SurfaceToolbox::Messages kMessages = {
    "Toolbox Profiler created", "Cannot create Toolbox Profiler", "Toolbox Profiler destroyed."};

using namespace textcolours;  // kChosen: the column the table is sorted by

constexpr int kResetColumn = 1;
constexpr const char* kResetCaption = " Reset ";
constexpr int kInfoColumn = 10;

// Where each column stands: its first text column and width; numbers are right-aligned.
struct ColumnPlace {
  int start;
  int width;
};
// Indexed by the value of ProfileColumn, so the order must follow that enum. Each start is the
// previous start plus its width (1 + 28 = 29, 29 + 9 = 38), and the last column ends before text
// column 91.
constexpr ColumnPlace kPlaces[kProfileColumns] = {
    {1, 28}, {29, 9}, {38, 12}, {50, 12}, {62, 8}, {70, 11}, {81, 10},
};

const ColumnPlace& PlaceOf(ProfileColumn column) {
  return kPlaces[static_cast<int>(column)];
}

// `text` in the column's width: cut or padded, and right-aligned for every column but the names
// (which keep a blank before the next column).
std::string Fit(ProfileColumn column, std::string text) {
  const size_t width = static_cast<size_t>(PlaceOf(column).width);
  if (column == ProfileColumn::kFunction) {
    text.resize(width - 1, ' ');
    return text;
  }
  // The cut has to come first: the subtraction below is unsigned and would wrap for a text longer
  // than the column.
  if (text.size() > width) text.resize(width);
  return std::string(width - text.size(), ' ') + text;
}

std::string Number(uint64_t value) {
  return FormatString("%llu", static_cast<unsigned long long>(value));
}

std::string Cell(const ProfileRow& row, ProfileColumn column) {
  switch (column) {
    case ProfileColumn::kFunction:
      return row.name;
    case ProfileColumn::kCalls:
      return Number(row.calls);
    case ProfileColumn::kInclusive:
      return Number(row.inclusive);
    case ProfileColumn::kExclusive:
      return Number(row.exclusive);
    case ProfileColumn::kShare:
      return FormatString("%.2f%%", row.share);
    case ProfileColumn::kAverage:
      return FormatString("%.1f", row.average);
    case ProfileColumn::kLargest:
      return Number(row.largest);
  }
  return std::string();
}

SurfaceToolbox::WindowSpec WindowSpecFor(const TextGrid& grid) {
  return {kTitle, kScreenX, kScreenY, grid.PixelWidth(), grid.PixelHeight(), SDL_WINDOW_SHOWN};
}

}  // namespace

// Members are initialised in the order the class declares them, so grid must stay declared ahead
// of view, whose window size is computed from it. The console is the one current at opening and is
// kept from then on.
DlgProfiler::DlgProfiler(ToolboxHost& app)
    : app(app),
      grid(kTextColumns, kTextRows),
      view(app.CurrentConsole(), WindowSpecFor(grid), kMessages) {
  sdlWindowId = view.sdlWindowId;
}

// Once the host runs a different console, this gives null, so Take empties the table and Reset
// leaves the other console's counts alone.
Debugger* DlgProfiler::Debug() const {
  const NES* nes = app.Machine();
  const bool ours = nes != nullptr && view.console && nes->console == view.console;
  return ours ? app.GetDebugger() : nullptr;
}

// With 50 rows and 20 shown the result is 30; with 12 rows it is 0, the comparison keeping the
// unsigned subtraction from wrapping.
size_t DlgProfiler::MaxFirstRow() const {
  return rows.size() > kShownRows ? rows.size() - kShownRows : 0;
}

void DlgProfiler::Take() {
  const Debugger* debugger = Debug();
  rows = debugger != nullptr ? debugger->ProfileTable() : std::vector<ProfileRow>();
  totalCycles = debugger != nullptr ? debugger->ProfiledCycles() : 0;
  SortProfile(rows, sortColumn, sortReversed);
  // The new table may be shorter than the last one, so the scroll position is pulled back to keep
  // the window filled.
  firstRow = std::min(firstRow, MaxFirstRow());
  // Set even when there was no debugger, so that the empty table and its status line get drawn.
  taken = true;
}

void DlgProfiler::Refresh() {
  if (!view.console || view.window == nullptr) return;
  Take();
  Draw();
}

// Changes only the grid's text and colours; no pixel is touched until ShowText.
void DlgProfiler::Compose() {
  grid.Clear(kBackground);
  grid.Put(kResetColumn, kBarRow, kResetCaption, kWhite, kBarPaper);
  grid.Put(kInfoColumn, kBarRow,
           FormatString("%llu CPU cycles since the counts began",
                        static_cast<unsigned long long>(totalCycles)),
           kText, kBackground);
  for (int c = 0; c < kProfileColumns; ++c) {
    const auto column = static_cast<ProfileColumn>(c);
    const bool sorted = column == sortColumn;
    std::string header = ProfileColumnName(column);
    if (sorted) header += sortReversed ? " ^" : " v";
    grid.Put(PlaceOf(column).start, kHeaderRow, Fit(column, header), sorted ? kWhite : kText,
             sorted ? kChosen : kBarPaper);
  }
  for (int k = 0; k < kShownRows && firstRow + k < rows.size(); ++k) {
    const ProfileRow& row = rows[firstRow + k];
    for (int c = 0; c < kProfileColumns; ++c) {
      const auto column = static_cast<ProfileColumn>(c);
      const bool name = column == ProfileColumn::kFunction;
      grid.Put(PlaceOf(column).start, kFirstTableRow + k, Fit(column, Cell(row, column)),
               name && row.topLevel ? kDim : kText, kBackground);
    }
  }
  std::string status = "Nothing counted yet";
  // Tested before the row count, so a lost console is reported even while rows of an earlier Take
  // are still held.
  if (Debug() == nullptr) {
    status = "No game runs in this window's console";
  } else if (!rows.empty()) {
    const size_t last = std::min(rows.size(), firstRow + kShownRows);
    // With firstRow 30 and 50 rows this reads "Rows 31-50 of 50".
    status = FormatString("Rows %zu-%zu of %zu; click a header to sort, the wheel scrolls",
                          firstRow + 1, last, rows.size());
  }
  grid.Put(1, kStatusRow, status, kDim, kBackground);
}

void DlgProfiler::Draw() {
  // Until the first refresh there is no table: the window stays black.
  if (!view.console || !taken || view.Target() == nullptr) return;
  Compose();
  // The flag is dropped only when ShowText returns true; otherwise the next draw asks for the
  // whole window again.
  if (view.ShowText(grid, image, wholePending)) wholePending = false;
}

void DlgProfiler::Repaint() {
  if (view.window == nullptr) return;
  // Set before drawing, so the request for a full send survives if Draw returns early.
  wholePending = true;
  if (view.console && taken) {
    Draw();
    return;
  }
  view.ShowBlank();  // nothing shown yet: black, as the window opened
}

void DlgProfiler::Scroll(int delta) {
  // Computed in signed 64 bits: from row 2 a delta of -3 gives -1, which clamps to 0, where size_t
  // would wrap to a huge row.
  const int64_t first = std::clamp<int64_t>(static_cast<int64_t>(firstRow) + delta, 0,
                                            static_cast<int64_t>(MaxFirstRow()));
  if (static_cast<size_t>(first) == firstRow) return;
  firstRow = static_cast<size_t>(first);
  Draw();
}

void DlgProfiler::MouseWheel(int notches) {
  Scroll(-notches * kWheelRows);
}

void DlgProfiler::SortBy(ProfileColumn column) {
  // Must run before sortColumn is overwritten, as it compares the click with the previous column.
  sortReversed = column == sortColumn ? !sortReversed : false;
  sortColumn = column;
  SortProfile(rows, sortColumn, sortReversed);
  Draw();
}

void DlgProfiler::Reset() {
  if (Debugger* debugger = Debug()) debugger->ResetProfile();
  // The view returns to the top, then Take fetches the table again so that the cleared counts show
  // at once.
  firstRow = 0;
  Take();
  Draw();
}

// Converts text cells to window pixels with the grid's cell size, so the clickable area follows
// the font.
SDL_Rect DlgProfiler::HeaderRect(ProfileColumn column) const {
  const ColumnPlace& place = PlaceOf(column);
  return {place.start * grid.cellWidth, kHeaderRow * grid.cellHeight, place.width * grid.cellWidth,
          grid.cellHeight};
}

SDL_Rect DlgProfiler::ResetRect() const {
  const int width = static_cast<int>(std::char_traits<char>::length(kResetCaption));
  return {kResetColumn * grid.cellWidth, kBarRow * grid.cellHeight, width * grid.cellWidth,
          grid.cellHeight};
}

void DlgProfiler::MouseButton(int x, int y, int button) {
  if (!view.console || view.window == nullptr || button != SDL_BUTTON_LEFT) return;
  const SDL_Point point{x, y};
  const SDL_Rect reset = ResetRect();
  if (SDL_PointInRect(&point, &reset)) {
    Reset();
    return;
  }
  // SDL_PointInRect leaves out the right and bottom edges, so a point on the border of two
  // adjoining headers matches just one of them.
  for (int c = 0; c < kProfileColumns; ++c) {
    const SDL_Rect header = HeaderRect(static_cast<ProfileColumn>(c));
    if (SDL_PointInRect(&point, &header)) {
      SortBy(static_cast<ProfileColumn>(c));
      return;
    }
  }
}
