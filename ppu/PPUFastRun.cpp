#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>

#include "ppu/PPU.h"

// The catch-up renderer: the same work as as many Steps, in larger pieces where nothing inside
// the piece can differ from the dot-by-dot order. A whole tile of background is fetched once and
// drawn as eight pixels; lines with nothing to do (rendering off, vertical blank, most of
// horizontal blank) are passed in one step; sprites come from the line's list walked once per
// column; a run that starts or stops inside a tile takes that part of the tile in one piece.
// Only the edge dots (dot 0, dot 257) go through Step, the reference.
//
// Nothing outside the PPU changes during a run (the scheduler brings the PPU up to date before
// any register, DMA or cartridge access), so the registers and pattern memory are constant here.

static_assert(std::endian::native == std::endian::little,
              "tiles are coloured eight pixels to a 64-bit word, the leftmost in the lowest byte");

namespace {

constexpr uint32_t kLastDot = 340;

// Byte k of an entry is bit 7 - k of the index: a pattern byte spread into eight bytes of 0 or 1,
// the leftmost pixel in the byte that comes first in memory.
constexpr std::array<uint64_t, 256> MakeByteSpread() {
  std::array<uint64_t, 256> table{};
  for (uint32_t b = 0; b < 256; ++b) {
    for (uint32_t k = 0; k < 8; ++k)
      table[b] |= static_cast<uint64_t>((b >> (7 - k)) & 1) << (8 * k);
  }
  return table;
}
constexpr std::array<uint64_t, 256> kByteSpread = MakeByteSpread();
constexpr uint64_t kEveryByte = 0x0101010101010101ull;

// 0xFF in the first n bytes (n <= 8), 0 in the others.
constexpr uint64_t FirstBytes(uint32_t n) {
  return n >= 8 ? ~0ull : (1ull << (8 * n)) - 1;
}

// The first kDots bytes of `bytes` to out, the other bytes of the eight there kept as they are.
template <uint32_t kDots>
[[gnu::always_inline]] inline void StoreFirstBytes(uint8_t* out, uint64_t bytes) {
  constexpr uint64_t kMine = FirstBytes(kDots);
  uint64_t line;
  std::memcpy(&line, out, 8);
  line = (line & ~kMine) | (bytes & kMine);
  std::memcpy(out, &line, 8);
}

// 0xFF in each byte of `bytes` that equals `value`, 0 in the others (exact: no carry between
// bytes).
constexpr uint64_t EqualBytes(uint64_t bytes, uint8_t value) {
  const uint64_t v = bytes ^ (kEveryByte * value);
  const uint64_t high = ~(((v & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | v |
                          0x7F7F7F7F7F7F7F7Full);
  return (high >> 7) * 0xFF;
}
// The same with bytes of 0 or $FF.
constexpr std::array<uint64_t, 256> MakeByteMask() {
  std::array<uint64_t, 256> table{};
  for (uint32_t b = 0; b < 256; ++b) table[b] = kByteSpread[b] * 0xFF;
  return table;
}
constexpr std::array<uint64_t, 256> kByteMask = MakeByteMask();

}  // namespace

void PPU::TileColourTable::Update(const uint8_t* palette) {
  std::memcpy(source, palette, sizeof source);
  for (uint32_t n = 0; n < 16; ++n) byNibble[n] = palette[(n & 3) != 0 ? n : 0];
}

bool PPU::TileColourTable::Matches(const uint8_t* palette) const {
  return std::memcmp(source, palette, sizeof source) == 0;
}

namespace {

// A tile's palette in bits 2 and 3 of every byte, above the pattern bits.
constexpr uint64_t kPaletteNibbles[4] = {0, kEveryByte * 4, kEveryByte * 8, kEveryByte * 12};

// out[j] = byNibble[nibbles[j]] for j < width (a multiple of 8): sixteen pixels to a PSHUFB.
// The builtin rather than the intrinsic, so the plain build needs no SSSE3 and this function
// alone has it (it runs only where the processor does: PPU::ShuffleAvailable).
[[gnu::target("ssse3")]] void ColourByShuffle(uint8_t* out, const uint8_t* nibbles,
                                              uint32_t width, const uint8_t* byNibble) {
  typedef char Bytes __attribute__((vector_size(16)));
  Bytes table;
  std::memcpy(&table, byNibble, sizeof table);
  uint32_t j = 0;
  for (; j + 16 <= width; j += 16) {
    Bytes index;
    std::memcpy(&index, nibbles + j, 16);
    const Bytes colours = __builtin_ia32_pshufb128(table, index);
    std::memcpy(out + j, &colours, 16);
  }
  if (j < width) {
    Bytes index{};
    std::memcpy(&index, nibbles + j, 8);
    const Bytes colours = __builtin_ia32_pshufb128(table, index);
    std::memcpy(out + j, &colours, 8);
  }
}

void ColourByLookup(uint8_t* out, const uint8_t* nibbles, uint32_t width,
                    const uint8_t* byNibble) {
  for (uint32_t j = 0; j < width; ++j) out[j] = byNibble[nibbles[j] & 15];
}

}  // namespace

bool PPU::ShuffleAvailable() {
  static const bool available = __builtin_cpu_supports("ssse3");
  return available;
}

void PPU::SetTileShuffle(bool on) {
  tileShuffle = on && ShuffleAvailable();
  visiblePartialTiles = PartialTiles(true, tileShuffle);
}

// Moves the counters on by n dots, at most to the start of the next line, as StepSlow does.
inline void PPU::PassDots(uint32_t n) {
  const uint32_t d = dot + n;
  if (d <= kLastDot) {
    dot = d;
    return;
  }
  dot = 0;
  if (++scanline > 260) {
    scanline = -1;
    if (++frame_count == 1) ignore_writes = false;
  }
  if (scanline == 0) RecordFrameStart();
}

// The bits of a byte in reverse order: a sprite's row under horizontal flip.
constexpr std::array<uint8_t, 256> MakeReversed() {
  std::array<uint8_t, 256> table{};
  for (uint32_t b = 0; b < 256; ++b) {
    for (uint32_t k = 0; k < 8; ++k) table[b] |= static_cast<uint8_t>(((b >> k) & 1) << (7 - k));
  }
  return table;
}
constexpr std::array<uint8_t, 256> kReversed = MakeReversed();

// One sprite of the line, as BuildSpriteLine takes it: its row's opaque columns (0xFF bytes) and
// their colours, a byte a column from its left edge, and the flags its pixels carry.
struct PPU::SpriteRow {
  uint64_t opaque;
  uint64_t colour;
  uint8_t flags;
};

[[gnu::always_inline]] inline PPU::SpriteRow PPU::SpriteRowAt(const uint8_t* sprite, int y) const {
  const uint8_t attributes = sprite[2];
  const uint32_t address = SpriteRowAddress(sprite, y);
  uint8_t low = vram[address];
  uint8_t high = vram[(address + 8) & 0x3FFF];
  if (attributes & 0x40) {
    low = kReversed[low];
    high = kReversed[high];
  }
  const uint8_t* colours = vram + 0x3F10 + 4 * (attributes & 3);
  const uint64_t lowBytes = kByteSpread[low];
  const uint64_t highBytes = kByteSpread[high];
  SpriteRow row;
  row.opaque = kByteMask[low | high];
  row.colour = lowBytes * colours[1] ^ highBytes * colours[2] ^
               (lowBytes & highBytes) * (colours[1] ^ colours[2] ^ colours[3]);
  row.flags = static_cast<uint8_t>(kSpriteFound | ((attributes & 0x20) == 0 ? kSpriteFront : 0) |
                                   ((attributes & 0x04) ? kSpriteZero : 0));
  return row;
}

// What the sprite walk finds over eight columns (a byte each), given the columns' flags and
// colours so far: the sprite's opaque bytes `taken` are taken where no earlier entry in front
// holds them, keeping the sprite 0 flag an earlier entry left.
[[gnu::always_inline]] inline void PPU::TakeSpriteBytes(uint64_t& seen, uint64_t& shown, const SpriteRow& row, uint64_t opaque,
                          uint64_t colour) {
  static_assert(kSpriteFront == 2, "the front flag is bit 1 of each byte");
  const uint64_t held = ((seen >> 1) & kEveryByte) * 0xFF;  // kSpriteFront in each byte
  const uint64_t taken = opaque & ~held;
  const uint64_t now = (seen & kEveryByte * kSpriteZero) | kEveryByte * row.flags;
  seen = (seen & ~taken) | (now & taken);
  shown = (shown & ~taken) | (colour & taken);
}

// What SpritePixel's walk finds at every column of line y, for the columns the list spans: the
// same entries in the same order, each opaque pixel taken until one in front is met. A sprite's
// eight columns are taken at once, a byte each: which are opaque, which an earlier entry in
// front already holds, their colours (as for the background's tiles, from the pattern bits).
// A sprite whose columns run past 255 takes the columns that remain one by one.
void PPU::BuildSpriteLine(int y) {
  std::memset(spriteLineFlags, 0, sizeof spriteLineFlags);
  for (int i = 0; i < lineSpriteCount; ++i) {
    const uint8_t* sprite = lineSprites[i];
    const SpriteRow row = SpriteRowAt(sprite, y);
    const uint32_t left = sprite[3];
    if (left <= 248) {
      uint64_t seen, shown;
      std::memcpy(&seen, spriteLineFlags + left, 8);
      std::memcpy(&shown, spriteLineColour + left, 8);
      TakeSpriteBytes(seen, shown, row, row.opaque, row.colour);
      std::memcpy(spriteLineFlags + left, &seen, 8);
      std::memcpy(spriteLineColour + left, &shown, 8);
      continue;
    }
    for (uint32_t column = 0; left + column <= 255; ++column) {
      const uint32_t x = left + column;
      uint8_t& seen = spriteLineFlags[x];
      if (seen & kSpriteFront) continue;  // the walk stopped at an earlier entry
      if (((row.opaque >> (8 * column)) & 1) == 0) continue;
      seen = static_cast<uint8_t>((seen & kSpriteZero) | row.flags);
      spriteLineColour[x] = static_cast<uint8_t>(row.colour >> (8 * column));
    }
  }
}

// `count` whole tiles from dot d (d = 1 mod 8) of a line with rendering on, in one piece each:
// the eight fetch and shift steps, and on a visible line before dot 257 the eight pixels, sprites
// included. A run of tiles ending at dot 256 also chooses the next line's sprites and moves to
// the next row, as dot 256 does after its pixel. The renderer's state stays in locals meanwhile.
//
// The fetches: within a line only coarse X and the horizontal nametable bit of loopy_v move, and
// the mirroring fold leaves coarse X alone, so each of the two nametables the line can reach has
// one row of names and one row of attribute bytes, indexed by coarse X. Each tile's fetches are
// the next tile's pixels: the latches as the run finds them are its first tile's.
//
// The pixels: the shift registers hold the tile being shown and, after each reload, the next
// one; the eight pixels of a tile's dots are the sixteen of the two from fine X on. So the
// tiles' nibbles are laid out in a row once, the run's pixels are that row from fine X on, and
// they are coloured together.
uint32_t PPU::RunTiles(uint32_t d, int s, uint32_t count) {
  // No line fetches more tiles than this (32 visible, 2 ahead).
  static constexpr uint32_t kMaxTiles = 34;
  if (count == 0) return 0;
  count = std::min(count, kMaxTiles);

  const uint8_t* rows[2][2];  // [nametable][names, attribute bytes]
  for (uint16_t h = 0; h < 2; ++h) {
    const uint16_t f = Fold(static_cast<uint16_t>((loopy_v & 0x0BE0) | (h << 10)));
    rows[h][0] = vram + (0x2000 | (f & 0x0FE0));
    rows[h][1] = vram + (0x23C0 | (f & 0x0C00) | ((f >> 4) & 0x38));
  }
  const uint32_t attributeShift = 4 * ((loopy_v >> 6) & 1);  // plus 2 for the right half
  const uint8_t* patterns = vram + background_table + ((loopy_v >> 12) & 7);
  uint32_t column = loopy_v & 0x1F;     // coarse X
  uint32_t page = (loopy_v >> 10) & 1;  // the horizontal nametable bit
  const uint8_t* names = rows[page][0];
  const uint8_t* attributes = rows[page][1];
  // Phase 1 (the reload, the name byte) and phases 3, 5, 7 and 0 (attribute byte, pattern bytes,
  // the tile's palette), then coarse X, into the horizontally next nametable after column 31.
  // Columns 2k and 2k + 1 share a palette, and a pair never straddles the wrap at column 32: the
  // palette is worked out for the first of a pair (and for the run's first tile).
  const auto pairPaletteAt = [&] {
    return static_cast<uint8_t>(attributes[column >> 2] >> (attributeShift + (column & 2)));
  };
  uint8_t pairPalette = pairPaletteAt();
  const auto fetch = [&](uint8_t& low, uint8_t& high, uint8_t& palette) {
    const uint32_t tile = names[column];
    low = patterns[16u * tile];
    high = patterns[16u * tile + 8];
    if ((column & 1) == 0) pairPalette = pairPaletteAt();
    palette = pairPalette;
    if (++column == 32) {
      column = 0;
      page ^= 1;
      names = rows[page][0];
      attributes = rows[page][1];
    }
  };

  // The tile the run is at (its fetches, made earlier) and the one before it.
  uint8_t low = patternLowLatch, high = patternHighLatch, palette = attributeBits;
  uint8_t lastLow = low, lastHigh = high, lastPalette = palette;
  if (s >= 0 && d <= 249) {
    // Before dot 257 of a visible line: the pixels too. First each tile's nibbles (palette and
    // pattern bits, a byte per pixel) in a row: the tile being shown (the upper half of the
    // shift registers, nibble by nibble: its pixels may have come in under more than one
    // attribute latch), then each tile fetched. The run's pixels are that row from fine X on.
    alignas(16) uint8_t row[8 * (kMaxTiles + 1)];
    uint64_t shown = 0;
    for (uint32_t k = 0; k < 8; ++k) {
      const uint64_t nibble = (backgroundShift >> (60 - 4 * k)) & 15;
      shown |= nibble << (8 * k);
    }
    std::memcpy(row, &shown, 8);
    for (uint32_t i = 0; i < count; ++i) {
      lastLow = low;
      lastHigh = high;
      lastPalette = palette;
      fetch(low, high, palette);
      const uint64_t nibbles = kByteSpread[lastLow] | (kByteSpread[lastHigh] << 1) |
                               kPaletteNibbles[lastPalette & 3];
      std::memcpy(row + 8 + 8 * i, &nibbles, 8);
    }
    // The background off: nibble 0, the backdrop (in the leftmost eight pixels only for a run
    // from the line's start, which is where x is below 8).
    const uint32_t x = d - 1;
    const uint32_t width = 8 * count;
    uint8_t* pixels = row + (loopy_x & 7);
    if (!show_background) {
      std::memset(pixels, 0, width);
    } else if (x < 8 && !show_background_left) {
      std::memset(pixels, 0, 8);
    }
    uint8_t* out = frame_buffer + s * 256 + x;
    (tileShuffle ? ColourByShuffle : ColourByLookup)(out, pixels, width, tileColours.byNibble);
    // Sprites only where the line's list covers a column (none at all on most lines).
    if (show_sprites && lineSpriteCount != 0) {
      bool spritesBuilt = false;
      for (uint32_t i = 0; i < width; i += 8) {
        const uint32_t column = x + i;
        const uint32_t cover =
            static_cast<uint32_t>(lineSpriteCover[column >> 6] >> (column & 63)) & 0xFF;
        if (cover == 0) continue;
        if (!spritesBuilt) {
          BuildSpriteLine(s);
          spritesBuilt = true;
        }
        // Which background pixels are opaque: pattern bits not 0.
        uint64_t nibbles, colour;
        std::memcpy(&nibbles, pixels + i, 8);
        std::memcpy(&colour, out + i, 8);
        const uint64_t opaque = (nibbles | (nibbles >> 1)) & kEveryByte;
        colour = MixSprites(colour, opaque, column, tileColours.byNibble[0]);
        std::memcpy(out + i, &colour, 8);
      }
    }
  } else {
    for (uint32_t i = 0; i < count; ++i) {
      lastLow = low;
      lastHigh = high;
      lastPalette = palette;
      fetch(low, high, palette);
    }
  }

  // After eight shifts since the last reload the upper half is the reloaded tile under its
  // palette, the lower half that palette alone; the latches hold the last tile's fetches.
  const uint32_t reloadBits = lastPalette & 3u;
  const uint64_t reloaded = ppu_detail::kSpread[lastLow] | (ppu_detail::kSpread[lastHigh] << 1);
  backgroundShift = (reloaded << 32) | reloadBits * 0x4444444444444444ull;
  patternLowLatch = low;
  patternHighLatch = high;
  attributeBits = palette;
  const uint32_t lastColumn = (column - 1) & 31;
  const uint32_t lastPage = column == 0 ? page ^ 1 : page;
  tileLatch = rows[lastPage][0][lastColumn];
  attributeByteLatch = rows[lastPage][1][lastColumn >> 2];
  loopy_v = static_cast<uint16_t>((loopy_v & ~0x041F) | (page << 10) | column);
  dot = d + 8 * count;
  if (dot == 257) {
    EvaluateSprites(s);
    IncrementY();
  }
  return count;
}

// The same over eight columns from x whose flags and sprite colours are given (byte j is column
// x + j; bytes past column 255 have no flags).
inline uint64_t PPU::MixSpriteBytes(uint64_t pixels, uint64_t opaque, uint64_t flags, uint64_t sprites,
                             uint32_t x, uint8_t backdrop) {
  static_assert(kSpriteFound == 1 && kSpriteFront == 2 && kSpriteZero == 4, "flag bits");
  uint64_t found = (flags & kEveryByte) * 0xFF;
  if (x < 8 && !show_sprites_left) found &= ~FirstBytes(8 - x);
  if (found == 0) return pixels;
  // Sprite 0 over an opaque background pixel, never at column 255: the first such column.
  uint64_t hit = (flags >> 2) & kEveryByte & opaque & found;
  if (x >= 248) hit &= ~(0xFFull << (8 * (255 - x)));
  if (hit != 0) HitSprite0(x + static_cast<uint32_t>(std::countr_zero(hit)) / 8, scanline);
  // A sprite in front, or any where the background is off or shows the backdrop's colour.
  uint64_t shown = ~0ull;
  if (show_background) shown = ((flags >> 1) & kEveryByte) * 0xFF | EqualBytes(pixels, backdrop);
  shown &= found;
  return (pixels & ~shown) | (sprites & shown);
}

// The pixels of RunPartialTile where a sprite of the line spans some of them: `view` holds the
// background's nibbles from the leftmost pixel's on. The sprites over the kDots pixels are walked
// as BuildSpriteLine walks a whole line, but for these columns alone (a run that stops inside a
// tile rebuilds nothing), then mixed as a tile's are. At the line's last pixel, dot 256's work
// follows.
template <uint32_t kDots>
[[gnu::noinline]] void PPU::DrawPartialTileWithSprites(uint32_t x, int s, uint64_t view) {
  // The background's colours and nibbles, a byte a pixel.
  uint64_t pixels = 0, nibbles = 0;
  [&]<uint32_t... j>(std::integer_sequence<uint32_t, j...>) {
    ((nibbles |= ((view >> (60 - 4 * j)) & 15) << (8 * j)), ...);
    ((pixels |= uint64_t{tileColours.byNibble[(view >> (60 - 4 * j)) & 15]} << (8 * j)), ...);
  }(std::make_integer_sequence<uint32_t, kDots>{});
  const uint64_t opaque = (nibbles | (nibbles >> 1)) & kEveryByte;  // pattern bits not 0
  if (show_sprites && (x >= 8 || show_sprites_left)) {
    // Byte j is column x + j; a sprite at X = left has its byte k at column left + k.
    constexpr uint64_t kColumns = FirstBytes(kDots);
    uint64_t seen = 0, shown = 0;
    for (int i = 0; i < lineSpriteCount; ++i) {
      const int32_t offset = static_cast<int32_t>(lineSprites[i][3]) - static_cast<int32_t>(x);
      if (offset <= -8 || offset >= static_cast<int32_t>(kDots)) continue;
      const SpriteRow row = SpriteRowAt(lineSprites[i], s);
      uint64_t rowOpaque = row.opaque, rowColour = row.colour;
      if (offset >= 0) {
        rowOpaque <<= 8 * offset;
        rowColour <<= 8 * offset;
      } else {
        rowOpaque >>= -8 * offset;
        rowColour >>= -8 * offset;
      }
      TakeSpriteBytes(seen, shown, row, rowOpaque & kColumns, rowColour);
    }
    pixels = MixSpriteBytes(pixels, opaque, seen, shown, x, tileColours.byNibble[0]);
  }
  // The pixels into the line; the frame buffer has room for eight bytes from any column of a
  // drawn line, and the bytes past kDots keep what they hold.
  static_assert(sizeof frame_buffer >= 239 * 256 + 255 + 8, "eight bytes from column 255");
  StoreFirstBytes<kDots>(frame_buffer + s * 256 + x, pixels);
  if (x + kDots == 256) FinishDot256(s);
}

// After dot 256 of a line with rendering on: the next line's sprites, then the next row.
void PPU::FinishDot256(int s) {
  EvaluateSprites(s);
  IncrementY();
}

// The dots of phases kPhase to kPhase + kDots - 1 of a tile (phase 0 is the tile's first dot,
// d mod 8 = 1). Within a tile the fetches only fill latches that the pixels of the same tile
// never read (its first dot's reload comes first), so they are made in one go for the phases
// covered, from the registers and latches as the run finds them. The pixels then come straight
// from the shift registers as the dots would find them (each nibble carries its attribute bits),
// and the registers move on by all the dots' shifts at once.
template <bool kVisibleDots, uint32_t kPhase, uint32_t kDots>
[[gnu::always_inline]] inline bool PPU::RunPartialTileAt(uint32_t d, int s, uint64_t& view) {
  static_assert(kDots >= 1 && kPhase + kDots <= 8, "inside one tile");
  constexpr uint32_t kEnd = kPhase + kDots;
  constexpr auto covers = [](uint32_t phase) { return kPhase <= phase && phase < kEnd; };
  // What the run reads, before any latch is written (a byte store may alias any field).
  const uint32_t v = loopy_v;
  uint64_t shift = backgroundShift;
  uint32_t tile = tileLatch;
  uint32_t attributeByte = attributeByteLatch;
  if constexpr (covers(0) || covers(2)) {
    const uint32_t f = Fold(static_cast<uint16_t>(v));
    if constexpr (covers(0)) {
      shift = Reloaded(shift);
      tile = vram[NameIndex(f)];
    }
    if constexpr (covers(2)) attributeByte = vram[AttributeIndex(f)];
  }
  if constexpr (covers(4) || covers(6)) {
    const uint32_t row = PatternIndex(tile, v);
    if constexpr (covers(4)) patternLowLatch = vram[row];
    if constexpr (covers(6)) patternHighLatch = vram[row + 8];
  }
  if constexpr (covers(0)) tileLatch = static_cast<uint8_t>(tile);
  if constexpr (covers(2)) attributeByteLatch = static_cast<uint8_t>(attributeByte);
  if constexpr (covers(7)) attributeBits = TilePalette(attributeByte, v);

  // All the shifts at once (the latch's bits, in every nibble of the lower half, come in behind),
  // with coarse X moving on after the tile's eighth dot. The pixels below read `shift` as it
  // was.
  constexpr uint64_t kFedIn = (uint64_t{1} << (4 * kDots)) - 1;
  backgroundShift = (shift << (4 * kDots)) | (shift & ppu_detail::kLatchBitsLow & kFedIn);
  dot = d + kDots;
  if constexpr (covers(7)) loopy_v = NextColumn(v);

  if (kVisibleDots && s >= 0) {
    // The tile's pixels are all inside the leftmost eight or all outside them. Dot d + j shows
    // nibble fine X + j as the register stood; with the background off there, nibble 0
    // everywhere, which is the backdrop.
    const uint32_t x = d - 1;
    view = 0;
    if (show_background && (x >= 8 || show_background_left)) view = shift << (4 * (loopy_x & 7));
    // Columns some sprite of the line spans (none where the list is empty): the tile's byte of
    // the cover bits, x being column kPhase of its tile.
    constexpr uint32_t kColumns = ((1u << kDots) - 1) << kPhase;
    if ((reinterpret_cast<const uint8_t*>(lineSpriteCover)[x >> 3] & kColumns) == 0) return true;
    DrawPartialTileWithSprites<kDots>(x, s, view);
    return false;
  }
  if constexpr (kVisibleDots && kPhase == 0) {
    if (d == 1) ClearStatusFlags();  // the pre-render line's first dot
  }
  FinishPartialTile<kPhase, kDots>(d, s);
  return false;
}

// After the pixels of a tile's last dots from d, at dot 256: the next line's sprites and row.
template <uint32_t kPhase, uint32_t kDots>
[[gnu::always_inline]] inline void PPU::FinishPartialTile(uint32_t d, int s) {
  if constexpr (kPhase + kDots == 8) {
    if (d + kDots == 257) [[unlikely]] FinishDot256(s);
  }
}

namespace {

// The pixels of a partial tile without sprites over them: pixel j is nibble j of `view` from the
// top. A byte at a time, or eight by two byte shuffles where that is cheaper (five pixels or
// more); the line's bytes past the tile's keep what they hold.
template <uint32_t kDots>
[[gnu::always_inline]] inline void LookUpPartialPixels(uint8_t* out, uint64_t view,
                                                       const uint8_t* byNibble) {
  [&]<uint32_t... j>(std::integer_sequence<uint32_t, j...>) {
    ((out[j] = byNibble[(view >> (60 - 4 * j)) & 15]), ...);
  }(std::make_integer_sequence<uint32_t, kDots>{});
}

template <uint32_t kDots>
[[gnu::always_inline, gnu::target("ssse3")]] inline void ShufflePartialPixels(
    uint8_t* out, uint64_t view, const uint8_t* byNibble) {
  typedef char Bytes __attribute__((vector_size(16)));
  typedef long long Longs __attribute__((vector_size(16)));
  typedef short Shorts __attribute__((vector_size(16)));
  // Byte k of the swapped view holds nibbles 2k (high) and 2k + 1 (low).
  const uint64_t swapped = __builtin_bswap64(view);
  const Longs wide = {static_cast<long long>(swapped), 0};
  const Bytes low = reinterpret_cast<Bytes>(wide) & 15;
  const Bytes high = reinterpret_cast<Bytes>(reinterpret_cast<Shorts>(wide) >> 4) & 15;
  // Pixel j's nibble in byte j: the high and low nibbles of the first eight bytes, interleaved.
  const Bytes nibbles =
      __builtin_shufflevector(high, low, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
  Bytes table;
  std::memcpy(&table, byNibble, sizeof table);
  const Bytes colours = __builtin_ia32_pshufb128(table, nibbles);
  uint64_t pixels;
  std::memcpy(&pixels, &colours, 8);
  StoreFirstBytes<kDots>(out, pixels);
}

}  // namespace

// One start phase and length as a function of its own: it keeps in registers only what it
// uses, so a call costs little more than its fetches and pixels.
template <bool kVisibleDots, uint32_t kPhase, uint32_t kDots>
[[gnu::noinline]] void PPU::PartialTileEntry(PPU& ppu, uint32_t d, int s) {
  uint64_t view;
  if (!ppu.RunPartialTileAt<kVisibleDots, kPhase, kDots>(d, s, view)) return;
  uint8_t* out = ppu.frame_buffer + static_cast<uint32_t>(s) * 256 + (d - 1);
  LookUpPartialPixels<kDots>(out, view, ppu.tileColours.byNibble);  // up to date as Run starts
  ppu.FinishPartialTile<kPhase, kDots>(d, s);
}

// The same with the pixels by byte shuffles (only where the processor has SSSE3).
template <uint32_t kPhase, uint32_t kDots>
[[gnu::noinline, gnu::target("ssse3")]] void PPU::PartialTileEntryShuffled(PPU& ppu, uint32_t d,
                                                                           int s) {
  uint64_t view;
  if (!ppu.RunPartialTileAt<true, kPhase, kDots>(d, s, view)) return;
  uint8_t* out = ppu.frame_buffer + static_cast<uint32_t>(s) * 256 + (d - 1);
  ShufflePartialPixels<kDots>(out, view, ppu.tileColours.byNibble);
  ppu.FinishPartialTile<kPhase, kDots>(d, s);
}

const PPU::PartialTile* PPU::PartialTiles(bool visibleDots, bool shuffle) {
  // Entry 8 * phase + n - 1. n never runs past the tile's last dot; the entries beyond it are
  // never taken and hold the longest length that fits. Lengths from kShuffleFrom on (none past
  // 8) colour their pixels by byte shuffles.
  static constexpr auto kTable = []<bool kVisible, uint32_t kShuffleFrom, uint32_t... i>(
                                     std::integer_sequence<uint32_t, i...>) {
    constexpr auto entry = []<uint32_t kPhase, uint32_t kDots>() -> PartialTile {
      if constexpr (kVisible && kDots >= kShuffleFrom) {
        return &PartialTileEntryShuffled<kPhase, kDots>;
      } else {
        return &PartialTileEntry<kVisible, kPhase, kDots>;
      }
    };
    return std::array<PartialTile, 64>{
        entry.template operator()<i / 8, std::min(i % 8 + 1, 8 - i / 8)>()...};
  };
  constexpr auto kIndices = std::make_integer_sequence<uint32_t, 64>{};
  static constexpr std::array<PartialTile, 64> kPlain = kTable.operator()<true, 9>(kIndices);
  static constexpr std::array<PartialTile, 64> kShuffled = kTable.operator()<true, 5>(kIndices);
  static constexpr std::array<PartialTile, 64> kOther = kTable.operator()<false, 9>(kIndices);
  if (!visibleDots) return kOther.data();
  return shuffle ? kShuffled.data() : kPlain.data();
}

// `n` dots from dot d, all inside one tile's eight (dots 1..256 or 321..336 of a line with
// rendering on), with the same result as as many Steps: a catch-up that starts or stops inside a
// tile costs in proportion to its dots. Each start phase and length has its own straight code
// (RunPartialTileAt), so the phases covered, the pixels' count and the shifts are constants;
// kVisibleDots says the dots are among 1..256 (pixels on a visible line), not 321..336.
template <bool kVisibleDots>
[[gnu::always_inline]] inline void PPU::RunPartialTile(uint32_t d, int s, uint32_t n) {
  const PartialTile* entries = kVisibleDots ? visiblePartialTiles : PartialTiles(false, false);
  entries[8 * ((d - 1) & 7) + n - 1](*this, d, s);
}

// The sprites over eight pixels from column x, from the line built by BuildSpriteLine (a column
// no entry covers has no flags there); `opaque` has a 1 byte where the background pattern is not
// 0. The same decisions as SpritePixel.
uint64_t PPU::MixSprites(uint64_t pixels, uint64_t opaque, uint32_t x, uint8_t backdrop) {
  // The eight columns at once, a byte each; x is a tile's first column, at most 248.
  uint64_t flags, sprites;
  std::memcpy(&flags, spriteLineFlags + x, 8);
  std::memcpy(&sprites, spriteLineColour + x, 8);
  return MixSpriteBytes(pixels, opaque, flags, sprites, x, backdrop);
}

// The palette cannot change during a run, and seldom between runs: its colours are worked out
// again, once at the start of a run, only when it did.
inline void PPU::UpdateTileColours() {
  if (!tileColoursKnown || !tileColours.Matches(vram + 0x3F00)) [[unlikely]] {
    tileColours.Update(vram + 0x3F00);
    tileColoursKnown = true;
  }
}

void PPU::Run(uint32_t dots) {
  inRun = true;
  UpdateTileColours();
  while (dots != 0) {
    const uint32_t d = dot;
    const int s = scanline;
    const bool rendering = RenderingOn();
    const uint32_t toLineEnd = kLastDot + 1 - d;

    if (s == 241 && d <= 1) {  // the start of vertical blank, should a run ever hold it
      Step();
      --dots;
      continue;
    }
    if (s >= 240 || !rendering) {
      // Nothing but the counters, and on the pre-render line's dot 1 the cleared flags.
      const uint32_t n = std::min(dots, toLineEnd);
      if (s < 0 && d <= 1 && d + n > 1) ClearStatusFlags();
      PassDots(n);
      dots -= n;
      continue;
    }
    if (d == 0 && s >= 0 && dots > kLastDot) {
      // A whole visible line, in the order the cases below would take it: dot 0 (the sprite
      // list), the 32 tiles to dot 257 (with the next line's sprites and row), dot 257 (the
      // horizontal copy), horizontal blank, the next line's first two tiles, the last dots.
      Step();
      RunTiles(1, s, 32);
      Step();
      PassDots(321 - 258);
      RunTiles(321, s, 2);
      PassDots(kLastDot + 1 - 337);
      dots -= kLastDot + 1;
      continue;
    }
    if ((d & 7) == 1 && dots >= 8 && (d <= 249 || d == 321 || d == 329)) {
      if (s < 0 && d == 1) ClearStatusFlags();  // as in StepSlow
      const uint32_t last = d <= 249 ? 249 : 329;
      dots -= 8 * RunTiles(d, s, std::min((last - d) / 8 + 1, dots / 8));
      continue;
    }
    if (d >= 258 && d <= 320) {
      // Horizontal blank after the horizontal copy: only the pre-render line's vertical copy,
      // the same on every dot from 280 to 304 since loopy_t cannot change during a run.
      const uint32_t n = std::min(dots, 321 - d);
      if (s < 0 && d <= 304 && d + n > 280) {
        loopy_v = (loopy_v & ~0x7BE0) | (loopy_t & 0x7BE0);
      }
      PassDots(n);
      dots -= n;
      continue;
    }
    if (d >= 337) {
      const uint32_t n = std::min(dots, toLineEnd);
      PassDots(n);
      dots -= n;
      continue;
    }
    if ((d >= 1 && d <= 256) || (d >= 321 && d <= 336)) {
      // A run that starts or ends inside a tile: the part of that tile it covers.
      const uint32_t tileLast = ((d - 1) | 7) + 1;
      const uint32_t n = std::min(dots, tileLast - d + 1);
      if (d <= 256) {
        RunPartialTile<true>(d, s, n);
      } else {
        RunPartialTile<false>(d, s, n);
      }
      dots -= n;
      continue;
    }
    Step();
    --dots;
  }
  inRun = false;
  lineMasksChecked = false;
}
