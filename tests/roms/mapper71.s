; Mapper 71 from the CPU's side with eight 16 KB PRG units: writes to $C000-$FFFF select the unit
; at $8000 (modulo the unit count), the last unit stays at $C000, a write at exactly $9000 sets
; single-screen mirroring (bit 4: upper page), and other addresses do nothing. Each unit starts
; with its own number.

.segment "HEADER"
  .byte "NES", $1A
  .byte 8, 0, $71, $40, 0, 0, 0, 0, 0, 0, 0, 0   ; vertical until the first $9000 write

.repeat 8, I
.segment .sprintf("BANK%d", I)
  .byte I
.endrepeat

.segment "ZEROPAGE"
index:     .res 1
write_ptr: .res 2

.segment "CODE"
  .include "board_common.inc"

; Address (low, high), value, unit expected at $8000 afterwards.
writes:
  .byte $00, $C0, 3, 3
  .byte $23, $E1, 5, 5
  .byte $FF, $FF, 13, 5    ; 13 mod 8
  .byte $00, $80, 1, 5     ; not a bank register
  .byte $00, $A0, 4, 5
  .byte $FF, $BF, 6, 5
  .byte $00, $90, 2, 5     ; the mirroring register
  .byte $FF, $CF, 0, 0
writes_end:

reset:
  sei
  cld
  ldx #$FF
  txs
  jsr start_report

  ; 1: power-on layout and the header's mirroring.
  lda $8000
  EXPECT_A 0, 1, "mapper71: power-on unit at $8000"
  lda $C000
  EXPECT_A 7, 1, "mapper71: power-on unit at $C000"
  EXPECT_NT $33, $44, $33, $44, 1, "mapper71: power-on mirroring not vertical"

  ; 2: mirroring through $9000 only.
  lda #$00
  sta $9000
  EXPECT_NT $44, $44, $44, $44, 2, "mapper71: $9000 <- 0 not single-screen"
  PPU_WRITE $2410, $A1     ; into the lower page
  lda #$10
  sta $9000
  PPU_WRITE $2810, $B2     ; into the upper page
  PPU_READ $2C10
  EXPECT_A $B2, 2, "mapper71: $9000 <- $10 not the upper page"
  lda #$10
  sta $9001                ; not the register
  sta $8000
  lda #$EF
  sta $9000                ; bit 4 clear
  PPU_READ $2010
  EXPECT_A $A1, 3, "mapper71: $9000 <- $EF not the lower page"
  lda #$10
  sta $9001
  sta $8000
  sta $9FFF
  PPU_READ $2010
  EXPECT_A $A1, 3, "mapper71: a write beside $9000 changed the mirroring"

  ; 4: bank selection by address.
  ldx #0
write_loop:
  stx index
  lda writes, x
  sta write_ptr
  lda writes + 1, x
  sta write_ptr + 1
  lda writes + 2, x
  ldy #0
  sta (write_ptr), y
  lda $8000
  cmp writes + 3, x
  beq unit_ok
  FAIL_A 4, "mapper71: wrong unit at $8000"
unit_ok:
  lda $C000
  EXPECT_A 7, 5, "mapper71: the unit at $C000 moved"
  ldx index
  inx
  inx
  inx
  inx
  cpx #writes_end - writes
  beq writes_done
  jmp write_loop
writes_done:
  jmp passed

nmi:
irq:
  rti

.segment "VECTORS"
  .addr nmi, reset, irq
