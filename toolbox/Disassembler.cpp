#include <string>

#include "console/NES.h"
#include "cpu/CPU.h"
#include "cpu/OpcodeTable.h"
#include "debug/Debugger.h"
#include "debug/HardwareNames.h"
#include "foundation/StringUtils.h"
#include "gui/Canvas.h"
#include "gui/TextRenderer.h"
#include "gui/Widget.h"
#include "gui/Window.h"
#include "toolbox/DlgCPU.h"

namespace {

constexpr int kLines = 30;
constexpr int kOperandWidth = 10;
constexpr int kLineHeight = 12;

// Every read wraps at $FFFF. Looking must not change what the game sees next, so the bytes come
// from a peek: RAM and PRG as the CPU reads them, registers (whose reads clear vertical blank,
// move the PPU address or the pad's shift) as a placeholder.
uint8_t ReadAt(const Memory& memory, uint32_t address) {
  return memory.Peek(static_cast<uint16_t>(address));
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
      return "(" + name(word, "$%.4X") + ")";
    case IndirectX:
      return "(" + name(b1, "$%.2X") + ",X)";
    case IndirectY:
      return "(" + name(b1, "$%.2X") + "),Y";
  }
  return "";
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
  const Debugger* debugger = Debug();
  const Labels* labels =
      debugger != nullptr && !debugger->labels.Empty() ? &debugger->labels : nullptr;
  // SDL_ttf draws "_" one row below the font's line height: lines that show names get that row.
  const int lineHeight = labels != nullptr ? TextRenderer::Instance().FontHeight() + 2 : 0;
  int y = 5;
  uint16_t a = cpu.PC;
  for (int k = 0; k < kLines; ++k) {
    if (const Label* label = labels != nullptr ? labels->At(a, memory) : nullptr) {
      window->Add(std::make_shared<Widget>(5, y, 0, lineHeight, label->name + ":"));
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
    window->Add(std::make_shared<Widget>(15, y, 0, lineHeight, line));
    y += kLineHeight;
    a = static_cast<uint16_t>(a + length);
  }
}
