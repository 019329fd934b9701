; A fixed scene that exercises the renderer: two nametables with attributes, scrolling in both
; directions, a split screen on sprite 0 hit that also switches from 8x8 to 8x16 sprites, sprite
; flips, sprites behind the background, overlapping priorities and a line with nine sprites.
; Everything is static once set up, so any frame after the first few hashes the same. A steady
; tone plays for the sound output.

.segment "HEADER"
  .byte "NES", $1A
  .byte 2               ; 32 KB PRG
  .byte 1               ; 8 KB CHR
  .byte $01             ; vertical mirroring: $2000 and $2400 side by side
  .byte 0, 0, 0, 0, 0, 0, 0, 0, 0

.include "picture_rom.inc"

OAM_PAGE  = $0200

; Top part: NMI on, sprites 8x8 from $1000, background from $0000, nametable $2000.
CTRL_TOP    = $88
; Lower part: NMI on, 8x16 sprites, nametable $2400.
CTRL_BOTTOM = $A1
; Background and sprites on, both also in the leftmost 8 pixels.
MASK_ON     = $1E

SCROLL_X_TOP    = 13
SCROLL_X_BOTTOM = 100
SCROLL_Y        = 4

.segment "ZEROPAGE"
row:     .res 1
col:     .res 1
pointer: .res 2

.segment "CODE"

reset:
  PPU_START

  jsr load_palettes
  jsr fill_nametable0
  jsr fill_nametable1
  jsr load_sprites
  jsr start_tone

@vblank3:
  bit PPUSTATUS
  bpl @vblank3
  lda #SCROLL_X_TOP
  sta PPUSCROLL
  lda #SCROLL_Y
  sta PPUSCROLL
  lda #CTRL_TOP
  sta PPUCTRL
  lda #MASK_ON
  sta PPUMASK
forever:
  jmp forever

; Each frame: sprites by DMA, the top part's scroll and sprite size, then wait for sprite 0 (a
; sprite hidden behind the solid bar between the two parts) and switch to the lower part.
nmi:
  pha
  lda #0
  sta OAMADDR
  lda #>OAM_PAGE
  sta OAMDMA
  bit PPUSTATUS
  lda #SCROLL_X_TOP
  sta PPUSCROLL
  lda #SCROLL_Y
  sta PPUSCROLL
  lda #CTRL_TOP
  sta PPUCTRL
@hit_clear:
  bit PPUSTATUS
  bvs @hit_clear
@hit_set:
  bit PPUSTATUS
  bvc @hit_set
  lda #SCROLL_X_BOTTOM
  sta PPUSCROLL
  lda #SCROLL_Y
  sta PPUSCROLL
  lda #CTRL_BOTTOM
  sta PPUCTRL
  pla
irq:
  rti

load_palettes:
  LOAD_PALETTES palettes, 32
  rts

; Nametable $2000: a patterned top, the solid bar in tile rows 12-13, another pattern below.
fill_nametable0:
  lda #$20
  sta PPUADDR
  lda #$00
  sta PPUADDR
  lda #0
  sta row
@row:
  lda #0
  sta col
@col:
  lda row
  cmp #12
  bcc @top
  cmp #14
  bcc @bar
  lda col                 ; lower pattern: (col xor row) and 3
  eor row
  and #3
  tax
  lda pattern_low, x
  jmp @put
@bar:
  lda #3
  jmp @put
@top:
  lda row                 ; upper pattern: (row * 3 + col) and 7
  asl a
  clc
  adc row
  adc col
  and #7
  tax
  lda pattern_top, x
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
  lda #<attributes0
  ldx #>attributes0
  jmp write_attributes

; Nametable $2400: its own pattern, with the same solid bar.
fill_nametable1:
  lda #$24
  sta PPUADDR
  lda #$00
  sta PPUADDR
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
  bcc @bar
@pattern:
  lda row                 ; (col + row * 2) and 3
  asl a
  clc
  adc col
  and #3
  tax
  lda pattern_right, x
  jmp @put
@bar:
  lda #3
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
  lda #<attributes1
  ldx #>attributes1
  ; fall through

; Copies the 64 attribute bytes at (A = low, X = high) to PPUDATA.
write_attributes:
  sta pointer
  stx pointer+1
  ldy #0
@loop:
  lda (pointer), y
  sta PPUDATA
  iny
  cpy #64
  bne @loop
  rts

load_sprites:
  LOAD_SPRITES sprites, sprites_end, OAM_PAGE
  rts

; A steady tone on pulse 1 (duty 50%, constant volume 15, period 253), for the runner's WAV output.
start_tone:
  lda #$01
  sta $4015
  lda #$BF
  sta $4000
  lda #$FD
  sta $4002
  lda #$00
  sta $4003
  rts

pattern_top:   .byte 4, 0, 5, 0, 1, 0, 9, 2
pattern_low:   .byte 9, 0, 0, 5
pattern_right: .byte 0, 5, 0, 4

palettes:
  .byte $01, $00, $10, $30,  $01, $06, $17, $27,  $01, $09, $19, $29,  $01, $03, $13, $23
  .byte $01, $16, $27, $30,  $01, $2A, $1A, $30,  $01, $21, $12, $30,  $01, $24, $14, $30

