; A game loop with no NMI that polls the PPU all frame long, as many games do: it waits for
; vertical blank in a tight loop on $2002, sets the top part's scroll, then polls $2002 until
; the sprite 0 hit and switches to the lower part's scroll under the hit. Both parts scroll a
; little further every frame, the top one horizontally, the lower one both ways, so the split
; moves over the two nametables and wraps around them.

.segment "HEADER"
  .byte "NES", $1A
  .byte 2               ; 32 KB PRG
  .byte 1               ; 8 KB CHR
  .byte $01             ; vertical mirroring: $2000 and $2400 side by side
  .byte 0, 0, 0, 0, 0, 0, 0, 0, 0

.include "picture_rom.inc"

OAM_PAGE  = $0200

CTRL      = $00             ; no NMI, 8x8 sprites and background from $0000, nametable $2000
MASK_ON   = $1E             ; background and sprites on, also in the leftmost 8 pixels

.segment "ZEROPAGE"
frame:   .res 1
row:     .res 1
col:     .res 1
base:    .res 1             ; the nametable being filled: 0 for $2000, 1 for $2400

.segment "CODE"

reset:
  PPU_START
  sta frame                 ; A is 0

  jsr load_palettes
  jsr fill_nametables
  jsr load_sprites

@vblank3:
  bit PPUSTATUS
  bpl @vblank3
  lda #MASK_ON
  sta PPUMASK

forever:
@vblank:
  bit PPUSTATUS
  bpl @vblank
  lda #0
  sta OAMADDR
  lda #>OAM_PAGE
  sta OAMDMA
  inc frame
  lda frame                 ; top part: scrolls right, one pixel a frame
  sta PPUSCROLL
  lda #0
  sta PPUSCROLL
  lda #CTRL
  sta PPUCTRL
@hit_clear:                 ; the flag of the last frame goes at the pre-render line
  bit PPUSTATUS
  bvs @hit_clear
@hit_set:
  bit PPUSTATUS
  bvc @hit_set
  lda frame                 ; lower part: the other way, three pixels a frame, and down
  asl a
  adc frame
  eor #$FF
  sta PPUSCROLL
  lda frame
  sta PPUSCROLL             ; (the vertical part takes effect from the next frame)
  lda #CTRL | 1             ; the lower part starts in nametable $2400
  sta PPUCTRL
  jmp forever

load_palettes:
  LOAD_PALETTES palettes, 32
  rts

; Both nametables: tile (row + col) and 3 (plus 1 in $2400), a solid bar in tile rows 12-13,
; and attribute bytes that count up.
fill_nametables:
  lda #$20
  sta PPUADDR
  lda #$00
  sta PPUADDR
  sta base
@table:
  lda #0
  sta row
@row:
  lda #0
  sta col
@col:
  lda row
  cmp #12
  bcc @pattern
  cmp #14
  bcs @pattern
  lda #3                    ; the bar
  bne @put
@pattern:
  lda row
  clc
  adc col
  and #3
  clc
  adc base
@put:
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
  txa
  sta PPUDATA
  inx
  cpx #64
  bne @attributes
  lda base
  bne @done
  inc base                  ; $2400 follows $2000 in the PPU's address space
  jmp @table
@done:
  rts

load_sprites:
  LOAD_SPRITES sprites, sprites_end, OAM_PAGE
  rts

palettes:
  .byte $0F, $00, $10, $30,  $0F, $06, $17, $27,  $0F, $09, $19, $29,  $0F, $03, $13, $23
  .byte $0F, $16, $27, $30,  $0F, $2A, $1A, $30,  $0F, $21, $12, $30,  $0F, $24, $14, $30

; Y (drawn from line Y + 1), tile, attributes, X
sprites:
  .byte  99, $03, $20, 128   ; sprite 0: solid, behind the bar, only there for the hit
  .byte  40, $04, $00,  40
  .byte  40, $04, $41,  60
  .byte 150, $04, $82,  80
  .byte 150, $04, $C3, 100
sprites_end:

.segment "VECTORS"
  .word reset, reset, reset

.segment "CHARS"
  .byte $00,$00,$00,$00,$00,$00,$00,$00, $00,$00,$00,$00,$00,$00,$00,$00 ; 0 blank
  .byte $FF,$FF,$FF,$FF,$FF,$FF,$FF,$FF, $00,$00,$00,$00,$00,$00,$00,$00 ; 1 solid colour 1
  .byte $00,$00,$00,$00,$00,$00,$00,$00, $FF,$FF,$FF,$FF,$FF,$FF,$FF,$FF ; 2 solid colour 2
  .byte $FF,$FF,$FF,$FF,$FF,$FF,$FF,$FF, $FF,$FF,$FF,$FF,$FF,$FF,$FF,$FF ; 3 solid colour 3
  .byte $CC,$CC,$33,$33,$CC,$CC,$33,$33, $33,$33,$CC,$CC,$33,$33,$CC,$CC ; 4 checker 1/2
  .res 8192 - 80, $00
