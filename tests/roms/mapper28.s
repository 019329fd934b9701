; Mapper 28 (Action 53) from the CPU's side with sixteen 16 KB PRG units: $5000-$5FFF selects a
; register by bits 7 and 0 ($00 CHR, $01 inner bank, $80 mode, $81 outer bank), $8000-$FFFF
; writes it. Every PRG mode and game size, the four CHR RAM banks, the four mirrorings and the
; one-screen page set by bit 4 of a CHR or inner bank write. Each unit starts with its number and
; holds $80 + its number at its last 16 bytes. Power-on shows the last 32 KB.

.segment "HEADER"
  .byte "NES", $1A
  .byte 16, 0, $C1, $10, 0, 0, 0, 0, 0, 0, 0, 0   ; vertical until the first mode write

.repeat 16, I
.segment .sprintf("BANK%d", I)
  .byte I
.segment .sprintf("TAIL%d", I)
  .byte $80 + I
  .res 9, $FF
  .addr nmi, reset, irq
.endrepeat

.segment "ZEROPAGE"
copy_from: .res 2
copy_to:   .res 2
index:     .res 1
bank:      .res 1
got:       .res 1

.segment "RAMCODE"
  .include "board_common.inc"

; Register A ($00, $01, $80, $81) = X.
set_reg:
  sta $5000
  stx $8000
  rts

; Mode, outer bank, inner bank, unit expected at $8000 and at $C000.
cases:
  .byte $00, 0, 0, 0, 1
  .byte $00, 3, 5, 6, 7       ; 32 KB game: the inner bank counts for nothing
  .byte $10, 2, 1, 6, 7       ; 64 KB: inner bit 0 picks the 32 KB
  .byte $20, 4, 3, 14, 15     ; 128 KB
  .byte $30, 0, 5, 10, 11     ; 256 KB
  .byte $30, 5, 2, 4, 5       ; 256 KB: the outer bank's low bits count for nothing
  .byte $0C, 3, 1, 7, 7       ; $C000 fixed, 32 KB game
  .byte $1C, 3, 2, 6, 7       ; $C000 fixed, 64 KB
  .byte $1C, 3, 0, 4, 7
  .byte $2C, 1, 5, 5, 3       ; $C000 fixed, 128 KB
  .byte $3C, 7, 9, 9, 15      ; $C000 fixed, 256 KB
  .byte $3C, 0, 2, 2, 1
  .byte $3C, 7, 8, 8, 15
  .byte $08, 2, 1, 4, 5       ; $8000 fixed, 32 KB
  .byte $28, 5, 3, 10, 11     ; $8000 fixed, 128 KB
  .byte $28, 5, 6, 10, 14
  .byte $38, 6, 13, 12, 13    ; $8000 fixed, 256 KB
  .byte $14, 1, 0, 0, 1       ; PRG mode 1 is 32 KB too
  .byte $04, 6, 1, 12, 13
  .byte $00, 9, 0, 2, 3       ; past the image: wraps at its 256 KB
  .byte $00, $FF, 0, 14, 15
cases_end:

main:
  jsr start_report

  ; 1: power-on: the last 32 KB, and the header's mirroring.
  lda $8000
  EXPECT_A 14, 1, "mapper28: power-on unit at $8000"
  lda $C000
  EXPECT_A 15, 1, "mapper28: power-on unit at $C000"
  EXPECT_NT $33, $44, $33, $44, 1, "mapper28: power-on mirroring not the header's"

  ; 2-5: every case, both ends of both halves.
  ldx #0
case_next:
  stx index
  lda cases, x
  tay
  lda cases + 1, x
  sta got
  lda cases + 2, x
  sta bank
  tya
  tax
  lda #$80
  jsr set_reg
  ldx got
  lda #$81
  jsr set_reg
  ldx bank
  lda #$01
  jsr set_reg
  ldx index
  lda $8000
  cmp cases + 3, x
  beq low_ok
  FAIL_A 2, "mapper28: wrong unit at $8000"
low_ok:
  lda $BFF0
  and #$7F
  cmp cases + 3, x
  beq low_end_ok
  FAIL_A 3, "mapper28: wrong unit at $BFF0"
low_end_ok:
  lda $C000
  cmp cases + 4, x
  beq high_ok
  FAIL_A 4, "mapper28: wrong unit at $C000"
high_ok:
  lda $FFF0
  and #$7F
  cmp cases + 4, x
  beq high_end_ok
  FAIL_A 5, "mapper28: wrong unit at $FFF0"
