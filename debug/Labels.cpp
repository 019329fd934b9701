#include "debug/Labels.h"

#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string_view>

#include "cartridge/Mapper.h"
#include "console/Memory.h"
#include "foundation/Logger.h"

namespace {

constexpr int64_t kHeaderSize = 16;  // the iNES header in front of the PRG data in ld65's output
// Every number a label file holds is one of these or out of range (the file is then malformed):
// ids, segment starts and file offsets of a NES program are far below them.
constexpr uint64_t kMaxId = 0x7FFFFFFF;
constexpr uint64_t kMaxStart = 0xFFFFFFFF;
constexpr uint64_t kMaxFileOffset = 0x7FFFFFFF;

// "0x8000", "16" or "$8000": digits only after the prefix, no sign, no spaces, and a value that
// fits 64 bits; anything else is not a number.
std::optional<uint64_t> Number(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  } else if (!text.empty() && text[0] == '$') {
    base = 16;
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (const char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    const uint64_t b = static_cast<uint64_t>(base);
    if (value > (UINT64_MAX - static_cast<uint64_t>(digit)) / b) return std::nullopt;
    value = value * b + static_cast<uint64_t>(digit);
  }
  return value;
}

// A number no larger than `limit`, or nothing.
std::optional<uint64_t> NumberUpTo(std::string_view text, uint64_t limit) {
  const std::optional<uint64_t> value = Number(text);
  if (!value || *value > limit) return std::nullopt;
  return value;
}

// The fields of a debug file line the reader uses, each as its raw text after "key=". The line
// is walked once and nothing else is kept, so a line of any length (the reference and span lists
// of a large program are long, a hostile file's longer) costs time in its length and no memory.
struct DebugFields {
  std::string_view id, name, start, ooffs, type, val, seg, major;  // absent: a null data()
};

bool Present(std::string_view field) {
  return field.data() != nullptr;
}

DebugFields ReadFields(std::string_view text) {
  DebugFields f;
  size_t at = 0;
  while (at <= text.size()) {
    // key=value up to the next comma outside quotes
    size_t end = at;
    bool quoted = false;
    while (end < text.size() && (quoted || text[end] != ',')) {
      if (text[end] == '"') quoted = !quoted;
      ++end;
    }
    const std::string_view item = text.substr(at, end - at);
    const size_t equals = item.find('=');
    if (equals != std::string_view::npos) {
      const std::string_view key = item.substr(0, equals);
      const std::string_view value = item.substr(equals + 1);
      std::string_view* slot = key == "id"      ? &f.id
                               : key == "name"  ? &f.name
                               : key == "start" ? &f.start
                               : key == "ooffs" ? &f.ooffs
                               : key == "type"  ? &f.type
                               : key == "val"   ? &f.val
                               : key == "seg"   ? &f.seg
                               : key == "major" ? &f.major
                                                : nullptr;
      if (slot != nullptr) *slot = value;
    }
    at = end + 1;
  }
  return f;
}

// A field's text without its quotes, cut at Labels::kMaxNameBytes.
std::string Unquoted(std::string_view raw) {
  std::string text;
  for (const char c : raw) {
    if (c == '"') continue;
    if (text.size() == Labels::kMaxNameBytes) break;
    text.push_back(c);
  }
  return text;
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
bool NextLine(std::istream& in, std::string& line, int& lineNumber) {
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) return true;
  }
  return false;
}

std::string Replaced(const std::string& romPath, const char* extension) {
  const size_t slash = romPath.find_last_of('/');
  const size_t dot = romPath.rfind('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? romPath.substr(0, dot) : romPath) + extension;
}

}  // namespace

bool PrgMappedAt(const Memory& memory, uint16_t address, int64_t prgOffset) {
  if (address < 0x8000) return true;
  const Mapper* board = memory.mapper.get();
  if (board == nullptr) return false;
  const uint8_t* page = board->prgPages[(address >> 13) & 3];
  if (page == nullptr) return true;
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
  return Open(path, in) && ReadDebugFile(in, path);
}

bool Labels::LoadLabelFile(const std::string& path) {
  std::ifstream in;
  return Open(path, in) && ReadLabelFile(in, path);
}

