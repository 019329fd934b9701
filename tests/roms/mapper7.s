; Mapper 7 from the CPU's side with four 32 KB PRG banks: a write selects the whole window
; (value AND 7, modulo the bank count) and single-screen mirroring (bit 4: upper page). Each bank
; starts with its number at $8000 and ends with $F0 + its number at $FFF0. The test runs from
; cartridge RAM, since every switch replaces the whole window.

.segment "HEADER"
  .byte "NES", $1A
  .byte 8, 0, $71, $00, 0, 0, 0, 0, 0, 0, 0, 0   ; vertical until the first write

.repeat 4, I
.segment .sprintf("BANK%d", I)
  .byte I
.segment .sprintf("TAIL%d", I)
  .byte $F0 + I
  .res 9, $FF
  .addr nmi, reset, irq
.endrepeat

.segment "ZEROPAGE"
copy_from: .res 2
copy_to:   .res 2
index:     .res 1

.segment "RAMCODE"
  .include "board_common.inc"

; Written value, bank expected, mirroring expected (0 lower, 1 upper).
writes:
  .byte $01, 1, 0
  .byte $02, 2, 0
  .byte $03, 3, 0
  .byte $13, 3, 1
  .byte $07, 3, 0         ; 7 mod 4
  .byte $0C, 0, 0         ; 4 mod 4
  .byte $11, 1, 1
  .byte $E2, 2, 0         ; bits 5-7 mean nothing
  .byte $1F, 3, 1
  .byte $00, 0, 0
writes_end:

main:
  jsr start_report

  ; 1: power-on: bank 0, and the header's mirroring until the first write.
  lda $8000
  EXPECT_A 0, 1, "mapper7: power-on bank"
  lda $FFF0
  EXPECT_A $F0, 1, "mapper7: power-on bank end"
  EXPECT_NT $33, $44, $33, $44, 1, "mapper7: power-on mirroring not vertical"
  jsr mark_pages

  ; 2: bank and mirroring of every write; the whole 32 KB follow.
  ldx #0
write_loop:
  stx index
  lda writes, x
  sta $8000
  lda $8000
  cmp writes + 1, x
  beq start_ok
  FAIL_A 2, "mapper7: wrong bank at $8000"
start_ok:
  lda $FFF0
  and #$0F
  cmp writes + 1, x
  beq end_ok
  FAIL_A 2, "mapper7: wrong bank at $FFF0"
end_ok:
  ; Single screen: all four nametables are one page.
  EXPECT_NT $44, $44, $44, $44, 3, "mapper7: not single-screen"
  ldx index
  lda writes + 2, x
  beq lower
  PPU_READ $2010
  EXPECT_A $B2, 4, "mapper7: upper page not selected"
  jmp next_write
lower:
  PPU_READ $2010
  EXPECT_A $A1, 4, "mapper7: lower page not selected"
next_write:
  ldx index
  inx
  inx
  inx
  cpx #writes_end - writes
  beq writes_done
  jmp write_loop
writes_done:
  jmp passed

; Marks the two pages: $A1 in the lower one, $B2 in the upper one, at offset $10, each written
; through a different logical nametable.
mark_pages:
  lda #$00
  sta $8000
  PPU_WRITE $2C10, $A1
  lda #$10
  sta $8000
  PPU_WRITE $2410, $B2
  lda #$00
  sta $8000
  rts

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
