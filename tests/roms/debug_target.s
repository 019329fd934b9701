; A program for the debugger's tests, with its labels in debug_target.dbg and .lbl: nested
; subroutines, a subroutine long enough that the NMI arrives inside it, a PPU register write, a
; pad read, and two routines at the same address $8000 in different banks, of which only the one
; in bank 1 is ever mapped and called.

PPUCTRL   = $2000
PPUMASK   = $2001
PPUSTATUS = $2002
PPUADDR   = $2006
JOYPAD1   = $4016

.segment "HEADER"
  .byte "NES", $1A
  .byte 4, 0, $21, $00, 0, 0, 0, 0, 0, 0, 0, 0   ; board 2, vertical mirroring, CHR RAM

.segment "ZEROPAGE"
nmi_count:   .res 1
inner_count: .res 1
bank_value:  .res 1
pad_value:   .res 1
loop_count:  .res 1

.segment "BANK0"
in_bank0:                 ; never mapped: a breakpoint here must not fire
  lda #$B0
  sta bank_value
  rts

.segment "BANK1"
in_bank1:
  lda #$B1
  sta bank_value
  rts

.segment "BANK2"
  .byte 2

.segment "CODE"
; The value written to select a unit, one byte per unit (no bus conflicts are modelled).
unit_numbers:
  .byte 0, 1, 2, 3

reset:
  sei
  cld
  ldx #$FF
  txs
  lda #0
  sta PPUCTRL
  sta PPUMASK
@vblank1:
  bit PPUSTATUS
  bpl @vblank1
@vblank2:
  bit PPUSTATUS
  bpl @vblank2
  lda #$80
  sta PPUCTRL             ; NMI on
  lda #$1E
  sta PPUMASK             ; rendering on: the frames draw (the backdrop of CHR RAM's blank tiles)

main_loop:
  jsr outer
  lda #$21
  sta PPUADDR             ; a write to a PPU register: $2006 = $21
  lda #$00
  sta PPUADDR
  lda #1
  sta JOYPAD1
  lda #0
  sta JOYPAD1
  lda JOYPAD1             ; a read of the pad port
  sta pad_value
  ldy #1
  lda unit_numbers,y
  sta unit_numbers,y      ; select unit 1 at $8000
  jsr in_bank1
  jsr slow                ; long enough for the NMI to arrive inside
after_slow:
  inc loop_count
  jmp main_loop

outer:
  jsr inner
after_inner:
  inx
  rts

inner:
  inc inner_count
  rts

; About 12,000 cycles: more than a third of a frame.
slow:
  ldy #10
@outer:
  ldx #0
@inner:
  dex
  bne @inner
  dey
  bne @outer
  rts

nmi:
  inc nmi_count
  rti

irq:
  rti

.segment "VECTORS"
  .word nmi, reset, irq
