; A program for the profiler's tests whose every call costs a number of CPU cycles known by
; construction (the counts beside each instruction). The subroutines stand at the start of the
; code, all in page $80, so no branch crosses a page and none costs an extra cycle.
;
;   reset: BRK once, countdown (recursing three deep), LEAVES leaf calls, then outer
;          OUTER_CALLS times, then idles
;   outer: inner twice             inner: a loop of INNER_LOOPS
;   nmi:   nmi_work once           nmi_work: a loop of NMI_LOOPS
;
; A call counts from its JSR (or an interrupt's entry) through its RTS (RTI). The PPU takes
; PPUCTRL only after its first frame: NMI is switched on after two vertical blanks, at the start
; of the third frame, and the first NMI, at its end, arrives inside one of the outer calls.

PPUCTRL     = $2000
PPUSTATUS   = $2002
INNER_LOOPS = 200
NMI_LOOPS   = 100
OUTER_CALLS = 20
LEAVES      = 24              ; more functions than the Profiler window shows at once

.segment "HEADER"
  .byte "NES", $1A
  .byte 2, 1, $00, 0, 0, 0, 0, 0, 0, 0, 0, 0

.segment "ZEROPAGE"
depth: .res 1

.segment "CODE"
; JSR 6, LDX 2, INNER_LOOPS times DEX 2 + BNE 3 less 1 for the last BNE, RTS 6:
; 5 * INNER_LOOPS + 13 = 1013 cycles.
inner:
  ldx #INNER_LOOPS
@loop:
  dex
  bne @loop
  rts

; JSR 6, two calls of inner, RTS 6: 10 * INNER_LOOPS + 38 = 2038 cycles, 12 of them its own.
outer:
  jsr inner
  jsr inner
  rts

; As inner: 5 * NMI_LOOPS + 13 = 513 cycles.
nmi_work:
  ldx #NMI_LOOPS
@loop:
  dex
  bne @loop
  rts

; Entry 7, PHA 3, TXA 2, PHA 3, nmi_work, PLA 4, TAX 2, PLA 4, RTI 6:
; 5 * NMI_LOOPS + 44 = 544 cycles, 31 of them its own. X is kept for the loop it interrupted.
nmi:
  pha
  txa
  pha
  jsr nmi_work
  pla
  tax
  pla
  rti

; Recursion: each call takes depth down by one and calls itself again until it reaches zero.
; From depth 3: the innermost call is JSR 6, DEC 5, BEQ taken 3, RTS 6 = 20; each outer one
; JSR 6, DEC 5, BEQ not taken 2, RTS 6 = 19 plus its callee: 39, then 58 for the whole.
countdown:
  dec depth
  beq @done
  jsr countdown
@done:
  rts

; BRK 7, RTI 6: 13 cycles.
irq:
  rti

; JSR 6, RTS 6: 12 cycles each.
.repeat LEAVES, I
.ident(.sprintf("leaf%02d", I)):
  rts
.endrepeat

reset:
  sei
  cld
  ldx #$FF
  txs
@vblank1:
  bit PPUSTATUS
  bpl @vblank1
@vblank2:
  bit PPUSTATUS
  bpl @vblank2
  lda #$80
  sta PPUCTRL             ; NMI at every vertical blank from now on
  brk
  .byte 0                 ; BRK's padding byte: RTI comes back after it
  lda #3
  sta depth
  jsr countdown
.repeat LEAVES, I
  jsr .ident(.sprintf("leaf%02d", I))
.endrepeat
  ldy #OUTER_CALLS
@calls:
  jsr outer
  dey
  bne @calls
idle:
  jmp idle

.segment "VECTORS"
  .word nmi, reset, irq

.segment "CHARS"
  .res 8192, $00
