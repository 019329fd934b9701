#include <functional>
#include <string>
#include <vector>

#include "console/NES.h"
#include "cpu/CPU.h"
#include "cpu/OpcodeTable.h"
#include "debug/Debugger.h"
#include "debug/HardwareNames.h"
#include "foundation/StringUtils.h"
#include "gui/Canvas.h"
#include "gui/TextEntry.h"
#include "gui/TextRenderer.h"
#include "gui/Widget.h"
#include "gui/Window.h"
#include "toolbox/DlgCPU.h"

namespace {

constexpr int kLines = 30;
constexpr int kOperandWidth = 10;
constexpr int kLineHeight = 12;
constexpr int kTextX = 15;
constexpr int kMarginWidth = 14;

// Every read wraps at $FFFF. Looking must not change what the game sees next, so the bytes come
// from a peek: RAM and PRG as the CPU reads them, registers (whose reads clear vertical blank,
// move the PPU address or the pad's shift) as a placeholder.
uint8_t ReadAt(const Memory& memory, uint32_t address) {
  return memory.Peek(static_cast<uint16_t>(address));
}

// "(" + inner + after, built by appending: GCC 12 at -O3 warns (-Wrestrict, a false positive)
// on a literal added in front of a temporary string.
std::string Bracketed(const std::string& inner, const char* after) {
  std::string text = "(";
  text += inner;
  text += after;
  return text;
}

// The operand as the CPU will use it; an address that has a label is shown by its name.
std::string Operand(AddressingMode mode, uint16_t a, uint8_t b1, uint8_t b2, uint8_t x, uint8_t y,
                    const Labels* labels, bool registerNames, const Memory& memory) {
  const int word = b2 << 8 | b1;
  // A label of the ROM first; in the debugger's view the chips' registers by their usual names
  // where none names them (the plain view keeps their numbers).
  auto name = [&](int address, const char* digits) {
    const Label* label =
        labels != nullptr ? labels->At(static_cast<uint16_t>(address), memory) : nullptr;
    if (label != nullptr) return label->name;
    const char* known = registerNames ? HardwareName(static_cast<uint16_t>(address)) : nullptr;
    return known != nullptr ? std::string(known) : FormatString(digits, address);
  };
  switch (mode) {
    case Implied:
      return "";
    case Accumulator:
      return "A";
    case Immediate:
      return FormatString("#$%.2X", b1);
    case ZeroPage:
      return name(b1, "$%.2X");
    case ZeroPageX:  // the effective zero-page address
      return name((b1 + x) & 0xFF, "$%.2X") + ",X";
    case ZeroPageY:
      return name((b1 + y) & 0xFF, "$%.2X") + ",Y";
    case Relative:
      return name((a + 2 + static_cast<int8_t>(b1)) & 0xFFFF, "$%.4X");
    case Absolute:
      return name(word, "$%.4X");
    case AbsoluteX:  // the base address
      return name(word, "$%.4X") + ",X";
    case AbsoluteY:
      return name(word, "$%.4X") + ",Y";
    case Indirect:
      return Bracketed(name(word, "$%.4X"), ")");
    case IndirectX:
      return Bracketed(name(b1, "$%.2X"), ",X)");
    case IndirectY:
      return Bracketed(name(b1, "$%.2X"), "),Y");
  }
  return "";
}

// A code line of the debugger's view: the left margin with its marks (an execute breakpoint as
// a red square, PC as a yellow arrow when the view has scrolled), then the instruction's text
// where the plain view puts it. Left click in the margin: onMargin; right click: onRunTo.
class CodeLine : public Widget {
 public:
  CodeLine(int y, int h, std::string line, bool breakpoint, bool pc)
      : Widget(kTextX - kMarginWidth, y, 0, h, std::move(line)), breakpoint(breakpoint), pc(pc) {
    w += kMarginWidth;
  }