high_end_ok:
  txa
  clc
  adc #5
  tax
  cpx #cases_end - cases
  beq cases_done
  jmp case_next
cases_done:

  ; 6: only bits 7 and 0 of the select count, anywhere in $5000-$5FFF; the data register
  ; anywhere in $8000-$FFFF.
  lda #$FE                ; mode
  sta $5ABC
  lda #$00
  sta $FFFF
  lda #$FF                ; outer bank
  sta $5FFF
  lda #3
  sta $C123
  lda $8000
  EXPECT_A 6, 6, "mapper28: select bits 7 and 0, $8000 after outer bank 3"
  lda $C000
  EXPECT_A 7, 6, "mapper28: select bits 7 and 0, $C000 after outer bank 3"

  ; 7-8: four CHR RAM banks, each keeping its own bytes (vertical mirroring: bit 4 of the CHR
  ; writes means nothing there).
  ldx #$02
  lda #$80
  jsr set_reg
  ldx #0
chr_write:
  stx bank
  lda #$00
  jsr set_reg
  PPU_ADDR $0000
  lda bank
  ora #$C0
  sta PPUDATA
  PPU_ADDR $1FFF
  lda bank
  ora #$D0
  sta PPUDATA
  ldx bank
  inx
  cpx #4
  bne chr_write
  ldx #3
chr_read:
  stx bank
  lda #$00
  jsr set_reg
  PPU_READ $0000
  sta got
  lda bank
  ora #$C0
  cmp got
  beq chr_low_ok
  lda got
  FAIL_A 7, "mapper28: a CHR RAM bank lost its byte at $0000"
chr_low_ok:
  PPU_READ $1FFF
  sta got
  lda bank
  ora #$D0
  cmp got
  beq chr_high_ok
  lda got
  FAIL_A 8, "mapper28: a CHR RAM bank lost its byte at $1FFF"
chr_high_ok:
  ldx bank
  dex
  bmi chr_done
  jmp chr_read
chr_done:

  ; 9-10: the mode register's mirroring.
  ldx #$02
  lda #$80
  jsr set_reg
  EXPECT_NT $33, $44, $33, $44, 9, "mapper28: mode 2 not vertical"
  ldx #$03
  lda #$80
  jsr set_reg
  EXPECT_NT $22, $22, $44, $44, 10, "mapper28: mode 3 not horizontal"

  ; 11-12: one screen, lower (mode 0) and upper (mode 1): a mark in each page.
  ldx #$00
  lda #$80
  jsr set_reg
  PPU_WRITE $2C10, $A1
  ldx #$01
  lda #$80
  jsr set_reg
  PPU_WRITE $2410, $B2
  EXPECT_NT $44, $44, $44, $44, 11, "mapper28: mode 1 not one-screen"
  ldx #$00
  lda #$80
  jsr set_reg
  EXPECT_NT $44, $44, $44, $44, 11, "mapper28: mode 0 not one-screen"
  PPU_READ $2010
  EXPECT_A $A1, 12, "mapper28: mode 0 not the lower page"

  ; 13-15: in a one-screen mode, bit 4 of a CHR or inner bank write picks the page.
  ldx #$10
  lda #$00
  jsr set_reg
  PPU_READ $2010
  EXPECT_A $B2, 13, "mapper28: CHR write bit 4 did not pick the upper page"
  ldx #$00
  lda #$01
  jsr set_reg
  PPU_READ $2010
  EXPECT_A $A1, 14, "mapper28: inner bank write bit 4 clear did not pick the lower page"
  ldx #$10
  lda #$01
  jsr set_reg
  PPU_READ $2810
  EXPECT_A $B2, 15, "mapper28: inner bank write bit 4 did not pick the upper page"

  ; 16: not in vertical mode: there bit 4 leaves the mirroring alone.
  ldx #$02
  lda #$80
  jsr set_reg
  ldx #$10
  lda #$00
  jsr set_reg
  ldx #$10
  lda #$01
  jsr set_reg
  EXPECT_NT $33, $44, $33, $44, 16, "mapper28: bit 4 changed vertical mirroring"
  PPU_READ $2810
  EXPECT_A $A1, 16, "mapper28: vertical, the lower page lost its mark"
  PPU_READ $2C10
  EXPECT_A $B2, 16, "mapper28: vertical, the upper page lost its mark"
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
