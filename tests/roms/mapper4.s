; Mapper 4 from the CPU's side with sixteen 8 KB PRG banks and 32 KB of CHR: the PRG layouts of
; both modes with the fixed banks, exact address decoding, mirroring, the 2 KB and 1 KB CHR banks
; of both inversions copied into the pattern memory, and the scanline interrupt: one per frame
; at dot 260 of line latch - 1, measured in loop passes from the start of vertical blank, and
; none while disabled. Interrupts honour I: a request raised inside SEI ... CLI is taken right
; after CLI, once; a handler that does not acknowledge is not re-entered before its RTI; the NMI
; entry sets I. Each PRG bank starts with its number; each 1 KB of CHR too.

.segment "HEADER"
  .byte "NES", $1A
  .byte 8, 4, $41, $00, 0, 0, 0, 0, 0, 0, 0, 0   ; vertical

.repeat 16, I
.segment .sprintf("BANK%d", I)
  .byte I
.endrepeat

; The handlers' first instructions at fixed addresses right after the last bank's number, $E001
; and $E004, where a trace can find them.
.segment "BANK15"
irq: jmp irq_body
nmi: jmp nmi_body

.segment "ZEROPAGE"
count_lo:  .res 1
count_hi:  .res 1
irq_count: .res 1
irq_mode:  .res 1         ; 0: count only; 1: record entries, the first one waits long
in_handler: .res 1
nested:    .res 1         ; IRQ entries while a handler was running
ret_lo:    .res 2         ; return address of the first two entries in irq_mode 1
ret_hi:    .res 2
pc_lo:     .res 1
nmi_seen:  .res 1
nmi_p:     .res 1         ; P inside the NMI handler
nmi_pushed: .res 1        ; P that the NMI entry pushed

.segment "CODE"
  .include "board_common.inc"

.macro SETREG select, value
  lda #select
  sta $8000
  lda #value
  sta $8001
.endmacro

; IRQ_AT latch, low, high, code, "text": the interrupt comes between low and high loop passes
; after the start of vertical blank.
.macro IRQ_AT latch, low, high, code, text
  lda #latch
  jsr measure_irq
  PASSES low, high, code, text
.endmacro

