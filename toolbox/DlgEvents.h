#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/FrameEvents.h"
#include "toolbox/SurfaceToolbox.h"
#include "toolbox/TextGrid.h"

class CPU_interpreter;
class ToolboxHost;

// The event viewer: one frame's 341 x 262 dots at twice their size, the pre-render line on top,
// then lines 0 to 260, with the frame's picture in its place (dots 1-256 of lines 0-239), and a
// coloured mark on the dot of each event the debugger recorded in it. While running it shows the
// last complete frame; stopped in the middle of one (a breakpoint, a step), the frame so far, with
// a line across where the PPU stands.
//
// Above the picture, a toggle per kind of event, in that kind's colour: a click shows or hides
// its marks. Below, what lies under the pointer: every event within a mark's reach of it, by kind,
// line and dot, address and value, and the instruction with its label; the first of them also in
// the title. A click on a mark shows its instruction in the CPU toolbox's code view (the host
// does that with what Click returns).
class DlgEvents : public SurfaceToolbox {
 public:
  static constexpr int kScale = 2;
  static constexpr int kPictureWidth = kDotsPerLine * kScale;     // 682
  static constexpr int kPictureHeight = kLinesPerFrame * kScale;  // 524
  static constexpr int kTextColumns = 88;
  static constexpr int kTogglesPerRow = 4;
  static constexpr int kToggleColumns = kTextColumns / kTogglesPerRow;
  static constexpr int kToggleRows = (kEventKinds + kTogglesPerRow - 1) / kTogglesPerRow;
  static constexpr int kPanelRows = 6;  // the summary line and five events under the pointer
  // The colour of each kind's marks and toggle (0xRRGGBB), in EventKind's order.
  static const uint32_t kKindColours[kEventKinds];

  DlgEvents(std::shared_ptr<CPU_interpreter> console, ToolboxHost& host);

  void Refresh();
  std::string HoverText(int x, int y) const;
  // A click at window point (x, y): a toggle switches its kind; a mark gives its instruction for
  // the code view (the first event there that has one).
  std::optional<uint16_t> Click(int x, int y);

  // Which kinds show (bit k: EventKind k); all of them at first.
  uint32_t shownKinds = (1u << kEventKinds) - 1;

  // Where the parts lie in the window.
  int PictureTop() const { return top.PixelHeight(); }
  int PanelTop() const { return PictureTop() + kPictureHeight; }
  // The toggle of a kind: its rectangle in window pixels.
  SDL_Rect ToggleRect(EventKind kind) const;
  // Window point of the middle of a dot's mark.
  SDL_Point MarkPoint(int line, int dot) const;

  // The events the view shows now (the last frame, or the frame so far when stopped in one), the
  // shown kinds only, and those under window point (x, y).
  std::vector<FrameEvent> ShownEvents() const;
  std::vector<FrameEvent> EventsAt(int x, int y) const;
  // What the panel says, row by row, as last drawn.
  std::string PanelRow(int row) const { return panel.RowText(row); }

 private:
  void DrawPicture(SDL_Surface* image, const std::vector<FrameEvent>& events, bool midFrame);
  void FillText(const std::vector<FrameEvent>& events, bool midFrame);
  bool StoppedMidFrame() const;
  // The events of `shown` within a mark's reach of window point (x, y): a refresh filters the
  // frame's list once and looks under the pointer in that.
  std::vector<FrameEvent> Under(const std::vector<FrameEvent>& shown, int x, int y) const;

  ToolboxHost& host;
  TextGrid top;    // the toggles
  TextGrid panel;  // the summary and what lies under the pointer
  ToolboxImage picture;
  ToolboxImage topImage;
  ToolboxImage panelImage;
};
