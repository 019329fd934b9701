; Mapper 79 (NINA-03/06) from the CPU's side: a write in $4100-$5FFF whose address has bit 8 set
; selects the 32 KB PRG bank (bit 3) and the 8 KB CHR bank (bits 0-2, modulo the four there
; are); writes elsewhere in $4020-$5FFF and to $8000-$FFFF change nothing.

.segment "HEADER"
  .byte "NES", $1A
  .byte 8, 4, $F1, $40, 0, 0, 0, 0, 0, 0, 0, 0

.include "bank32k_image.inc"

.segment "RAMCODE"
  .include "board_common.inc"
  .include "bank32k_check.inc"

; Value written, PRG bank, CHR 4 KB blocks at $0000 and $1000. Bit 3 selects between banks 0
; and 1; banks 2 and 3 of the image are out of the register's reach.
cases:
  .byte $00, 0, 0, 1
  .byte $09, 1, 2, 3
  .byte $02, 0, 4, 5
  .byte $0B, 1, 6, 7
  .byte $0C, 1, 0, 1      ; CHR 4 mod 4
  .byte $F7, 0, 6, 7      ; bits 4-7 mean nothing
cases_end:

; Writes the case's value to $4100, then values that must change nothing: to addresses without
; bit 8 ($4020, $4200, $5E80) and to $8000.
select:
  lda cases, x
  sta $4100
  lda #$0A
  sta $4020
  sta $4200
  sta $5E80
  sta $8000
  rts

main:
  jsr start_report
  lda $8000
  EXPECT_A 0, 1, "mapper79: power-on PRG bank"
  ; $5F00 (bit 8 set, the region's last page) answers as well.
  lda #$09
  sta $5F00
  lda $8000
  EXPECT_A 1, 7, "mapper79: $5F00 does not select"
  EXPECT_NT $33, $44, $33, $44, 6, "mapper79: header mirroring not kept"
  jsr check_banks
  jmp passed

nmi:
irq:
  rti
