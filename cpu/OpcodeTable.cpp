#include "cpu/OpcodeTable.h"

#include "cpu/Operations.h"

OpcodeInfo opcodeTable[256];

namespace {

// One record per defined opcode, then the end marker. The walk in BuildOpcodeTable stops at the
// first record for opcode $02, which is why $02 can never be described here: it keeps the
// default record, like the five other opcodes left out ($8B, $93, $9B, $9F, $BB).
const OpcodeInfo kOpcodeList[] = {
    {0x00, ops::BRK, "BRK", 7, Implied},   {0x01, ops::ORA, "ORA", 6, IndirectX},
    {0x03, ops::SLO, "SLO", 8, IndirectX}, {0x04, ops::NOP, "NOP", 3, ZeroPage},
    {0x05, ops::ORA, "ORA", 3, ZeroPage},  {0x06, ops::ASL, "ASL", 5, ZeroPage},
    {0x07, ops::SLO, "SLO", 5, ZeroPage},  {0x08, ops::PHP, "PHP", 3, Implied},
    {0x09, ops::ORA, "ORA", 2, Immediate}, {0x0A, ops::ASL, "ASL", 2, Accumulator},
    {0x0B, ops::ANC, "ANC", 2, Immediate}, {0x0C, ops::NOP, "NOP", 4, Absolute},
    {0x0D, ops::ORA, "ORA", 4, Absolute},  {0x0E, ops::ASL, "ASL", 6, Absolute},
    {0x0F, ops::SLO, "SLO", 6, Absolute},  {0x10, ops::BPL, "BPL", 2, Relative},
    {0x11, ops::ORA, "ORA", 5, IndirectY}, {0x12, ops::KIL, "KIL", 1, Implied},
    {0x13, ops::SLO, "SLO", 8, IndirectY}, {0x14, ops::NOP, "NOP", 4, ZeroPageX},
    {0x15, ops::ORA, "ORA", 4, ZeroPageX}, {0x16, ops::ASL, "ASL", 6, ZeroPageX},
    {0x17, ops::SLO, "SLO", 6, ZeroPageX}, {0x18, ops::CLC, "CLC", 2, Implied},
    {0x19, ops::ORA, "ORA", 4, AbsoluteY}, {0x1A, ops::NOP, "NOP", 2, Implied},
    {0x1B, ops::SLO, "SLO", 7, AbsoluteY}, {0x1C, ops::NOP, "NOP", 4, AbsoluteX},
    {0x1D, ops::ORA, "ORA", 4, AbsoluteX}, {0x1E, ops::ASL, "ASL", 7, AbsoluteX},
    {0x1F, ops::SLO, "SLO", 7, AbsoluteX}, {0x20, ops::JSR, "JSR", 6, Absolute},
    {0x21, ops::AND, "AND", 6, IndirectX}, {0x22, ops::KIL, "KIL", 1, Implied},
    {0x23, ops::RLA, "RLA", 8, IndirectX}, {0x24, ops::BIT, "BIT", 3, ZeroPage},
    {0x25, ops::AND, "AND", 3, ZeroPage},  {0x26, ops::ROL, "ROL", 5, ZeroPage},
    {0x27, ops::RLA, "RLA", 5, ZeroPage},  {0x28, ops::PLP, "PLP", 4, Implied},
    {0x29, ops::AND, "AND", 2, Immediate}, {0x2A, ops::ROL, "ROL", 2, Accumulator},
    {0x2B, ops::ANC, "ANC", 2, Immediate}, {0x2C, ops::BIT, "BIT", 4, Absolute},
    {0x2D, ops::AND, "AND", 4, Absolute},  {0x2E, ops::ROL, "ROL", 6, Absolute},
    {0x2F, ops::RLA, "RLA", 6, Absolute},  {0x30, ops::BMI, "BMI", 2, Relative},
    {0x31, ops::AND, "AND", 5, IndirectY}, {0x32, ops::KIL, "KIL", 1, Implied},
    {0x33, ops::RLA, "RLA", 8, IndirectY}, {0x34, ops::NOP, "NOP", 4, ZeroPageX},
    {0x35, ops::AND, "AND", 4, ZeroPageX}, {0x36, ops::ROL, "ROL", 6, ZeroPageX},
    {0x37, ops::RLA, "RLA", 6, ZeroPageX}, {0x38, ops::SEC, "SEC", 2, Implied},
    {0x39, ops::AND, "AND", 4, AbsoluteY}, {0x3A, ops::NOP, "NOP", 2, Implied},
    {0x3B, ops::RLA, "RLA", 7, AbsoluteY}, {0x3C, ops::NOP, "NOP", 4, AbsoluteX},
    {0x3D, ops::AND, "AND", 4, AbsoluteX}, {0x3E, ops::ROL, "ROL", 7, AbsoluteX},
    {0x3F, ops::RLA, "RLA", 7, AbsoluteX}, {0x40, ops::RTI, "RTI", 6, Implied},
    {0x41, ops::EOR, "EOR", 6, IndirectX}, {0x42, ops::KIL, "KIL", 1, Implied},
    {0x43, ops::SRE, "SRE", 8, IndirectX}, {0x44, ops::NOP, "NOP", 3, ZeroPage},
    {0x45, ops::EOR, "EOR", 3, ZeroPage},  {0x46, ops::LSR, "LSR", 5, ZeroPage},
    {0x47, ops::SRE, "SRE", 5, ZeroPage},  {0x48, ops::PHA, "PHA", 3, Implied},
    {0x49, ops::EOR, "EOR", 2, Immediate}, {0x4A, ops::LSR, "LSR", 2, Accumulator},
    {0x4B, ops::ALR, "ALR", 2, Immediate}, {0x4C, ops::JMP, "JMP", 3, Absolute},
    {0x4D, ops::EOR, "EOR", 4, Absolute},  {0x4E, ops::LSR, "LSR", 6, Absolute},
    {0x4F, ops::SRE, "SRE", 6, Absolute},  {0x50, ops::BVC, "BVC", 2, Relative},
    {0x51, ops::EOR, "EOR", 5, IndirectY}, {0x52, ops::KIL, "KIL", 1, Implied},
    {0x53, ops::SRE, "SRE", 8, IndirectY}, {0x54, ops::NOP, "NOP", 4, ZeroPageX},
    {0x55, ops::EOR, "EOR", 4, ZeroPageX}, {0x56, ops::LSR, "LSR", 6, ZeroPageX},
    {0x57, ops::SRE, "SRE", 6, ZeroPageX}, {0x58, ops::CLI, "CLI", 2, Implied},
    {0x59, ops::EOR, "EOR", 4, AbsoluteY}, {0x5A, ops::NOP, "NOP", 2, Implied},
    {0x5B, ops::SRE, "SRE", 7, AbsoluteY}, {0x5C, ops::NOP, "NOP", 4, AbsoluteX},
    {0x5D, ops::EOR, "EOR", 4, AbsoluteX}, {0x5E, ops::LSR, "LSR", 7, AbsoluteX},
    {0x5F, ops::SRE, "SRE", 7, AbsoluteX}, {0x60, ops::RTS, "RTS", 6, Implied},
    {0x61, ops::ADC, "ADC", 6, IndirectX}, {0x62, ops::KIL, "KIL", 1, Implied},
    {0x63, ops::RRA, "RRA", 8, IndirectX}, {0x64, ops::NOP, "NOP", 3, ZeroPage},
    {0x65, ops::ADC, "ADC", 3, ZeroPage},  {0x66, ops::ROR, "ROR", 5, ZeroPage},
    {0x67, ops::RRA, "RRA", 5, ZeroPage},  {0x68, ops::PLA, "PLA", 4, Implied},
    {0x69, ops::ADC, "ADC", 2, Immediate}, {0x6A, ops::ROR, "ROR", 2, Accumulator},
    {0x6B, ops::ARR, "ARR", 2, Immediate}, {0x6C, ops::JMP, "JMP", 5, Indirect},
    {0x6D, ops::ADC, "ADC", 4, Absolute},  {0x6E, ops::ROR, "ROR", 6, Absolute},
    {0x6F, ops::RRA, "RRA", 6, Absolute},  {0x70, ops::BVS, "BVS", 2, Relative},
    {0x71, ops::ADC, "ADC", 5, IndirectY}, {0x72, ops::KIL, "KIL", 1, Implied},
    {0x73, ops::RRA, "RRA", 8, IndirectY}, {0x74, ops::NOP, "NOP", 4, ZeroPageX},
    {0x75, ops::ADC, "ADC", 4, ZeroPageX}, {0x76, ops::ROR, "ROR", 6, ZeroPageX},
    {0x77, ops::RRA, "RRA", 6, ZeroPageX}, {0x78, ops::SEI, "SEI", 2, Implied},
    {0x79, ops::ADC, "ADC", 4, AbsoluteY}, {0x7A, ops::NOP, "NOP", 2, Implied},
    {0x7B, ops::RRA, "RRA", 7, AbsoluteY}, {0x7C, ops::NOP, "NOP", 4, AbsoluteX},
    {0x7D, ops::ADC, "ADC", 4, AbsoluteX}, {0x7E, ops::ROR, "ROR", 7, AbsoluteX},
    {0x7F, ops::RRA, "RRA", 7, AbsoluteX}, {0x80, ops::NOP, "NOP", 2, Immediate},
    {0x81, ops::STA, "STA", 6, IndirectX}, {0x82, ops::NOP, "NOP", 2, Immediate},
    {0x83, ops::SAX, "SAX", 6, IndirectX}, {0x84, ops::STY, "STY", 3, ZeroPage},
    {0x85, ops::STA, "STA", 3, ZeroPage},  {0x86, ops::STX, "STX", 3, ZeroPage},
    {0x87, ops::SAX, "SAX", 3, ZeroPage},  {0x88, ops::DEY, "DEY", 2, Implied},
    {0x89, ops::NOP, "NOP", 2, Immediate}, {0x8A, ops::TXA, "TXA", 2, Implied},
    {0x8C, ops::STY, "STY", 4, Absolute},  {0x8D, ops::STA, "STA", 4, Absolute},
    {0x8E, ops::STX, "STX", 4, Absolute},  {0x8F, ops::SAX, "SAX", 4, Absolute},
    {0x90, ops::BCC, "BCC", 2, Relative},  {0x91, ops::STA, "STA", 6, IndirectY},
    {0x92, ops::KIL, "KIL", 1, Implied},   {0x94, ops::STY, "STY", 4, ZeroPageX},
    {0x95, ops::STA, "STA", 4, ZeroPageX}, {0x96, ops::STX, "STX", 4, ZeroPageY},
    {0x97, ops::SAX, "SAX", 4, ZeroPageY}, {0x98, ops::TYA, "TYA", 2, Implied},
    {0x99, ops::STA, "STA", 5, AbsoluteY}, {0x9A, ops::TXS, "TXS", 2, Implied},
    {0x9C, ops::SYA, "SYA", 5, AbsoluteX}, {0x9D, ops::STA, "STA", 5, AbsoluteX},
    {0x9E, ops::SXA, "SXA", 5, AbsoluteY}, {0xA0, ops::LDY, "LDY", 2, Immediate},
    {0xA1, ops::LDA, "LDA", 6, IndirectX}, {0xA2, ops::LDX, "LDX", 2, Immediate},
    {0xA3, ops::LAX, "LAX", 6, IndirectX}, {0xA4, ops::LDY, "LDY", 3, ZeroPage},
    {0xA5, ops::LDA, "LDA", 3, ZeroPage},  {0xA6, ops::LDX, "LDX", 3, ZeroPage},
    {0xA7, ops::LAX, "LAX", 3, ZeroPage},  {0xA8, ops::TAY, "TAY", 2, Implied},
    {0xA9, ops::LDA, "LDA", 2, Immediate}, {0xAA, ops::TAX, "TAX", 2, Implied},
    {0xAB, ops::ATX, "ATX", 2, Immediate}, {0xAC, ops::LDY, "LDY", 4, Absolute},
    {0xAD, ops::LDA, "LDA", 4, Absolute},  {0xAE, ops::LDX, "LDX", 4, Absolute},
    {0xAF, ops::LAX, "LAX", 4, Absolute},  {0xB0, ops::BCS, "BCS", 2, Relative},
    {0xB1, ops::LDA, "LDA", 5, IndirectY}, {0xB2, ops::KIL, "KIL", 1, Implied},
    {0xB3, ops::LAX, "LAX", 5, IndirectY}, {0xB4, ops::LDY, "LDY", 4, ZeroPageX},
    {0xB5, ops::LDA, "LDA", 4, ZeroPageX}, {0xB6, ops::LDX, "LDX", 4, ZeroPageY},
    {0xB7, ops::LAX, "LAX", 4, ZeroPageY}, {0xB8, ops::CLV, "CLV", 2, Implied},
    {0xB9, ops::LDA, "LDA", 4, AbsoluteY}, {0xBA, ops::TSX, "TSX", 2, Implied},
    {0xBC, ops::LDY, "LDY", 4, AbsoluteX}, {0xBD, ops::LDA, "LDA", 4, AbsoluteX},
    {0xBE, ops::LDX, "LDX", 4, AbsoluteY}, {0xBF, ops::LAX, "LAX", 4, AbsoluteY},
    {0xC0, ops::CPY, "CPY", 2, Immediate}, {0xC1, ops::CMP, "CMP", 6, IndirectX},
    {0xC2, ops::NOP, "NOP", 2, Immediate}, {0xC3, ops::DCP, "DCP", 8, IndirectX},
    {0xC4, ops::CPY, "CPY", 3, ZeroPage},  {0xC5, ops::CMP, "CMP", 3, ZeroPage},
    {0xC6, ops::DEC, "DEC", 5, ZeroPage},  {0xC7, ops::DCP, "DCP", 5, ZeroPage},
    {0xC8, ops::INY, "INY", 2, Implied},   {0xC9, ops::CMP, "CMP", 2, Immediate},
    {0xCA, ops::DEX, "DEX", 2, Implied},   {0xCB, ops::AXS, "AXS", 2, Immediate},
    {0xCC, ops::CPY, "CPY", 4, Absolute},  {0xCD, ops::CMP, "CMP", 4, Absolute},
    {0xCE, ops::DEC, "DEC", 6, Absolute},  {0xCF, ops::DCP, "DCP", 6, Absolute},
    {0xD0, ops::BNE, "BNE", 2, Relative},  {0xD1, ops::CMP, "CMP", 5, IndirectY},
    {0xD2, ops::KIL, "KIL", 1, Implied},   {0xD3, ops::DCP, "DCP", 8, IndirectY},
    {0xD4, ops::NOP, "NOP", 4, ZeroPageX}, {0xD5, ops::CMP, "CMP", 4, ZeroPageX},
    {0xD6, ops::DEC, "DEC", 6, ZeroPageX}, {0xD7, ops::DCP, "DCP", 6, ZeroPageX},
    {0xD8, ops::CLD, "CLD", 2, Implied},   {0xD9, ops::CMP, "CMP", 4, AbsoluteY},
    {0xDA, ops::NOP, "NOP", 2, Implied},   {0xDB, ops::DCP, "DCP", 7, AbsoluteY},
    {0xDC, ops::NOP, "NOP", 4, AbsoluteX}, {0xDD, ops::CMP, "CMP", 4, AbsoluteX},
    {0xDE, ops::DEC, "DEC", 7, AbsoluteX}, {0xDF, ops::DCP, "DCP", 7, AbsoluteX},
    {0xE0, ops::CPX, "CPX", 2, Immediate}, {0xE1, ops::SBC, "SBC", 6, IndirectX},
    {0xE2, ops::NOP, "NOP", 2, Immediate}, {0xE3, ops::ISB, "ISB", 8, IndirectX},
    {0xE4, ops::CPX, "CPX", 3, ZeroPage},  {0xE5, ops::SBC, "SBC", 3, ZeroPage},
    {0xE6, ops::INC, "INC", 5, ZeroPage},  {0xE7, ops::ISB, "ISB", 5, ZeroPage},
    {0xE8, ops::INX, "INX", 2, Implied},   {0xE9, ops::SBC, "SBC", 2, Immediate},
    {0xEA, ops::NOP, "NOP", 2, Implied},   {0xEB, ops::SBC, "SBC", 2, Immediate},
    {0xEC, ops::CPX, "CPX", 4, Absolute},  {0xED, ops::SBC, "SBC", 4, Absolute},
    {0xEE, ops::INC, "INC", 6, Absolute},  {0xEF, ops::ISB, "ISB", 6, Absolute},
    {0xF0, ops::BEQ, "BEQ", 2, Relative},  {0xF1, ops::SBC, "SBC", 5, IndirectY},
    {0xF2, ops::KIL, "KIL", 1, Implied},   {0xF3, ops::ISB, "ISB", 8, IndirectY},
    {0xF4, ops::NOP, "NOP", 4, ZeroPageX}, {0xF5, ops::SBC, "SBC", 4, ZeroPageX},
    {0xF6, ops::INC, "INC", 6, ZeroPageX}, {0xF7, ops::ISB, "ISB", 6, ZeroPageX},
    {0xF8, ops::SED, "SED", 2, Implied},   {0xF9, ops::SBC, "SBC", 4, AbsoluteY},
    {0xFA, ops::NOP, "NOP", 2, Implied},   {0xFB, ops::ISB, "ISB", 7, AbsoluteY},
    {0xFC, ops::NOP, "NOP", 4, AbsoluteX}, {0xFD, ops::SBC, "SBC", 4, AbsoluteX},
    {0xFE, ops::INC, "INC", 7, AbsoluteX}, {0xFF, ops::ISB, "ISB", 7, AbsoluteX},
    {0x02, ops::UNK, "GFOT", 0, Implied},  // end marker
};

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
