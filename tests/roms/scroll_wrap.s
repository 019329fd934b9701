; A still picture scrolled both ways so that the screen wraps on both axes of the four-page
; nametable picture: scroll X 203 and Y 181 from nametable $2C00 (bits 1 and 1), which vertical
; mirroring maps to the page at $2400. The two stored pages differ: $2000 a diagonal of tiles 1..3
; and the backdrop, $2400 a checker of tiles 4 and 5. The scroll is written again in every NMI.

.segment "HEADER"
  .byte "NES", $1A
  .byte 2               ; 32 KB PRG
  .byte 1               ; 8 KB CHR
  .byte $01             ; vertical mirroring: $2000 and $2400 side by side
  .byte 0, 0, 0, 0, 0, 0, 0, 0, 0

.include "picture_rom.inc"

SCROLL_X = 203          ; coarse X 25, fine X 3
SCROLL_Y = 181          ; coarse Y 22, fine Y 5
CTRL     = $83          ; NMI on, nametable bits 1 and 1 ($2C00)
MASK_ON  = $0A          ; background on, also in the leftmost 8 pixels

.segment "ZEROPAGE"
row: .res 1
col: .res 1

.segment "CODE"

reset:
  PPU_START

  jsr load_palettes
  jsr fill_pages

@vblank3:
  bit PPUSTATUS
  bpl @vblank3
  jsr set_scroll
  lda #MASK_ON
  sta PPUMASK
forever:
  jmp forever

nmi:
  pha
  jsr set_scroll
  pla
irq:
  rti

set_scroll:
  bit PPUSTATUS         ; the next PPUSCROLL write is the first
  lda #SCROLL_X
  sta PPUSCROLL
  lda #SCROLL_Y
  sta PPUSCROLL
  lda #CTRL
  sta PPUCTRL
  rts

load_palettes:
  LOAD_PALETTES palettes, 16
  rts

; Both stored pages, 960 tiles each, then their attribute bytes (all palette 0 on $2000, palette 1
; on $2400).
fill_pages:
  lda #$20
  sta PPUADDR
  lda #$00
  sta PPUADDR
  lda #0
  sta row
@row0:
  lda #0
  sta col
@col0:
  lda col               ; (col + row) and 3: tiles 0 (backdrop) to 3
  clc
  adc row
  and #3
  sta PPUDATA
  inc col
  lda col
  cmp #32
  bne @col0
  inc row
  lda row
  cmp #30
  bne @row0
  lda #$00
  jsr fill_attributes

  lda #0
  sta row
@row1:
  lda #0
  sta col
@col1:
  lda col               ; (col xor row) and 1: tiles 4 and 5
  eor row
  and #1
  ora #4
  sta PPUDATA
  inc col
  lda col
  cmp #32
  bne @col1
  inc row
  lda row
  cmp #30
  bne @row1
  lda #$55
  ; fall through

; 64 attribute bytes of A.
fill_attributes:
  ldx #64
@loop:
  sta PPUDATA
  dex
  bne @loop
  rts

palettes:
  .byte $0F, $16, $2A, $12,  $0F, $27, $21, $30,  $0F, $00, $10, $20,  $0F, $00, $10, $20

.segment "VECTORS"
  .word nmi, reset, irq

.segment "CHARS"
  .byte $00,$00,$00,$00,$00,$00,$00,$00, $00,$00,$00,$00,$00,$00,$00,$00 ; 0 blank
  .byte $FF,$FF,$FF,$FF,$FF,$FF,$FF,$FF, $00,$00,$00,$00,$00,$00,$00,$00 ; 1 solid colour 1
  .byte $00,$00,$00,$00,$00,$00,$00,$00, $FF,$FF,$FF,$FF,$FF,$FF,$FF,$FF ; 2 solid colour 2
  .byte $FF,$FF,$FF,$FF,$FF,$FF,$FF,$FF, $FF,$FF,$FF,$FF,$FF,$FF,$FF,$FF ; 3 solid colour 3
  .byte $CC,$CC,$33,$33,$CC,$CC,$33,$33, $33,$33,$CC,$CC,$33,$33,$CC,$CC ; 4 checker 1/2
  .byte $FF,$81,$81,$81,$81,$81,$81,$FF, $FF,$81,$81,$81,$81,$81,$81,$FF ; 5 ring
  .res 8192 - 96, $00
