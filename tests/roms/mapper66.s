; Mapper 66 (GxROM) from the CPU's side: a write anywhere in $8000-$FFFF selects the 32 KB PRG
; bank (bits 4-5) and the 8 KB CHR bank (bits 0-1); the header's vertical mirroring holds.

.segment "HEADER"
  .byte "NES", $1A
  .byte 8, 4, $21, $40, 0, 0, 0, 0, 0, 0, 0, 0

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
  .byte $30, 3, 0, 1
  .byte $03, 0, 6, 7
  .byte $CD, 0, 2, 3      ; bits 2-3 and 6-7 mean nothing
  .byte $F6, 3, 4, 5
cases_end:

select:
  lda cases, x
  sta $8000 + $1234
  rts

main:
  jsr start_report
  lda $8000
  EXPECT_A 0, 1, "mapper66: power-on PRG bank"
  EXPECT_NT $33, $44, $33, $44, 6, "mapper66: header mirroring not kept"
  jsr check_banks
  EXPECT_NT $33, $44, $33, $44, 6, "mapper66: header mirroring not kept"
  jmp passed

nmi:
irq:
  rti
