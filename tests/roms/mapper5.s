; Mapper 5 (MMC5) from the CPU's side with sixteen 8 KB PRG banks and 128 KB of CHR: the four
; PRG modes and their banks ($5100, $5113-$5117; $E000 moves only in code run from work RAM),
; PRG RAM in the slots and at $6000 and its write protect ($5102/$5103), ExRAM by mode ($5104),
; the multiplier ($5205/$5206), CHR modes 0-3 through $2007 ($5101, $5120-$5127), the nametable
; of each quadrant ($5105: CIRAM A/B, ExRAM, the fill of $5106/$5107), and the scanline
; interrupt ($5203/$5204): when it comes (loop passes from vertical blank), its acknowledge by a
; $5204 read and the in-frame flag. Each PRG bank starts with its number; each 1 KB of CHR too.
; The result protocol needs the RAM at $6000 writable, so the test unlocks it first.
;
; Then the picture, locked by its hash: extended attributes (ExRAM mode 1: each tile's 4 KB CHR
; bank and palette from its ExRAM byte) above line 120; there the interrupt switches to the fill
; ($5105 = $FF, ExRAM mode 0) and vertical blank's NMI switches back. Two 8x16 sprites take
; their patterns from the sprite set ($5120-$5127) while the fill tile comes from the
; background set ($5128-$512B).

.segment "HEADER"
  .byte "NES", $1A
  .byte 8, 16, $51, $00, 0, 0, 0, 0, 0, 0, 0, 0   ; mapper 5, vertical

.repeat 16, I
.segment .sprintf("BANK%d", I)
  .byte I
.endrepeat

PROBE_RAM = $0300         ; where probe_code runs
OAM_PAGE  = $0200

.segment "ZEROPAGE"
count_lo:    .res 1
count_hi:    .res 1
irq_count:   .res 1
irq_first:   .res 1       ; $5204 as the handler's first read saw it
irq_second:  .res 1       ; and its second
vbl_status:  .res 1       ; $5204 read in vertical blank
probe:       .res 4
picture:     .res 1       ; the handlers draw the picture's split
ptr:         .res 2
row:         .res 1
row_palette: .res 1

.segment "CODE"
  .include "board_common.inc"

; CHECK_PROBE value, b0, b1, b2, b3, code, "text": the banks of the four slots while $5117 holds
; value, read by code in work RAM.
.macro CHECK_PROBE value, b0, b1, b2, b3, code, text
  lda #value
  jsr PROBE_RAM
  lda probe
  EXPECT_A b0, code, text
  lda probe+1
  EXPECT_A b1, code, text
  lda probe+2
  EXPECT_A b2, code, text
  lda probe+3
  EXPECT_A b3, code, text
.endmacro

; MEASURE line, low, high, code, "text": the interrupt for compare value `line` comes after
; low..high loop passes from vertical blank, once, acknowledged by the first $5204 read.
.macro MEASURE line, low, high, code, text
  lda #line
  jsr measure_irq
  PASSES low, high, code, text
.endmacro

reset:
  sei
  cld
  ldx #$FF
  txs
  lda #2
  sta $5102
  lda #1
  sta $5103
  lda #0
  sta $5113               ; RAM bank 0 at $6000, writable: the protocol's memory
  sta picture
  jsr start_report
  ldx #probe_end - probe_code
