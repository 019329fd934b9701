; Mapper 69 (Sunsoft FME-7) from the CPU's side with sixteen 8 KB PRG banks and 32 KB of CHR:
; the command ($8000) and parameter ($A000) registers; the three switchable 8 KB banks and the
; fixed last one; what $6000-$7FFF shows (a ROM bank that ignores writes, the RAM, which keeps its
; bytes meanwhile, or the RAM disabled); eight 1 KB CHR banks; the four mirrorings; and the
; cycle counter's interrupt: when it comes (in loop passes), that it keeps counting while
; interrupts are off, that it waits for I, is taken once, and that a control write acknowledges.
; Each PRG bank starts with its number; each 1 KB of CHR too. The result protocol needs the RAM
; at $6000, so the test maps it in first.

.segment "HEADER"
  .byte "NES", $1A
  .byte 8, 4, $51, $40, 0, 0, 0, 0, 0, 0, 0, 0   ; vertical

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

; FME command, value: a parameter for a command.
.macro FME command, value
  lda #command
  sta $8000
  lda #value
  sta $A000
.endmacro

; MEASURE low, high, control: loads the counter, writes the control, clears I and counts loop
; passes (21 cycles each) until the interrupt.
.macro MEASURE low, high, control
  FME $0E, low
  FME $0F, high
  lda #control
  jsr measure
.endmacro

reset:
  sei
  cld
  ldx #$FF
  txs
  ; 1: at power-on $6000 shows ROM bank 0; the RAM has to be mapped in for the protocol.
  lda $6000
  beq rom_ok
  lda #1
  jmp fail_early
rom_ok:
  FME 8, $C0
  jsr start_report

  CHECK_8K 0, 0, 0, 15, 2, "mapper69: power-on PRG"
  FME 9, 5
  FME 10, 6
  FME 11, 23                            ; 23 mod 16
  CHECK_8K 5, 6, 7, 15, 3, "mapper69: PRG banks"
  FME 9, $C3                            ; bits 6-7 mean nothing for $8000
  CHECK_8K 3, 6, 7, 15, 4, "mapper69: PRG bank bits"
  ; A parameter write through any address of $A000-$BFFF, a command through $9FFF.
  lda #10
  sta $9FFF
  lda #12
  sta $BFFF
  CHECK_8K 3, 12, 7, 15, 4, "mapper69: register decoding"

  ; 5: $6000 as ROM: bank 4, then 2; writes there change nothing; the RAM comes back intact.
  lda #$5A
  sta $7F00
  FME 8, 4
  lda $6000
  EXPECT_A 4, 5, "mapper69: ROM bank at $6000"
  lda #$55
  sta $6000
  lda $6000
  EXPECT_A 4, 5, "mapper69: ROM at $6000 took a write"
  FME 8, $02
  lda $6000
  EXPECT_A 2, 5, "mapper69: ROM bank 2 at $6000"
  FME 8, $40                            ; RAM, disabled: writes dropped
  lda #$77
  sta $7F00
  FME 8, $C0
  lda $7F00
  EXPECT_A $5A, 6, "mapper69: RAM not kept"
  lda $6001
  EXPECT_A $DE, 6, "mapper69: RAM not kept"

  ; 7: eight 1 KB CHR banks.
  FME 0, 3
  FME 1, 9
  FME 2, 17
  FME 3, 31
  FME 4, 0
  FME 5, 1
  FME 6, 2
  FME 7, 40                             ; 40 mod 32
  CHECK_CHR $0000, 3, 7, "mapper69: CHR 0"
  CHECK_CHR $0400, 9, 7, "mapper69: CHR 1"
  CHECK_CHR $0800, 17, 7, "mapper69: CHR 2"
  CHECK_CHR $0C00, 31, 7, "mapper69: CHR 3"
  CHECK_CHR $1000, 0, 7, "mapper69: CHR 4"
  CHECK_CHR $1400, 1, 7, "mapper69: CHR 5"
  CHECK_CHR $1800, 2, 7, "mapper69: CHR 6"
  CHECK_CHR $1C00, 8, 7, "mapper69: CHR 7 does not wrap"

  ; 8: mirroring.
  FME 12, 1
  EXPECT_NT $22, $22, $44, $44, 8, "mapper69: not horizontal"
  FME 12, 0
  EXPECT_NT $33, $44, $33, $44, 8, "mapper69: not vertical"
  FME 12, 2
  EXPECT_NT $44, $44, $44, $44, 8, "mapper69: not single-screen"
  PPU_WRITE $2010, $A1
  FME 12, 3
  EXPECT_NT $44, $44, $44, $44, 8, "mapper69: not single-screen"
  PPU_WRITE $2010, $B2
  FME 12, 2
  PPU_READ $2010
  EXPECT_A $A1, 8, "mapper69: single-screen pages not apart"

  ; 9: the counter from $0800 with counting and interrupts on: about 2049 / 21 passes, once.
  MEASURE $00, $08, $81
  PASSES 93, 98, 9, "mapper69: interrupt time"
  lda irq_count
  EXPECT_A 1, 9, "mapper69: interrupt taken more than once"

  ; 10: counting with interrupts off goes on: on after about 1000 cycles, about half is left.
  ; (The counter is loaded while it stands: the handler switched it off.)
  FME $0E, $00
  FME $0F, $08
  FME $0D, $80
  ldx #200
: dex
  bne :-
  lda #$81
  jsr measure
  PASSES 42, 50, 10, "mapper69: the counter stopped while interrupts were off"

  ; 11: no interrupt while counting is off, nor while interrupts are off.
  MEASURE $10, $00, $01
  lda irq_count
  EXPECT_A 0, 11, "mapper69: interrupt while not counting"
  MEASURE $10, $00, $80
  lda irq_count
  EXPECT_A 0, 11, "mapper69: interrupt while disabled"

  ; 12: a request waits for I, is taken once on CLI; a control write before that drops it.
  sei
  lda #0
  sta irq_count
  FME $0E, $20
  FME $0F, $00
  FME $0D, $81
  ldx #100
: dex
  bne :-
  lda irq_count
  EXPECT_A 0, 12, "mapper69: interrupt taken with I set"
  cli
  nop
  nop
  sei
  lda irq_count
  EXPECT_A 1, 12, "mapper69: pending interrupt not taken on CLI"
  FME $0E, $20
  FME $0F, $00
  FME $0D, $81
  ldx #100
: dex
  bne :-
  FME $0D, $81                          ; acknowledge; the counter runs on from $FFxx
  cli
  ldx #100
: dex
  bne :-
  sei
  lda irq_count
  EXPECT_A 1, 12, "mapper69: control write did not acknowledge"
  FME $0D, $00
  jmp passed

; Before the RAM is mapped in: the code in A as the only result there is.
fail_early:
  tax
  FME 8, $C0
  stx STATUS
: jmp :-

; A = control value, with the counter loaded: counts passes until the interrupt, at most
; $1000 passes.
measure:
  sei
  ldx #0
  stx count_lo
  stx count_hi
  stx irq_count
  ldx #$0D
  stx $8000
  sta $A000
  cli
@wait:
  inc count_lo
  bne @skip
  inc count_hi
@skip:
  lda irq_count
  bne @done
  lda count_hi
  cmp #$10
  bne @wait
@done:
  sei
  rts

; Counts the entry and acknowledges by switching the counter off.
irq:
  pha
  inc irq_count
  lda #$0D
  sta $8000
  lda #$00
  sta $A000
  pla
nmi:
  rti

.segment "VECTORS"
  .addr nmi, reset, irq

.segment "CHARS"
  .repeat 32, I
    .res 1024, I
  .endrepeat
