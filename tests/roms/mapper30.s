; Mapper 30 (UNROM 512) from the CPU's side with thirty-two 16 KB PRG units and the header's
; switched one-screen mirroring (byte 6 bits 3 and 0 = %10): a write anywhere in $8000-$FFFF
; selects the unit at $8000 (bits 0-4), the 8 KB CHR RAM bank (bits 5-6, of 32 KB) and the
; screen (bit 7); the last unit stays at $C000. Each unit starts with its number and holds $80 +
; its number at its last 16 bytes.

.segment "HEADER"
  .byte "NES", $1A
  .byte 32, 0, $E8, $10, 0, 0, 0, 0, 0, 0, 0, 0

.repeat 32, I
.segment .sprintf("BANK%d", I)
  .byte I
.segment .sprintf("TAIL%d", I)
  .byte $80 + I
  .res 9, $FF
  .addr nmi, reset, irq
.endrepeat

.segment "ZEROPAGE"
index:   .res 1
bank:    .res 1
got:     .res 1
reg_ptr: .res 2

.segment "CODE"
  .include "board_common.inc"

; Writes A to the register at $8000 + (A AND $1F) * $400: every unit is selected from its own
; part of the window, so no single address passes for the whole of it.
select:
  pha
  and #$1F
  asl
  asl
  ora #$80
  sta reg_ptr + 1
  lda #0
  sta reg_ptr
  pla
  ldy #0
  sta (reg_ptr), y
  rts

reset:
  sei
  cld
  ldx #$FF
  txs
  jsr start_report

  ; 1: power-on: unit 0 at $8000, unit 31 at $C000.
  lda $8000
  EXPECT_A 0, 1, "mapper30: power-on unit at $8000"
  lda $C000
  EXPECT_A 31, 1, "mapper30: power-on unit at $C000"
  lda $FFF0
  EXPECT_A $80 + 31, 1, "mapper30: power-on unit end at $FFF0"

  ; 2: every unit at $8000 (start and end), the last one kept at $C000.
  ldx #0
unit_loop:
  stx index
  txa
  jsr select
  ldx index
  cpx $8000
  beq unit_start_ok
  lda $8000
  FAIL_A 2, "mapper30: wrong unit at $8000"
unit_start_ok:
  lda $BFF0
  and #$7F
  cmp index
  beq unit_end_ok
  FAIL_A 3, "mapper30: wrong unit at $BFF0"
unit_end_ok:
  lda $C000
  EXPECT_A 31, 4, "mapper30: the unit at $C000 moved"
  ldx index
  inx
  cpx #32
  beq units_done
  jmp unit_loop
units_done:

  ; 5: four CHR RAM banks, each keeping its own bytes; the PRG bits of the same write still
  ; select (bank b with unit 9 + b).
  ldx #0
chr_write:
  stx index
  txa
  asl
  asl
  asl
  asl
  asl
  ora #9
  clc
  adc index
  jsr select
  PPU_ADDR $0000
  lda index
  ora #$C0
  sta PPUDATA
  PPU_ADDR $1FFF
  lda index
  ora #$D0
  sta PPUDATA
  ldx index
  inx
  cpx #4
  bne chr_write
  ldx #3
chr_read:
  stx bank
  txa
  asl
  asl
  asl
  asl
  asl
  jsr select
  PPU_READ $0000
  sta got
  lda bank
  ora #$C0
  cmp got
  beq chr_low_ok
  lda got
  FAIL_A 5, "mapper30: a CHR RAM bank lost its byte at $0000"
chr_low_ok:
  PPU_READ $1FFF
  sta got
  lda bank
  ora #$D0
  cmp got
  beq chr_high_ok
  lda got
  FAIL_A 6, "mapper30: a CHR RAM bank lost its byte at $1FFF"
chr_high_ok:
  lda $8000
  EXPECT_A 0, 7, "mapper30: the CHR bits moved the PRG unit"
  ldx bank
  dex
  bmi chr_done
  jmp chr_read
chr_done:

  ; 8: one screen, bit 7 the page: marks in each page, then the probe and the marks back.
  lda #$00
  jsr select
  PPU_WRITE $2C10, $A1
  lda #$80
  jsr select
  PPU_WRITE $2410, $B2
  EXPECT_NT $44, $44, $44, $44, 8, "mapper30: not one-screen (upper)"
  PPU_READ $2010
  EXPECT_A $B2, 9, "mapper30: bit 7 did not select the upper page"
  lda #$00
  jsr select
  EXPECT_NT $44, $44, $44, $44, 10, "mapper30: not one-screen (lower)"
  PPU_READ $2810
  EXPECT_A $A1, 11, "mapper30: bit 7 clear did not select the lower page"
  jmp passed

nmi:
irq:
  rti
