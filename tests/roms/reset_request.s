; Asks for the reset button through the $6000 protocol ($81) and passes once the soft reset has
; come: the mark it leaves in cartridge RAM survives the reset, while the CPU starts again at the
; reset vector. Fails with code 2 if the reset comes back with the interrupt flag clear (it is
; cleared before the request).

.segment "HEADER"
  .byte "NES", $1A
  .byte 2, 1, $00, 0, 0, 0, 0, 0, 0, 0, 0, 0

STATUS    = $6000
SIGNATURE = $6001
TEXT      = $6004
MARK      = $7000
MARK_SET  = $A5

.segment "ZEROPAGE"
saved_p: .res 1

.segment "CODE"
reset:
  php                     ; P as the reset left it
  pla
  sta saved_p
  cld
  ldx #$FF
  txs
  lda #$DE
  sta SIGNATURE
  lda #$B0
  sta SIGNATURE+1
  lda #$61
  sta SIGNATURE+2
  lda MARK
  cmp #MARK_SET
  beq after_reset
  lda #MARK_SET
  sta MARK
  cli                     ; the soft reset must set I again
  lda #$81                ; please press reset
  sta STATUS
wait:
  jmp wait

after_reset:
  lda saved_p
  and #$04
  beq no_i_flag
  ldx #0
@copy:
  lda text_pass, x
  sta TEXT, x
  beq @done
  inx
  bne @copy
@done:
  lda #0
  sta STATUS
  jmp wait

no_i_flag:
  lda #0
  sta TEXT
  lda #2
  sta STATUS
  jmp wait

nmi:
irq:
  rti

text_pass: .byte "reset: pressed", $0A, 0

.segment "VECTORS"
  .word nmi, reset, irq

.segment "CHARS"
  .res 8192, $00