  void Draw(SDL_Renderer* renderer) override {
    if (breakpoint) {
      SDL_SetRenderDrawColor(renderer, 0xE0, 0x30, 0x30, 0xFF);
      const SDL_Rect square{3, 3, 7, 7};
      SDL_RenderFillRect(renderer, &square);
    }
    if (pc) {
      SDL_SetRenderDrawColor(renderer, 0xF0, 0xD0, 0x40, 0xFF);
      for (int row = 0; row < 4; ++row) {
        const SDL_Rect bar{2, 3 + row, 2 + 2 * row, 1};
        const SDL_Rect mirror{2, 10 - row, 2 + 2 * row, 1};
        SDL_RenderFillRect(renderer, &bar);
        SDL_RenderFillRect(renderer, &mirror);
      }
    }
    TextRenderer& textRenderer = TextRenderer::Instance();
    textRenderer.SetFocusColour(focused);
    textRenderer.DrawText(kMarginWidth, 0, w - kMarginWidth, h, TextAlign::TopLeft, text);
  }

  void MouseButton(int x, int, int button, bool released) override {
    if (released) return;
    if (button == SDL_BUTTON_LEFT && x < kMarginWidth && onMargin) onMargin();
    if (button == SDL_BUTTON_RIGHT && onRunTo) onRunTo();
  }

  bool breakpoint = false;
  bool pc = false;
  std::function<void()> onMargin;
  std::function<void()> onRunTo;
};

// Whether an enabled execute breakpoint covers the address (any bank).
bool BreakpointAt(const Debugger& debugger, uint16_t address) {
  for (const Breakpoint& b : debugger.breakpoints) {
    if (b.enabled && b.kind == BreakKind::Execute && address >= b.first && address <= b.last)
      return true;
  }
  return false;
}

uint16_t NextInstruction(const Memory& memory, uint16_t address) {
  return static_cast<uint16_t>(address +
                               InstructionLength(opcodeTable[ReadAt(memory, address)].mode));
}

}  // namespace

void DlgCPU::RefreshDisassembly() {
  if (!console || !canvas) return;
  const auto window = canvas->Find(disassemblyId);
  if (!window) return;
  window->widgets.clear();
  CPU_interpreter& cpu = *console;
  Memory& memory = cpu.memory;
  // The labels of the ROM, when the developer's assembler left them beside it: a line with the
  // name above an instruction that has one, names in place of operand addresses.
  Debugger* debugger = Debug();
  const Labels* labels =
      debugger != nullptr && !debugger->labels.Empty() ? &debugger->labels : nullptr;
  // Lines with names are as high as the font and a little more, so descenders show; their
  // underscores stay inside the line (the text renderer draws them on the letters' lowest row).
  const int lineHeight = labels != nullptr ? TextRenderer::Instance().FontHeight() + 2 : 0;
  // The debugger's view moves away from PC when scrolled or sent elsewhere, and comes back once
  // the CPU has run on (a step, a stop).
  const NES* nes = Machine();
  if (debugger == nullptr || nes == nullptr || nes->cpuCycles != codeMovedAt) codeFollowsPc = true;
  uint16_t a = codeFollowsPc ? cpu.PC : codeTop;
  codeTop = a;
  codeLines.clear();
  int y = 5;
  for (int k = 0; k < kLines; ++k) {
    std::shared_ptr<Widget> labelLine;
    if (const Label* label = labels != nullptr ? labels->At(a, memory) : nullptr) {
      labelLine = std::make_shared<Widget>(5, y, 0, lineHeight, label->name + ":");
      window->Add(labelLine);
      y += kLineHeight;
    }
    const uint8_t opcode = ReadAt(memory, a);
    const uint8_t b1 = ReadAt(memory, a + 1u);
    const uint8_t b2 = ReadAt(memory, a + 2u);
    const OpcodeInfo& info = opcodeTable[opcode];
    const int length = InstructionLength(info.mode);

    std::string operand =
        Operand(info.mode, a, b1, b2, cpu.X, cpu.Y, labels, debugger != nullptr, memory);
    if (operand.size() < kOperandWidth) operand.resize(kOperandWidth, ' ');
    std::string bytes;
    for (int i = 0; i < length; ++i) bytes += FormatString("%.2X ", ReadAt(memory, a + i));
    for (int i = length; i < 3; ++i) bytes += "   ";

    const std::string line =
        FormatString("$%04x %s %s %s", a, bytes.c_str(), info.mnemonic, operand.c_str());
    codeLines.push_back(a);
    if (debugger != nullptr) {
      auto code = std::make_shared<CodeLine>(y, lineHeight, line, BreakpointAt(*debugger, a),
                                             a == cpu.PC && !codeFollowsPc);
      code->onMargin = [this, a] { ToggleBreakpointAt(a); };
      code->onRunTo = [this, a] { RunToHere(a); };
      if (labelLine) {
        // The label line is as high as the font, so its lower rows lie over this line's upper
        // ones and take their clicks first: it hands them on.
        labelLine->onMouseButton = [code, dx = code->x - labelLine->x](int x, int y, int button,
                                                                       bool released) {
          if (y >= kLineHeight) code->MouseButton(x - dx, y - kLineHeight, button, released);
        };
      }
      window->Add(code);
    } else {
      window->Add(std::make_shared<Widget>(kTextX, y, 0, lineHeight, line));
    }
    y += kLineHeight;
    a = static_cast<uint16_t>(a + length);
  }
  if (goToField) window->Add(goToField);
}

