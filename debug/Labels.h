#pragma once

#include <cstdint>
#include <fstream>
#include <istream>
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
  // The same from a stream already open (`path` names it in the messages); no size check.
  bool ReadDebugFile(std::istream& in, const std::string& path);
  bool ReadLabelFile(std::istream& in, const std::string& path);
  void Clear();

  // The label standing at address with the banks `memory` maps now; null when none.
  const Label* At(uint16_t address, const Memory& memory) const;
  // The first label of that name (case-sensitive); null when none.
  const Label* Find(const std::string& name) const;
  bool Empty() const { return labels_.empty(); }
  size_t Size() const { return labels_.size(); }
  const Label& Get(size_t index) const { return labels_[index]; }  // in the order read

  // Files past this size are refused: no assembler writes one that large for a NES game. Within
  // it, a file of any content costs time in proportion to its size and memory a small multiple
  // of it: lines are walked once, only the fields the readers use are kept, and names are cut.
  static constexpr uint64_t kMaxFileBytes = 32u << 20;
  // A longer name is cut to this many bytes: the disassembly and the breakpoint list show a
  // name whole on one line, and no developer writes one this long.
  static constexpr size_t kMaxNameBytes = 255;
  static constexpr size_t kMaxLabels = 1000000;

 private:
  // Clears, then opens a file of at most kMaxFileBytes; false after the WARNING otherwise.
  bool Open(const std::string& path, std::ifstream& in);
  void Add(Label label);
  bool Refuse(const std::string& path, const std::string& why);

  std::vector<Label> labels_;
  std::unordered_multimap<uint16_t, size_t> byAddress_;
  std::unordered_map<std::string, size_t> byName_;
};
