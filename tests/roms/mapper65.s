; Mapper 65 from the CPU's side with sixteen 8 KB PRG banks and 32 KB of CHR: the three PRG
; registers and the fixed last bank, exact address decoding, eight 1 KB CHR banks copied into
; the pattern memory, mirroring, and the interrupt counter: it runs down by CPU cycles only while
; enabled, raises the interrupt when it reaches zero, and keeps running through zero (the next
; interrupt 65536 cycles later). Times are measured in loop passes of 13 cycles (every 256th
; pass 12 more). Each PRG bank starts with its number; each 1 KB of CHR too.

.segment "HEADER"
  .byte "NES", $1A
  .byte 8, 4, $10, $40, 0, 0, 0, 0, 0, 0, 0, 0   ; horizontal

.repeat 16, I
.segment .sprintf("BANK%d", I)
  .byte I
.endrepeat

.segment "ZEROPAGE"
count_lo:  .res 1
count_hi:  .res 1
irq_count: .res 1

.segment "CODE"
  .include "board_common.inc"

reset:
  sei
  cld
  ldx #$FF
  txs
  jsr start_report

  ; 1: power-on: banks 0, 1, 14 and the last one.
  CHECK_8K 0, 1, 14, 15, 1, "mapper65: power-on layout"

  ; 2: the three PRG registers, modulo the bank count.
  lda #5
  sta $8000
  lda #6
  sta $A000
  lda #7
  sta $C000
  CHECK_8K 5, 6, 7, 15, 2, "mapper65: banks 5, 6, 7"
  lda #$F4
  sta $C000
  lda #21
  sta $8000
  CHECK_8K 5, 6, 4, 15, 2, "mapper65: banks modulo 16"

  ; 3: only the exact addresses are registers.
  lda #9
  sta $8001
  sta $A001
  sta $C001
  sta $BFFF
  sta $E000
  sta $FFFF
  CHECK_8K 5, 6, 4, 15, 3, "mapper65: a write beside a PRG register acted"

  ; 4: eight 1 KB CHR banks.
  CHECK_CHR $0000, 0, 4, "mapper65: power-on CHR at $0000"
  CHECK_CHR $1C00, 7, 4, "mapper65: power-on CHR at $1C00"
  ldx #0
  ldy #31
chr_write:
  tya
  sta $B000, x
  dey
  inx
  cpx #8
  bne chr_write
  CHECK_CHR $0000, 31, 4, "mapper65: $B000 -> $0000"
  CHECK_CHR $0400, 30, 4, "mapper65: $B001 -> $0400"
  CHECK_CHR $0800, 29, 4, "mapper65: $B002 -> $0800"
  CHECK_CHR $0C00, 28, 4, "mapper65: $B003 -> $0C00"
  CHECK_CHR $1000, 27, 4, "mapper65: $B004 -> $1000"
  CHECK_CHR $1400, 26, 4, "mapper65: $B005 -> $1400"
  CHECK_CHR $1800, 25, 4, "mapper65: $B006 -> $1800"
  CHECK_CHR $1C00, 24, 4, "mapper65: $B007 -> $1C00"
  lda #3
  sta $B008
  sta $AFFF
  CHECK_CHR $0000, 31, 5, "mapper65: a write beside $B000-$B007 acted"
  lda #37                 ; 37 mod 32
  sta $B003
  CHECK_CHR $0C00, 5, 5, "mapper65: $B003 <- 37"
  CHECK_CHR $1C00, 24, 5, "mapper65: $B003 <- 37 changed $1C00"

  ; 6: mirroring at $9001 bit 7.
  EXPECT_NT $22, $22, $44, $44, 6, "mapper65: power-on mirroring not horizontal"
  lda #$7F
  sta $9001
  EXPECT_NT $33, $44, $33, $44, 6, "mapper65: $9001 <- $7F not vertical"
  lda #$80
  sta $9000
  sta $9002
  EXPECT_NT $33, $44, $33, $44, 6, "mapper65: a write beside $9001 acted"
  lda #$80
  sta $9001
  EXPECT_NT $22, $22, $44, $44, 6, "mapper65: $9001 <- $80 not horizontal"

  ; 7: the counter runs in CPU cycles. 17 cycles go before the first pass, counted from the
  ; enabling write.
  lda #$08
  ldx #$00
  jsr measure_irq
  PASSES 153, 159, 7, "mapper65: IRQ for 2048 cycles at pass"      ; 156.2
  lda #$10
  ldx #$00
  jsr measure_irq
  PASSES 310, 316, 7, "mapper65: IRQ for 4096 cycles at pass"      ; 312.8

  ; 8: it keeps running through zero: the next interrupt comes 65536 cycles after the first,
  ; about 65 of them (handler, check, restart) before the first pass.
  jsr count_passes
  PASSES 5013, 5025, 8, "mapper65: second IRQ at pass"              ; 5018.7

  ; 9: it does not run while disabled: loaded with 1024, left disabled for two frames, it still
  ; needs 1024 cycles once enabled.
  lda #0
  sta $9003
  lda #$04
  sta $9005
  lda #$00
  sta $9006
  sta $9004
  jsr wait_vblank
  jsr wait_vblank
  lda #$80
  sta $9003
  cli
  jsr count_passes
  PASSES 74, 80, 9, "mapper65: IRQ after enabling at pass"           ; 77.0, 23 cycles first

  ; 10: no interrupt while disabled.
  lda #0
  sta $9003
  sta irq_count
  jsr wait_vblank
  jsr wait_vblank
  jsr wait_vblank
  lda irq_count
  EXPECT_A 0, 10, "mapper65: IRQs while disabled:"
  sei
  jmp passed

; A/X = reload value (high/low): loads the counter, enables it, counts passes until the
; interrupt comes.
measure_irq:
  sei
  sta $9005
  stx $9006
  sta $9004
  lda #$80
  sta $9003               ; from here the counter runs, this write's 4 cycles included
  cli
count_passes:
  lda #0
  sta count_lo
  sta count_hi
  sta irq_count
@pass:
  lda irq_count           ; 3
  bne @done               ; 2
  inc count_lo            ; 5
  bne @pass               ; 3
  inc count_hi
  lda count_hi
  cmp #$20
  bne @pass
@done:
  rts

irq:
  inc irq_count
  rti

nmi:
  rti

.segment "VECTORS"
  .addr nmi, reset, irq

.segment "CHARS"
  .repeat 32, I
    .res 1024, I
  .endrepeat
