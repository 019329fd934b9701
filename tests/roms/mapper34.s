; Mapper 34 as NINA-001 (the board with CHR ROM) from the CPU's side: $7FFD selects the 32 KB
; PRG bank (bit 0), $7FFE and $7FFF the 4 KB CHR banks at PPU $0000 and $1000 (bits 0-3, modulo
; the eight there are); the written bytes also stay in the cartridge RAM beneath, and writes to
; $8000-$FFFF (BNROM's register) change nothing here.

.segment "HEADER"
  .byte "NES", $1A
  .byte 8, 4, $21, $20, 0, 0, 0, 0, 0, 0, 0, 0

.include "bank32k_image.inc"

.segment "RAMCODE"
  .include "board_common.inc"
  .include "bank32k_check.inc"

; Value for $7FFD, PRG bank, CHR 4 KB blocks (the values for $7FFE and $7FFF). The blocks must
; be below 8 here; the wrap is checked separately.
cases:
  .byte $00, 0, 0, 1
  .byte $01, 1, 2, 3
  .byte $FE, 0, 7, 6      ; only bit 0 counts
  .byte $03, 1, 5, 0
  .byte $02, 0, 3, 4
cases_end:

select:
  lda cases, x
  sta $7FFD
  lda cases + 2, x
  sta $7FFE
  lda cases + 3, x
  sta $7FFF
  lda #$01
  sta $8000               ; BNROM's register: nothing on this board
  ; The register bytes are cartridge RAM as well.
  lda $7FFD
  cmp cases, x
  beq ram_ok
  FAIL_A 8, "mapper34: $7FFD not kept in RAM"
ram_ok:
  rts

main:
  jsr start_report
  lda $8000
  EXPECT_A 0, 1, "mapper34: power-on PRG bank"
  EXPECT_NT $33, $44, $33, $44, 6, "mapper34: header mirroring not kept"
  jsr check_banks
  ; 9: CHR bank numbers wrap at the CHR size: 13 mod 8 = 5.
  lda #13
  sta $7FFF
  PPU_READ $1000
  EXPECT_A 5, 9, "mapper34: CHR bank 13 does not wrap to 5"
  jmp passed

nmi:
irq:
  rti
