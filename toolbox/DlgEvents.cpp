/*
 * Plots the recorded events of a frame as coloured marks over its picture, one column per dot and
 * one row per scanline, with toggles above and a text panel below. ShownEvents picks the frame,
 * either the running one or the last complete one, and drops the kinds switched off in shownKinds.
 * Refresh takes that list once and gives it to both DrawPicture and FillText, so marks and text
 * agree. Hovering and clicking build the list again and search it through Under, which relies on
 * MarkPoint matching where DrawPicture puts the marks.
 */
#include "toolbox/DlgEvents.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "console/NES.h"
#include "cpu/CPU.h"
#include "debug/Debugger.h"
#include "debug/EventList.h"
#include "foundation/StringUtils.h"
#include "toolbox/TileDrawing.h"
#include "toolbox/ToolboxHost.h"

namespace {

constexpr SurfaceToolbox::Messages kMessages = {
    "Toolbox Events created", "Cannot create Toolbox Events", "Toolbox Events destroyed."};

constexpr uint32_t kBackground = 0x101010;
constexpr uint32_t kText = 0xE0E0E0;
constexpr uint32_t kDim = 0x707070;
// The parts of a frame that draw no picture, in shades the picture's colours rarely take.
constexpr uint32_t kPreRender = 0x3A2020;
constexpr uint32_t kHorizontalBlank = 0x262626;
constexpr uint32_t kPostRender = 0x303030;
constexpr uint32_t kVerticalBlank = 0x1E2438;
constexpr uint32_t kPpuLine = 0xFFFFFF;
// A mark covers 4 x 4 pixels around its dot; the pointer finds marks this far from it.
constexpr int kMarkSize = 4;
constexpr int kReach = 3;

// The window: the toggles' text rows, the picture, the panel's text rows.
SurfaceToolbox::WindowSpec Spec() {
  // The base class needs the window's size before the members top and panel exist, so a throwaway
  // grid supplies the cell size.
  const TextGrid probe(1, 1);  // the font's cell size
  const int width = std::max(DlgEvents::kPictureWidth, DlgEvents::kTextColumns * probe.cellWidth);
  const int height =
      (DlgEvents::kToggleRows + DlgEvents::kPanelRows) * probe.cellHeight + DlgEvents::kPictureHeight;
  return {"Velmora - Events", 40, 40, width, height, SDL_WINDOW_SHOWN};
}

uint32_t Pixel(SDL_Surface* image, uint32_t rgb) {
  return SDL_MapRGB(image->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// SDL clips the rectangle to the surface, so callers may pass one that hangs over an edge.
void Fill(SDL_Surface* image, int x, int y, int w, int h, uint32_t rgb) {
  SDL_Rect rect{x, y, w, h};
  SDL_FillRect(image, &rect, Pixel(image, rgb));
}

// The background of a dot that shows no picture.
uint32_t RegionColour(int line, int dot) {
  // Lines run from -1: the pre-render line, 0 to 239 with the picture, 240, then vertical blank
  // from 241. On a picture line, dot 0 and the dots after 256 are horizontal blank.
  if (line < 0) return kPreRender;
  if (line >= 241) return kVerticalBlank;
  if (line == 240) return kPostRender;
  return dot >= 1 && dot <= 256 ? kBackground : kHorizontalBlank;
}

}  // namespace

// Indexed by the numeric value of EventKind, so the order here must follow that enum.
const uint32_t DlgEvents::kKindColours[kEventKinds] = {
    0x4FC3F7,  // PPU read: light blue
    0xE53935,  // PPU write: red
    0xBA68C8,  // sprite DMA: purple
    0xFFB300,  // APU write: amber
    0xF06292,  // pad read: pink
    0x43A047,  // board write: green
    0xFFFFFF,  // NMI: white
    0xFDD835,  // IRQ: yellow
    0x00E5FF,  // sprite 0 hit: cyan
    0xFF7043,  // sprite overflow: orange
    0x9575CD,  // vertical blank set: violet
    0x90A4AE,  // vertical blank cleared: grey blue
};

DlgEvents::DlgEvents(std::shared_ptr<CPU_interpreter> console, ToolboxHost& host)
    : SurfaceToolbox(std::move(console), Spec(), kMessages),
      host(host),
      top(kTextColumns, kToggleRows),
      panel(kTextColumns, kPanelRows) {}

bool DlgEvents::StoppedMidFrame() const {
  const NES* nes = host.Machine();
  return nes != nullptr && nes->frame.inProgress;
}

std::vector<FrameEvent> DlgEvents::ShownEvents() const {
  const Debugger* debugger = host.GetDebugger();
  if (debugger == nullptr) return {};
  const FrameEvents& recorded = debugger->Events();
  // This is a copy, so dropping hidden kinds below leaves the debugger's recording whole and a
  // kind switched on again reappears.
  std::vector<FrameEvent> events = StoppedMidFrame() ? recorded.CurrentFrame() : recorded.LastFrame();
  std::erase_if(events, [this](const FrameEvent& e) {
    return ((shownKinds >> static_cast<int>(e.kind)) & 1) == 0;
  });
  return events;
}

// Kinds fill the rows from left to right. Each rectangle is one cell narrower than its column, so
// a click in the gap between two toggles hits neither.
SDL_Rect DlgEvents::ToggleRect(EventKind kind) const {
  const int k = static_cast<int>(kind);
  return {(k % kTogglesPerRow) * kToggleColumns * top.cellWidth, (k / kTogglesPerRow) * top.cellHeight,
          (kToggleColumns - 1) * top.cellWidth, top.cellHeight};
}

// The centre of a dot in window coordinates. Line -1 takes the top row of the picture, hence the
// line + 1.
SDL_Point DlgEvents::MarkPoint(int line, int dot) const {
  return {dot * kScale + kScale / 2, PictureTop() + (line + 1) * kScale + kScale / 2};
}

std::vector<FrameEvent> DlgEvents::EventsAt(int x, int y) const {
  return Under(ShownEvents(), x, y);
}

// Takes the list from the caller, so FillText can search the events it already has instead of
// filtering them again. The bounds check comes first because the reach around a mark near the edge
// would otherwise extend into the toggles or the panel.
std::vector<FrameEvent> DlgEvents::Under(const std::vector<FrameEvent>& shown, int x, int y) const {
  std::vector<FrameEvent> found;
  if (y < PictureTop() || y >= PanelTop() || x < 0 || x >= kPictureWidth) return found;
  for (const FrameEvent& e : shown) {
    const SDL_Point at = MarkPoint(e.line, e.dot);
    if (std::abs(at.x - x) <= kReach && std::abs(at.y - y) <= kReach) found.push_back(e);
  }
  return found;
}

std::string DlgEvents::HoverText(int x, int y) const {
  const std::vector<FrameEvent> events = EventsAt(x, y);
  const Debugger* debugger = host.GetDebugger();
  if (events.empty() || debugger == nullptr || !console) return "";
  std::string text = DescribeEvent(events.front(), debugger->labels, console->memory);
  if (events.size() > 1) text += FormatString(" (and %zu more)", events.size() - 1);
  return text;
}

// Toggles are tested before marks. A hit on one flips its bit in shownKinds and yields no address;
// nothing is redrawn here, so the change shows at the next Refresh.
std::optional<uint16_t> DlgEvents::Click(int x, int y) {
  for (int k = 0; k < kEventKinds; ++k) {
    const SDL_Rect rect = ToggleRect(static_cast<EventKind>(k));
    if (x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h) {
      shownKinds ^= 1u << k;
      return std::nullopt;
    }
  }
  // Several marks can lie under the pointer; the first with an instruction address wins, and a
  // negative pc means the event has none.
  for (const FrameEvent& e : EventsAt(x, y)) {
    if (e.pc >= 0) return static_cast<uint16_t>(e.pc);
  }
  return std::nullopt;
}

// Paints from back to front: regions, picture, current position, marks. Coordinates are relative
// to the picture's own image, so PictureTop() is not added as it is in MarkPoint.
void DlgEvents::DrawPicture(SDL_Surface* image, const std::vector<FrameEvent>& events,
                            bool midFrame) {
  // The regions of the frame, then its picture.
  for (int line = -1; line < kLinesPerFrame - 1; ++line) {
    const int y = (line + 1) * kScale;
    Fill(image, 0, y, kPictureWidth, kScale, RegionColour(line, 0));
    // RegionColour was asked about dot 0, so the whole line is in the blanking shade by now; this
    // covers dots 1 to 256.
    if (line >= 0 && line < 240) Fill(image, kScale, y, 256 * kScale, kScale, kBackground);
  }
  // The last frame's picture as it was when the frame ended (the host has blanked the PPU's
  // buffer since); stopped in a frame, the PPU's buffer: the lines drawn so far.
  const PPU& ppu = console->ppu;
  const Debugger* debugger = host.GetDebugger();
  // Frame number 0 stands for no complete frame yet, in which case the PPU's buffer is used here
  // too.
  const bool kept = !midFrame && debugger != nullptr && debugger->Events().LastFrameNumber() != 0;
  const uint8_t* picture = kept ? debugger->Events().LastPicture() : ppu.frame_buffer;
  for (int line = 0; line < 240; ++line) {
    for (int k = 0; k < kScale; ++k) {
      // Pixel x of the picture belongs to dot x + 1, so each row starts one scaled dot in. Pixel 0
      // thus lands under the marks of dot 1.
      uint32_t* row = tiles::ImageRow(image, (line + 1) * kScale + k) + kScale;
      const uint8_t* source = picture + line * 256;
      for (int x = 0; x < 256; ++x) {
        const uint32_t colour = ImageColour(source[x]);
        for (int s = 0; s < kScale; ++s) row[x * kScale + s] = colour;
      }
    }
  }
  if (midFrame) {
    // A thin line marks the current scanline, and a tick 2 wide and 7 high, centred on it, marks
    // the dot. At dot 0 or line -1 the tick is partly outside the image and gets clipped.
    const int y = (ppu.scanline + 1) * kScale;
    Fill(image, 0, y, kPictureWidth, 1, kPpuLine);
    Fill(image, static_cast<int>(ppu.dot) * kScale - 1, y - 3, 2, 7, kPpuLine);
  }
  for (const FrameEvent& e : events) {
    // Steps back half a mark from the dot's centre, so the square surrounds the point that Under
    // measures from.
    const int x = e.dot * kScale + kScale / 2 - kMarkSize / 2;
    const int y = (e.line + 1) * kScale + kScale / 2 - kMarkSize / 2;
    Fill(image, x, y, kMarkSize, kMarkSize, kKindColours[static_cast<int>(e.kind)]);
  }
}

void DlgEvents::FillText(const std::vector<FrameEvent>& events, bool midFrame) {
  top.Clear(kBackground);
  for (int k = 0; k < kEventKinds; ++k) {
    const bool shown = ((shownKinds >> k) & 1) != 0;
    const int column = (k % kTogglesPerRow) * kToggleColumns;
    const int row = k / kTogglesPerRow;
    // A filled swatch when shown, an empty box when hidden.
    top.Put(column, row, shown ? "  " : "[]", kDim, shown ? kKindColours[k] : kBackground);
    // The swatch takes two cells and a third stays blank before the name.
    top.Put(column + 3, row, EventKindName(static_cast<EventKind>(k)), shown ? kText : kDim,
            kBackground);
  }

  panel.Clear(kBackground);
  const Debugger* debugger = host.GetDebugger();
  const FrameEvents* recorded = debugger != nullptr ? &debugger->Events() : nullptr;
  std::string summary;
  if (midFrame) {
    summary = FormatString("The frame so far, to line %d dot %u: %zu events shown",
                           console->ppu.scanline, console->ppu.dot, events.size());
  } else if (recorded != nullptr && recorded->LastFrameNumber() != 0) {
    summary = FormatString("Frame %llu: %zu events shown",
                           static_cast<unsigned long long>(recorded->LastFrameNumber()),
                           events.size());
  } else {
    summary = "No complete frame recorded yet";
  }
  if (recorded != nullptr && recorded->Dropped() != 0) {
    summary += FormatString(" (%llu not kept: too many in a frame)",
                            static_cast<unsigned long long>(recorded->Dropped()));
  }
  panel.Put(0, 0, summary, kText, kBackground);

  const std::vector<FrameEvent> under =
      pointerInside ? Under(events, pointerX, pointerY) : std::vector<FrameEvent>{};
  if (under.empty()) {
    panel.Put(0, 1, "Point at a mark for its events; click it for its instruction.", kDim,
              kBackground);
    return;
  }
  // Row 0 holds the summary, which leaves kPanelRows - 1 rows for events. The debugger is not null
  // here, since ShownEvents gives no events without one.
  for (size_t i = 0; i < under.size() && i < static_cast<size_t>(kPanelRows - 1); ++i) {
    // The last row turns into a count when more events remain than fit. With n rows and n + 2
    // events, n - 1 are described and the last row says 3 more, counting the event whose place it
    // took.
    const bool last = i + 1 == static_cast<size_t>(kPanelRows - 1) && under.size() > i + 1;
    const std::string text =
        last ? FormatString("... and %zu more on these dots", under.size() - i)
             : DescribeEvent(under[i], debugger->labels, console->memory);
    panel.Put(0, static_cast<int>(i) + 1, "  ", kDim, kKindColours[static_cast<int>(under[i].kind)]);
    panel.Put(3, static_cast<int>(i) + 1, text, kText, kBackground);
  }
}

void DlgEvents::Refresh() {
  SDL_Surface* target = Target();
  if (target == nullptr) return;
  // The images are made at the first refresh and kept; if one cannot be created, nothing is drawn
  // and the next refresh tries again.
  if (!picture) picture = CreateImage(kPictureWidth, kPictureHeight);
  if (!topImage) topImage = CreateImage(top.PixelWidth(), top.PixelHeight());
  if (!panelImage) panelImage = CreateImage(panel.PixelWidth(), panel.PixelHeight());
  if (!picture || !topImage || !panelImage) return;

  const bool midFrame = StoppedMidFrame();
  const std::vector<FrameEvent> events = ShownEvents();
  // Clears what the three images leave uncovered, such as the strip beside the picture when the
  // text is wider.
  SDL_FillRect(target, nullptr, Pixel(target, kBackground));
  DrawPicture(picture.get(), events, midFrame);
  FillText(events, midFrame);
  std::vector<SDL_Rect> changed;
  top.Draw(topImage.get(), true, changed);
  panel.Draw(panelImage.get(), true, changed);
  SDL_Rect at{0, 0, top.PixelWidth(), top.PixelHeight()};
  SDL_BlitSurface(topImage.get(), nullptr, target, &at);
  // SDL writes the clipped rectangle back into its destination argument, so the position is set in
  // full before each blit.
  at = {0, PictureTop(), kPictureWidth, kPictureHeight};
  SDL_BlitSurface(picture.get(), nullptr, target, &at);
  at = {0, PanelTop(), panel.PixelWidth(), panel.PixelHeight()};
  SDL_BlitSurface(panelImage.get(), nullptr, target, &at);
  Show();
  UpdateHoverTitle(*this);
}
