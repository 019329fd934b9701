#include "cpu/OpcodeTable.h"

#include "cpu/OfficialOps.h"
#include "cpu/OpcodeList.h"
#include "cpu/UnofficialOps.h"

OpcodeInfo opcodeTable[256];

namespace {

// One record per defined opcode, then the end marker. The walk in BuildOpcodeTable stops at the
// first record for opcode $02, which is why $02 can never be described here: it keeps the
// default record, like the five other opcodes left out ($8B, $93, $9B, $9F, $BB).
#define VELMORA_RECORD(code, operation, cycles, mode) {code, ops::operation, #operation, cycles, mode},
const OpcodeInfo kOpcodeList[] = {
    VELMORA_OPCODES(VELMORA_RECORD)
    {0x02, ops::UNK, "GFOT", 0, Implied},  // end marker
};

#undef VELMORA_RECORD

}  // namespace

void BuildOpcodeTable() {
  for (uint32_t i = 0; i < 256; ++i) opcodeTable[i] = {i, ops::UNK, "UNK", 0, Implied};
  for (const OpcodeInfo& record : kOpcodeList) {
    if (record.opcode == 2) break;
    opcodeTable[record.opcode & 0xFF] = record;
  }
}

int InstructionLength(AddressingMode mode) {
  switch (mode) {
    case Implied:
    case Accumulator:
      return 1;
    case Absolute:
    case AbsoluteX:
    case AbsoluteY:
    case Indirect:
      return 3;
    case Immediate:
    case ZeroPage:
    case ZeroPageX:
    case ZeroPageY:
    case Relative:
    case IndirectX:
    case IndirectY:
      return 2;
  }
  return 1;  // a mode outside the set: treat it as a single byte so callers still move on
}
