; Velmora's demo cartridge: a blue screen with a few lines of text, a ball sprite that the pad's
; arrows move, and a square-wave tone on pulse channel 1 while A is held.

PPUCTRL   = $2000
PPUMASK   = $2001
PPUSTATUS = $2002
OAMADDR   = $2003
PPUSCROLL = $2005
PPUADDR   = $2006
PPUDATA   = $2007
SQ1_VOL   = $4000
SQ1_SWEEP = $4001
SQ1_LO    = $4002
SQ1_HI    = $4003
DMC_FREQ  = $4010
OAMDMA    = $4014
SND_CHN   = $4015
JOY1      = $4016
JOY2      = $4017

BUTTON_A     = %10000000
BUTTON_UP    = %00001000
BUTTON_DOWN  = %00000100
BUTTON_LEFT  = %00000010
BUTTON_RIGHT = %00000001

BALL_TILE = $01
TOP_LIMIT    = 16
BOTTOM_LIMIT = 215
RIGHT_LIMIT  = 248

.segment "HEADER"
  .byte "NES", $1A
  .byte 2                ; 2 x 16 KB PRG
  .byte 1                ; 1 x 8 KB CHR
  .byte $00, $00         ; mapper 0, horizontal mirroring, NTSC
  .res 8, 0

.segment "ZEROPAGE"
frames:    .res 1        ; counted by the NMI; the main loop waits for it to change
buttons:   .res 1        ; A B Select Start Up Down Left Right, 1 = held
previous:  .res 1        ; last frame's buttons, to start the tone only on a press
pointer:   .res 2

.segment "OAM"
oam:       .res 256      ; copied to the PPU by DMA in every NMI
ball_y = oam + 0
ball_x = oam + 3

.segment "CODE"

reset:
  sei
  cld
  ldx #$FF
  txs
  inx
  stx PPUCTRL
  stx PPUMASK
  stx DMC_FREQ
  lda #$40
  sta JOY2               ; no APU frame interrupt
  bit PPUSTATUS

  ; The PPU ignores its registers until the first frame has ended: wait two vertical blanks.
@vblank1:
  bit PPUSTATUS
  bpl @vblank1

  lda #0
@clear_ram:
  sta $0000,x
  sta $0300,x
  sta $0400,x
  sta $0500,x
  sta $0600,x
  sta $0700,x
  inx
  bne @clear_ram
  lda #$FF               ; every sprite below the screen
@clear_oam:
  sta oam,x
  inx
  bne @clear_oam

@vblank2:
  bit PPUSTATUS
  bpl @vblank2

  jsr load_palette
  jsr clear_nametable
  jsr draw_texts

  lda #120
  sta ball_y
  lda #BALL_TILE
  sta oam + 1
  lda #0
  sta oam + 2
  lda #124
  sta ball_x

  lda #0
  sta PPUSCROLL
  sta PPUSCROLL
  lda #%10000000         ; NMI on, both pattern tables at $0000
  sta PPUCTRL
  lda #%00011110         ; background and sprites, left column included
  sta PPUMASK

main_loop:
  lda frames
@wait:
  cmp frames
  beq @wait
  jsr read_pad
  jsr move_ball
  jsr play_tone
  jmp main_loop

nmi:
  pha
  lda #0
  sta OAMADDR
  lda #>oam
  sta OAMDMA
  lda #0
  sta PPUSCROLL
  sta PPUSCROLL
  lda #%10000000
  sta PPUCTRL
  inc frames
  pla
irq:
  rti

load_palette:
  lda PPUSTATUS
  lda #$3F
  sta PPUADDR
  lda #$00
  sta PPUADDR
  ldx #0
@next:
  lda palette,x
  sta PPUDATA
  inx
  cpx #32
  bne @next
  rts

; Spaces over the whole first nametable, attribute bytes 0 (palette 0 everywhere).
clear_nametable:
  lda PPUSTATUS
  lda #$20
  sta PPUADDR
  lda #$00
  sta PPUADDR
  lda #' '
  ldy #4
  ldx #0
@tiles:
  sta PPUDATA
  inx
  bne @tiles
  dey
  bne @tiles
  lda PPUSTATUS
  lda #$23
  sta PPUADDR
  lda #$C0
  sta PPUADDR
  lda #0
  ldx #64
@attributes:
  sta PPUDATA
  dex
  bne @attributes
  rts

; Each text: nametable address (high, low), the characters, 0. A high byte of 0 ends the list.
draw_texts:
  lda #<texts
  sta pointer
  lda #>texts
  sta pointer + 1
  ldy #0
@text:
  lda (pointer),y
  beq @done
  bit PPUSTATUS
  sta PPUADDR
  iny
  lda (pointer),y
  sta PPUADDR
  iny
