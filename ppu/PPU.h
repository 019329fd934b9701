#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ppu/Mirroring.h"

// A board whose CHR banks follow the pattern tiles the PPU fetches (boards 9 and 10): told of
// every fetch of tile $FD or $FE and the pattern table ($0000 or $1000) it came from.
class PatternLatch {
 public:
  virtual void TileFetched(uint16_t table, uint8_t tile) = 0;

 protected:
  ~PatternLatch() = default;
};

// A board that follows the picture as the PPU renders it (board 5): its nametables, fill tile and
// extended attributes live on the board and are copied into the PPU's memory, and its scanline
// counter watches the fetches. Only the dot-by-dot loop tells it of the dots (StepLatched).
class RenderWatcher {
 public:
  // A PPUDATA write has stored `value` at nametable byte `index` ($2000-$2FFF, folded).
  virtual void NametableWritten(uint16_t index, uint8_t value) = 0;
  // Dot d of line s (-1..240) has just run; told for d = 1 (a line begins) and every d = 7 mod 8
  // (the last dot of a tile's fetches, whose pattern bytes the board may replace), whether
  // rendering is on or not.
  virtual void DotRendered(uint32_t d, int s) = 0;

 protected:
  ~RenderWatcher() = default;
};

// The status flags the PPU changes by itself, for whoever watches them (the event viewer).
enum class PPUFlag : uint8_t { kVblankSet, kVblankCleared, kSprite0Hit, kSpriteOverflow };
class PPUFlagListener {
 public:
  // `line` and `dot` are the dot that changed the flag.
  virtual void FlagChanged(PPUFlag flag, int line, int dot) = 0;

 protected:
  ~PPUFlagListener() = default;
};

// The picture processor: registers, video memory, sprite memory, frame buffer and the per-dot
// renderer. Plain public data: the bus, the loader, the mappers, the scheduler, the host and the
// toolboxes read and write these fields directly.
class PPU {
 public:
  PPU();  // power-on state

  // PPURegisters.cpp
  void WriteRegister(uint8_t reg, uint8_t value);  // reg 0..7
  uint8_t ReadRegister(uint8_t reg);
  void WriteData(uint8_t value);  // $2007 write
  uint8_t ReadData();             // $2007 read
  // PPUStatus.cpp: a $2002 read (its value; vblank and the write toggle cleared), and how many
  // dots from the PPU's position can run with no status bit changing: fewer dots than this leave
  // vblank, the sprite 0 hit and overflow as they are (at least 1).
  uint8_t ReadStatus();
  int32_t StatusQuietDots() const;
  // Dots from the PPU's position until the dot (line s, dot d) has been run, counting that dot.
  int32_t DotsUntil(int32_t s, int32_t d) const;

  // The byte of vram actually used for a nametable address (0x2000 or above) under `mirroring`.
  uint16_t Fold(uint16_t address) const {
    // Bits kept and bits set per arrangement; an unknown value leaves the address unchanged.
    static constexpr uint16_t kKeep[8] = {0xFBFF, 0xF7FF, 0xFFFF, 0xF3FF,
                                          0xF7FF, 0xFFFF, 0xFFFF, 0xFFFF};
    static constexpr uint16_t kSet[8] = {0, 0, 0, 0, 0x0400, 0, 0, 0};
    const unsigned m = mirroring & 7;
    return static_cast<uint16_t>((address & kKeep[m]) | kSet[m]);
  }
  // PPURegisters.cpp: the byte of vram a PPU bus address reaches, as PPUDATA reaches it: 14 bits,
  // $3000-$3EFF as $2000-$2EFF, nametables through Fold, the palette's aliases folded.
  uint16_t VramIndex(uint16_t address) const;

