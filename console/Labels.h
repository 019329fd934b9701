#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

class Memory;

// Names for addresses from the files the developer's assembler wrote next to the ROM: ld65's
// debug file (name.dbg, from --dbgfile) or its label file (name.lbl, from -Ln, VICE's format).
struct Label {
  std::string name;
  uint16_t address = 0;
  // A label in PRG ROM at $8000-$FFFF from a debug file knows its offset in the PRG data, so it
  // stands only where that bank is mapped. -1: wherever the address is.
  int32_t prgOffset = -1;
};

// Whether byte prgOffset of the PRG data is what the CPU sees at address now ($8000-$FFFF
// through the board's page table). A board without a table for that page cannot say: true.
bool PrgMappedAt(const Memory& memory, uint16_t address, int64_t prgOffset);

class Labels {
 public:
  // Reads ROM.dbg, or else ROM.lbl, beside the ROM file (its extension replaced). No file: no
  // labels and no message. A malformed or huge file: one WARNING, no labels; the ROM loads
  // regardless. Returns whether labels were read.
  bool LoadBeside(const std::string& romPath);
  bool LoadDebugFile(const std::string& path);  // ld65 --dbgfile
  bool LoadLabelFile(const std::string& path);  // ld65 -Ln: "al 00C000 .reset"
  void Clear();

  // The label standing at address with the banks `memory` maps now; null when none.
  const Label* At(uint16_t address, const Memory& memory) const;
  // The first label of that name (case-sensitive); null when none.
  const Label* Find(const std::string& name) const;
  bool Empty() const { return labels_.empty(); }
  size_t Size() const { return labels_.size(); }

  // Files past this size are refused: no assembler writes one that large for a NES game.
  static constexpr uint64_t kMaxFileBytes = 32u << 20;

 private:
  // Clears, then opens a file of at most kMaxFileBytes; false after the WARNING otherwise.
  bool Open(const std::string& path, std::ifstream& in);
  void Add(Label label);
  bool Refuse(const std::string& path, const std::string& why);

  std::vector<Label> labels_;
  std::unordered_multimap<uint16_t, size_t> byAddress_;
  std::unordered_map<std::string, size_t> byName_;
};
