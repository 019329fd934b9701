; Plays a triangle note for 30 frames, then stops it the way music engines do: $4008 = $80
; (linear counter control set, reload value 0). From the next sequencer step on the triangle is
; silent; the runner's --wav output shows a tone, then nothing but the zero level.

.segment "HEADER"
  .byte "NES", $1A
  .byte 2, 1, $00, 0, 0, 0, 0, 0, 0, 0, 0, 0

TRI_LINEAR = $4008
TRI_LO     = $400A
TRI_HI     = $400B
SND_CHN    = $4015

.segment "CODE"
  .include "board_common.inc"   ; for wait_vblank

reset:
  sei
  cld
  ldx #$FF
  txs
  lda #$04                ; triangle only
  sta SND_CHN
  lda #$FF                ; control set (length halted), linear counter reload 127
  sta TRI_LINEAR
  lda #$FD                ; period $0FD: about 220 Hz
  sta TRI_LO
  lda #$00
  sta TRI_HI              ; starts the note: length load and linear counter reload
  ldx #30
@play:
  jsr wait_vblank
  dex
  bne @play
  lda #$80                ; the stop: control set, reload 0
  sta TRI_LINEAR
@forever:
  jmp @forever

nmi:
irq:
  rti

.segment "VECTORS"
  .addr nmi, reset, irq