  // PPUStep.h (inline: the hot path) and PPURenderer.cpp: one dot. 0 nothing; 1 vertical blank
  // began with NMI disabled; 2 with NMI enabled.
  uint8_t Step();
  // PPUFastRun.cpp: `dots` dots known to contain no start of vertical blank, with the same
  // result as as many Steps.
  void Run(uint32_t dots);
  void PassDots(uint32_t n);  // the counters only, at most to the next line's dot 0
  // The background's colours for runs of tiles: the colour of each shift-register nibble
  // (palette in bits 2-3, pattern bits in 0-1), from the 16 background palette bytes it keeps a
  // copy of. The palette cannot change during a run; Run brings the table up to date when the
  // bytes differ from its copy, which costs a raster palette write a 16-byte copy.
  struct TileColourTable {
    void Update(const uint8_t* palette);  // from the 16 bytes at $3F00
    bool Matches(const uint8_t* palette) const;
    uint8_t source[16];
    uint8_t byNibble[16];  // nibbles whose pattern bits are 0 show the backdrop
  };
  // How a run's tile pixels go from nibbles to colours: by byte shuffles where the processor has
  // SSSE3 (the default there), else a byte at a time. Both give the same pixels; tests switch.
  static bool ShuffleAvailable();
  void SetTileShuffle(bool on);  // refused (left off) without SSSE3
  // Runs at most `count` tiles (never more than a line fetches); returns how many it ran.
  uint32_t RunTiles(uint32_t d, int s, uint32_t count);
  // PPUFastRun.cpp: n dots inside one tile; the same for one start phase and length; its pixels
  // where sprites of the line span some of them.
  template <bool kVisibleDots>
  void RunPartialTile(uint32_t d, int s, uint32_t n);
  template <bool kVisibleDots, uint32_t kPhase, uint32_t kDots>
  bool RunPartialTileAt(uint32_t d, int s, uint64_t& view);
  template <uint32_t kPhase, uint32_t kDots>
  void FinishPartialTile(uint32_t d, int s);
  using PartialTile = void (*)(PPU&, uint32_t, int);
  template <bool kVisibleDots, uint32_t kPhase, uint32_t kDots>
  static void PartialTileEntry(PPU& ppu, uint32_t d, int s);
  template <uint32_t kPhase, uint32_t kDots>
  static void PartialTileEntryShuffled(PPU& ppu, uint32_t d, int s);
  // The 64 entries (8 * phase + dots - 1) for dots 1..256, with byte shuffles for the longer
  // ones or not, or for dots 321..336.
  static const PartialTile* PartialTiles(bool visibleDots, bool shuffle);
  template <uint32_t kDots>
  void DrawPartialTileWithSprites(uint32_t x, int s, uint64_t view);
  [[gnu::noinline]] void FinishDot256(int s);
  uint8_t StepSlow(uint32_t d, int s);  // every dot but dots 1..255 of a visible line
  // PPURenderer.cpp: Step, then patternLatch hears of the latch tiles that dot fetched. Only the
  // dot-by-dot loop runs it: a tile run cannot stop for a bank switch in the middle of a line.
  uint8_t StepLatched();
  void RenderEdgeDot(uint32_t d, int s);
  uint8_t SpriteDot(uint32_t d, int s);  // a fast-path dot whose column has sprites
  void FetchBackground(uint32_t d);
  uint64_t Reloaded(uint64_t shift) const;  // PPUStep.h: the pieces of the fetches
  static uint32_t NameIndex(uint32_t f);
  static uint32_t AttributeIndex(uint32_t f);
  uint32_t PatternIndex(uint32_t tile, uint32_t v) const;
  static uint8_t TilePalette(uint32_t attributeByte, uint32_t v);
  static uint16_t NextColumn(uint32_t v);
  void ShiftBackground(uint32_t d);
  void EvaluateSprites(int s);
  void BuildLineMasks();  // lineMasks from OAM and the sprite size
  void CopySpriteList();
  uint8_t BackgroundPixel(uint32_t x, uint32_t& p) const;
  uint8_t SpritePixel(uint32_t x, int y, uint8_t colour, uint32_t p);
  uint32_t SpriteRowAddress(const uint8_t* sprite, int y) const;
  void BuildSpriteLine(int s);  // PPUFastRun.cpp
  [[gnu::noinline]] uint64_t MixSprites(uint64_t pixels, uint64_t opaque, uint32_t x,
                                        uint8_t backdrop);
  [[gnu::always_inline]] inline uint64_t MixSpriteBytes(uint64_t pixels, uint64_t opaque,
                                                       uint64_t flags, uint64_t sprites,
                                                       uint32_t x, uint8_t backdrop);
  struct SpriteRow;
  SpriteRow SpriteRowAt(const uint8_t* sprite, int y) const;
  static void TakeSpriteBytes(uint64_t& seen, uint64_t& shown, const SpriteRow& row,
                              uint64_t opaque, uint64_t colour);
  void IncrementY();
  // The pre-render line's dot 1: vertical blank, sprite 0 hit and overflow are cleared.
  void ClearStatusFlags() {
    vblank = false;
    sprite0_hit = false;
    sprite_overflow = false;
    if (flagListener != nullptr) [[unlikely]]
      TellFlag(PPUFlag::kVblankCleared, -1, 1);
  }
  // A sprite 0 hit at pixel x of line y (dot x + 1); told once, when the flag goes up.
  void HitSprite0(uint32_t x, int y) {
    if (sprite0_hit) return;
    sprite0_hit = true;
    if (flagListener != nullptr) [[unlikely]]
      TellFlag(PPUFlag::kSprite0Hit, y, static_cast<int>(x) + 1);
  }
  // The counters have just moved to line 0, dot 0: the scroll the picture starts from (after the
  // pre-render line's copies) is kept for the nametable view. Both schedulers pass here once per
  // frame, at the move to the next line (StepSlow and PassDots), never inside a run of dots.
  void RecordFrameStart() {
    uint16_t v = loopy_v;
    if (show_background | show_sprites) {
      // The pre-render line has fetched the first two tiles and moved coarse X on past them
      // (into the next nametable after column 31): the picture starts two tiles back.
      const uint16_t column = static_cast<uint16_t>((((v >> 5) & 0x20) | (v & 0x1F)) - 2) & 63;
      v = static_cast<uint16_t>((v & ~0x041F) | ((column & 0x20) << 5) | (column & 0x1F));
    }
    frame_start_v = v;
    frame_start_x = loopy_x;
    frame_started = true;
  }

