; Jams the CPU on its third instruction (KIL), for the headless runner's exit code 3.

.segment "HEADER"
  .byte "NES", $1A
  .byte 2, 1, $00, 0, 0, 0, 0, 0, 0, 0, 0, 0

.segment "CODE"
reset:
  lda #1
  sta $00
  .byte $02               ; KIL
nmi:
irq:
  rti

.segment "VECTORS"
  .word nmi, reset, irq

.segment "CHARS"
  .res 8192, $00
