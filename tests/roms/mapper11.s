; Mapper 11 (Color Dreams) from the CPU's side: a write anywhere in $8000-$FFFF selects the
; 32 KB PRG bank (bits 0-1) and the 8 KB CHR bank (bits 4-7, modulo the four there are); the
; header's horizontal mirroring holds.

.segment "HEADER"
  .byte "NES", $1A
  .byte 8, 4, $B0, $00, 0, 0, 0, 0, 0, 0, 0, 0

.include "bank32k_image.inc"

.segment "RAMCODE"
  .include "board_common.inc"
  .include "bank32k_check.inc"

; Value written, PRG bank, CHR 4 KB blocks at $0000 and $1000.
cases:
  .byte $00, 0, 0, 1
  .byte $11, 1, 2, 3
  .byte $22, 2, 4, 5
  .byte $33, 3, 6, 7
  .byte $03, 3, 0, 1
  .byte $30, 0, 6, 7
  .byte $4D, 1, 0, 1      ; CHR 4 mod 4; bits 2-3 mean nothing
  .byte $F6, 2, 6, 7      ; CHR 15 mod 4
cases_end:

select:
  lda cases, x
  sta $FFFF
  rts

main:
  jsr start_report
  lda $8000
  EXPECT_A 0, 1, "mapper11: power-on PRG bank"
  EXPECT_NT $22, $22, $44, $44, 6, "mapper11: header mirroring not kept"
  jsr check_banks
  EXPECT_NT $22, $22, $44, $44, 6, "mapper11: header mirroring not kept"
  jmp passed

nmi:
irq:
  rti
