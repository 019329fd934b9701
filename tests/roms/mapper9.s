; Mapper 9 (MMC2) from the CPU's side with sixteen 8 KB PRG banks and 32 KB of CHR: the 8 KB bank
; at $8000 ($A000-$AFFF) and the last three fixed; the four 4 KB CHR registers, of which the
; latches (both $FE at power-on, nothing drawn yet) show $C000's and $E000's; the mirroring
; register; no register at $8000-$9FFF. Then the latch picture (latch_picture.inc), whose frame
; hash the runner test locks; the result is reported once it has been drawn for a few frames.

.segment "HEADER"
  .byte "NES", $1A
  .byte 8, 4, $91, $00, 0, 0, 0, 0, 0, 0, 0, 0   ; vertical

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

  CHECK_8K 0, 13, 14, 15, 1, "mapper9: power-on PRG"
  ; 2: every bank at $8000, the fixed ones staying.
  ldx #0
m9_bank:
  stx $A000
  cpx $8000
  beq :+
  txa
  FAIL_A 2, "mapper9: bank at $8000"
: inx
  cpx #16
  bne m9_bank
  lda #17                               ; 17 AND 15
  sta $AFFF
  CHECK_8K 1, 13, 14, 15, 3, "mapper9: bank bits or fixed banks"
  lda #5
  sta $9000                             ; nothing there
  sta $8000
  CHECK_8K 1, 13, 14, 15, 4, "mapper9: a write below $A000 moved a bank"

  ; 5: CHR: the latches show $C000's bank at $0000 and $E000's at $1000.
  lda #3
  sta $C000
  lda #5
  sta $B000
  lda #6
  sta $EFFF
  lda #7
  sta $D000
  CHECK_CHR $0000, 3, 5, "mapper9: $0000 not $C000's bank"
  CHECK_CHR $1000, 6, 5, "mapper9: $1000 not $E000's bank"
  lda #9                                ; 9 mod 8
  sta $C000
  CHECK_CHR $0000, 1, 6, "mapper9: CHR bank does not wrap"

  ; 7: mirroring, then the picture.
  jmp check_mirroring_then_draw

nmi:
irq:
  rti

.segment "VECTORS"
  .addr nmi, reset, irq
