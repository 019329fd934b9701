#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/StringUtils.h"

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

// Outside text reaches the log through this: a line break must not start a forged line, and a
// terminal control must not reach the terminal; readable text, UTF-8 included, stays as it is.
TEST(StringUtils, EscapeControlCharacters) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain name.nes", "plain name.nes"},
      {"", ""},
      {"a\nb", "a\\nb"},
      {"tab\there", "tab\\there"},
      {"cr\r", "cr\\r"},
      {"\x01\x1b[31mred\x7f", "\\x01\\x1b[31mred\\x7f"},
      {"back\\slash \\x41", "back\\slash \\x41"},  // a backslash is not doubled
      {"Pok\xc3\xa9mon \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\xae",
       "Pok\xc3\xa9mon \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\xae"},
      {"c1 \xc2\x9b csi", "c1 \\xc2\\x9b csi"},    // U+009B, the one-byte CSI
      {"latin1 \xe9t\xe9", "latin1 \\xe9t\\xe9"},  // not UTF-8: byte by byte
      {"cut \xe6\x97", "cut \\xe6\\x97"},          // a sequence the text ends inside
      {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
      {"too high \xf4\x90\x80\x80", "too high \\xf4\\x90\\x80\\x80"},
      {"stray \x80", "stray \\x80"},
  };
  for (const auto& [text, expected] : cases) {
    char out[kEscapedTextSize];
    const size_t length = EscapeControlCharacters(text.c_str(), out, sizeof out);
    EXPECT_EQ(std::string(out), expected) << text;
    EXPECT_EQ(length, expected.size()) << text;
  }
}

// The output is always terminated and never holds half an escape or half a UTF-8 sequence.
TEST(StringUtils, EscapeControlCharactersCutsOnlyBetweenWholeEscapes) {
  const std::vector<std::tuple<std::string, size_t, std::string>> cases = {
      {"abc\ndef", 5, "abc"},  // "abc\n" needs 6 bytes with the terminator
      {"abc\ndef", 6, "abc\\n"},       {"ab\x01", 6, "ab"},  // "\x01" needs 4 more
      {"ab\xc3\xa9", 4, "ab"},  // the two-byte letter does not fit whole
      {"ab\xc3\xa9", 5, "ab\xc3\xa9"}, {"x", 1, ""},
  };
  for (const auto& [text, size, expected] : cases) {
    char out[16];
    std::memset(out, '#', sizeof out);
    EscapeControlCharacters(text.c_str(), out, size);
    EXPECT_EQ(std::string(out), expected) << text << " into " << size;
    EXPECT_EQ(out[size], '#') << "wrote past the buffer";
  }
  // The largest message the Logger keeps, every byte escaped, fits the documented size.
  const std::string worst(2047, '\x01');
  std::vector<char> out(kEscapedTextSize);
  EXPECT_EQ(EscapeControlCharacters(worst.c_str(), out.data(), out.size()), 2047u * 4);
}
