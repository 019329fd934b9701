; Mapper 2 from the CPU's side with eight 16 KB PRG units: a write anywhere in $8000-$FFFF selects
; the unit at $8000 (modulo the unit count) while the last unit stays at $C000; CHR RAM keeps
; what is written to it. Each unit starts with its own number.

.segment "HEADER"
  .byte "NES", $1A
  .byte 8, 0, $21, $00, 0, 0, 0, 0, 0, 0, 0, 0   ; vertical mirroring

.repeat 7, I
.segment .sprintf("BANK%d", I)
  .byte I
.endrepeat
.segment "BANK7"
  .byte 7

.segment "ZEROPAGE"
index: .res 1

.segment "CODE"
  .include "board_common.inc"

; Written value, unit expected at $8000 afterwards.
selects:
  .byte 1, 1
  .byte 2, 2
  .byte 3, 3
  .byte 4, 4
  .byte 5, 5
  .byte 6, 6
  .byte 7, 7
  .byte 0, 0
  .byte 11, 3             ; modulo the eight units
  .byte $FE, 6
selects_end:

reset:
  sei
  cld
  ldx #$FF
  txs
  jsr start_report

  ; 1: power-on, unit 0 at $8000 and unit 7 at $C000.
  lda $8000
  EXPECT_A 0, 1, "mapper2: power-on unit at $8000"
  lda $C000
  EXPECT_A 7, 1, "mapper2: power-on unit at $C000"

  ; 2: bank selection, with the fixed unit unchanged.
  ldx #0
select_loop:
  stx index
  lda selects, x
  sta $8000
  lda selects + 1, x
  cmp $8000
  beq select_same
  lda $8000
  FAIL_A 2, "mapper2: wrong unit at $8000 after a select"
select_same:
  lda $C000
  EXPECT_A 7, 3, "mapper2: the unit at $C000 moved"
  ldx index
  inx
  inx
  cpx #selects_end - selects
  beq select_done
  jmp select_loop
select_done:

  ; 4: any address in the window selects.
  lda #5
  sta $FFF0
  lda $8000
  EXPECT_A 5, 4, "mapper2: a write at $FFF0 did not select"
  lda #2
  sta $C123
  lda $8000
  EXPECT_A 2, 4, "mapper2: a write at $C123 did not select"

  ; 5: CHR RAM takes writes.
  PPU_WRITE $0010, $5A
  PPU_WRITE $1FFF, $A5
  PPU_READ $0010
  EXPECT_A $5A, 5, "mapper2: CHR RAM at $0010"
  PPU_READ $1FFF
  EXPECT_A $A5, 5, "mapper2: CHR RAM at $1FFF"

  ; 6: the header's vertical mirroring holds.
  EXPECT_NT $33, $44, $33, $44, 6, "mapper2: not vertical"
  jmp passed

nmi:
irq:
  rti

.segment "VECTORS"
  .addr nmi, reset, irq
