; A program that floods the log: it turns rendering on and then writes PPUDATA for ever. Every
; write during the visible lines is one the picture chip cannot take cleanly, and each would be
; a log line without the logger's per-frame limit (about 3,800 a frame).

.segment "HEADER"
  .byte "NES", $1A
  .byte 2, 1, $00, 0, 0, 0, 0, 0, 0, 0, 0, 0

.segment "CODE"
reset:
  sei
  ldx #$FF
  txs
  lda #$00
  sta $2000               ; no NMI: nothing but the loop runs
wait_vblank:
  bit $2002
  bpl wait_vblank
  lda #$1E
  sta $2001               ; background and sprites on
  lda #$20
  sta $2006
  lda #$00
  sta $2006
flood:
  sta $2007
  jmp flood
nmi:
irq:
  rti

.segment "VECTORS"
  .word nmi, reset, irq

.segment "CHARS"
  .res 8192, $00
