; An otherwise valid cartridge for iNES mapper 68, a board we do not build: the runner must
; refuse it with exit code 2.

.segment "HEADER"
  .byte "NES", $1A
  .byte 2, 1
  .byte $41               ; mapper low nibble 4, vertical mirroring
  .byte $40               ; mapper high nibble 4: mapper $44 = 68
  .byte 0, 0, 0, 0, 0, 0, 0, 0

.segment "CODE"
reset:
  jmp reset
nmi:
irq:
  rti

.segment "VECTORS"
  .word nmi, reset, irq

.segment "CHARS"
  .res 8192, $00
