#include "foundation/StringUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(StringUtils, FileBaseName) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C:\\rom\\Game.nes", "Game"},
      {"/home/u/roms.old/Game", "Game"},
      {"Game", "Game"},
      {"dir/", ""},
      {"dir\\", ""},
      {".nes", ""},
      {"roms/.nes", ""},
      {"Game.", "Game"},
      {"a.b.c", "a.b"},
      {"mixed\\dir/file.NES", "file"},
      {"", ""},
  };
  for (const auto& [path, base] : cases) EXPECT_EQ(FileBaseName(path), base) << path;
}

TEST(StringUtils, FileExtension) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"game.nes", "nes"},
      {"GAME.NES", "NES"},
      {"game.nes.txt", "txt"},
      {"C:\\my.roms\\readme", "roms\\readme"},
      {"noext", ""},
      {"Game.", ""},
      {"", ""},
  };
  for (const auto& [path, ext] : cases) EXPECT_EQ(FileExtension(path), ext) << path;
}

TEST(StringUtils, FormatStringReturnsTheWholeText) {
  EXPECT_EQ(FormatString("%s", std::string(300, 'q').c_str()), std::string(300, 'q'));
  EXPECT_EQ(FormatString("%04X", 0xBEEFu), "BEEF");
  EXPECT_EQ(FormatString("%d%d", 12, 34), "1234");  // output exactly twice the format's length
  EXPECT_EQ(FormatString("A:%02X X:%02X", 1, 255), "A:01 X:FF");
  // An empty format is legitimate here; the compiler's format check would warn about it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-zero-length"
  EXPECT_EQ(FormatString(""), "");
#pragma GCC diagnostic pop
  EXPECT_EQ(FormatString("%s", std::string(100000, 'z').c_str()).size(), 100000u);
}