reset:
  sei
  cld
  ldx #$FF
  txs
  jsr start_report

  ; 1: power-on: R6 = R7 = 0, the second-to-last and the last bank fixed.
  CHECK_8K 0, 0, 14, 15, 1, "mapper4: power-on layout"

  ; 2: R6 and R7, modulo the bank count.
  SETREG 6, 3
  SETREG 7, 5
  CHECK_8K 3, 5, 14, 15, 2, "mapper4: R6 = 3, R7 = 5"
  SETREG 6, 20
  CHECK_8K 4, 5, 14, 15, 2, "mapper4: R6 = 20 mod 16"

  ; 3: PRG mode 1 swaps R6 and the second-to-last bank.
  lda #$46
  sta $8000
  CHECK_8K 14, 5, 4, 15, 3, "mapper4: PRG mode 1"
  lda #$06
  sta $8000
  CHECK_8K 4, 5, 14, 15, 3, "mapper4: back to PRG mode 0"

  ; 4: only the exact addresses are registers.
  lda #$46
  sta $8002
  sta $9FFE
  sta $8800
  lda #$07
  sta $8000
  lda #9
  sta $8003
  sta $9001
  CHECK_8K 4, 5, 14, 15, 4, "mapper4: a write beside $8000/$8001 acted"

  ; 5: mirroring at $A000 only.
  EXPECT_NT $33, $44, $33, $44, 5, "mapper4: power-on mirroring not vertical"
  lda #1
  sta $A000
  EXPECT_NT $22, $22, $44, $44, 5, "mapper4: $A000 <- 1 not horizontal"
  lda #0
  sta $A001
  sta $BFFE
  EXPECT_NT $22, $22, $44, $44, 5, "mapper4: a write beside $A000 acted"
  lda #$FE
  sta $A000
  EXPECT_NT $33, $44, $33, $44, 5, "mapper4: $A000 <- $FE not vertical"

  ; 6: CHR banks, 2 KB (R0, R1) and 1 KB (R2-R5), both inversions.
  CHECK_CHR $0000, 0, 6, "mapper4: power-on CHR at $0000"
  CHECK_CHR $1C00, 7, 6, "mapper4: power-on CHR at $1C00"
  SETREG 0, 5             ; the 2 KB bank 4-5
  SETREG 1, 10
  SETREG 2, 20
  SETREG 3, 21
  SETREG 4, 22
  SETREG 5, 23
  CHECK_CHR $0000, 4, 6, "mapper4: R0 at $0000"
  CHECK_CHR $0400, 5, 6, "mapper4: R0 at $0400"
  CHECK_CHR $0800, 10, 6, "mapper4: R1 at $0800"
  CHECK_CHR $0C00, 11, 6, "mapper4: R1 at $0C00"
  CHECK_CHR $1000, 20, 6, "mapper4: R2 at $1000"
  CHECK_CHR $1400, 21, 6, "mapper4: R3 at $1400"
  CHECK_CHR $1800, 22, 6, "mapper4: R4 at $1800"
  CHECK_CHR $1C00, 23, 6, "mapper4: R5 at $1C00"
  lda #$80                ; inversion alone copies nothing
  sta $8000
  CHECK_CHR $0000, 4, 7, "mapper4: inversion copied at once"
  SETREG $82, 20
  CHECK_CHR $0000, 20, 7, "mapper4: inverted R2 at $0000"
  CHECK_CHR $0C00, 23, 7, "mapper4: inverted R5 at $0C00"
  CHECK_CHR $1000, 4, 7, "mapper4: inverted R0 at $1000"
  CHECK_CHR $1400, 5, 7, "mapper4: inverted R0 at $1400"
  CHECK_CHR $1800, 10, 7, "mapper4: inverted R1 at $1800"
  CHECK_CHR $1C00, 11, 7, "mapper4: inverted R1 at $1C00"
  SETREG $80, 33          ; 33 mod 32 = 1: the 2 KB bank 0-1
  CHECK_CHR $1000, 0, 7, "mapper4: R0 = 33 at $1000"
  CHECK_CHR $1400, 1, 7, "mapper4: R0 = 33 at $1400"
  lda #0
  sta $8000

  ; 11-13 run before the timing checks, so that a trace of the first frames holds both handlers.
  ; 11: the NMI entry sets I (the interrupted code had it clear, and RTI gives that back).
  cli
  lda #0
  sta nmi_seen
  lda #$80
  sta PPUCTRL
@wait_nmi:
  lda nmi_seen
  beq @wait_nmi
  lda #0
  sta PPUCTRL
  php
  pla
  and #$04
  EXPECT_A 0, 11, "mapper4: I after the NMI handler's RTI:"
  sei
  lda nmi_p
  and #$04
  EXPECT_A $04, 11, "mapper4: I inside the NMI handler:"
  lda nmi_pushed
  and #$04
  EXPECT_A 0, 11, "mapper4: I in the P pushed by NMI:"

  ; 12: a request raised inside SEI ... CLI waits and is taken right after CLI, once, however
  ; often the condition was met meanwhile (one flag, not a queue).
  lda #0
  sta irq_count
  lda #$20
  sta $C000
  sta $E001
  jsr wait_vblank
  jsr wait_vblank         ; line 31 passed under SEI
  lda irq_count
  EXPECT_A 0, 12, "mapper4: IRQs under SEI:"
  cli
  lda irq_count           ; the handler ran before this instruction
  EXPECT_A 1, 12, "mapper4: IRQs right after CLI:"
  ldx #0
@later:
  dex
  bne @later
  lda irq_count
  EXPECT_A 1, 12, "mapper4: IRQs after CLI:"
  sei
  sta $E000

  ; 13: the first entry moves the latch eight lines on and waits twenty lines without
  ; acknowledging: the new request is not taken inside the handler but right after its RTI,
  ; before the interrupted code runs another instruction.
  lda #0
  sta irq_count
  sta nested
  sta count_lo
  sta count_hi
  lda #1
  sta irq_mode
  lda #$20
  sta $C000
  jsr wait_vblank
  sta $E001
  cli