  // show_background | show_sprites, read as one 16-bit load of the two adjacent flags: the run
  // loop tests it on every step, and as one load the compiler keeps neither flag in a register
  // across the loop's paths (the partial tiles read show_background again).
  bool RenderingOn() const {
    static_assert(offsetof(PPU, show_sprites) == offsetof(PPU, show_background) + 1, "adjacent");
    uint16_t both;
    std::memcpy(&both, reinterpret_cast<const uint8_t*>(this) + offsetof(PPU, show_background), 2);
    return both != 0;
  }

  bool ignore_writes = true;  // until the first frame ends
  uint32_t frame_count = 0;
  bool vblank = false;                // $2002 bit 7
  bool nmi_enabled = false;           // $2000 bit 7
  uint8_t vram_increment = 1;         // $2000 bit 2: 1 or 32
  bool show_background = false;       // $2001 bit 3
  bool show_sprites = false;          // $2001 bit 4
  bool sprite0_hit = false;           // $2002 bit 6
  bool sprite_overflow = false;       // $2002 bit 5
  bool tall_sprites = false;          // $2000 bit 5
  bool show_sprites_left = false;     // $2001 bit 2
  bool show_background_left = false;  // $2001 bit 1
  uint16_t nametable_base = 0x2000;   // $2000 bits 0..1
  uint16_t background_table = 0;      // $2000 bit 4
  uint16_t sprite_table = 0;          // $2000 bit 3
  uint16_t loopy_v = 0;
  uint16_t loopy_t = 0;
  uint8_t loopy_x = 0;
  bool loopy_w = false;
  // The scroll of the last frame's top left pixel, in loopy_v's and loopy_x's layout.
  uint16_t frame_start_v = 0;
  uint8_t frame_start_x = 0;
  bool frame_started = false;       // line 0 has begun at least once since power-on
  uint8_t read_buffer = 0;          // $2007 read buffer
  uint8_t frame_buffer[256 * 256];  // palette indices, row-major; rows 0..239 drawn
  uint32_t dot = 0;                 // 0..340
  int16_t scanline = -1;            // -1..260
  Mirroring mirroring = Horizontal;
  // Set by the loader when the cartridge has CHR data (chr_banks > 0): the pattern tables are
  // ROM, and PPUDATA writes to $0000-$1FFF are dropped (the address still steps). Boards still
  // copy their CHR banks in. Clear for CHR RAM.
  bool chr_rom = false;
  uint8_t oam_addr = 0;
  uint8_t oam[256];
  uint8_t vram[16384];