// Back from `top` by `lines` instructions. Code has no marks where instructions start, so the
// walk begins far enough back to fall into step and must land exactly on `top`; labels, which
// stand at instructions, are the best places to begin.
static uint16_t InstructionsBefore(const Memory& memory, uint16_t top, int lines) {
  for (int slack = 0; slack < 8; ++slack) {
    uint16_t a = static_cast<uint16_t>(top - 3 * lines - 8 + slack);
    std::vector<uint16_t> seen;
    for (int guard = 0; guard < 4 * lines + 16; ++guard) {
      if (a == top) {
        if (static_cast<int>(seen.size()) >= lines) return seen[seen.size() - lines];
        break;
      }
      // Passing `top` without landing on it: out of step.
      if (static_cast<uint16_t>(top - a) > static_cast<uint16_t>(3 * lines + 8)) break;
      seen.push_back(a);
      a = NextInstruction(memory, a);
    }
  }
  return static_cast<uint16_t>(top - lines);
}

void DlgCPU::ScrollCode(int lines) {
  if (!console || Debug() == nullptr || lines == 0) return;
  const Memory& memory = console->memory;
  uint16_t top = codeFollowsPc ? console->PC : codeTop;
  if (lines > 0) {
    for (int i = 0; i < lines; ++i) top = NextInstruction(memory, top);
  } else {
    top = InstructionsBefore(memory, top, -lines);
  }
  ShowCode(top);
}

void DlgCPU::ShowCode(uint16_t address) {
  const NES* nes = Machine();
  if (nes == nullptr) return;
  codeTop = address;
  codeFollowsPc = false;
  codeMovedAt = nes->cpuCycles;
  RefreshDisassembly();
}

bool DlgCPU::CodeViewHasKeys() const {
  if (!canvas || Debug() == nullptr || goToField) return false;
  const auto window = canvas->Find(disassemblyId);
  return window && window->focused;
}

void DlgCPU::OpenGoTo() {
  const auto window = canvas->Find(disassemblyId);
  if (!window) return;
  goToField = std::make_shared<TextEntry>(250, 2, 140, 0, 32);
  goToField->onSubmit = [this](std::string& text) {
    if (GoTo(text)) goToField.reset();
  };
  window->Add(goToField);
  // The field takes the keys from now on.
  for (const auto& widget : window->widgets) widget->focused = false;
  goToField->focused = true;
  status = "Go to: an address or a label, then Return (Escape: cancel)";
  RefreshBreakpoints();
}

bool DlgCPU::GoTo(const std::string& text) {
  Debugger* debugger = Debug();
  if (debugger == nullptr) return false;
  uint16_t address = 0;
  std::string why;
  if (!ParseAddressOrName(text, debugger->labels, address, why)) {
    status = "Go to: " + why;
    RefreshBreakpoints();
    return false;
  }
  status = FormatString("Showing the code at $%04X", address);
  ShowCode(address);
  RefreshBreakpoints();
  return true;
}

void DlgCPU::ToggleBreakpointAt(uint16_t address) {
  Debugger* debugger = Debug();
  if (debugger == nullptr) return;
  std::vector<Breakpoint>& list = debugger->breakpoints;
  for (size_t i = 0; i < list.size(); ++i) {
    const Breakpoint& b = list[i];
    if (b.kind == BreakKind::Execute && b.first == address && b.last == address && !b.condition) {
      status = "Removed " + DescribeBreakpoint(b);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      debugger->Changed();
      return;
    }
  }
  AddBreakpoint(FormatString("x:%04X", address));
}