: lda probe_code - 1, x
  sta PROBE_RAM - 1, x
  dex
  bne :-

  ; 2: mode 3, an 8 KB bank per slot.
  lda #3
  sta $5100
  lda #$81
  sta $5114
  lda #$82
  sta $5115
  lda #$83
  sta $5116
  CHECK_8K 1, 2, 3, 15, 2, "mapper5: mode 3 banks"
  lda #$95                ; 21 wraps to 5
  sta $5114
  CHECK_8K 5, 2, 3, 15, 2, "mapper5: mode 3 bank wrap"
  CHECK_PROBE $8C, 5, 2, 3, 12, 2, "mapper5: mode 3 $E000"
  CHECK_PROBE $0C, 5, 2, 3, 12, 2, "mapper5: $5117 bit 7 is not RAM"

  ; 3: mode 2: 16 KB from $5115 (low bit ignored), 8 KB from $5116 and $5117.
  lda #2
  sta $5100
  lda #$85
  sta $5115
  lda #$87
  sta $5116
  CHECK_8K 4, 5, 7, 15, 3, "mapper5: mode 2 banks"
  CHECK_PROBE $89, 4, 5, 7, 9, 3, "mapper5: mode 2 $E000"

  ; 4: mode 1: 16 KB from $5115 and from $5117.
  lda #1
  sta $5100
  lda #$86
  sta $5115
  CHECK_8K 6, 7, 14, 15, 4, "mapper5: mode 1 banks"
  CHECK_PROBE $8B, 6, 7, 10, 11, 4, "mapper5: mode 1 $C000"

  ; 5: mode 0: 32 KB from $5117 (low two bits ignored).
  lda #0
  sta $5100
  CHECK_8K 12, 13, 14, 15, 5, "mapper5: mode 0 banks"
  CHECK_PROBE $05, 4, 5, 6, 7, 5, "mapper5: mode 0 $5117"

  ; 6: PRG RAM in the slots: bank 1 at $8000 is the same memory as bank 1 at $6000.
  lda #3
  sta $5100
  lda #$01
  sta $5114
  lda #$A5
  sta $8000
  lda #$5A
  sta $9FFF
  lda $8000
  EXPECT_A $A5, 6, "mapper5: RAM at $8000"
  lda #$01
  sta $5113
  ldx $6000
  ldy $7FFF
  lda #$00
  sta $5113
  txa
  EXPECT_A $A5, 6, "mapper5: RAM bank 1 at $6000"
  tya
  EXPECT_A $5A, 6, "mapper5: RAM bank 1 at $7FFF"
  ; 16 KB of RAM at $8000 (mode 1: banks 2 and 3), 8 KB at $C000 (mode 2: bank 4).
  lda #1
  sta $5100
  lda #$02
  sta $5115
  lda #$C2
  sta $8000
  lda #$C3
  sta $A000
  lda #2
  sta $5100
  lda #$04
  sta $5116
  lda #$C4
  sta $C000
  ldx #2
: stx $5113
  lda $6000
  sta probe - 2, x
  inx
  cpx #5
  bne :-
  lda #0
  sta $5113
  lda probe
  EXPECT_A $C2, 6, "mapper5: 16K RAM, first bank"
  lda probe+1
  EXPECT_A $C3, 6, "mapper5: 16K RAM, second bank"
  lda probe+2
  EXPECT_A $C4, 6, "mapper5: 8K RAM at $C000"

  ; 7: the write protect: any value but 2 in $5102 (or 1 in $5103) keeps the RAM as it is.
  lda #3
  sta $5100
  lda #$01
  sta $5114
  lda #$33
  sta $7000
  lda #0
  sta $5102
  lda #$11
  sta $8000
  sta $7000
  ldx $8000
  ldy $7000
  lda #2
  sta $5102
  txa
  EXPECT_A $A5, 7, "mapper5: protected RAM at $8000 took a write"
  tya
  EXPECT_A $33, 7, "mapper5: protected RAM at $6000 took a write"
  lda #$06                ; only bits 0-1 count
  sta $5102
  lda #$00
  sta $5103
  lda #$11
  sta $7000
  ldy $7000
  lda #$01
  sta $5103
  tya
  EXPECT_A $33, 7, "mapper5: $5103 = 0 left the RAM writable"
  lda #$44
  sta $7000
  lda $7000
  EXPECT_A $44, 7, "mapper5: $5102 = 6 did not unlock"
  lda #$83
  sta $5114

  ; 8: ExRAM: mode 2 reads and writes, mode 3 only reads; modes 0/1 outside a frame store 0.
  lda #2
  sta $5104
  lda #$12
  sta $5C00
  lda #$34
  sta $5FFF
  lda $5C00
  EXPECT_A $12, 8, "mapper5: ExRAM mode 2 at $5C00"
  lda $5FFF
  EXPECT_A $34, 8, "mapper5: ExRAM mode 2 at $5FFF"
  lda #3
  sta $5104
  lda #$99
  sta $5C00
  lda $5C00
  EXPECT_A $12, 8, "mapper5: ExRAM mode 3 took a write"
  lda #0
  sta $5104
  lda #$5A
  sta $5FFF
  lda #2
  sta $5104
  lda $5FFF
  EXPECT_A $00, 8, "mapper5: ExRAM mode 0 outside a frame did not store 0"

  ; 9: the multiplier.
  lda #$AB
  sta $5205
  lda #$CD
  sta $5206
  lda $5205
  EXPECT_A $EF, 9, "mapper5: product low"
  lda $5206
  EXPECT_A $88, 9, "mapper5: product high"

  ; 10: CHR through $2007 in each mode (8x8 sprites: the first set for everything).
  lda #3
  sta $5101
  ldx #0
