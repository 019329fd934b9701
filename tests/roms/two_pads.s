; Both game pads, read every frame and shown. The NMI strobes $4016 once, then takes the eight
; bits of pad 1 ($4016) and pad 2 ($4017) in turns, A first, keeps the bytes in work RAM (PAD1 at
; $0010, PAD2 at $0011, bit 7..0 = A B Select Start Up Down Left Right) and draws them: two rows
; of eight cells from column 12, pad 1 on tile row 10 and pad 2 on row 14, A on the left. A button
; held is a solid white cell, one let go a grey ring (its centre pixel the black backdrop).

.segment "HEADER"
  .byte "NES", $1A
  .byte 2               ; 32 KB PRG
  .byte 1               ; 8 KB CHR
  .byte $00, 0, 0, 0, 0, 0, 0, 0, 0, 0

.include "picture_rom.inc"

JOY1     = $4016
JOY2     = $4017
PAD1     = $10
PAD2     = $11
BITS     = $12          ; the byte draw_row is drawing
ROW1     = $214C        ; nametable $2000, row 10, column 12
ROW2     = $21CC        ; row 14, column 12
TILE_OFF = 1
TILE_ON  = 2
CTRL     = $80          ; NMI on, nametable $2000
MASK_ON  = $0A          ; background on, also in the leftmost 8 pixels

.segment "CODE"

reset:
  PPU_START

  LOAD_PALETTES palettes, 4
  lda #0
  sta PAD1
  sta PAD2
  jsr clear_nametable

@vblank3:
  bit PPUSTATUS
  bpl @vblank3
  jsr show_pads
  lda #MASK_ON
  sta PPUMASK
forever:
  jmp forever

nmi:
  pha
  txa
  pha
  tya
  pha
  jsr read_pads
  jsr show_pads
  pla
  tay
  pla
  tax
  pla
irq:
  rti

; One strobe latches both pads; then each read of a port gives that pad's next button in bit 0.
read_pads:
  lda #1
  sta JOY1
  lda #0
  sta JOY1
  ldx #8
@bit:
  lda JOY1
  lsr a
  rol PAD1
  lda JOY2
  lsr a
  rol PAD2
  dex
  bne @bit
  rts

; Both rows of cells, then the scroll and PPUCTRL the PPUADDR writes disturbed.
show_pads:
  bit PPUSTATUS         ; the next PPUADDR write is the high byte
  lda #>ROW1
  sta PPUADDR
  lda #<ROW1
  sta PPUADDR
  lda PAD1
  jsr draw_row
  lda #>ROW2
  sta PPUADDR
  lda #<ROW2
  sta PPUADDR
  lda PAD2
  jsr draw_row
  lda #0
  sta PPUSCROLL
  sta PPUSCROLL
  lda #CTRL
  sta PPUCTRL
  rts

; Eight cells for the byte in A, bit 7 first.
draw_row:
  sta BITS
  ldy #8
@cell:
  ldx #TILE_OFF
  asl BITS
  bcc @put
  ldx #TILE_ON
@put:
  stx PPUDATA
  dey
  bne @cell
  rts

; The 1024 bytes of nametable $2000: blank tiles, attributes all palette 0.
clear_nametable:
  lda #$20
  sta PPUADDR
  lda #$00
  sta PPUADDR
  ldy #4
  ldx #0
@loop:
  sta PPUDATA
  inx
  bne @loop
  dey
  bne @loop
  rts

palettes:
  .byte $0F, $00, $10, $30

.segment "VECTORS"
  .word nmi, reset, irq

.segment "CHARS"
  .byte $00,$00,$00,$00,$00,$00,$00,$00, $00,$00,$00,$00,$00,$00,$00,$00 ; 0 blank
  .byte $FF,$81,$81,$81,$81,$81,$81,$FF, $00,$00,$00,$00,$00,$00,$00,$00 ; 1 ring, colour 1
  .byte $FF,$FF,$FF,$FF,$FF,$FF,$FF,$FF, $FF,$FF,$FF,$FF,$FF,$FF,$FF,$FF ; 2 solid colour 3
  .res 8192 - 48, $00
