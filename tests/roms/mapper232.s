; Mapper 232 (Camerica Quattro) from the CPU's side with sixteen 16 KB units: a write to
; $8000-$BFFF selects the 64 KB block (bits 3-4), one to $C000-$FFFF the unit inside it shown at
; $8000 (bits 0-1); $C000 shows the block's last unit. Each unit starts with its number and holds
; $F0 + its number at its last 16 bytes. The header's vertical mirroring holds.

.segment "HEADER"
  .byte "NES", $1A
  .byte 16, 0, $81, $E0, 0, 0, 0, 0, 0, 0, 0, 0

.repeat 16, I
.segment .sprintf("BANK%d", I)
  .byte I
.segment .sprintf("TAIL%d", I)
  .byte $F0 + I
  .res 9, $FF
  .addr nmi, reset, irq
.endrepeat

.segment "ZEROPAGE"
copy_from: .res 2
copy_to:   .res 2
index:     .res 1

.segment "RAMCODE"
  .include "board_common.inc"

; Block register value and address (high byte), inner register value and address, unit
; expected at $8000 and at $C000.
cases:
  .byte $00, $80, $00, $C0, 0, 3
  .byte $00, $80, $01, $C0, 1, 3
  .byte $08, $A0, $02, $E0, 6, 7
  .byte $10, $BF, $03, $FF, 11, 11
  .byte $18, $80, $00, $C0, 12, 15
  .byte $E7, $B0, $FD, $D0, 1, 3      ; only bits 3-4 and 0-1 count
  .byte $1F, $90, $06, $F0, 14, 15
cases_end:

main:
  jsr start_report
  lda $8000
  EXPECT_A 0, 1, "mapper232: power-on unit at $8000"
  lda $C000
  EXPECT_A 3, 1, "mapper232: power-on unit at $C000"
  ldx #0
case_next:
  stx index
  lda cases + 1, x
  sta copy_to + 1
  lda #$00
  sta copy_to
  lda cases, x
  ldy #0
  sta (copy_to), y
  lda cases + 3, x
  sta copy_to + 1
  lda cases + 2, x
  sta (copy_to), y
  lda $8000
  cmp cases + 4, x
  beq case_low_ok
  FAIL_A 2, "mapper232: wrong unit at $8000"
case_low_ok:
  lda $BFF0
  and #$0F
  cmp cases + 4, x
  beq case_low_end_ok
  FAIL_A 3, "mapper232: wrong unit at $BFF0"
case_low_end_ok:
  lda $C000
  cmp cases + 5, x
  beq case_high_ok
  FAIL_A 4, "mapper232: wrong unit at $C000"
case_high_ok:
  lda $FFF0
  and #$0F
  cmp cases + 5, x
  beq case_high_end_ok
  FAIL_A 5, "mapper232: wrong unit at $FFF0"
case_high_end_ok:
  txa
  clc
  adc #6
  tax
  cpx #cases_end - cases
  beq cases_done
  jmp case_next
cases_done:
  EXPECT_NT $33, $44, $33, $44, 6, "mapper232: header mirroring not kept"
  jmp passed

nmi:
irq:
  rti

.segment "CODE"
reset:
  sei
  cld
  ldx #$FF
  txs
  COPY_RAMCODE copy_from, copy_to
  jmp main
