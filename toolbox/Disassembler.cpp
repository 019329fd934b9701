#include <string>

#include "cpu/CPU.h"
#include "cpu/OpcodeTable.h"
#include "foundation/StringUtils.h"
#include "gui/Canvas.h"
#include "gui/Widget.h"
#include "gui/Window.h"
#include "toolbox/DlgCPU.h"

namespace {

constexpr int kLines = 30;
constexpr int kOperandWidth = 10;

// Every read wraps at $FFFF and passes the region of its address, like the CPU's own reads.
uint8_t ReadAt(Memory& memory, uint32_t address) {
  const auto wrapped = static_cast<uint16_t>(address);
  return memory.Read(wrapped, static_cast<uint8_t>(wrapped >> 13));
}

std::string Operand(AddressingMode mode, uint16_t a, uint8_t b1, uint8_t b2, uint8_t x, uint8_t y) {
  const int word = b2 << 8 | b1;
  switch (mode) {
    case Implied:
      return "";
    case Accumulator:
      return "A";
    case Immediate:
      return FormatString("#$%.2X", b1);
    case ZeroPage:
      return FormatString("$%.2X", b1);
    case ZeroPageX:  // the effective zero-page address
      return FormatString("$%.2X,X", (b1 + x) & 0xFF);
    case ZeroPageY:
      return FormatString("$%.2X,Y", (b1 + y) & 0xFF);
    case Relative:
      return FormatString("$%.4X", (a + 2 + static_cast<int8_t>(b1)) & 0xFFFF);
    case Absolute:
      return FormatString("$%.4X", word);
    case AbsoluteX:  // the base address
      return FormatString("$%.4X,X", word);
    case AbsoluteY:
      return FormatString("$%.4X,Y", word);
    case Indirect:
      return FormatString("($%.4X)", word);
    case IndirectX:
      return FormatString("($%.2X,X)", b1);
    case IndirectY:
      return FormatString("($%.2X),Y", b1);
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
  uint16_t a = cpu.PC;
  for (int k = 0; k < kLines; ++k) {
    const uint8_t opcode = ReadAt(memory, a);
    const uint8_t b1 = ReadAt(memory, a + 1u);
    const uint8_t b2 = ReadAt(memory, a + 2u);
    const OpcodeInfo& info = opcodeTable[opcode];
    const int length = InstructionLength(info.mode);

    std::string operand = Operand(info.mode, a, b1, b2, cpu.X, cpu.Y);
    if (operand.size() < kOperandWidth) operand.resize(kOperandWidth, ' ');
    std::string bytes;
    for (int i = 0; i < length; ++i) bytes += FormatString("%.2X ", ReadAt(memory, a + i));
    for (int i = length; i < 3; ++i) bytes += "   ";

    const std::string line =
        FormatString("$%04x %s %s %s", a, bytes.c_str(), info.mnemonic, operand.c_str());
    window->Add(std::make_shared<Widget>(15, 5 + 12 * k, 0, 0, line));
    a = static_cast<uint16_t>(a + length);
  }
}