  // Renderer working state (PPURenderer.cpp), kept between dots.
  uint8_t tileLatch = 0;
  uint8_t attributeByteLatch = 0;
  uint8_t attributeBits = 0;  // the tile's palette in bits 0..1
  uint8_t patternLowLatch = 0;
  uint8_t patternHighLatch = 0;
  // The four background shift registers in one word, so that a dot shifts them all and reads a
  // pixel in a few operations: 16 pending pixels of four bits, the leftmost in bits 60..63, each
  // (attribute high, attribute low, pattern high, pattern low). The pattern registers are 16
  // pixels long, the attribute registers 8 (nibbles 0..7), fed from a one-bit latch each: every
  // nibble from 8 on carries that latch's bits, so a nibble comes into the attribute registers
  // with the bits the latch feeds there and any nibble can be shown as it stands. The reload
  // sets the latch and the lower half; each shift brings the latch's bits in at the bottom.
  uint64_t backgroundShift = 0;
  uint8_t nextSprites[8][4] = {};
  uint8_t nextSpriteCount = 0;
  uint8_t lineSprites[8][4] = {};
  uint8_t lineSpriteCount = 0;
  uint64_t lineSpriteCover[4] = {};  // bit x: some entry of the current-line list spans column x
  // The fast path's view of the current-line list: per column, what SpritePixel's walk would
  // find there (flags below) and the sprite colour. Built by each run that draws a covered tile,
  // since registers, palette and pattern memory may change between runs.
  static constexpr uint8_t kSpriteFound = 1;  // an opaque sprite pixel
  static constexpr uint8_t kSpriteFront = 2;  // the one chosen is in front of the background
  static constexpr uint8_t kSpriteZero = 4;   // sprite 0 is opaque here (and reached by the walk)
  uint8_t spriteLineFlags[256] = {};
  uint8_t spriteLineColour[256] = {};

  // Which OAM entries each line's evaluation finds in range (bit i: entry i), worked out once for
  // the OAM and sprite size they were built from and rebuilt when either differs: evaluation then
  // walks only the entries in range instead of all 64.
  uint64_t lineMasks[240] = {};
  uint8_t maskedOam[256] = {};
  bool maskedTall = false;
  bool lineMasksBuilt = false;
  // Set while a catch-up run is going, in which OAM cannot change: the masks are checked against
  // OAM once per run then (lineMasksChecked), not once per line.
  bool inRun = false;
  bool lineMasksChecked = false;

  // The catch-up renderer's colours, kept from run to run while the palette stays the same.
  TileColourTable tileColours;
  bool tileColoursKnown = false;
  void UpdateTileColours();  // PPUFastRun.cpp
  bool tileShuffle = ShuffleAvailable();
  const PartialTile* visiblePartialTiles = PartialTiles(true, tileShuffle);  // follows tileShuffle

  // The board that follows the fetched tiles, set by the loader; null on every other board.
  PatternLatch* patternLatch = nullptr;
  // The board that follows the rendering (board 5), set by the board; null on every other.
  RenderWatcher* renderWatcher = nullptr;
  // Told of the status flags as they change, while set; null otherwise (nothing is told).
  PPUFlagListener* flagListener = nullptr;
  // Out of line and cold, so the dot paths that test flagListener keep their registers and
  // inlining; returns `result`, so a dot can end with it.
  [[gnu::cold, gnu::noinline]] uint8_t TellFlag(PPUFlag flag, int line, int dot,
                                                uint8_t result = 0) const;
  // The pre-render line's dot 1 in StepSlow: the cleared flags, then the dot's rendering work.
  [[gnu::noinline]] uint8_t PreRenderFirstDot();

  // The shift registers as their 16-bit (pattern) and 8-bit (attribute) values, bit 15 (7) the
  // leftmost pending pixel; for tests and inspection.
  uint16_t PatternShiftLow() const { return ShiftPlane(0, 16); }
  uint16_t PatternShiftHigh() const { return ShiftPlane(1, 16); }
  uint8_t AttributeShiftLow() const { return static_cast<uint8_t>(ShiftPlane(2, 8)); }
  uint8_t AttributeShiftHigh() const { return static_cast<uint8_t>(ShiftPlane(3, 8)); }
  uint16_t ShiftPlane(int bit, int length) const {
    uint16_t value = 0;
    for (int i = 0; i < length; ++i) {
      value = static_cast<uint16_t>((value << 1) | ((backgroundShift >> (60 - 4 * i + bit)) & 1));
    }
    return value;
  }
};

// Step and its helpers are inline, for the scheduler's dot loop.
#include "ppu/PPUStep.h"
