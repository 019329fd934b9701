; Mapper 3 from the CPU's side with 32 KB of PRG and four 8 KB CHR banks: a write anywhere in
; $8000-$FFFF copies CHR bank (value mod 4) into the pattern memory, read back through $2007.
; Each 1 KB piece of CHR starts with its number, so bank n shows pieces 8n..8n+7. PRG and the
; header's vertical mirroring do not change.

.segment "HEADER"
  .byte "NES", $1A
  .byte 2, 4, $31, $00, 0, 0, 0, 0, 0, 0, 0, 0

.segment "ZEROPAGE"
index:     .res 1
piece:     .res 1
write_ptr: .res 2

.segment "CODE"
prg_mark: .byte $C3
  .include "board_common.inc"

; Written value, address (low, high), CHR bank expected.
writes:
  .byte 1, $00, $80, 1
  .byte 2, $FF, $FF, 2
  .byte 3, $34, $C2, 3
  .byte 0, $00, $A0, 0
  .byte 6, $00, $80, 2    ; modulo the four banks
  .byte $FD, $00, $E0, 1
writes_end:

reset:
  sei
  cld
  ldx #$FF
  txs
  jsr start_report

  ; 1: power-on, the first 8 KB of CHR.
  PPU_READ $0000
  EXPECT_A 0, 1, "mapper3: power-on CHR at $0000"
  PPU_READ $1C00
  EXPECT_A 7, 1, "mapper3: power-on CHR at $1C00"

  ; 2: every write copies a whole bank; all eight 1 KB pieces are checked.
  ldx #0
write_loop:
  stx index
  lda writes + 1, x
  sta write_ptr
  lda writes + 2, x
  sta write_ptr + 1
  lda writes, x
  ldy #0
  sta (write_ptr), y
  lda writes + 3, x
  asl
  asl
  asl
  sta piece               ; 8 x bank
  ldx #0
piece_loop:
  txa
  asl
  asl
  sta PPUADDR             ; $0000, $0400, ... $1C00
  lda #0
  sta PPUADDR
  lda PPUDATA
  lda PPUDATA
  cmp piece
  beq piece_ok
  FAIL_A 2, "mapper3: wrong CHR piece after a write"
piece_ok:
  inc piece
  inx
  cpx #8
  bne piece_loop
  ldx index
  inx
  inx
  inx
  inx
  cpx #writes_end - writes
  bne write_loop

  ; 3: PRG did not move, the mirroring did not change.
  lda prg_mark
  EXPECT_A $C3, 3, "mapper3: PRG changed"
  EXPECT_NT $33, $44, $33, $44, 4, "mapper3: not vertical"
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