: lda chr_mode3, x
  sta $5120, x
  inx
  cpx #8
  bne :-
  CHECK_CHR $0000, 3, 10, "mapper5: CHR mode 3 $0000"
  CHECK_CHR $0400, 9, 10, "mapper5: CHR mode 3 $0400"
  CHECK_CHR $0800, 17, 10, "mapper5: CHR mode 3 $0800"
  CHECK_CHR $0C00, 31, 10, "mapper5: CHR mode 3 $0C00"
  CHECK_CHR $1000, 0, 10, "mapper5: CHR mode 3 $1000"
  CHECK_CHR $1400, 1, 10, "mapper5: CHR mode 3 $1400"
  CHECK_CHR $1800, 2, 10, "mapper5: CHR mode 3 $1800"
  CHECK_CHR $1C00, 100, 10, "mapper5: CHR mode 3 $1C00"
  lda #$60
  sta $5128               ; the background set: not used with 8x8 sprites
  CHECK_CHR $0000, 3, 10, "mapper5: CHR set B used with 8x8 sprites"
  lda #130                ; wraps to 2
  sta $5120
  CHECK_CHR $0000, 2, 10, "mapper5: CHR bank wrap"
  lda #0
  sta $5101
  lda #2
  sta $5127
  CHECK_CHR $0000, 16, 10, "mapper5: CHR mode 0 $0000"
  CHECK_CHR $1C00, 23, 10, "mapper5: CHR mode 0 $1C00"
  lda #1
  sta $5101
  lda #3
  sta $5123
  lda #5
  sta $5127
  CHECK_CHR $0000, 12, 10, "mapper5: CHR mode 1 $0000"
  CHECK_CHR $0C00, 15, 10, "mapper5: CHR mode 1 $0C00"
  CHECK_CHR $1000, 20, 10, "mapper5: CHR mode 1 $1000"
  lda #2
  sta $5101
  lda #1
  sta $5121
  lda #2
  sta $5123
  lda #3
  sta $5125
  lda #4
  sta $5127
  CHECK_CHR $0000, 2, 10, "mapper5: CHR mode 2 $0000"
  CHECK_CHR $0400, 3, 10, "mapper5: CHR mode 2 $0400"
  CHECK_CHR $0800, 4, 10, "mapper5: CHR mode 2 $0800"
  CHECK_CHR $1000, 6, 10, "mapper5: CHR mode 2 $1000"
  CHECK_CHR $1C00, 9, 10, "mapper5: CHR mode 2 $1C00"

  ; 11: the nametable of each quadrant.
  lda #$44
  sta $5105
  EXPECT_NT $33, $44, $33, $44, 11, "mapper5: $5105 = $44 not vertical"
  lda #$50
  sta $5105
  EXPECT_NT $22, $22, $44, $44, 11, "mapper5: $5105 = $50 not horizontal"
  lda #$00
  sta $5105
  EXPECT_NT $44, $44, $44, $44, 11, "mapper5: $5105 = $00 not all A"
  PPU_WRITE $2010, $A1
  lda #$55
  sta $5105
  EXPECT_NT $44, $44, $44, $44, 11, "mapper5: $5105 = $55 not all B"
  PPU_WRITE $2010, $B2
  lda #$00
  sta $5105
  PPU_READ $2010
  EXPECT_A $A1, 11, "mapper5: CIRAM pages not apart"
  lda #$77
  sta $5106
  lda #1
  sta $5107
  lda #$FF
  sta $5105
  EXPECT_NT $77, $77, $77, $77, 11, "mapper5: fill tile"
  PPU_READ $2BC0
  EXPECT_A $55, 11, "mapper5: fill colour"
  lda #0
  sta $5104
  lda #$AA
  sta $5105
  EXPECT_NT $44, $44, $44, $44, 11, "mapper5: ExRAM as nametable"
  lda #2
  sta $5104
  lda $5C05
  EXPECT_A $44, 11, "mapper5: nametable write did not reach ExRAM"
  PPU_READ $2005
  EXPECT_A $00, 11, "mapper5: ExRAM nametable in mode 2 not 0"
  lda #0
  sta $5104
  lda #$E4
  sta $5105
  EXPECT_NT $11, $22, $33, $77, 11, "mapper5: $5105 = $E4 not A B ExRAM fill"

  ; 12: the scanline interrupt: line 100, then 101 (about 8.7 passes later) and 20.
  lda #0
  sta $5105
  MEASURE 100, 1051, 1055, 12, "mapper5: interrupt at line 100"
  jsr check_statuses
  MEASURE 101, 1060, 1064, 12, "mapper5: interrupt at line 101"
  MEASURE 20, 354, 358, 12, "mapper5: interrupt at line 20"
  jsr check_statuses
  ; 13: compare 0 never interrupts.
  lda #0
  jsr measure_irq
  lda irq_count
  EXPECT_A 0, 13, "mapper5: interrupt for compare 0"

  jsr draw_picture
  ldx #4
