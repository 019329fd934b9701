; Mapper 10 (MMC4) from the CPU's side with eight 16 KB PRG units and 32 KB of CHR: the 16 KB
; bank at $8000 ($A000-$AFFF) and the last one fixed; 8 KB of PRG RAM at $6000; the CHR latch
; registers and mirroring as board 9's. Then the latch picture of board 9 (latch_picture.inc).

.segment "HEADER"
  .byte "NES", $1A
  .byte 8, 4, $A3, $00, 0, 0, 0, 0, 0, 0, 0, 0   ; vertical, battery RAM

.repeat 16, I
.segment .sprintf("BANK%d", I)
  .byte I
.endrepeat

.segment "CODE"
  .include "board_common.inc"
  .include "latch_picture.inc"

reset:
  sei
  cld
  ldx #$FF
  txs
  jsr start_report

  CHECK_8K 0, 1, 14, 15, 1, "mapper10: power-on PRG"
  ; 2: every 16 KB unit at $8000 (its two 8 KB halves), the last staying.
  ldx #0
m10_unit:
  stx $A000
  txa
  asl
  cmp $8000
  bne m10_bad
  ora #1
  cmp $A000
  beq :+
m10_bad:
  txa
  FAIL_A 2, "mapper10: unit at $8000"
: inx
  cpx #8
  bne m10_unit
  lda #$19                              ; 9 AND 15 = 9, mod 8
  sta $AFFF
  CHECK_8K 2, 3, 14, 15, 3, "mapper10: unit bits or fixed unit"
  lda #5
  sta $9000                             ; nothing there
  CHECK_8K 2, 3, 14, 15, 4, "mapper10: a write below $A000 moved a bank"
  ; 5: the PRG RAM.
  lda #$A5
  sta $7123
  lda $7123
  EXPECT_A $A5, 5, "mapper10: PRG RAM"

  lda #3
  sta $C000
  lda #5
  sta $B000
  lda #6
  sta $E000
  lda #7
  sta $D000
  CHECK_CHR $0000, 3, 6, "mapper10: $0000 not $C000's bank"
  CHECK_CHR $1000, 6, 6, "mapper10: $1000 not $E000's bank"
  jmp check_mirroring_then_draw

nmi:
irq:
  rti

.segment "VECTORS"
  .addr nmi, reset, irq