; Attribute rows 0..7 of eight bytes; row 3 keeps palette 0 in its top half, which holds the bar.
attributes0:
  .byte $00, $1B, $36, $51, $6C, $87, $A2, $BD
  .byte $D8, $F3, $0E, $29, $44, $5F, $7A, $95
  .byte $B0, $CB, $E6, $01, $1C, $37, $52, $6D
  .byte $80, $90, $A0, $B0, $C0, $D0, $E0, $F0
  .byte $E4, $1B, $4E, $B1, $E4, $1B, $4E, $B1
  .byte $55, $AA, $FF, $00, $55, $AA, $FF, $00
  .byte $39, $72, $AB, $E4, $1D, $56, $8F, $C8
  .byte $0F, $0F, $0F, $0F, $0F, $0F, $0F, $0F
attributes1:
  .byte $FF, $AA, $55, $00, $FF, $AA, $55, $00
  .byte $1B, $1B, $1B, $1B, $E4, $E4, $E4, $E4
  .byte $00, $55, $AA, $FF, $00, $55, $AA, $FF
  .byte $F0, $E0, $D0, $C0, $B0, $A0, $90, $80
  .byte $93, $39, $93, $39, $93, $39, $93, $39
  .byte $C6, $6C, $C6, $6C, $C6, $6C, $C6, $6C
  .byte $27, $72, $27, $72, $27, $72, $27, $72
  .byte $05, $05, $05, $05, $05, $05, $05, $05

; Y (drawn from line Y + 1), tile, attributes, X
sprites:
  .byte  95, $02, $20, 120   ; sprite 0: solid, behind the bar, only there for the hit
  ; 8x8 part
  .byte  20, $08, $00,  16   ; F glyph, plain
  .byte  20, $08, $41,  32   ; horizontal flip
  .byte  20, $08, $82,  48   ; vertical flip
  .byte  20, $08, $C3,  64   ; both flips
  .byte  20, $05, $20,  80   ; ring behind the background
  .byte  40, $01, $21, 100   ; solid, behind ...
  .byte  44, $08, $02, 104   ; ... overlapped by a later sprite in front
  .byte  52, $03, $03,   2   ; partly in the leftmost 8 pixels
  .byte  66, $04, $00, 130   ; nine on one line: the ninth is not drawn
  .byte  66, $04, $01, 142
  .byte  66, $04, $02, 154
  .byte  66, $04, $03, 166
  .byte  66, $04, $00, 178
  .byte  66, $04, $01, 190
  .byte  66, $04, $02, 202
  .byte  66, $04, $03, 214
  .byte  66, $04, $00, 226
  ; 8x16 part
  .byte 130, $06, $00,  20   ; arrow from pattern table $0000, plain
  .byte 130, $06, $41,  40   ; horizontal flip
  .byte 130, $06, $82,  60   ; vertical flip
  .byte 130, $06, $C3,  80   ; both flips
  .byte 130, $07, $01, 100   ; the same arrow from pattern table $1000
  .byte 150, $09, $22, 120   ; behind the background
  .byte 160, $04, $03, 250   ; cut by the right edge
  .byte 220, $06, $01, 200   ; near the bottom
  .byte $EF, $01, $00,  60   ; Y = 239: never drawn
sprites_end:

.segment "VECTORS"
  .word nmi, reset, irq

; Pattern tables $0000 and $1000 hold the same tiles, so 8x16 sprites from either table show the
; same pairs.
.macro tiles
  .byte $00,$00,$00,$00,$00,$00,$00,$00, $00,$00,$00,$00,$00,$00,$00,$00 ; 0 blank
  .byte $FF,$FF,$FF,$FF,$FF,$FF,$FF,$FF, $00,$00,$00,$00,$00,$00,$00,$00 ; 1 solid colour 1
  .byte $00,$00,$00,$00,$00,$00,$00,$00, $FF,$FF,$FF,$FF,$FF,$FF,$FF,$FF ; 2 solid colour 2
  .byte $FF,$FF,$FF,$FF,$FF,$FF,$FF,$FF, $FF,$FF,$FF,$FF,$FF,$FF,$FF,$FF ; 3 solid colour 3
  .byte $CC,$CC,$33,$33,$CC,$CC,$33,$33, $33,$33,$CC,$CC,$33,$33,$CC,$CC ; 4 checker 1/2
  .byte $FF,$81,$81,$81,$81,$81,$81,$FF, $FF,$81,$81,$81,$81,$81,$81,$FF ; 5 ring, clear inside
  .byte $18,$3C,$7E,$FF,$18,$18,$18,$18, $18,$00,$00,$00,$00,$00,$00,$00 ; 6 arrow, top half
  .byte $18,$18,$18,$18,$18,$F8,$F8,$00, $00,$00,$00,$00,$00,$F0,$F0,$00 ; 7 arrow, bottom half
  .byte $FE,$C0,$C0,$F8,$C0,$C0,$C0,$00, $00,$00,$00,$00,$00,$00,$03,$03 ; 8 F glyph
  .byte $81,$42,$24,$18,$18,$24,$42,$81, $80,$40,$20,$10,$08,$04,$02,$01 ; 9 cross
  .res 256 - 160, $00
  .res 4096 - 256, $00
.endmacro

.segment "CHARS"
  tiles
  tiles
