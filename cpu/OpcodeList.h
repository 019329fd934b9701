#pragma once

// Every opcode with a record, as X(opcode, operation, cycles, mode): the operation is the name of
// a template in namespace ops, the cycles are before page-crossing and branch additions. The
// reference opcode table and the fast interpreter's switch are both generated from this one list,
// so the two can never disagree on an opcode. Opcodes without a record ($02, $8B, $93, $9B, $9F,
// $BB) take the default record: ops::UNK, 0 cycles, Implied.
#define VELMORA_OPCODES(X) \
  X(0x00, BRK, 7, Implied) X(0x01, ORA, 6, IndirectX) X(0x03, SLO, 8, IndirectX) \
  X(0x04, NOP, 3, ZeroPage) X(0x05, ORA, 3, ZeroPage) X(0x06, ASL, 5, ZeroPage) \
  X(0x07, SLO, 5, ZeroPage) X(0x08, PHP, 3, Implied) X(0x09, ORA, 2, Immediate) \
  X(0x0A, ASL, 2, Accumulator) X(0x0B, ANC, 2, Immediate) X(0x0C, NOP, 4, Absolute) \
  X(0x0D, ORA, 4, Absolute) X(0x0E, ASL, 6, Absolute) X(0x0F, SLO, 6, Absolute) \
  X(0x10, BPL, 2, Relative) X(0x11, ORA, 5, IndirectY) X(0x12, KIL, 1, Implied) \
  X(0x13, SLO, 8, IndirectY) X(0x14, NOP, 4, ZeroPageX) X(0x15, ORA, 4, ZeroPageX) \
  X(0x16, ASL, 6, ZeroPageX) X(0x17, SLO, 6, ZeroPageX) X(0x18, CLC, 2, Implied) \
  X(0x19, ORA, 4, AbsoluteY) X(0x1A, NOP, 2, Implied) X(0x1B, SLO, 7, AbsoluteY) \
  X(0x1C, NOP, 4, AbsoluteX) X(0x1D, ORA, 4, AbsoluteX) X(0x1E, ASL, 7, AbsoluteX) \
  X(0x1F, SLO, 7, AbsoluteX) X(0x20, JSR, 6, Absolute) X(0x21, AND, 6, IndirectX) \
  X(0x22, KIL, 1, Implied) X(0x23, RLA, 8, IndirectX) X(0x24, BIT, 3, ZeroPage) \
  X(0x25, AND, 3, ZeroPage) X(0x26, ROL, 5, ZeroPage) X(0x27, RLA, 5, ZeroPage) \
  X(0x28, PLP, 4, Implied) X(0x29, AND, 2, Immediate) X(0x2A, ROL, 2, Accumulator) \
  X(0x2B, ANC, 2, Immediate) X(0x2C, BIT, 4, Absolute) X(0x2D, AND, 4, Absolute) \
  X(0x2E, ROL, 6, Absolute) X(0x2F, RLA, 6, Absolute) X(0x30, BMI, 2, Relative) \
  X(0x31, AND, 5, IndirectY) X(0x32, KIL, 1, Implied) X(0x33, RLA, 8, IndirectY) \
  X(0x34, NOP, 4, ZeroPageX) X(0x35, AND, 4, ZeroPageX) X(0x36, ROL, 6, ZeroPageX) \
  X(0x37, RLA, 6, ZeroPageX) X(0x38, SEC, 2, Implied) X(0x39, AND, 4, AbsoluteY) \
  X(0x3A, NOP, 2, Implied) X(0x3B, RLA, 7, AbsoluteY) X(0x3C, NOP, 4, AbsoluteX) \
  X(0x3D, AND, 4, AbsoluteX) X(0x3E, ROL, 7, AbsoluteX) X(0x3F, RLA, 7, AbsoluteX) \
  X(0x40, RTI, 6, Implied) X(0x41, EOR, 6, IndirectX) X(0x42, KIL, 1, Implied) \
  X(0x43, SRE, 8, IndirectX) X(0x44, NOP, 3, ZeroPage) X(0x45, EOR, 3, ZeroPage) \
  X(0x46, LSR, 5, ZeroPage) X(0x47, SRE, 5, ZeroPage) X(0x48, PHA, 3, Implied) \
  X(0x49, EOR, 2, Immediate) X(0x4A, LSR, 2, Accumulator) X(0x4B, ALR, 2, Immediate) \
  X(0x4C, JMP, 3, Absolute) X(0x4D, EOR, 4, Absolute) X(0x4E, LSR, 6, Absolute) \
  X(0x4F, SRE, 6, Absolute) X(0x50, BVC, 2, Relative) X(0x51, EOR, 5, IndirectY) \
  X(0x52, KIL, 1, Implied) X(0x53, SRE, 8, IndirectY) X(0x54, NOP, 4, ZeroPageX) \
  X(0x55, EOR, 4, ZeroPageX) X(0x56, LSR, 6, ZeroPageX) X(0x57, SRE, 6, ZeroPageX) \
  X(0x58, CLI, 2, Implied) X(0x59, EOR, 4, AbsoluteY) X(0x5A, NOP, 2, Implied) \
  X(0x5B, SRE, 7, AbsoluteY) X(0x5C, NOP, 4, AbsoluteX) X(0x5D, EOR, 4, AbsoluteX) \
  X(0x5E, LSR, 7, AbsoluteX) X(0x5F, SRE, 7, AbsoluteX) X(0x60, RTS, 6, Implied) \
  X(0x61, ADC, 6, IndirectX) X(0x62, KIL, 1, Implied) X(0x63, RRA, 8, IndirectX) \
  X(0x64, NOP, 3, ZeroPage) X(0x65, ADC, 3, ZeroPage) X(0x66, ROR, 5, ZeroPage) \
  X(0x67, RRA, 5, ZeroPage) X(0x68, PLA, 4, Implied) X(0x69, ADC, 2, Immediate) \
  X(0x6A, ROR, 2, Accumulator) X(0x6B, ARR, 2, Immediate) X(0x6C, JMP, 5, Indirect) \
  X(0x6D, ADC, 4, Absolute) X(0x6E, ROR, 6, Absolute) X(0x6F, RRA, 6, Absolute) \
  X(0x70, BVS, 2, Relative) X(0x71, ADC, 5, IndirectY) X(0x72, KIL, 1, Implied) \
  X(0x73, RRA, 8, IndirectY) X(0x74, NOP, 4, ZeroPageX) X(0x75, ADC, 4, ZeroPageX) \
  X(0x76, ROR, 6, ZeroPageX) X(0x77, RRA, 6, ZeroPageX) X(0x78, SEI, 2, Implied) \
  X(0x79, ADC, 4, AbsoluteY) X(0x7A, NOP, 2, Implied) X(0x7B, RRA, 7, AbsoluteY) \
  X(0x7C, NOP, 4, AbsoluteX) X(0x7D, ADC, 4, AbsoluteX) X(0x7E, ROR, 7, AbsoluteX) \
  X(0x7F, RRA, 7, AbsoluteX) X(0x80, NOP, 2, Immediate) X(0x81, STA, 6, IndirectX) \
  X(0x82, NOP, 2, Immediate) X(0x83, SAX, 6, IndirectX) X(0x84, STY, 3, ZeroPage) \
  X(0x85, STA, 3, ZeroPage) X(0x86, STX, 3, ZeroPage) X(0x87, SAX, 3, ZeroPage) \
  X(0x88, DEY, 2, Implied) X(0x89, NOP, 2, Immediate) X(0x8A, TXA, 2, Implied) \
  X(0x8C, STY, 4, Absolute) X(0x8D, STA, 4, Absolute) X(0x8E, STX, 4, Absolute) \
  X(0x8F, SAX, 4, Absolute) X(0x90, BCC, 2, Relative) X(0x91, STA, 6, IndirectY) \
  X(0x92, KIL, 1, Implied) X(0x94, STY, 4, ZeroPageX) X(0x95, STA, 4, ZeroPageX) \
  X(0x96, STX, 4, ZeroPageY) X(0x97, SAX, 4, ZeroPageY) X(0x98, TYA, 2, Implied) \
  X(0x99, STA, 5, AbsoluteY) X(0x9A, TXS, 2, Implied) X(0x9C, SYA, 5, AbsoluteX) \
  X(0x9D, STA, 5, AbsoluteX) X(0x9E, SXA, 5, AbsoluteY) X(0xA0, LDY, 2, Immediate) \
  X(0xA1, LDA, 6, IndirectX) X(0xA2, LDX, 2, Immediate) X(0xA3, LAX, 6, IndirectX) \
  X(0xA4, LDY, 3, ZeroPage) X(0xA5, LDA, 3, ZeroPage) X(0xA6, LDX, 3, ZeroPage) \
  X(0xA7, LAX, 3, ZeroPage) X(0xA8, TAY, 2, Implied) X(0xA9, LDA, 2, Immediate) \
  X(0xAA, TAX, 2, Implied) X(0xAB, ATX, 2, Immediate) X(0xAC, LDY, 4, Absolute) \
  X(0xAD, LDA, 4, Absolute) X(0xAE, LDX, 4, Absolute) X(0xAF, LAX, 4, Absolute) \
  X(0xB0, BCS, 2, Relative) X(0xB1, LDA, 5, IndirectY) X(0xB2, KIL, 1, Implied) \
  X(0xB3, LAX, 5, IndirectY) X(0xB4, LDY, 4, ZeroPageX) X(0xB5, LDA, 4, ZeroPageX) \
  X(0xB6, LDX, 4, ZeroPageY) X(0xB7, LAX, 4, ZeroPageY) X(0xB8, CLV, 2, Implied) \
  X(0xB9, LDA, 4, AbsoluteY) X(0xBA, TSX, 2, Implied) X(0xBC, LDY, 4, AbsoluteX) \
  X(0xBD, LDA, 4, AbsoluteX) X(0xBE, LDX, 4, AbsoluteY) X(0xBF, LAX, 4, AbsoluteY) \
  X(0xC0, CPY, 2, Immediate) X(0xC1, CMP, 6, IndirectX) X(0xC2, NOP, 2, Immediate) \
  X(0xC3, DCP, 8, IndirectX) X(0xC4, CPY, 3, ZeroPage) X(0xC5, CMP, 3, ZeroPage) \
  X(0xC6, DEC, 5, ZeroPage) X(0xC7, DCP, 5, ZeroPage) X(0xC8, INY, 2, Implied) \
  X(0xC9, CMP, 2, Immediate) X(0xCA, DEX, 2, Implied) X(0xCB, AXS, 2, Immediate) \
  X(0xCC, CPY, 4, Absolute) X(0xCD, CMP, 4, Absolute) X(0xCE, DEC, 6, Absolute) \
  X(0xCF, DCP, 6, Absolute) X(0xD0, BNE, 2, Relative) X(0xD1, CMP, 5, IndirectY) \
  X(0xD2, KIL, 1, Implied) X(0xD3, DCP, 8, IndirectY) X(0xD4, NOP, 4, ZeroPageX) \
  X(0xD5, CMP, 4, ZeroPageX) X(0xD6, DEC, 6, ZeroPageX) X(0xD7, DCP, 6, ZeroPageX) \
  X(0xD8, CLD, 2, Implied) X(0xD9, CMP, 4, AbsoluteY) X(0xDA, NOP, 2, Implied) \
  X(0xDB, DCP, 7, AbsoluteY) X(0xDC, NOP, 4, AbsoluteX) X(0xDD, CMP, 4, AbsoluteX) \
  X(0xDE, DEC, 7, AbsoluteX) X(0xDF, DCP, 7, AbsoluteX) X(0xE0, CPX, 2, Immediate) \
  X(0xE1, SBC, 6, IndirectX) X(0xE2, NOP, 2, Immediate) X(0xE3, ISB, 8, IndirectX) \
  X(0xE4, CPX, 3, ZeroPage) X(0xE5, SBC, 3, ZeroPage) X(0xE6, INC, 5, ZeroPage) \
  X(0xE7, ISB, 5, ZeroPage) X(0xE8, INX, 2, Implied) X(0xE9, SBC, 2, Immediate) \
  X(0xEA, NOP, 2, Implied) X(0xEB, SBC, 2, Immediate) X(0xEC, CPX, 4, Absolute) \
  X(0xED, SBC, 4, Absolute) X(0xEE, INC, 6, Absolute) X(0xEF, ISB, 6, Absolute) \
  X(0xF0, BEQ, 2, Relative) X(0xF1, SBC, 5, IndirectY) X(0xF2, KIL, 1, Implied) \
  X(0xF3, ISB, 8, IndirectY) X(0xF4, NOP, 4, ZeroPageX) X(0xF5, SBC, 4, ZeroPageX) \
  X(0xF6, INC, 6, ZeroPageX) X(0xF7, ISB, 6, ZeroPageX) X(0xF8, SED, 2, Implied) \
  X(0xF9, SBC, 4, AbsoluteY) X(0xFA, NOP, 2, Implied) X(0xFB, ISB, 7, AbsoluteY) \
  X(0xFC, NOP, 4, AbsoluteX) X(0xFD, SBC, 4, AbsoluteX) X(0xFE, INC, 7, AbsoluteX) \
  X(0xFF, ISB, 7, AbsoluteX)