: jsr wait_vblank
  dex
  bne :-
  jmp passed

; The handler saw the flag and in-frame ($C0), its read acknowledged ($40); in vertical blank the
; board was out of frame.
check_statuses:
  lda irq_count
  EXPECT_A 1, 12, "mapper5: interrupt not taken once"
  lda irq_first
  EXPECT_A $C0, 12, "mapper5: $5204 in the handler"
  lda irq_second
  EXPECT_A $40, 12, "mapper5: $5204 read did not acknowledge"
  lda vbl_status
  and #$40
  EXPECT_A $00, 12, "mapper5: in frame during vertical blank"
  rts

; A = compare value: from the start of vertical blank, turns the background on with the
; interrupt enabled and counts passes (13 cycles each) until the interrupt; rendering and the
; interrupt off again after it.
measure_irq:
  sta $5203
  lda #0
  sta irq_count
  sta count_lo
  sta count_hi
  jsr wait_vblank
  lda $5204
  sta vbl_status
  lda #$80
  sta $5204
  lda #$08
  sta PPUMASK
  cli
@wait:
  lda irq_count
  bne @done
  inc count_lo
  bne @wait
  inc count_hi
  lda count_hi
  cmp #$10
  bne @wait
@done:
  sei
  lda #0
  sta PPUMASK
  sta $5204
  rts

; Copied to PROBE_RAM: A into $5117, the four slots' first bytes into probe, $5117 = $FF again.
probe_code:
  sta $5117
  lda $8000
  sta probe
  lda $A000
  sta probe+1
  lda $C000
  sta probe+2
  lda $E000
  sta probe+3
  lda #$FF
  sta $5117
  rts
probe_end:

chr_mode3: .byte 3, 9, 17, 31, 0, 1, 2, 100

