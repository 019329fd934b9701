; Game-pad test for the headless runner's --input scripts. Reads the pad through $4016 once per
; frame and expects to see, in this order: A, B, Select, Start, Up, Down, Left, Right, A+Right and
; nothing, each state possibly held for several frames. Reports through the $6000 protocol:
; 0 pass; 2 a state out of order; 3 no result within 600 frames; 4 bits 1-7 of a read set;
; 5 the ninth read after the strobe not 0.

.segment "HEADER"
  .byte "NES", $1A
  .byte 2, 1, $00, 0, 0, 0, 0, 0, 0, 0, 0, 0

PPUSTATUS  = $2002
PAD        = $4016
STATUS     = $6000
SIGNATURE  = $6001
TEXT       = $6004

RUNNING    = $80
; Where the two hex digits go in the out-of-order message.
ORDER_DIGITS = 25

.segment "ZEROPAGE"
step:     .res 1
pad:      .res 1
frames:   .res 2
pointer:  .res 2
seen:     .res 1

.segment "CODE"

reset:
  sei
  cld
  ldx #$FF
  txs
  lda #RUNNING
  sta STATUS
  lda #0
  sta TEXT
  sta step
  sta frames
  sta frames+1
  lda #$DE
  sta SIGNATURE
  lda #$B0
  sta SIGNATURE+1
  lda #$61
  sta SIGNATURE+2

frame:
  bit PPUSTATUS           ; one pass per frame, synchronised on vertical blank
@wait:
  bit PPUSTATUS
  bpl @wait

  inc frames
  bne @counted
  inc frames+1
@counted:
  lda frames+1
  cmp #>600
  bcc @in_time
  lda frames
  cmp #<600
  bcc @in_time
  lda #3
  ldx #<text_timeout
  ldy #>text_timeout
  jmp finish
@in_time:

  jsr read_pad
  lda pad
  ldx step
  cmp expected, x
  bne @not_next
  inx                     ; the next state has come
  stx step
  cpx #expected_end - expected
  bne frame
  lda #0
  ldx #<text_pass
  ldy #>text_pass
  jmp finish
@not_next:
  cmp expected - 1, x     ; still the state before it (the byte before the table is 0: idle)
  beq frame
  sta seen                ; the state seen, for the message's hex digits
  lda #2
  ldx #<text_order
  ldy #>text_order
  jsr copy_text
  lda seen
  jsr hex_digits
  lda #2
  sta STATUS
  jmp done

; Strobe, then eight reads into pad (A first, into bit 7), checking every read's bits 1-7 and a
; ninth read that must be 0.
read_pad:
  lda #1
  sta PAD
  lda #0
  sta PAD
  ldx #8
@bit:
  lda PAD
  tay
  and #$FE
  bne @noise
  tya
  lsr a
  rol pad
  dex
  bne @bit
  lda PAD
  bne @ninth
  rts
@noise:
  pla
  pla
  lda #4
  ldx #<text_noise
  ldy #>text_noise
  jmp finish
@ninth:
  pla
  pla
  lda #5
  ldx #<text_ninth
  ldy #>text_ninth
  jmp finish

; A = result code, X/Y = text: copies the text, then stores the code (last, so a reader that sees
; the code finds the whole text).
finish:
  pha
  jsr copy_text
  pla
  sta STATUS
done:
  jmp done

copy_text:
  stx pointer
  sty pointer+1
  ldy #0
@loop:
  lda (pointer), y
  sta TEXT, y
  beq @end
  iny
  bne @loop
@end:
  rts

; Writes A as two hex digits over the "??" of the order message, then ends it.
hex_digits:
  pha
  lsr a
  lsr a
  lsr a
  lsr a
  tax
  lda hex, x
  sta TEXT + ORDER_DIGITS
  pla
  and #$0F
  tax
  lda hex, x
  sta TEXT + ORDER_DIGITS + 1
  rts

nmi:
irq:
  rti

hex: .byte "0123456789ABCDEF"

  .byte $00               ; expected - 1: the idle state before the first button
expected:
  .byte $80, $40, $20, $10, $08, $04, $02, $01, $81, $00
expected_end:

text_pass:    .byte "pad: all states seen in order", $0A, 0
text_order:   .byte "pad: out of order state $??", $0A, 0
text_timeout: .byte "pad: not all states seen", $0A, 0
text_noise:   .byte "pad: bits 1-7 of a read are set", $0A, 0
text_ninth:   .byte "pad: ninth read is not 0", $0A, 0

.segment "VECTORS"
  .word nmi, reset, irq

.segment "CHARS"
  .res 8192, $00
