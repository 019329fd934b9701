// Build-time tool: writes the program's generated resources.
//   velmora_resgen icon FILE   the window icon (icon.ico)
//   velmora_resgen font FILE   the 8x8 bitmap font (font.bin)
//   velmora_resgen png SIZE FILE   the emblem as a SIZE x SIZE PNG (the desktop's icon theme)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "GlyphTable.h"
#include "IconArt.h"
#include "PngWriter.h"

namespace {

bool WriteFile(const char* path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(path, "wb");
  if (!file) {
    std::fprintf(stderr, "velmora_resgen: cannot write %s\n", path);
    return false;
  }
  const bool ok = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "png") == 0) {
    const int size = std::atoi(argv[2]);
    if (size < 1 || size > 1024) {
      std::fprintf(stderr, "velmora_resgen: bad icon size %s\n", argv[2]);
      return 2;
    }
    const std::vector<uint8_t> png = EncodePng(DrawEmblem(size), size, size);
    return WriteFile(argv[3], png.data(), png.size()) ? 0 : 1;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: velmora_resgen icon|font FILE, velmora_resgen png SIZE FILE\n");
    return 2;
  }
  if (std::strcmp(argv[1], "icon") == 0) {
    const std::vector<uint8_t> ico = BuildIco({64, 48, 32, 16});
    return WriteFile(argv[2], ico.data(), ico.size()) ? 0 : 1;
  }
  if (std::strcmp(argv[1], "font") == 0) {
    const auto font = BuildFontBin();
    return WriteFile(argv[2], font.data(), font.size()) ? 0 : 1;
  }
  std::fprintf(stderr, "velmora_resgen: unknown resource %s\n", argv[1]);
  return 2;
}
