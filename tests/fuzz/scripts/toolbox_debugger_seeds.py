#!/usr/bin/env python3
"""Writes seed inputs for fuzz_toolbox that drive the CPU toolbox's debugger: breakpoints typed
by address, range and label (some refused), run into, switched, removed; Step over, Step out,
Next frame and the trace switch, over a small program with a subroutine, a nested one and an NMI
handler. Usage: toolbox_debugger_seeds.py OUT_DIR (tests/fuzz/corpus/fuzz_toolbox)."""
import os
import sys

PROGRAM = bytes([
    0xA9, 0x80, 0x8D, 0x00, 0x20,  # 8000 LDA #$80; STA $2000 (NMI on)
    0xA5, 0x10, 0x8D, 0x00, 0x03,  # 8005 loop: LDA $10; STA $0300
    0xE6, 0x10, 0x20, 0x18, 0x80,  # 800A INC $10; JSR sub
    0xAD, 0x02, 0x20, 0x4C, 0x05, 0x80,  # 800F LDA $2002; JMP loop
    0xEA, 0xEA, 0xEA,  # 8015
    0x48, 0x20, 0x1E, 0x80, 0x68, 0x60,  # 8018 sub: PHA; JSR sub2; PLA; RTS
    0xE6, 0x11, 0x60,  # 801E sub2: INC $11; RTS
    0xE6, 0x12, 0x40,  # 8021 nmi: INC $12; RTI
])
NMI_LOW, IRQ_LOW = 0x21, 0x23


def debugger(which, a=0, b=0, c=0):
    return [0x8F + 16 * which, a, b, c]


TYPE, CLICK, DELETE, STEP, NEXT_FRAME, TRACE, RUN = 0, 2, 3, 4, 5, 6, 7
FRAMES = [3, 0, 0, 0]        # one frame as the main loop runs it
INSTRUCTIONS = [15, 7, 0, 0]  # eight instructions run by the host
RELOAD = [10, 0, 0, 0]        # a new console behind the toolboxes' back
REFRESH = [13, 0, 0, 0]


def kind_form(kind, form):
    return kind | form << 3  # BreakpointText: kind a % 8, form (a >> 3) % 8


HEX, NAME, RANGE, REVERSED, NAME_RANGE, KIND_ALONE, BAD_END, TOO_LONG = range(8)
X, R, W, Q = 1, 2, 3, 6

# Every addressing mode and every kind of access the debugger decodes, then a BRK; the handler is
# an RTI at $803D (both vectors).
ADDRESSING = bytes([
    0xA2, 0x02, 0xA0, 0x03,  # 8000 LDX #2; LDY #3
    0xA1, 0x10, 0xB1, 0x10,  # 8004 LDA ($10,X); LDA ($10),Y
    0xB5, 0x10, 0xB6, 0x10,  # 8008 LDA $10,X; LDX $10,Y
    0xBD, 0x00, 0x03, 0xB9, 0x00, 0x03,  # 800C LDA $0300,X; LDA $0300,Y
    0x8E, 0x01, 0x03, 0x8C, 0x02, 0x03,  # 8012 STX $0301; STY $0302
    0x87, 0x20, 0x9E, 0x00, 0x03,  # 8018 SAX $20; SHX $0300,Y
    0x06, 0x21, 0x46, 0x21, 0x26, 0x21, 0x66, 0x21, 0xC6, 0x21, 0xE6, 0x21,  # 801D shifts, DEC, INC
    0x48, 0x08, 0x68, 0x28,  # 8029 PHA; PHP; PLA; PLP
    0xA9, 0x38, 0x85, 0x30, 0xA9, 0x80, 0x85, 0x31,  # 802D the pointer $0030 = $8038
    0x6C, 0x30, 0x00,  # 8035 JMP ($0030)
    0x00, 0xEA,  # 8038 BRK
    0x4C, 0x00, 0x80,  # 803A JMP $8000
    0x40,  # 803D RTI
])

