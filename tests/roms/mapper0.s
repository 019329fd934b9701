; Mapper 0 from the CPU's side with a single 16 KB PRG unit: the unit appears at both $8000 and
; $C000, writes to the PRG window change nothing, the 8 KB of CHR are the pattern memory, and
; the header's horizontal mirroring holds.

.segment "HEADER"
  .byte "NES", $1A
  .byte 1, 1, $00, $00, 0, 0, 0, 0, 0, 0, 0, 0

.segment "ZEROPAGE"
expected: .res 1

.segment "CODE"
  .include "board_common.inc"

reset:
  sei
  cld
  ldx #$FF
  txs
  jsr start_report

  ; 1: every byte of the table reads the same through $8000-$BFFF and $C000-$FFFF.
  ldx #0
@mirror:
  lda table, x
  cmp table - $4000, x
  bne mirror_bad
  inx
  bne @mirror
  lda $BFFC               ; the reset vector, seen through the lower half
  cmp #<reset
  bne mirror_bad
  lda $BFFD
  cmp #>reset
  bne mirror_bad

  ; 2: writes into the window are not stored.
  lda table + 7
  sta expected
  lda #$5A
  sta table + 7
  sta table + 7 - $4000
  sta $8000
  sta $FFFF
  lda table + 7
  cmp expected
  beq writes_ok
  FAIL 2, "mapper0: a PRG write changed the data"
mirror_bad:
  FAIL 1, "mapper0: $8000 does not mirror $C000"
writes_ok:

  ; 3: the CHR data is the pattern memory (each 1 KB piece starts with its number).
  PPU_READ $0000
  EXPECT_A 0, 3, "mapper0: CHR at PPU $0000"
  PPU_READ $1C00
  EXPECT_A 7, 3, "mapper0: CHR at PPU $1C00"
  PPU_READ $0401
  EXPECT_A 1, 3, "mapper0: CHR at PPU $0401"

  ; 4: horizontal mirroring from the header.
  EXPECT_NT $22, $22, $44, $44, 4, "mapper0: not horizontal"
  jmp passed

nmi:
irq:
  rti

table:
  .repeat 256, I
    .byte (I * 37 + 11) & $FF
  .endrepeat

.segment "VECTORS"
  .addr nmi, reset, irq

.segment "CHARS"
  .repeat 8, I
    .res 1024, I
  .endrepeat
