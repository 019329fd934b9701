/*
 * Turns an assembler's debug or label file into a list of named addresses and answers lookups by
 * address or by name. Each load goes through the same opening step, which drops the previous
 * labels, and then reads line by line; a refusal part way through empties the list again, so a
 * half-read file leaves nothing behind. Labels live in one vector, and both indexes hold positions
 * in it. Lookup by address also asks the cartridge board's page table which PRG bank is mapped, so
 * the answer can change as the game switches banks.
 */
#include "console/Labels.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "cartridge/Mapper.h"
#include "console/Memory.h"
#include "foundation/Logger.h"

namespace {

constexpr int64_t kHeaderSize = 16;  // the iNES header in front of the PRG data in ld65's output

// "0x8000", "16" or "$8000"; nothing else.
std::optional<int64_t> Number(const std::string& text) {
  // Empty is what a missing field gives, so a required field that is absent fails here. Eighteen
  // decimal digits always fit in 64 bits.
  if (text.empty() || text.size() > 18) return std::nullopt;
  int base = 10;
  size_t at = 0;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    at = 2;
  } else if (text[0] == '$') {
    base = 16;
    at = 1;
  }
  if (at >= text.size()) return std::nullopt;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str() + at, &end, base);
  // The whole text must be consumed, so "12ab" is refused rather than read as 12. No accepted
  // value is negative, which leaves -1 free to mean "none" for the callers.
  if (end != text.c_str() + text.size() || value < 0) return std::nullopt;
  return value;
}

// The key=value pairs of a debug file line after its keyword; commas inside quotes are part of
// the value, and the quotes are dropped.
std::unordered_map<std::string, std::string> Fields(const std::string& text) {
  // For id=3,name="a,b",val=0x10 this gives id as 3, name as a,b and val as 0x10. Only the first =
  // of a pair separates; later ones belong to the value. A pair with an empty key is dropped, and
  // a repeated key keeps its last value.
  std::unordered_map<std::string, std::string> fields;
  std::string key, value;
  bool inKey = true, quoted = false;
  auto finish = [&] {
    if (!key.empty()) fields[key] = value;
    key.clear();
    value.clear();
    inKey = true;
  };
  for (char c : text) {
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else {
        value += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      finish();
    } else if (inKey && c == '=') {
      inKey = false;
    } else {
      (inKey ? key : value) += c;
    }
  }
  // No comma follows the last pair, so it is stored here.
  finish();
  return fields;
}

// Names ca65 and ld65 make up themselves, which mean nothing to the developer.
bool Generated(const std::string& name) {
  return name.rfind("LOCAL-MACRO_SYMBOL", 0) == 0 || name.rfind("__", 0) == 0;
}

bool FileSize(const std::string& path, uint64_t& size) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  size = static_cast<uint64_t>(info.st_size);
  return true;
}

// The next line that is not empty, without a Windows line end; lineNumber counts every line.
bool NextLine(std::ifstream& in, std::string& line, int& lineNumber) {
  while (std::getline(in, line)) {
    ++lineNumber;
    // A line holding only the carriage return becomes empty here and is skipped like any other
    // empty line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) return true;
  }
  return false;
}

std::string Replaced(const std::string& romPath, const char* extension) {
  const size_t slash = romPath.find_last_of('/');
  const size_t dot = romPath.rfind('.');
  // A dot before the last slash belongs to a directory: roms.d/game has no extension and becomes
  // roms.d/game.dbg, not roms.dbg.
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? romPath.substr(0, dot) : romPath) + extension;
}

}  // namespace

bool PrgMappedAt(const Memory& memory, uint16_t address, int64_t prgOffset) {
  if (address < 0x8000) return true;
  const Mapper* board = memory.mapper.get();
  if (board == nullptr) return false;
  // Bits 14-13 pick one of the four 8 KB pages: $8000 gives 0, $A000 gives 1, $C000 gives 2 and
  // $E000 gives 3.
  const uint8_t* page = board->prgPages[(address >> 13) & 3];
  if (page == nullptr) return true;
  // Compares places in the PRG data, not contents, so two banks with equal bytes stay distinct.
  // The range is checked first because a pointer past the end of the data must not even be formed.
  return prgOffset >= 0 && static_cast<uint64_t>(prgOffset) < board->prg.size() &&
         page + (address & 0x1FFF) == board->prg.data() + prgOffset;
}