; The picture: palettes, nametable A of tile $01, the ExRAM bytes (bank (row + column) mod 32,
; palette row / 4 mod 4), CHR sets, fill, sprites, then rendering with the split.
draw_picture:
  jsr wait_vblank
  PPU_ADDR $3F00
  ldx #0
: lda picture_palette, x
  sta PPUDATA
  inx
  cpx #32
  bne :-
  lda #0
  sta $5105
  PPU_ADDR $2000
  lda #$01
  ldx #960 / 8
: .repeat 8
    sta PPUDATA
  .endrepeat
  dex
  bne :-
  lda #0
  ldx #64
: sta PPUDATA
  dex
  bne :-
  lda #2
  sta $5104
  lda #<$5C00
  sta ptr
  lda #>$5C00
  sta ptr+1
  lda #0
  sta row
@row:
  lda row
  lsr
  lsr
  and #3
  tax
  lda palette_bits, x
  sta row_palette
  ldy #0
@column:
  tya
  clc
  adc row
  and #31
  ora row_palette
  sta (ptr), y
  iny
  cpy #32
  bne @column
  lda ptr
  clc
  adc #32
  sta ptr
  bcc :+
  inc ptr+1
: inc row
  lda row
  cmp #30
  bne @row
  ; CHR: 1 KB banks; sprites 8..15, background (8x16 mode) 20..23; the fill tile 2, colour 3.
  lda #3
  sta $5101
  ldx #0
: txa
  clc
  adc #8
  sta $5120, x
  inx
  cpx #8
  bne :-
  ldx #0
: txa
  clc
  adc #20
  sta $5128, x
  inx
  cpx #4
  bne :-
  lda #2
  sta $5106
  lda #3
  sta $5107
  ; Two 8x16 sprites of tiles 8/9 (set A: bank 8, colour 2), the rest off screen.
  lda #$FF
  ldx #0
: sta OAM_PAGE, x
  inx
  bne :-
  ldx #0
: lda picture_sprites, x
  sta OAM_PAGE, x
  inx
  cpx #8
  bne :-
  lda #0
  sta $2003
  lda #>OAM_PAGE
  sta $4014
  lda #0
  sta $2005
  sta $2005
  lda #120
  sta $5203
  lda #$80
  sta $5204
  lda #1
  sta picture
  sta $5104
  lda #$A0                ; NMI, 8x16 sprites, background from $0000
  sta PPUCTRL
  lda #$1E
  sta PPUMASK
  cli
  rts

palette_bits: .byte $00, $40, $80, $C0
picture_palette:
  .byte $0F, $16, $2A, $12, $0F, $27, $1A, $14, $0F, $30, $21, $06, $0F, $19, $25, $38
  .byte $0F, $30, $16, $2A, $0F, $11, $28, $3C, $0F, $30, $16, $2A, $0F, $30, $16, $2A
picture_sprites:
  .byte 49, $08, $00, 60
  .byte 149, $08, $01, 100

; Counts the entry and reads $5204 twice (the first read acknowledges); in the picture, switches
; to the fill for the rest of the frame.
irq:
  pha
  lda $5204
  sta irq_first
  lda $5204
  sta irq_second
  inc irq_count
  lda picture
  beq :+
  lda #0
  sta $5104
  lda #$FF
  sta $5105
: pla
  rti

; Only the picture enables NMI: back to extended attributes over nametable A for the next frame.
nmi:
  pha
  lda #1
  sta $5104
  lda #0
  sta $5105
  pla
  rti

.segment "VECTORS"
  .addr nmi, reset, irq

; CHR: 128 banks of 1 KB. In bank K, tile 0 starts with K (for the checks through $2007); every
; other tile has an empty top row and is solid below in colour (K / 4) mod 4.
.segment "CHARS"
  .repeat 128, K
    .byte K
    .res 15, 0
    .repeat 63
      .byte 0
      .res 7, ((K >> 2) & 1) * $FF
      .byte 0
      .res 7, ((K >> 3) & 1) * $FF
    .endrepeat
  .endrepeat