@char:
  lda (pointer),y
  beq @end_of_text
  sta PPUDATA
  iny
  bne @char
@end_of_text:
  iny
  bne @text
@done:
  rts

read_pad:
  lda buttons
  sta previous
  lda #1
  sta JOY1
  lda #0
  sta JOY1
  ldx #8
@bit:
  lda JOY1
  lsr a
  rol buttons
  dex
  bne @bit
  rts

move_ball:
  lda buttons
  and #BUTTON_UP
  beq @not_up
  lda ball_y
  cmp #TOP_LIMIT + 1
  bcc @not_up
  dec ball_y
@not_up:
  lda buttons
  and #BUTTON_DOWN
  beq @not_down
  lda ball_y
  cmp #BOTTOM_LIMIT
  bcs @not_down
  inc ball_y
@not_down:
  lda buttons
  and #BUTTON_LEFT
  beq @not_left
  lda ball_x
  beq @not_left
  dec ball_x
@not_left:
  lda buttons
  and #BUTTON_RIGHT
  beq @not_right
  lda ball_x
  cmp #RIGHT_LIMIT
  bcs @not_right
  inc ball_x
@not_right:
  rts

; A pressed: start a 440 Hz square wave (timer 253) at full volume, held by the length-halt bit.
; A released: silence the channel.
play_tone:
  lda buttons
  and #BUTTON_A
  beq @released
  lda previous
  and #BUTTON_A
  bne @held
  lda #%00000001
  sta SND_CHN
  lda #%10111111         ; duty 50 %, length halted, constant volume 15
  sta SQ1_VOL
  lda #%00001000         ; sweep off
  sta SQ1_SWEEP
  lda #253
  sta SQ1_LO
  lda #%00000000
  sta SQ1_HI
@held:
  rts
@released:
  lda #0
  sta SND_CHN
  rts

.segment "RODATA"

palette:
  .byte $12, $30, $21, $0F,  $12, $30, $21, $0F,  $12, $30, $21, $0F,  $12, $30, $21, $0F
  .byte $12, $27, $16, $30,  $12, $27, $16, $30,  $12, $27, $16, $30,  $12, $27, $16, $30

texts:
  .byte $21, $0A, "VELMORA DEMO", 0
  .byte $21, $8A, "ARROWS MOVE", 0
  .byte $21, $CC, "A = TONE", 0
  .byte 0

.segment "VECTORS"
  .word nmi, reset, irq

; Pattern table 0 holds the ball at tile 1 and the letters the texts use at their ASCII codes,
; so the texts above are stored as plain characters.
.segment "CHARS"
chr_start:

.macro tile_at code
  .res (code) * 16 - (* - chr_start), 0
.endmacro

; A letter in colour 1: the 8 rows in plane 0, plane 1 empty.
.macro glyph code, r0, r1, r2, r3, r4, r5, r6
  tile_at code
  .byte r0, r1, r2, r3, r4, r5, r6, 0
  .byte 0, 0, 0, 0, 0, 0, 0, 0
.endmacro

  tile_at BALL_TILE        ; a ball in colour 1 with a colour-3 highlight
  .byte %00111100, %01111110, %11111111, %11111111, %11111111, %11111111, %01111110, %00111100
  .byte %00000000, %00110000, %01100000, %00000000, %00000000, %00000000, %00000000, %00000000

  glyph '=', 0, 0, %01111100, 0, %01111100, 0, 0
  glyph 'A', %00111000, %01000100, %01000100, %01111100, %01000100, %01000100, %01000100
  glyph 'D', %01110000, %01001000, %01000100, %01000100, %01000100, %01001000, %01110000
  glyph 'E', %01111100, %01000000, %01000000, %01111000, %01000000, %01000000, %01111100
  glyph 'L', %01000000, %01000000, %01000000, %01000000, %01000000, %01000000, %01111100
  glyph 'M', %01000100, %01101100, %01010100, %01010100, %01000100, %01000100, %01000100
  glyph 'N', %01000100, %01000100, %01100100, %01010100, %01001100, %01000100, %01000100
  glyph 'O', %00111000, %01000100, %01000100, %01000100, %01000100, %01000100, %00111000
  glyph 'R', %01111000, %01000100, %01000100, %01111000, %01010000, %01001000, %01000100
  glyph 'S', %00111100, %01000000, %01000000, %00111000, %00000100, %00000100, %01111000
  glyph 'T', %01111100, %00010000, %00010000, %00010000, %00010000, %00010000, %00010000
  glyph 'V', %01000100, %01000100, %01000100, %01000100, %01000100, %00101000, %00010000
  glyph 'W', %01000100, %01000100, %01000100, %01010100, %01010100, %01010100, %00101000