void Labels::Clear() {
  labels_.clear();
  byAddress_.clear();
  byName_.clear();
}

void Labels::Add(Label label) {
  if (label.name.empty() || Generated(label.name)) return;
  // Positions are stored rather than pointers, since the vector moves its elements as it grows.
  // The position is taken before the push, and the name is indexed before the label is moved away.
  const size_t index = labels_.size();
  byAddress_.emplace(label.address, index);
  byName_.emplace(label.name, index);  // the first of a name wins
  labels_.push_back(std::move(label));
}

bool Labels::Refuse(const std::string& path, const std::string& why) {
  Clear();
  Logger::Instance().Warning("Labels: %s ignored: %s", path.c_str(), why.c_str());
  return false;
}

bool Labels::LoadBeside(const std::string& romPath) {
  Clear();
  uint64_t size = 0;
  const std::string dbg = Replaced(romPath, ".dbg");
  // A debug file that exists decides the result: if it is refused, the label file is not tried.
  if (FileSize(dbg, size)) return LoadDebugFile(dbg);
  const std::string lbl = Replaced(romPath, ".lbl");
  if (FileSize(lbl, size)) return LoadLabelFile(lbl);
  return false;
}

bool Labels::Open(const std::string& path, std::ifstream& in) {
  Clear();
  uint64_t size = 0;
  if (!FileSize(path, size)) return Refuse(path, "not a readable file");
  if (size > kMaxFileBytes) return Refuse(path, "larger than 32 MB");
  in.open(path, std::ios::binary);
  if (!in) return Refuse(path, "cannot be read");
  return true;
}

bool Labels::LoadDebugFile(const std::string& path) {
  std::ifstream in;
  if (!Open(path, in)) return false;

  struct Segment {
    int64_t start = 0;
    int64_t fileOffset = -1;  // ooffs: where the segment lies in the output file
    bool readOnly = false;
  };
  struct Symbol {
    std::string name;
    int64_t value;
    int64_t segment;
  };
  std::unordered_map<int64_t, Segment> segments;
  // Symbols are kept until the whole file is read, because a symbol's segment may be described on
  // a later line.
  std::vector<Symbol> symbols;
  std::string line;
  int lineNumber = 0;
  while (NextLine(in, line, lineNumber)) {
    const size_t tab = line.find('\t');
    const std::string keyword = line.substr(0, tab);
    const std::string rest = tab == std::string::npos ? std::string() : line.substr(tab + 1);
    const std::string where = "line " + std::to_string(lineNumber);
    if (lineNumber == 1) {
      if (keyword != "version" || Fields(rest)["major"] != "2") {
        return Refuse(path, "not an ld65 debug file of version 2");
      }
      continue;
    }
    if (keyword != "seg" && keyword != "sym") continue;
    std::unordered_map<std::string, std::string> f = Fields(rest);
    const std::optional<int64_t> id = Number(f["id"]);
    if (!id) return Refuse(path, where + " has no id");
    if (keyword == "seg") {
      const std::optional<int64_t> start = Number(f["start"]);
      if (!start) return Refuse(path, where + ": a segment without a start");
      Segment segment;
      segment.start = *start;
      segment.readOnly = f["type"] == "ro";
      // This must be asked with count before the key is looked up with [], which would insert it.
      // Without the field the offset stays -1, and the segment's labels get no PRG offset.
      if (f.count("ooffs") != 0) {
        const std::optional<int64_t> offset = Number(f["ooffs"]);
        if (!offset) return Refuse(path, where + ": a bad file offset");
        segment.fileOffset = *offset;
      }
      segments[*id] = segment;
      continue;
    }
    // Imports have no value of their own, and sizes or constants are not places.
    if (f["type"] != "lab" && f["type"] != "equ") continue;
    if (f.count("val") == 0) continue;
    const std::optional<int64_t> value = Number(f["val"]);
    if (!value) return Refuse(path, where + ": a symbol value that is not a number");
    if (*value > 0xFFFF) continue;
    // An equate below $100 is far more often a constant than a zero-page variable.
    if (f["type"] == "equ" && *value < 0x100) continue;
    std::optional<int64_t> segment;
    if (f.count("seg") != 0) {
      segment = Number(f["seg"]);
      if (!segment) return Refuse(path, where + ": a bad segment id");
    }
    // Parsed ids are never negative, so -1 matches no segment in the lookup below.
    symbols.push_back(Symbol{f["name"], *value, segment.value_or(-1)});
    if (symbols.size() > 1000000) return Refuse(path, "more than a million symbols");
  }
  for (const Symbol& symbol : symbols) {
    const auto segment = segments.find(symbol.segment);
    // Read-only segments below $6000 are the header and CHR data: not places the CPU sees.
    if (segment != segments.end() && segment->second.readOnly && segment->second.start < 0x6000) {
      continue;
    }
    Label label;
    label.name = symbol.name;
    label.address = static_cast<uint16_t>(symbol.value);
    if (segment != segments.end() && segment->second.readOnly &&
        segment->second.fileOffset >= kHeaderSize && symbol.value >= 0x8000 &&
        symbol.value >= segment->second.start) {
      // A segment starting at $C000 and lying at file offset $4010 puts symbol $C123 at $4010 -
      // $10 + $123 = $4123 in the PRG data. The conditions above keep both differences from going
      // negative; labels that fail them keep -1 and stand whatever bank is mapped.
      label.prgOffset = static_cast<int32_t>(segment->second.fileOffset - kHeaderSize +
                                             (symbol.value - segment->second.start));
    }
    Add(std::move(label));
  }
  Logger::Instance().Info("Labels: %zu read from %s", labels_.size(), path.c_str());
  return true;
}

