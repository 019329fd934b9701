; A sprite-heavy scene for benchmarks and the scheduler equivalence test: all 64 sprites, in
; eight bands of eight on the same lines, over a background that scrolls in both directions.
; Every frame the sprites move (one band down, the next up, all to the right) and the scroll
; moves on, so every frame differs and sprite evaluation always finds full lines (sprite
; overflow set whenever two bands overlap).

.segment "HEADER"
  .byte "NES", $1A
  .byte 2               ; 32 KB PRG
  .byte 1               ; 8 KB CHR
  .byte $01             ; vertical mirroring
  .byte 0, 0, 0, 0, 0, 0, 0, 0, 0

.include "picture_rom.inc"

OAM_PAGE  = $0200
CTRL      = $88          ; NMI on, sprites from $1000
MASK_ON   = $1E

.segment "ZEROPAGE"
scroll_x: .res 1
scroll_y: .res 1
frame:    .res 1

.segment "CODE"

reset:
  PPU_START

  ; Palettes: 32 bytes.
  lda #$3F
  sta PPUADDR
  lda #$00
  sta PPUADDR
  ldx #0
@palette:
  lda palettes, x
  sta PPUDATA
  inx
  cpx #32
  bne @palette

  ; Both nametables: tiles 1..4 in a diagonal pattern, attributes varied.
  lda #$20
  sta PPUADDR
  lda #$00
  sta PPUADDR
  ldy #8                ; 8 x 256 bytes = $2000-$27FF
  ldx #0
@fill:
  txa
  and #3
  clc
  adc #1
  sta PPUDATA
  inx
  bne @fill
  dey
  bne @fill

  ; 64 sprites: band b (0..7) at Y = 24 * b + 8, sprite k of a band at X = 30 * k + 4.
  ldx #0
  ldy #0
@sprite:
  tya
  lsr a
  lsr a
  lsr a                 ; band
  sta $00
  asl a
  clc
  adc $00               ; 3 * band
  asl a
  asl a
  asl a                 ; 24 * band
  adc #8
  sta OAM_PAGE, x       ; Y
  tya
  and #3
  clc
  adc #1
  sta OAM_PAGE + 1, x   ; tile 1..4
  tya
  and #$23              ; palette, and every fourth behind the background
  sta OAM_PAGE + 2, x
  tya
  and #7
  sta $00
  asl a
  asl a
  asl a
  asl a
  sec
  sbc $00
  asl a                 ; 30 * k
  adc #4
  sta OAM_PAGE + 3, x
  inx
  inx
  inx
  inx
  iny
  cpy #64
  bne @sprite

@vblank3:
  bit PPUSTATUS
  bpl @vblank3
  lda #CTRL
  sta PPUCTRL
  lda #MASK_ON
  sta PPUMASK
forever:
  jmp forever

; Each frame: the sprites by DMA, the scroll, then the next frame's positions.
nmi:
  pha
  txa
  pha
  lda #0
  sta OAMADDR
  lda #>OAM_PAGE
  sta OAMDMA
  bit PPUSTATUS
  lda scroll_x
  sta PPUSCROLL
  lda scroll_y
  sta PPUSCROLL
  lda #CTRL
  sta PPUCTRL
  inc scroll_x
  lda frame
  and #1
  bne @no_y
  inc scroll_y
  lda scroll_y
  cmp #240
  bne @no_y
  lda #0
  sta scroll_y
@no_y:
  inc frame
  ; Even bands down, odd bands up, everything right.
  ldx #0
@move:
  txa
  and #$20              ; band parity: bit 5 of the OAM offset (eight sprites of 4 bytes)
  bne @up
  inc OAM_PAGE, x
  jmp @moved
@up:
  dec OAM_PAGE, x
@moved:
  inc OAM_PAGE + 3, x
  inx
  inx
  inx
  inx
  bne @move
  pla
  tax
  pla
irq:
  rti

palettes:
  .byte $0F, $01, $11, $21,  $0F, $06, $16, $26,  $0F, $09, $19, $29,  $0F, $0C, $1C, $2C
  .byte $0F, $14, $24, $34,  $0F, $17, $27, $37,  $0F, $1A, $2A, $3A,  $0F, $12, $22, $32

.segment "VECTORS"
  .word nmi, reset, irq

; Pattern tables $0000 and $1000 hold the same tiles.
.macro tiles
  .byte $00,$00,$00,$00,$00,$00,$00,$00, $00,$00,$00,$00,$00,$00,$00,$00 ; 0 blank
  .byte $FF,$81,$BD,$A5,$A5,$BD,$81,$FF, $00,$7E,$42,$5A,$5A,$42,$7E,$00 ; 1 frames
  .byte $CC,$CC,$33,$33,$CC,$CC,$33,$33, $33,$33,$CC,$CC,$33,$33,$CC,$CC ; 2 checker
  .byte $18,$3C,$7E,$FF,$FF,$7E,$3C,$18, $18,$24,$42,$81,$81,$42,$24,$18 ; 3 diamond
  .byte $81,$42,$24,$18,$18,$24,$42,$81, $80,$40,$20,$10,$08,$04,$02,$01 ; 4 cross
  .res 4096 - 80, $00
.endmacro

.segment "CHARS"
  tiles
  tiles
