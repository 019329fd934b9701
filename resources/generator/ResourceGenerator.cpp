// Build-time tool: writes the program's generated resources.
//   velmora_resgen icon FILE   the window icon (icon.ico)
//   velmora_resgen font FILE   the 8x8 bitmap font (font.bin)
#include <cstdio>
#include <cstring>
#include <vector>

#include "GlyphTable.h"
#include "IconArt.h"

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
  if (argc != 3) {
    std::fprintf(stderr, "usage: velmora_resgen icon|font FILE\n");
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