SCENARIOS = {
    # An execute range over the loop, then the JSR itself: stops, steps over and out, a frame, a
    # trace switched on, off and on again (trace-2.txt), then the entry is switched and removed.
    "debugger-execute-steps": (PROGRAM, NMI_LOW, IRQ_LOW, [
        debugger(TYPE, kind_form(X, RANGE), 0x80, 0x01),  # x:$8010-$8050
        debugger(TYPE, kind_form(X, HEX), 0x80, 0x0C),  # x:800C, the JSR
        debugger(RUN), debugger(STEP, 0), FRAMES, debugger(STEP, 1), FRAMES,
        debugger(NEXT_FRAME), debugger(TRACE), FRAMES, debugger(TRACE), debugger(TRACE),
        debugger(CLICK, 0), debugger(RUN), debugger(CLICK, 1), debugger(DELETE, 0), REFRESH,
    ]),
    # Labels of the debug file beside the program, and entries that are refused.
    "debugger-labels": (PROGRAM, NMI_LOW, IRQ_LOW, [
        debugger(TYPE, kind_form(0, NAME), 0, 0),  # lab0
        debugger(TYPE, kind_form(R, NAME), 0, 3),  # r:ram_var
        debugger(TYPE, kind_form(W, NAME), 0, 4),  # w:PPUADDR
        debugger(TYPE, kind_form(Q, HEX), 0x12, 0),  # q:1200
        debugger(TYPE, kind_form(0, NAME), 0, 5),  # nolabel
        debugger(TYPE, kind_form(0, REVERSED), 0x80, 0x10),  # 8011-8010
        debugger(TYPE, kind_form(4, NAME_RANGE), 0, 0),  # X:lab0-lab2
        debugger(TYPE, kind_form(W, KIND_ALONE), 0, 0),  # w:
        debugger(TYPE, kind_form(R, BAD_END), 0x20, 0x05),  # r:2005-nolabel
        debugger(TYPE, kind_form(X, TOO_LONG), 0xC0, 0x00),  # x:1C000
        debugger(RUN), debugger(RUN, 1), debugger(STEP, 1), FRAMES, debugger(NEXT_FRAME),
        debugger(DELETE, 2), debugger(DELETE, 5), REFRESH,
    ]),
    # Reads and writes watched where the program never goes (every instruction decoded for a
    # frame), then over zero page and the stack, where they stop it.
    "debugger-accesses": (ADDRESSING, 0x3D, 0x3D, [
        debugger(TYPE, kind_form(R, RANGE), 0x70, 0x01),  # r:$7010-$7050
        debugger(TYPE, kind_form(W, RANGE), 0x70, 0x01),  # w:$7010-$7050
        debugger(RUN), debugger(RUN, 1),
        debugger(TYPE, kind_form(R, RANGE), 0x00, 0x7F),  # r:$00F0-$20B0
        debugger(TYPE, kind_form(W, HEX), 0x03, 0x01),  # w:0301
        debugger(TYPE, kind_form(5, RANGE), 0x01, 0x0F),  # w: $01F0-$05B0
        debugger(RUN), debugger(STEP, 0), FRAMES, debugger(CLICK, 2), debugger(RUN),
        debugger(TRACE), debugger(RUN), REFRESH,
    ]),
    # The toolbox keeps a console the host no longer runs: its commands do nothing and say so.
    "debugger-old-console": (PROGRAM, NMI_LOW, IRQ_LOW, [
        debugger(TYPE, kind_form(X, HEX), 0x80, 0x00), RELOAD,
        debugger(TYPE, kind_form(X, HEX), 0x80, 0x00), debugger(CLICK, 0), debugger(DELETE, 0),
        debugger(STEP, 0), debugger(NEXT_FRAME), debugger(TRACE), debugger(RUN), REFRESH,
    ]),
}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, (program, nmi, irq, steps) in SCENARIOS.items():
        head = bytes([0, 0, 1, 0, nmi, irq, len(steps)])
        data = head + bytes(b for step in steps for b in step) + program
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