bool Labels::LoadLabelFile(const std::string& path) {
  std::ifstream in;
  if (!Open(path, in)) return false;
  std::string line;
  int lineNumber = 0;
  while (NextLine(in, line, lineNumber)) {
    const std::string where = "line " + std::to_string(lineNumber);
    // "al 00C000 .reset" (ld65) or "al C:C000 .reset" (VICE).
    const size_t first = line.find(' ');
    const size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
    if (line.compare(0, first, "al") != 0 || second == std::string::npos) {
      return Refuse(path, where + " is not \"al ADDRESS .name\"");
    }
    std::string address = line.substr(first + 1, second - first - 1);
    if (address.rfind("C:", 0) == 0) address = address.substr(2);
    // The file writes bare hex digits, so the prefix makes 00C000 read as $C000. An empty address
    // leaves just "0x", which is refused.
    const std::optional<int64_t> value = Number("0x" + address);
    const std::string name = line.substr(second + 1);
    if (!value || name.size() < 2 || name[0] != '.') {
      return Refuse(path, where + " is not \"al ADDRESS .name\"");
    }
    // Values beyond the CPU's 16-bit space are skipped without refusing the file.
    if (*value > 0xFFFF) continue;
    Label label;
    label.name = name.substr(1);
    label.address = static_cast<uint16_t>(*value);
    Add(std::move(label));
    if (labels_.size() > 1000000) return Refuse(path, "more than a million labels");
  }
  Logger::Instance().Info("Labels: %zu read from %s", labels_.size(), path.c_str());
  return true;
}

const Label* Labels::At(uint16_t address, const Memory& memory) const {
  auto [from, to] = byAddress_.equal_range(address);
  const Label* best = nullptr;
  for (auto it = from; it != to; ++it) {
    const Label& label = labels_[it->second];
    // Several banks can each have a label at this address; those whose bank is not mapped now are
    // passed over.
    if (label.prgOffset >= 0 && !PrgMappedAt(memory, address, label.prgOffset)) continue;
    // The earliest read wins among those that stand here, as the file lists them.
    if (best == nullptr || it->second < static_cast<size_t>(best - labels_.data())) {
      best = &label;
    }
  }
  // This points into the label list, so it is good only until the next load or Clear.
  return best;
}

// Unlike At, this ignores banking: a label is found even while its bank is not mapped.
const Label* Labels::Find(const std::string& name) const {
  const auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : &labels_[it->second];
}
