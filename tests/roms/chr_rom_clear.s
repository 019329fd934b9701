; A CHR ROM cartridge whose start-up clears video memory the way many games do: 8 KB of zeros
; through PPUDATA from the power-on address $0000, without setting PPUADDR first. The pattern
; tables are ROM, so the writes must leave them alone while the address still steps to $2000.
; It then reads the pattern bytes back, reports through the $6000 protocol and shows its tile
; (a box with a cross, in white, red and blue) over the whole screen.

.segment "HEADER"
  .byte "NES", $1A
  .byte 2, 1, $00, 0, 0, 0, 0, 0, 0, 0, 0, 0     ; NROM, 8 KB CHR ROM, horizontal

PPUSCROLL = $2005

.segment "ZEROPAGE"
rows: .res 1

.segment "CODE"
  .include "board_common.inc"

reset:
  sei
  cld
  ldx #$FF
  txs
  jsr start_report        ; rendering off; PPUADDR never written, so the address is $0000

  ; 1: the clear loop, 32 pages of zeros.
  lda #0
  ldy #$20
  ldx #0
@clear:
  sta PPUDATA
  inx
  bne @clear
  dey
  bne @clear
  ; The address stepped over all 8 KB: the next write lands in the nametable at $2000.
  lda #$5A
  sta PPUDATA
  PPU_READ $2000
  EXPECT_A $5A, 1, "chr_rom: the address did not step to $2000:"

  ; 2: the pattern bytes are the cartridge's: first and last tile, both planes.
  PPU_READ $0000
  EXPECT_A $81, 2, "chr_rom: $0000 overwritten:"
  PPU_READ $0008
  EXPECT_A $FF, 2, "chr_rom: $0008 overwritten:"
  PPU_READ $1FF7
  EXPECT_A $81, 2, "chr_rom: $1FF7 overwritten:"
  PPU_READ $1FFF
  EXPECT_A $FF, 2, "chr_rom: $1FFF overwritten:"

  ; Show it: palette, tile 1 everywhere with palette 0, no scroll, background on.
  PPU_ADDR $3F00
  ldx #0
@palette:
  lda palette, x
  sta PPUDATA
  inx
  cpx #4
  bne @palette
  PPU_ADDR $2000
  lda #1
  ldy #30
@row:
  ldx #32
@tile:
  sta PPUDATA
  dex
  bne @tile
  dey
  bne @row
  lda #0
  ldx #64
@attribute:
  sta PPUDATA
  dex
  bne @attribute
  jsr wait_vblank
  lda #0
  sta PPUSCROLL
  sta PPUSCROLL
  sta PPUCTRL             ; background from $0000, nametable $2000
  lda #$0A                ; background on, also in the leftmost column
  sta PPUMASK
  jmp passed

palette: .byte $0F, $30, $16, $12

nmi:
irq:
  rti

.segment "VECTORS"
  .addr nmi, reset, irq

; Every tile the same: plane 0 a cross, plane 1 a box (cross white, box red, where both blue).
.segment "CHARS"
  .repeat 512
    .byte $81, $42, $24, $18, $18, $24, $42, $81
    .byte $FF, $81, $81, $81, $81, $81, $81, $FF
  .endrepeat
