; Raster palette changes from code in work RAM: the reset code copies the frame loop and its
; raster code to $0300 and jumps there, so nearly every instruction runs from RAM. Each frame,
; after the sprite 0 hit, a loop counted to 113 CPU cycles a line writes one palette byte per line
; on 48 lines (entries of background palettes 0 and 1, the backdrop and a sprite palette, through
; PPUADDR and PPUDATA with rendering on) and puts the scroll back for the line through PPUCTRL,
; PPUADDR, PPUSCROLL, PPUSCROLL, PPUADDR. The colours move on by one line every frame, so the
; bands scroll down through the picture. Vertical blank is found by polling PPUSTATUS.

.segment "HEADER"
  .byte "NES", $1A
  .byte 2               ; 32 KB PRG
  .byte 1               ; 8 KB CHR
  .byte $00             ; horizontal mirroring
  .byte 0, 0, 0, 0, 0, 0, 0, 0, 0

.include "picture_rom.inc"

OAM_PAGE  = $0200

.import __RAMCODE_LOAD__, __RAMCODE_RUN__, __RAMCODE_SIZE__
CTRL      = $00         ; no NMI, 8x8 sprites and background from $0000, nametable $2000
MASK_ON   = $1E         ; background and sprites on, also in the leftmost 8 pixels
HIT_LINE  = 40          ; sprite 0 is drawn from this line
LINES     = 48          ; raster lines, one palette write each
RESTORE_X = 16          ; the X scroll the raster code puts back
START_DELAY = 5         ; five cycles each (and ten), from the hit to the first horizontal blank

.segment "ZEROPAGE"
frame:    .res 1
row:      .res 1
col:      .res 1
colour:   .res 1          ; index into colours of the raster line's colour
fraction: .res 1          ; the line length's thirds of a cycle
line:     .res 1          ; the raster line, while X holds other things
scroll:   .res 1          ; the raster line's PPUSCROLL Y and PPUADDR low byte
low:      .res 1

.segment "CODE"

reset:
  PPU_START
  sta frame             ; A is 0

  jsr load_palettes
  jsr fill_nametable
  jsr load_sprites

  ldx #0                ; the frame loop into RAM (less than a page)
@copy:
  lda __RAMCODE_LOAD__, x
  sta __RAMCODE_RUN__, x
  inx
  cpx #<__RAMCODE_SIZE__
  bne @copy

@vblank3:
  bit PPUSTATUS
  bpl @vblank3
  lda #MASK_ON
  sta PPUMASK
  jmp frame_loop

load_palettes:
  LOAD_PALETTES palettes, 32
  rts

; Tile pattern[(row + col) and 7] everywhere; attribute bytes: palette 0 on the left half and 1 on
; the right half of the upper half, palettes 2 and 3 below.
fill_nametable:
  lda #$20
  sta PPUADDR
  lda #$00
  sta PPUADDR
  sta row
@row:
  lda #0
  sta col
@col:
  lda row
  clc
  adc col
  and #7
  tax
  lda pattern, x
  sta PPUDATA
  inc col
  lda col
  cmp #32
  bne @col
  inc row
  lda row
  cmp #30
  bne @row
  ldx #0
@attributes:
  lda attributes, x
  sta PPUDATA
  inx
  cpx #64
  bne @attributes
  rts

load_sprites:
  LOAD_SPRITES sprites, sprites_end, OAM_PAGE
  rts

.segment "RAMCODE"

frame_loop:
@vblank:
  bit PPUSTATUS
  bpl @vblank
  lda #0
  sta OAMADDR
  lda #>OAM_PAGE
  sta OAMDMA
  ldx #0                ; the palette as the frame starts, before the raster writes
  stx fraction
  lda #$3F
  sta PPUADDR
  stx PPUADDR
@palette:
  lda palettes, x
  sta PPUDATA
  inx
  cpx #32
  bne @palette
  lda #0
  sta PPUSCROLL
  sta PPUSCROLL
  lda #CTRL
  sta PPUCTRL
  inc frame
  lda frame
  and #63
  sta colour
@hit_clear:             ; the flag of the last frame goes at the pre-render line
  bit PPUSTATUS
  bvs @hit_clear
@hit_set:
  bit PPUSTATUS
  bvc @hit_set
  ldx #START_DELAY      ; on to the hit line's horizontal blank
@start:
  dex
  bne @start
  nop
  nop
  nop
  nop
  nop
