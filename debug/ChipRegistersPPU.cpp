/*
 * Lists the PPU's state as rows. PPUCTRL, PPUMASK and PPUSTATUS are put together again from
 * decoded fields, each byte followed by indented rows for its parts. After them come the scroll
 * addresses, split up by Scroll, the remaining latches, and the beam's position, with the line
 * named by LineKind.
 */
#include "debug/ChipRegisters.h"
#include "foundation/StringUtils.h"
#include "ppu/PPU.h"

namespace {

// loopy_v and loopy_t: 0yyy NNYY YYYX XXXX.
std::string Scroll(uint16_t address) {
  // X and Y count tiles, and fine Y is the pixel row inside a tile. $2C65 gives X 5, Y 3, NT 3,
  // fine Y 2.
  return FormatString("%s: X %u Y %u NT %u fine Y %u", chiprow::Hex4(address).c_str(),
                      address & 0x1Fu, (address >> 5) & 0x1Fu, (address >> 10) & 3u,
                      (address >> 12) & 7u);
}

const char* LineKind(int line) {
  // The tests go upwards, so what is left for the last return is 241 and above.
  if (line < 0) return "pre-render";
  if (line < 240) return "visible";
  if (line == 240) return "post-render";
  return "vertical blank";
}

const char* Shown(bool shown) {
  return shown ? "shown" : "hidden";
}

}  // namespace

void DescribePpu(const PPU& ppu, ChipRows& rows) {
  // The PPU keeps its control and mask bits decoded; the bytes are put together from them. Bit 6
  // of PPUCTRL, greyscale and the colour emphasis are not kept (the renderer has no use for them).
  const uint8_t ctrl = static_cast<uint8_t>(
      (ppu.nmi_enabled ? 0x80 : 0) | (ppu.tall_sprites ? 0x20 : 0) |
      (ppu.background_table ? 0x10 : 0) | (ppu.sprite_table ? 0x08 : 0) |
      (ppu.vram_increment == 32 ? 0x04 : 0) | ((ppu.nametable_base >> 10) & 3));
  // With NMI on, the background table at $1000, an increment of 1, the nametable at $2400 and the
  // rest clear, this is $80 | $10 | $01 = $91. The nametable's two bits come from bits 10 and 11
  // of its address, so the $2000 base drops out.
  rows.push_back({"PPUCTRL", chiprow::Hex2(ctrl)});
  rows.push_back({"  NMI", chiprow::OnOff(ppu.nmi_enabled)});
  rows.push_back({"  sprite size", ppu.tall_sprites ? "8x16" : "8x8"});
  rows.push_back({"  bg table", chiprow::Hex4(ppu.background_table)});
  rows.push_back({"  sprite table", chiprow::Hex4(ppu.sprite_table)});
  rows.push_back({"  increment", ppu.vram_increment == 32 ? "32, down" : "1, across"});
  rows.push_back({"  nametable", chiprow::Hex4(ppu.nametable_base)});

  // Bit 0 and bits 5 to 7 have no field behind them and stay 0, so the byte never goes above $1E.
  const uint8_t mask = static_cast<uint8_t>(
      (ppu.show_sprites ? 0x10 : 0) | (ppu.show_background ? 0x08 : 0) |
      (ppu.show_sprites_left ? 0x04 : 0) | (ppu.show_background_left ? 0x02 : 0));
  rows.push_back({"PPUMASK", chiprow::Hex2(mask)});
  rows.push_back({"  greyscale", "not emulated"});
  rows.push_back({"  bg left 8", Shown(ppu.show_background_left)});
  rows.push_back({"  sprites left", Shown(ppu.show_sprites_left)});
  rows.push_back({"  background", Shown(ppu.show_background)});
  rows.push_back({"  sprites", Shown(ppu.show_sprites)});
  rows.push_back({"  emphasis", "not emulated"});

  // Only the top three bits are filled in; the low five show as 0.
  const uint8_t status = static_cast<uint8_t>(
      (ppu.vblank ? 0x80 : 0) | (ppu.sprite0_hit ? 0x40 : 0) | (ppu.sprite_overflow ? 0x20 : 0));
  rows.push_back({"PPUSTATUS", chiprow::Hex2(status)});
  rows.push_back({"  vblank", chiprow::SetClear(ppu.vblank)});
  rows.push_back({"  sprite 0 hit", chiprow::SetClear(ppu.sprite0_hit)});
  rows.push_back({"  overflow", chiprow::SetClear(ppu.sprite_overflow)});

  // Both use the same layout, so the current address and the one being prepared can be compared
  // part by part.
  rows.push_back({"v", Scroll(ppu.loopy_v)});
  rows.push_back({"t", Scroll(ppu.loopy_t)});
  rows.push_back({"fine x", FormatString("%u", static_cast<unsigned>(ppu.loopy_x))});
  rows.push_back({"write toggle", ppu.loopy_w ? "1, second write next" : "0, first write next"});
  rows.push_back({"read buffer", chiprow::Hex2(ppu.read_buffer)});
  rows.push_back({"OAMADDR", chiprow::Hex2(ppu.oam_addr)});
  rows.push_back(
      {"line", FormatString("%d, %s", static_cast<int>(ppu.scanline), LineKind(ppu.scanline))});
  rows.push_back({"dot", FormatString("%u", static_cast<unsigned>(ppu.dot))});
  rows.push_back({"frame", FormatString("%u", static_cast<unsigned>(ppu.frame_count))});
}