@wait_two:
  lda irq_count
  cmp #2
  bcs @two
  inc count_lo
  bne @wait_two
  inc count_hi
  lda count_hi
  cmp #$20
  bne @wait_two
@two:
  sei
  sta $E000
  lda #0
  sta irq_mode
  lda nested
  EXPECT_A 0, 13, "mapper4: handler re-entered before RTI:"
  lda irq_count
  EXPECT_A 2, 13, "mapper4: IRQs with the latch moved:"
  lda ret_lo
  cmp ret_lo+1
  bne irq_not_at_once
  lda ret_hi
  cmp ret_hi+1
  beq irq_at_once
irq_not_at_once:
  FAIL 13, "mapper4: second IRQ not right after RTI"
irq_at_once:

  ; 8: the interrupt line. Vertical blank begins at line 241 dot 1; line latch - 1 dot 260 is
  ; 7079 + 341 x latch dots (2359.7 + 113.7 x latch CPU cycles) later. About 32 cycles go before
  ; the first pass, a pass takes 13 cycles and every 256th pass 12 more. One line more or less
  ; is 8.7 passes; the windows allow 4 either way.
  IRQ_AT $20, 453, 461, 8, "mapper4: IRQ for latch $20 at pass"      ; 457.2
  IRQ_AT $60, 1012, 1020, 8, "mapper4: IRQ for latch $60 at pass"    ; 1015.6
  IRQ_AT $00, 175, 183, 8, "mapper4: IRQ for latch 0 at pass"        ; 179.1, pre-render line
  IRQ_AT $EF, 2257, 2265, 8, "mapper4: IRQ for latch $EF at pass"    ; 2261.3

  ; 9: one interrupt per frame while enabled.
  lda #$40
  sta $C000
  sta $E001
  cli
  jsr wait_vblank
  lda #0
  sta irq_count
  jsr wait_vblank
  jsr wait_vblank
  jsr wait_vblank
  jsr wait_vblank
  lda irq_count
  EXPECT_A 4, 9, "mapper4: IRQs in four frames:"

  ; 10: none while disabled, whatever the latch.
  sta $E000
  lda #0
  sta irq_count
  lda #$10
  sta $C000
  jsr wait_vblank
  jsr wait_vblank
  jsr wait_vblank
  lda irq_count
  EXPECT_A 0, 10, "mapper4: IRQs while disabled:"
  sei
  jmp passed

; A = latch. Waits for vertical blank, enables the interrupt and counts loop passes until it
; comes (or about 100000 cycles pass); disables it again.
measure_irq:
  sta $C000
  jsr wait_vblank
  lda #0
  sta count_lo
  sta count_hi
  sta irq_count
  sta $E001
  cli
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
  sei
  sta $E000
  rts

; Counts entries and entries while a handler runs; in irq_mode 1 also records the return
; address of the first two, and the first one moves the latch to $28 and waits about 20 lines
; without acknowledging.
irq_body:
  pha
  txa
  pha
  lda in_handler
  beq @outer
  inc nested
@outer:
  inc in_handler
  inc irq_count
  lda irq_mode
  beq @done
  tsx                     ; X, A, P, PCL, PCH above the stack pointer
  lda $0104, x
  sta pc_lo
  lda $0105, x
  ldx irq_count
  cpx #3
  bcs @done
  sta ret_hi - 1, x
  lda pc_lo
  sta ret_lo - 1, x
  cpx #1
  bne @done
  lda #$28
  sta $C000
  ldx #0
@wait1:
  dex
  bne @wait1
@wait2:
  dex
  bne @wait2
@done:
  dec in_handler
  pla
  tax
  pla
  rti

; Keeps P as seen inside the handler and the P the entry pushed.
nmi_body:
  pha
  php
  pla
  sta nmi_p
  txa
  pha
  tsx                     ; X, A, P above the stack pointer
  lda $0103, x
  sta nmi_pushed
  pla
  tax
  inc nmi_seen
  pla
  rti

.segment "VECTORS"
  .addr nmi, reset, irq

.segment "CHARS"
  .repeat 32, I
    .res 1024, I
  .endrepeat