@line:                  ; 113 or 114 cycles, 113 2/3 on average: a line
  lda #$3F              ; the palette address's high byte: it only goes to t
  sta PPUADDR
  ldy colour            ; the values the horizontal blank needs, into registers and zero page
  lda colours, y
  tay
  lda scroll_y, x
  sta scroll
  lda scroll_low, x
  sta low
  lda targets, x
  stx line
  tax
  lda #0
  ; Horizontal blank: loopy_v holds still from dot 257 to dot 320, so the address set here is
  ; the one PPUDATA writes to.
  stx PPUADDR
  sty PPUDATA
  ; The scroll of the next line, whose first tiles come from the palette address: nametable, fine
  ; and coarse Y, and coarse X 2, as for the fetches of the tiles before that.
  sta PPUADDR
  ldx scroll
  stx PPUSCROLL
  ldy #RESTORE_X
  sty PPUSCROLL
  ldx low
  stx PPUADDR
  lda #CTRL
  sta PPUCTRL
  ldx line
  lda colour            ; the next line's colour
  clc
  adc #1
  and #63
  sta colour
  lda fraction          ; one cycle more on two lines of three (the carry is clear here)
  adc #$AA
  sta fraction
  bcs @extra
@extra:
  bit line
  inx
  cpx #LINES
  bne @line
  lda #0                ; X scroll 0 again for the lines below, from the next one on
  sta PPUSCROLL
  sta PPUSCROLL
  jmp frame_loop

.segment "RODATA"

; Page-aligned and at most a page each, so that no indexed read crosses a page.
; The entry written on each raster line: palette 0 and 1 colours, the backdrop, a sprite colour.
targets:
  .repeat LINES / 8
    .byte $01, $05, $02, $06, $03, $07, $00, $11
  .endrepeat
; Hue 1..12 at four brightnesses, never $xD.
colours:
  .repeat 64, i
    .byte ((i / 4) .mod 12 + 1) | ((i .mod 4) << 4)
  .endrepeat
; The scroll that puts the line after raster line i back in place: line HIT_LINE + i + 1, and
; RESTORE_X.
scroll_y:
  .repeat LINES, i
    .byte HIT_LINE + i + 1
  .endrepeat
scroll_low:
  .repeat LINES, i
    .byte (((HIT_LINE + i + 1) & $38) << 2) | (RESTORE_X >> 3)
  .endrepeat

pattern: .byte 4, 1, 4, 2, 4, 3, 0, 4

palettes:
  .byte $0F, $00, $10, $30,  $0F, $06, $16, $26,  $0F, $09, $19, $29,  $0F, $02, $12, $22
  .byte $0F, $14, $24, $34,  $0F, $2A, $1A, $30,  $0F, $21, $12, $30,  $0F, $24, $14, $30

attributes:
  .repeat 4
    .byte $00, $00, $00, $00, $55, $55, $55, $55
  .endrepeat
  .repeat 4
    .byte $AA, $AA, $AA, $AA, $FF, $FF, $FF, $FF
  .endrepeat

; Y (drawn from line Y + 1), tile, attributes, X. Sprite 0 sits behind the background on a tile
; whose second pixel is opaque; the others fall on raster lines, in front and behind, some at
; the left edge.
sprites:
  .byte HIT_LINE - 1, $03, $20,  16
  .byte 50, $04, $00,   3
  .byte 54, $04, $41,  60
  .byte 62, $03, $21, 101
  .byte 70, $04, $02, 180
  .byte 78, $04, $83, 249
sprites_end:

.segment "VECTORS"
  .word reset, reset, reset

.segment "CHARS"
  .byte $00,$00,$00,$00,$00,$00,$00,$00, $00,$00,$00,$00,$00,$00,$00,$00 ; 0 blank
  .byte $FF,$FF,$FF,$FF,$FF,$FF,$FF,$FF, $00,$00,$00,$00,$00,$00,$00,$00 ; 1 solid colour 1
  .byte $00,$00,$00,$00,$00,$00,$00,$00, $FF,$FF,$FF,$FF,$FF,$FF,$FF,$FF ; 2 solid colour 2
  .byte $FF,$FF,$FF,$FF,$FF,$FF,$FF,$FF, $FF,$FF,$FF,$FF,$FF,$FF,$FF,$FF ; 3 solid colour 3
  .byte $55,$55,$AA,$AA,$55,$55,$AA,$AA, $33,$33,$CC,$CC,$33,$33,$CC,$CC ; 4 stripes 0..3
  .res 8192 - 80, $00
