; One event of each kind the event viewer marks, at dots a test can work out: the NMI handler
; copies the sprites (sprite DMA), reads the pad, writes the APU and arms the board's scanline
; interrupt; the main loop waits for the sprite 0 hit, splits the scroll under it, then counts
; cycles to a later line and writes a palette entry there; the interrupt handler acknowledges
; and writes PPUMASK. Nine sprites share lines 150-157, so the sprite overflow flag goes up too.
;
; Positions (line, dot) the test expects, from the board's and the PPU's timing:
;   vertical blank set 241,1; NMI 241,2; its first STA (OAMADDR) the entry's 7 cycles and the
;   rest of the interrupted instruction's dots after that (the handler's first instruction,
;   LDA #0, ends the frame, whose last instruction's dots the console never runs); sprite DMA
;   6 cycles after it (STA OAMADDR 4, LDA #2 2)
;   sprite 0 (Y = 49, X = 100) hits at 50,101
;   the interrupt (latch 120) at 119,260, taken in the middle of the waiting loop's instruction
;   (the console's entry takes no cycles of its own); its STA PPUMASK 6 cycles after its STA $E000
;   overflow: the evaluation of line 149 at its dot 256 finds nine entries
;   the palette write: 3,520 cycles after the split's second PPUSCROLL write began (see main)

.segment "HEADER"
  .byte "NES", $1A
  .byte 2               ; 32 KB PRG
  .byte 1               ; 8 KB CHR
  .byte $41             ; mapper 4, vertical mirroring
  .byte 0, 0, 0, 0, 0, 0, 0, 0, 0

.include "picture_rom.inc"

OAM_PAGE  = $0200
MASK_ON   = $1E
IRQ_LATCH = 120

.segment "ZEROPAGE"
frames:   .res 1
pad:      .res 1
nmi_done: .res 1

.segment "CODE"

reset:
  PPU_START
  sta $E000                 ; A is 0: the board's interrupt off
  jsr load_palette
  jsr fill_nametable
  jsr load_sprites
  lda #$0F
  sta $4015                 ; the four channels on
@vblank:
  bit PPUSTATUS
  bpl @vblank
  lda #MASK_ON
  sta PPUMASK
  lda #$80
  sta PPUCTRL               ; NMI on
  cli

main:
  lda #0
  sta nmi_done
@nmi:                       ; no $2002 polling near the start of vertical blank
  lda nmi_done
  beq @nmi
@hit_clear:                 ; the last frame's hit until the pre-render line
  bit PPUSTATUS
  bvs @hit_clear
@hit_set:
  bit PPUSTATUS
  bvc @hit_set
  lda frames                ; the split
  sta PPUSCROLL
  lda #0
  sta PPUSCROLL             ; the delay counts from here (this STA's 4 cycles included)
  jsr delay                 ; 6 + 3,487 cycles, below
  lda #0                    ; 2
  sta PPUMASK               ; 4: rendering off for the write
  lda #$3F                  ; 2
  sta PPUADDR               ; 4
  lda #$00                  ; 2
  sta PPUADDR               ; 4
  lda frames                ; 3 (zero page)
  and #$0F                  ; 2
  sta PPUDATA               ; the palette write: 4+6+3,487+2+4+2+4+2+4+3+2 = 3,520 cycles on
  lda #MASK_ON
  sta PPUMASK
  jmp main

; 3,487 cycles from its first instruction to the end of its RTS: LDX 2, 29 passes of 116, the
; last pass 115, RTS 6. A pass: LDY 2, 22 x (DEY 2, BNE 3) less the last BNE's untaken cycle,
; DEX 2, BNE 3 (2 on the last pass). No branch here crosses a page (the test would see the dot).
delay:
  ldx #30
@pass:
  ldy #22
@wait:
  dey
  bne @wait
  dex
  bne @pass
  rts

nmi:
  lda #0                    ; the handler's first instruction, at 241,23
  sta OAMADDR
  lda #>OAM_PAGE
  sta OAMDMA
  lda #1                    ; the pad: strobe, then eight reads
  sta $4016
  lda #0
  sta $4016
  ldx #8
@read:
  lda $4016
  lsr a
  rol pad
  dex
  bne @read
  lda #$30                  ; pulse 1: constant volume 0
  sta $4000
  lda #IRQ_LATCH            ; the board's interrupt on line IRQ_LATCH - 1
  sta $C000
  sta $C001
  sta $E001
  lda #0
  sta PPUSCROLL
  sta PPUSCROLL
  lda #$80
  sta PPUCTRL
  inc frames
  inc nmi_done
  rti

irq:
  sta $E000                 ; acknowledged and off until the next NMI arms it
  lda #MASK_ON
  sta PPUMASK
  rti

load_palette:
  LOAD_PALETTES palette, 32
  rts

; Tile 1 (every pixel opaque) over the whole of $2000, attribute bytes 0.
fill_nametable:
  lda #$20
  sta PPUADDR
  lda #$00
  sta PPUADDR
  lda #1
  ldx #0
  ldy #4
@tiles:
  sta PPUDATA
  inx
  bne @tiles
  dey
  bne @tiles                ; 1024 bytes: the attribute bytes get tile 1's number, 1: palette 1
  rts

; Sprite 0 at X 100 on lines 50-57; entries 1-9 side by side on lines 150-157; the rest hidden.
load_sprites:
  ldx #0
  lda #$F0
@hide:
  sta OAM_PAGE, x
  inx
  bne @hide
  lda #49
  sta OAM_PAGE + 0
  lda #1
  sta OAM_PAGE + 1
  lda #0
  sta OAM_PAGE + 2
  lda #100
  sta OAM_PAGE + 3
  ldx #4
  ldy #20
@row:
  lda #149
  sta OAM_PAGE + 0, x
  lda #1
  sta OAM_PAGE + 1, x
  lda #0
  sta OAM_PAGE + 2, x
  tya
  sta OAM_PAGE + 3, x
  clc
  adc #20
  tay
  inx
  inx
  inx
  inx
  cpx #40
  bne @row
  rts

palette:
  .byte $0F, $16, $27, $30, $0F, $11, $21, $31, $0F, $19, $29, $39, $0F, $13, $23, $33
  .byte $0F, $2A, $1A, $0A, $0F, $24, $14, $04, $0F, $28, $18, $08, $0F, $2C, $1C, $0C

.segment "VECTORS"
  .word nmi, reset, irq

.segment "CHARS"
  .res 16, $00              ; tile 0: empty
  .res 8, $FF               ; tile 1: colour 1 everywhere
  .res 8, $00
