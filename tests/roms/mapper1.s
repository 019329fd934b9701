; Mapper 1 from the CPU's side with eight 16 KB PRG units and 32 KB of CHR: registers loaded
; serially (five writes, the fifth write's address chooses the register, bit 7 resets), the PRG
; layouts of the control register (16 KB with the last unit or the first unit fixed, 32 KB), the
; four mirroring modes, and 8 KB and 4 KB CHR banks copied into the pattern memory. Each PRG unit
; starts with its number; each 1 KB piece of CHR starts with its number. The test runs from
; cartridge RAM, since the PRG layouts move the fixed unit away.

.segment "HEADER"
  .byte "NES", $1A
  .byte 8, 4, $10, $00, 0, 0, 0, 0, 0, 0, 0, 0   ; horizontal until the control register is set

.repeat 8, I
.segment .sprintf("BANK%d", I)
  .byte I
.endrepeat

.segment "ZEROPAGE"
copy_from:    .res 2
copy_to:      .res 2
serial_ptr:   .res 2
serial_value: .res 1

.segment "RAMCODE"
  .include "board_common.inc"

; SERIAL high, value: loads a 5-bit value through the serial port at address high * 256.
.macro SERIAL high, value
  lda #value
  ldx #high
  jsr serial_write
.endmacro

; CHECK_PRG low, high, code, "text": units low at $8000 and high at $C000.
.macro CHECK_PRG low, high, code, text
  lda $8000
  EXPECT_A low, code, text
  lda $C000
  EXPECT_A high, code, text
.endmacro

main:
  jsr start_report

  ; 1: power-on: 16 KB mode, unit 0 at $8000 and the last unit fixed at $C000.
  CHECK_PRG 0, 7, 1, "mapper1: power-on layout"
  EXPECT_NT $22, $22, $44, $44, 1, "mapper1: power-on mirroring not horizontal"

  ; 2: PRG bank register, modulo the unit count, bit 4 ignored.
  SERIAL $E0, 3
  CHECK_PRG 3, 7, 2, "mapper1: PRG bank 3"
  SERIAL $E0, 13
  CHECK_PRG 5, 7, 2, "mapper1: PRG bank 13 mod 8"
  SERIAL $FF, $16
  CHECK_PRG 6, 7, 2, "mapper1: PRG bank $16 at $FF00"

  ; 3: a write with bit 7 set discards the bits shifted so far.
  lda #1
  sta $E000
  sta $E000
  lda #$80
  sta $8000
  SERIAL $E0, 2
  CHECK_PRG 2, 7, 3, "mapper1: reset in a sequence"

  ; 4: the fifth write's address chooses the register.
  lda #1
  sta $8000
  lda #0
  sta $8000
  sta $9000
  sta $9FFF
  sta $E000               ; s = 1, loaded into the PRG bank
  CHECK_PRG 1, 7, 4, "mapper1: fifth write to $E000"
  EXPECT_NT $22, $22, $44, $44, 4, "mapper1: fifth write to $E000 loaded the control"

  ; 5: control: vertical, 16 KB, last unit fixed.
  SERIAL $80, $0E
  CHECK_PRG 1, 7, 5, "mapper1: control $0E layout"
  EXPECT_NT $33, $44, $33, $44, 5, "mapper1: control $0E not vertical"

  ; 6: first unit fixed at $8000, the bank at $C000.
  SERIAL $9F, $0A
  CHECK_PRG 0, 1, 6, "mapper1: control $0A layout"
  SERIAL $E0, 4
  CHECK_PRG 0, 4, 6, "mapper1: control $0A, bank 4"

  ; 7: 32 KB mode: the pair of units that holds the bank.
  SERIAL $80, $03         ; horizontal, 32 KB
  CHECK_PRG 4, 5, 7, "mapper1: 32 KB, bank 4"
  EXPECT_NT $22, $22, $44, $44, 7, "mapper1: control $03 not horizontal"
  SERIAL $E0, 7
  CHECK_PRG 6, 7, 7, "mapper1: 32 KB, bank 7"
  SERIAL $E0, 1
  CHECK_PRG 0, 1, 7, "mapper1: 32 KB, bank 1"

  ; 8: bit 7 restores 16 KB mode with the last unit fixed.
  lda #$FF
  sta $A000
  CHECK_PRG 1, 7, 8, "mapper1: layout after a reset write"

  ; 9: single-screen mirroring, lower and upper page.
  SERIAL $80, $0C
  EXPECT_NT $44, $44, $44, $44, 9, "mapper1: control $0C not single-screen"
  PPU_WRITE $2810, $A1
  SERIAL $80, $0D
  EXPECT_NT $44, $44, $44, $44, 9, "mapper1: control $0D not single-screen"
  PPU_WRITE $2410, $B2
  PPU_READ $2C10
  EXPECT_A $B2, 9, "mapper1: upper page"
  SERIAL $80, $0C
  PPU_READ $2010
  EXPECT_A $A1, 9, "mapper1: lower page"

  ; 10: 8 KB CHR mode: the unit written at $0000 and the odd unit of its pair at $1000.
  SERIAL $80, $0E
  CHECK_CHR $0000, 0, 10, "mapper1: power-on CHR"
  CHECK_CHR $1C00, 7, 10, "mapper1: power-on CHR"
  SERIAL $A0, 2
  CHECK_CHR $0000, 8, 10, "mapper1: 8 KB bank 2 at $0000"
  CHECK_CHR $0C00, 11, 10, "mapper1: 8 KB bank 2 at $0C00"
  CHECK_CHR $1000, 12, 10, "mapper1: 8 KB bank 2 at $1000"
  CHECK_CHR $1C00, 15, 10, "mapper1: 8 KB bank 2 at $1C00"
  SERIAL $A0, 5
  CHECK_CHR $0000, 20, 10, "mapper1: 8 KB bank 5 at $0000"
  CHECK_CHR $1000, 20, 10, "mapper1: 8 KB bank 5 at $1000"
  SERIAL $C0, 1           ; the second CHR register copies nothing in 8 KB mode
  CHECK_CHR $1000, 20, 10, "mapper1: CHR bank 1 copied in 8 KB mode"

  ; 11: 4 KB CHR mode: each register fills its own half.
  SERIAL $80, $1E
  CHECK_CHR $1000, 20, 11, "mapper1: a mode change copied CHR"
  SERIAL $A0, 6
  CHECK_CHR $0000, 24, 11, "mapper1: 4 KB bank 6 at $0000"
  CHECK_CHR $1000, 20, 11, "mapper1: 4 KB bank 0 write changed $1000"
  SERIAL $DF, 11          ; 11 mod 8
  CHECK_CHR $1000, 12, 11, "mapper1: 4 KB bank 3 at $1000"
  CHECK_CHR $1C00, 15, 11, "mapper1: 4 KB bank 3 at $1C00"
  CHECK_CHR $0000, 24, 11, "mapper1: 4 KB bank 1 write changed $0000"
  jmp passed

; A = 5-bit value, X = high byte of the register address.
serial_write:
  sta serial_value
  stx serial_ptr + 1
  lda #0
  sta serial_ptr
  ldy #0
  ldx #5
@bit:
  lda serial_value
  and #1
  sta (serial_ptr), y
  lsr serial_value
  dex
  bne @bit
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

.segment "VECTORS"
  .addr nmi, reset, irq

.segment "CHARS"
  .repeat 32, I
    .res 1024, I
  .endrepeat