bool Labels::ReadDebugFile(std::istream& in, const std::string& path) {
  Clear();

  struct Segment {
    uint64_t start = 0;
    int64_t fileOffset = -1;  // ooffs: where the segment lies in the output file
    bool readOnly = false;
  };
  struct Symbol {
    std::string name;
    uint16_t value;
    int64_t segment;
  };
  std::unordered_map<uint64_t, Segment> segments;
  std::vector<Symbol> symbols;
  std::string line;
  int lineNumber = 0;
  while (NextLine(in, line, lineNumber)) {
    const std::string_view text = line;
    const size_t tab = text.find('\t');
    const std::string_view keyword = text.substr(0, tab);
    const std::string_view rest =
        tab == std::string_view::npos ? std::string_view() : text.substr(tab + 1);
    const std::string where = "line " + std::to_string(lineNumber);
    if (lineNumber == 1) {
      if (keyword != "version" || ReadFields(rest).major != "2") {
        return Refuse(path, "not an ld65 debug file of version 2");
      }
      continue;
    }
    if (keyword != "seg" && keyword != "sym") continue;
    const DebugFields f = ReadFields(rest);
    const std::optional<uint64_t> id = NumberUpTo(f.id, kMaxId);
    if (!id) return Refuse(path, where + " has no id");
    if (keyword == "seg") {
      const std::optional<uint64_t> start = NumberUpTo(f.start, kMaxStart);
      if (!start) return Refuse(path, where + ": a segment without a start");
      Segment segment;
      segment.start = *start;
      segment.readOnly = f.type == "ro";
      if (Present(f.ooffs)) {
        const std::optional<uint64_t> offset = NumberUpTo(f.ooffs, kMaxFileOffset);
        if (!offset) return Refuse(path, where + ": a bad file offset");
        segment.fileOffset = static_cast<int64_t>(*offset);
      }
      segments[*id] = segment;
      continue;
    }
    // Imports have no value of their own, and sizes or constants are not places.
    if (f.type != "lab" && f.type != "equ") continue;
    if (!Present(f.val)) continue;
    // Any 64-bit value is a symbol (a negative constant is written as a huge one); only those
    // that fit the CPU's address space can be places.
    const std::optional<uint64_t> value = Number(f.val);
    if (!value) return Refuse(path, where + ": a symbol value that is not a number");
    if (*value > 0xFFFF) continue;
    // An equate below $100 is far more often a constant than a zero-page variable.
    if (f.type == "equ" && *value < 0x100) continue;
    int64_t segment = -1;
    if (Present(f.seg)) {
      const std::optional<uint64_t> number = NumberUpTo(f.seg, kMaxId);
      if (!number) return Refuse(path, where + ": a bad segment id");
      segment = static_cast<int64_t>(*number);
    }
    symbols.push_back(Symbol{Unquoted(f.name), static_cast<uint16_t>(*value), segment});
    if (symbols.size() > kMaxLabels) return Refuse(path, "more than a million symbols");
  }
  for (const Symbol& symbol : symbols) {
    const auto segment =
        symbol.segment < 0 ? segments.end() : segments.find(static_cast<uint64_t>(symbol.segment));
    // Read-only segments below $6000 are the header and CHR data: not places the CPU sees.
    if (segment != segments.end() && segment->second.readOnly && segment->second.start < 0x6000) {
      continue;
    }
    Label label;
    label.name = symbol.name;
    label.address = symbol.value;
    if (segment != segments.end() && segment->second.readOnly &&
        segment->second.fileOffset >= kHeaderSize && symbol.value >= 0x8000 &&
        symbol.value >= segment->second.start) {
      // Each term is range-checked above, so the sum cannot overflow; it must still fit the
      // label's offset.
      const int64_t offset = segment->second.fileOffset - kHeaderSize +
                             static_cast<int64_t>(symbol.value - segment->second.start);
      if (offset > INT32_MAX) return Refuse(path, "a label's place in the ROM is out of range");
      label.prgOffset = static_cast<int32_t>(offset);
    }
    Add(std::move(label));
  }
  Logger::Instance().Info("Labels: %zu read from %s", labels_.size(), path.c_str());
  return true;
}

bool Labels::ReadLabelFile(std::istream& in, const std::string& path) {
  Clear();
  std::string line;
  int lineNumber = 0;
  while (NextLine(in, line, lineNumber)) {
    const std::string_view text = line;
    const std::string where = "line " + std::to_string(lineNumber);
    // "al 00C000 .reset" (ld65) or "al C:C000 .reset" (VICE).
    const size_t first = text.find(' ');
    const size_t second = first == std::string_view::npos ? first : text.find(' ', first + 1);
    if (text.substr(0, first) != "al" || second == std::string_view::npos) {
      return Refuse(path, where + " is not \"al ADDRESS .name\"");
    }
    std::string_view address = text.substr(first + 1, second - first - 1);
    if (address.substr(0, 2) == "C:") address.remove_prefix(2);
    // Hexadecimal digits alone: no "0x", "$" or sign of their own.
    const bool digitsOnly =
        !address.empty() &&
        address.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
    const std::optional<uint64_t> value =
        digitsOnly ? Number("0x" + std::string(address)) : std::nullopt;
    const std::string_view name = text.substr(second + 1);
    if (!value || name.size() < 2 || name[0] != '.') {
      return Refuse(path, where + " is not \"al ADDRESS .name\"");
    }
    if (*value > 0xFFFF) continue;
    Label label;
    label.name = std::string(name.substr(1, Labels::kMaxNameBytes));
    label.address = static_cast<uint16_t>(*value);
    Add(std::move(label));
    if (labels_.size() > kMaxLabels) return Refuse(path, "more than a million labels");
  }
  Logger::Instance().Info("Labels: %zu read from %s", labels_.size(), path.c_str());
  return true;
}

const Label* Labels::At(uint16_t address, const Memory& memory) const {
  auto [from, to] = byAddress_.equal_range(address);
  const Label* best = nullptr;
  for (auto it = from; it != to; ++it) {
    const Label& label = labels_[it->second];
    if (label.prgOffset >= 0 && !PrgMappedAt(memory, address, label.prgOffset)) continue;
    // The earliest read wins among those that stand here, as the file lists them.
    if (best == nullptr || it->second < static_cast<size_t>(best - labels_.data())) {
      best = &label;
    }
  }
  return best;
}

const Label* Labels::Find(const std::string& name) const {
  const auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : &labels_[it->second];
}
