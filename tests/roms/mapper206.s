; Mapper 206 (Namco 108) from the CPU's side with sixteen 8 KB PRG banks and 32 KB of CHR: the
; bank select at even and the data at odd addresses of $8000-$9FFF; R6 at $8000 and R7 at $A000,
; the last two banks fixed whatever the select's bit 6; R0/R1 2 KB CHR banks (low bit ignored) at
; $0000, R2-R5 1 KB banks at $1000 whatever bit 7; no register at $A000-$FFFF (the header's
; mirroring holds). Each PRG bank starts with its number; each 1 KB of CHR too.

.segment "HEADER"
  .byte "NES", $1A
  .byte 8, 4, $E1, $C0, 0, 0, 0, 0, 0, 0, 0, 0   ; vertical

.repeat 16, I
.segment .sprintf("BANK%d", I)
  .byte I
.endrepeat

.segment "CODE"
  .include "board_common.inc"

; SETREG select, value[, base]: a bank register through base (even) and base + 1 (odd).
.macro SETREG select, value, base
  .ifblank base
    lda #select
    sta $8000
    lda #value
    sta $8001
  .else
    lda #select
    sta base
    lda #value
    sta base + 1
  .endif
.endmacro

reset:
  sei
  cld
  ldx #$FF
  txs
  jsr start_report

  CHECK_8K 0, 0, 14, 15, 1, "mapper206: power-on PRG"
  SETREG 6, 5
  SETREG 7, 9
  CHECK_8K 5, 9, 14, 15, 2, "mapper206: R6/R7"
  SETREG 6, 21                          ; 21 mod 16
  CHECK_8K 5, 9, 14, 15, 3, "mapper206: R6 does not wrap"
  SETREG $46, 3                         ; bit 6 (board 4's PRG mode) means nothing here
  CHECK_8K 3, 9, 14, 15, 4, "mapper206: PRG mode bit obeyed"
  SETREG 7, 12, $9FFE                   ; the last pair of the decoded range
  CHECK_8K 3, 12, 14, 15, 5, "mapper206: $9FFE/$9FFF not decoded"
  ; Board 4's registers above $9FFF are not there: neither bank data nor mirroring.
  lda #6
  sta $8000
  lda #1
  sta $A001
  sta $C001
  sta $E001
  sta $A000
  CHECK_8K 3, 12, 14, 15, 6, "mapper206: a write above $9FFF moved a bank"
  EXPECT_NT $33, $44, $33, $44, 7, "mapper206: mirroring changed"

  SETREG 0, 4
  SETREG 1, 11                          ; low bit ignored: 10 and 11
  SETREG 2, 20
  SETREG $83, 21                        ; bit 7 (board 4's inversion) means nothing here
  SETREG 4, 22
  SETREG 5, 63                          ; 63 mod 32
  CHECK_CHR $0000, 4, 8, "mapper206: R0 first half"
  CHECK_CHR $0400, 5, 8, "mapper206: R0 second half"
  CHECK_CHR $0800, 10, 9, "mapper206: R1 first half"
  CHECK_CHR $0C00, 11, 9, "mapper206: R1 second half"
  CHECK_CHR $1000, 20, 10, "mapper206: R2"
  CHECK_CHR $1400, 21, 10, "mapper206: R3"
  CHECK_CHR $1800, 22, 10, "mapper206: R4"
  CHECK_CHR $1C00, 31, 11, "mapper206: R5 does not wrap"
  jmp passed

nmi:
irq:
  rti

.segment "VECTORS"
  .addr nmi, reset, irq

.segment "CHARS"
  .repeat 32, I
    .res 1024, I
  .endrepeat
