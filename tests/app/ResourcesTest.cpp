/*
 * Checks the icon, the fonts, the demo ROM and the path lookup that finds such resources. The
 * icon, font.bin and the ROM are read as raw bytes and decoded by hand, with multi-byte fields low
 * byte first, while SDL_image and SDL_ttf prove that the icon and the TrueType fonts really load.
 * Checks on file size are fatal because the fixed offsets used after them would otherwise run past
 * a short or missing file.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "foundation/ResourcePaths.h"
#include "support/TestPaths.h"

namespace {

// A file that cannot be opened gives an empty vector, not an error, so callers check the size
// before indexing.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t PixelAt(SDL_Surface* s, int x, int y) {
  // The pitch is in bytes and may include padding, so it is divided by 4 to step in pixels; this
  // holds only for 32-bit surfaces.
  return static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
}

TEST(ResourcesTest, IconIsAnIcoOfSeveralSizesThatSdlImageLoads) {
  const std::filesystem::path path = testpaths::OutputDir() / "icon.ico";
  const std::vector<uint8_t> bytes = ReadFile(path);
  ASSERT_GE(bytes.size(), 6u) << path;
  EXPECT_EQ(bytes[0] | bytes[1] << 8, 0);
  EXPECT_EQ(bytes[2] | bytes[3] << 8, 1) << "type 1 = icon";
  const int count = bytes[4] | bytes[5] << 8;
  ASSERT_GE(count, 3);
  std::set<int> sizes;
  for (int i = 0; i < count; ++i) {
    // The directory follows the 6-byte header in entries of 16 bytes, so entry 2 starts at byte
    // 38.
    const uint8_t* entry = &bytes[6 + 16 * i];
    sizes.insert(entry[0]);
    EXPECT_EQ(entry[0], entry[1]);
    EXPECT_EQ(entry[6] | entry[7] << 8, 32) << "32 bits per pixel";
    // The top byte is widened to unsigned first, since as an int a value of 128 or more would
    // shift into the sign bit.
    const uint32_t size = entry[8] | entry[9] << 8 | entry[10] << 16 | uint32_t(entry[11]) << 24;
    const uint32_t offset =
        entry[12] | entry[13] << 8 | entry[14] << 16 | uint32_t(entry[15]) << 24;
    EXPECT_LE(offset + size, bytes.size());
  }
  EXPECT_TRUE(sizes.count(16) && sizes.count(32) && sizes.count(48));

  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // The loader chooses the pixel format, so the icon is converted to ARGB8888, which PixelAt and
  // the channel shifts below depend on.
  SDL_Surface* icon = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->w, 64);
  EXPECT_EQ(icon->h, 64);
  const auto alpha = [](uint32_t p) { return p >> 24; };
  const auto r = [](uint32_t p) { return (p >> 16) & 0xFF; };
  const auto b = [](uint32_t p) { return p & 0xFF; };
  EXPECT_EQ(alpha(PixelAt(icon, 0, 0)), 0u) << "rounded corners are transparent";
  EXPECT_EQ(alpha(PixelAt(icon, 63, 63)), 0u);
  const uint32_t tile = PixelAt(icon, 32, 18);    // between the arms of the V
  const uint32_t stroke = PixelAt(icon, 32, 47);  // near the V's point
  EXPECT_EQ(alpha(tile), 255u);
  EXPECT_GT(b(tile), r(tile) + 50) << "blue tile";
  EXPECT_EQ(alpha(stroke), 255u);
  EXPECT_GT(r(stroke), b(stroke) + 100) << "gold letter";
  SDL_FreeSurface(icon);
}

TEST(ResourcesTest, FontBinHoldsDistinctGlyphsForTheHexDigitsAtBothPlaces) {
  const std::vector<uint8_t> font = ReadFile(kFontBinPath);
  ASSERT_EQ(font.size(), 2048u) << kFontBinPath;
  EXPECT_EQ(std::filesystem::path(kFontBinPath), testpaths::OutputDir() / "font.bin");
  // Each glyph is 8 bytes, one per row, so 2048 bytes hold codes 0 to 255; 'A' (65) starts at byte
  // 520.
  const auto glyph = [&](int code) {
    std::array<uint8_t, 8> g;
    std::copy_n(font.begin() + code * 8, 8, g.begin());
    return g;
  };
  std::vector<int> hexCodes;
  for (int c = '0'; c <= '9'; ++c) hexCodes.push_back(c);
  // Codes 1 to 6 hold the hex digits A to F, a second copy of the letters' glyphs, as the
  // comparison further down confirms.
  for (int c = 1; c <= 6; ++c) hexCodes.push_back(c);
  std::set<std::array<uint8_t, 8>> distinct;
  for (int code : hexCodes) {
    const auto g = glyph(code);
    int lit = 0;
    for (uint8_t row : g) {
      lit += __builtin_popcount(row);
      // The viewer draws two digits side by side: the cell's outer columns stay dark.
      EXPECT_EQ(row & 0x81, 0) << "glyph " << code;
    }
    EXPECT_GE(lit, 8) << "glyph " << code;
    distinct.insert(g);
  }
  // The set drops duplicates, so its size reaches 16 only if no two digits look alike.
  EXPECT_EQ(distinct.size(), hexCodes.size());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(glyph(1 + i), glyph('A' + i)) << char('A' + i);
  for (int c = 33; c < 127; ++c) {
    int lit = 0;
    for (uint8_t row : glyph(c)) lit += row != 0;
    EXPECT_GT(lit, 0) << "printable character " << char(c);
  }
  EXPECT_EQ(glyph(' '), (std::array<uint8_t, 8>{}));
  EXPECT_NE(glyph('O'), glyph('0'));
}

TEST(ResourcesTest, TheTrueTypeFontsOpenAndTheConsoleFontIsMonospaced) {
  ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  TTF_Font* console = TTF_OpenFont((testpaths::OutputDir() / "consolab.ttf").c_str(), 14);
  ASSERT_NE(console, nullptr) << TTF_GetError();
  EXPECT_TRUE(TTF_FontFaceIsFixedWidth(console));
  EXPECT_GT(TTF_FontHeight(console), 10);
  TTF_CloseFont(console);
  TTF_Font* menu = TTF_OpenFont((testpaths::OutputDir() / "DejaVuSans.ttf").c_str(), 12);
  ASSERT_NE(menu, nullptr) << TTF_GetError();
  EXPECT_FALSE(TTF_FontFaceIsFixedWidth(menu));
  TTF_CloseFont(menu);
  TTF_Quit();
}

TEST(ResourcesTest, DemoRomIsAnNromImageWithItsVectorsInPrg) {
  const std::vector<uint8_t> rom = ReadFile(testpaths::OutputDir() / kDemoRomFile);
  ASSERT_EQ(rom.size(), 16u + 32768u + 8192u);
  EXPECT_EQ(std::string(rom.begin(), rom.begin() + 4), "NES\x1A");
  EXPECT_EQ(rom[4], 2) << "PRG banks of 16 KB";
  EXPECT_EQ(rom[5], 1) << "CHR banks of 8 KB";
  // The mapper number is split: its low four bits are the high half of byte 6, its high four bits
  // the high half of byte 7.
  EXPECT_EQ((rom[6] >> 4) | (rom[7] & 0xF0), 0) << "mapper 0";
  for (int vector : {0xFFFA, 0xFFFC, 0xFFFE}) {
    // PRG starts after the 16-byte header and is mapped from $8000, so the vector at $FFFC lies at
    // file offset 16 + 0x7FFC = 32780.
    const size_t at = 16 + (vector - 0x8000);
    const int target = rom[at] | rom[at + 1] << 8;
    EXPECT_GE(target, 0x8000) << std::hex << vector;
    EXPECT_NE(rom[16 + target - 0x8000], 0xFF) << "vector " << std::hex << vector << " hits fill";
  }
  // The texts' letters are drawn in pattern table 0 at their ASCII codes.
  const size_t chr = 16 + 32768;
  for (char c : std::string("VELMORADEMOARROWSTN=")) {
    int lit = 0;
    // A tile takes 16 bytes, of which the first 8 are its low bit plane; only that plane is
    // checked. 'V' (86) starts 1376 bytes into CHR.
    for (int row = 0; row < 8; ++row) lit += rom[chr + c * 16 + row] != 0;
    EXPECT_GT(lit, 0) << c;
  }
}

TEST(ResourcesTest, ResourcePathPrefersTheWorkingFolderThenTheProgramsFolder) {
  // The tests run in a scratch folder without resources: the output folder's copy is found.
  const std::string icon = ResourcePath(kIconFile);
  EXPECT_TRUE(std::filesystem::exists(icon)) << icon;
  EXPECT_EQ(std::filesystem::canonical(icon),
            std::filesystem::canonical(testpaths::OutputDir() / kIconFile));

  const std::string probe = "resource-path-probe.tmp";
  { std::ofstream(probe) << "x"; }
  // A file in the working folder wins and its name comes back unchanged, still relative.
  EXPECT_EQ(ResourcePath(probe), probe);
  std::filesystem::remove(probe);

  // A name found in neither place still yields a path in the output folder, not an empty string.
  EXPECT_EQ(ResourcePath("no-such-resource.bin"),
            std::string(VELMORA_OUTPUT_DIR) + "/no-such-resource.bin");
}

}  // namespace
