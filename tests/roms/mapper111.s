; Mapper 111 (GTROM) from the CPU's side with sixteen 32 KB PRG banks: one register at
; $5000-$5FFF and again at $7000-$7FFF selects the PRG bank (bits 0-3), the 8 KB CHR RAM bank
; (bit 4, of 16 KB) and the bank of nametable RAM that makes the four screens (bit 5); bits 6-7
; light LEDs. Writes to $8000-$FFFF (flash commands) change nothing, nor do the register's writes
; reach the cartridge RAM at $7000-$7FFF. Each bank starts with its number and holds $80 + its
; number at its last 16 bytes. The test runs from cartridge RAM at $6200.

.segment "HEADER"
  .byte "NES", $1A
  .byte 32, 0, $F8, $60, 0, 0, 0, 0, 0, 0, 0, 0   ; four-screen

.repeat 16, I
.segment .sprintf("BANK%d", I)
  .byte I
.segment .sprintf("TAIL%d", I)
  .byte $80 + I
  .res 9, $FF
  .addr nmi, reset, irq
.endrepeat

.segment "ZEROPAGE"
copy_from: .res 2
copy_to:   .res 2
index:     .res 1
got:       .res 1
reg_ptr:   .res 2

.segment "RAMCODE"
  .include "board_common.inc"

; The register = A, written at $5000 + A * $100 for even A and at $7000 + A * $100 for odd A
; (both windows, many addresses).
set_reg:
  pha
  and #$0F
  sta reg_ptr + 1
  pla
  pha
  lsr
  pla
  pha
  lda #$50
  bcc :+
  lda #$70
: ora reg_ptr + 1
  sta reg_ptr + 1
  lda #0
  sta reg_ptr
  pla
  ldy #0
  sta (reg_ptr), y
  rts

; Fails with `code` unless both ends of the window show bank X.
.macro CHECK_BANK code, text
  .local start_ok, end_ok
  cpx $8000
  beq start_ok
  lda $8000
  FAIL_A code, text
start_ok:
  stx got
  lda $FFF0
  and #$7F
  cmp got
  beq end_ok
  FAIL_A code, text
end_ok:
.endmacro

; The byte at PPU `address` must be `value`.
.macro EXPECT_PPU address, value, code, text
  PPU_READ address
  EXPECT_A value, code, text
.endmacro

main:
  jsr start_report

  ; 1: power-on: bank 0 and four screens.
  ldx #0
  CHECK_BANK 1, "mapper111: power-on bank"
  EXPECT_NT $11, $22, $33, $44, 1, "mapper111: not four-screen"

  ; 2: every bank, through both register windows.
  ldx #0
bank_loop:
  stx index
  txa
  jsr set_reg
  ldx index
  CHECK_BANK 2, "mapper111: wrong bank after a register write"
  ldx index
  inx
  cpx #16
  beq banks_done
  jmp bank_loop
banks_done:

  ; 3: the window ends, $5FFF and $7FFF, and the LED bits mean nothing to the banks.
  lda #$C6
  sta $5FFF
  ldx #6
  CHECK_BANK 3, "mapper111: $5FFF with the LED bits"
  lda #$49
  sta $7FFF
  ldx #9
  CHECK_BANK 3, "mapper111: $7FFF with an LED bit"

  ; 4: flash commands at $8000-$FFFF select nothing.
  lda #$05
  sta $8000
  lda #$02
  sta $FFFF
  lda #$55
  sta $D555
  ldx #9
  CHECK_BANK 4, "mapper111: a write to $8000-$FFFF moved the bank"

  ; 5: $7000-$7FFF writes reach the register and not the RAM; $6000-$6FFF is RAM.
  lda $7ABC
  sta got
  lda #$03
  sta $7ABC
  lda $7ABC
  cmp got
  beq ram_kept
  FAIL_A 5, "mapper111: a register write at $7ABC reached the RAM"
ram_kept:
  ldx #3
  CHECK_BANK 5, "mapper111: $7ABC did not select"
  lda #$5A
  sta $6F00
  lda $6F00
  EXPECT_A $5A, 6, "mapper111: no RAM at $6F00"
  ldx #3
  CHECK_BANK 6, "mapper111: a RAM write at $6F00 moved the bank"

  ; 7: two CHR RAM banks (bit 4), each keeping its bytes.
  lda #$00
  jsr set_reg
  PPU_WRITE $0000, $C0
  PPU_WRITE $1FFF, $D0
  lda #$10
  jsr set_reg
  PPU_WRITE $0000, $C1
  PPU_WRITE $1FFF, $D1
  lda #$00
  jsr set_reg
  EXPECT_PPU $0000, $C0, 7, "mapper111: CHR bank 0 at $0000"
  EXPECT_PPU $1FFF, $D0, 7, "mapper111: CHR bank 0 at $1FFF"
  lda #$10
  jsr set_reg
  EXPECT_PPU $0000, $C1, 8, "mapper111: CHR bank 1 at $0000"
  EXPECT_PPU $1FFF, $D1, 8, "mapper111: CHR bank 1 at $1FFF"

  ; 9-11: two banks of four-screen nametables (bit 5), each keeping its four screens; the CHR
  ; bank stays what bit 4 says.
  lda #$00
  jsr set_reg
  PPU_WRITE $2010, $A0
  PPU_WRITE $2410, $A1
  PPU_WRITE $2810, $A2
  PPU_WRITE $2C10, $A3
  lda #$20
  jsr set_reg
  PPU_WRITE $2010, $B0
  PPU_WRITE $2410, $B1
  PPU_WRITE $2810, $B2
  PPU_WRITE $2C10, $B3
  EXPECT_NT $11, $22, $33, $44, 9, "mapper111: nametable bank 1 not four-screen"
  EXPECT_PPU $0000, $C0, 9, "mapper111: bit 5 moved the CHR bank"
  lda #$00
  jsr set_reg
  EXPECT_PPU $2010, $A0, 10, "mapper111: nametable bank 0, screen 0"
  EXPECT_PPU $2410, $A1, 10, "mapper111: nametable bank 0, screen 1"
  EXPECT_PPU $2810, $A2, 10, "mapper111: nametable bank 0, screen 2"
  EXPECT_PPU $2C10, $A3, 10, "mapper111: nametable bank 0, screen 3"
  lda #$30
  jsr set_reg
  EXPECT_PPU $2010, $B0, 11, "mapper111: nametable bank 1, screen 0"
  EXPECT_PPU $2410, $B1, 11, "mapper111: nametable bank 1, screen 1"
  EXPECT_PPU $2810, $B2, 11, "mapper111: nametable bank 1, screen 2"
  EXPECT_PPU $2C10, $B3, 11, "mapper111: nametable bank 1, screen 3"
  EXPECT_PPU $0000, $C1, 11, "mapper111: CHR bank 1 with nametable bank 1"
  jmp passed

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
