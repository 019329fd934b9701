#include "debug/Profiler.h"

#include <algorithm>
#include <tuple>

#include "foundation/StringUtils.h"

const char* ProfileColumnName(ProfileColumn column) {
  switch (column) {
    case ProfileColumn::kFunction:
      return "Function";
    case ProfileColumn::kCalls:
      return "Calls";
    case ProfileColumn::kInclusive:
      return "Inclusive";
    case ProfileColumn::kExclusive:
      return "Exclusive";
    case ProfileColumn::kShare:
      return "Share";
    case ProfileColumn::kAverage:
      return "Average";
    case ProfileColumn::kLargest:
      return "Largest";
  }
  return "";
}

void SortProfile(std::vector<ProfileRow>& rows, ProfileColumn column, bool reverse) {
  // Whether a comes before b in the plain order: the biggest numbers first, names A to Z.
  auto before = [column](const ProfileRow& a, const ProfileRow& b) {
    switch (column) {
      case ProfileColumn::kFunction:
        if (a.name != b.name) return a.name < b.name;
        break;
      case ProfileColumn::kCalls:
        if (a.calls != b.calls) return a.calls > b.calls;
        break;
      case ProfileColumn::kInclusive:
      case ProfileColumn::kShare:  // the share is the inclusive count over one total
        if (a.inclusive != b.inclusive) return a.inclusive > b.inclusive;
        break;
      case ProfileColumn::kExclusive:
        if (a.exclusive != b.exclusive) return a.exclusive > b.exclusive;
        break;
      case ProfileColumn::kAverage:
        if (a.average != b.average) return a.average > b.average;
        break;
      case ProfileColumn::kLargest:
        if (a.largest != b.largest) return a.largest > b.largest;
        break;
    }
    // Ties: the top level first, then by address, then by name, so the order is always the same.
    if (a.topLevel != b.topLevel) return a.topLevel;
    return std::tie(a.address, a.name) < std::tie(b.address, b.name);
  };
  if (reverse) {
    std::sort(rows.begin(), rows.end(),
              [&](const ProfileRow& a, const ProfileRow& b) { return before(b, a); });
  } else {
    std::sort(rows.begin(), rows.end(), before);
  }
}

namespace {

// A CSV field: quoted (inner quotes doubled) when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted.push_back('"');
    quoted.push_back(c);
  }
  return quoted + "\"";
}

}  // namespace

std::string ProfileCsv(const std::vector<ProfileRow>& rows) {
  std::string csv = "function,address,calls,inclusive,exclusive,share,average,largest\n";
  for (const ProfileRow& row : rows) {
    csv += CsvField(row.name) + FormatString(",%04X,%llu,%llu,%llu,%.2f,%.1f,%llu\n", row.address,
                                             static_cast<unsigned long long>(row.calls),
                                             static_cast<unsigned long long>(row.inclusive),
                                             static_cast<unsigned long long>(row.exclusive),
                                             row.share, row.average,
                                             static_cast<unsigned long long>(row.largest));
  }
  return csv;
}

void Profiler::Restart(uint64_t now) {
  functions_.clear();
  byKey_.clear();
  open_.clear();
  started_ = now;
  lastEvent_ = now;
  topOwn_ = 0;
  topChildren_ = 0;
}

void Profiler::Advance(uint64_t now) {
  // Cycle counts only grow; a stale one (a host that moved the machine unseen) charges nothing.
  if (now <= lastEvent_) return;
  const uint64_t cycles = now - lastEvent_;
  lastEvent_ = now;
  if (open_.empty()) {
    topOwn_ += cycles;
    return;
  }
  open_.back().own += cycles;
  functions_[open_.back().function].row.exclusive += cycles;
}

uint32_t Profiler::FunctionOf(const CallFrame& frame, const std::string& name) {
  const auto [it, added] = byKey_.try_emplace(Key(frame), static_cast<uint32_t>(functions_.size()));
  if (added) {
    Function function;
    function.row.name = name;
    function.row.address = frame.entry;
    functions_.push_back(std::move(function));
  }
  return it->second;
}

void Profiler::Push(const CallFrame& frame, uint32_t function, bool whole) {
  OpenCall call;
  call.function = function;
  call.interrupt = frame.kind == CallFrame::kNmi || frame.kind == CallFrame::kIrq;
  call.level = (open_.empty() ? 0 : open_.back().level) + (call.interrupt ? 1 : 0);
  call.whole = whole;
  Function& f = functions_[function];
  call.previousSame = f.newestOpen;
  // Levels only grow up the stack: the newest older call is the one that could share the level.
  call.nested = f.newestOpen >= 0 && open_[f.newestOpen].level == call.level;
  f.newestOpen = static_cast<int>(open_.size());
  open_.push_back(call);
}

void Profiler::Adopt(const CallFrame& frame, const std::string& name, uint64_t now) {
  Advance(now);
  if (open_.size() >= CallStack::kMaxDepth) DropOldest();
  Push(frame, FunctionOf(frame, name), false);
}

void Profiler::Enter(const CallFrame& frame, const std::string& name, uint64_t start) {
  Advance(start);
  // The call stack drops its oldest frame at this depth; so does the profile.
  if (open_.size() >= CallStack::kMaxDepth) DropOldest();
  const uint32_t function = FunctionOf(frame, name);
  ++functions_[function].row.calls;
  Push(frame, function, true);
}

void Profiler::Close(bool whole) {
  const OpenCall call = open_.back();
  open_.pop_back();
  const uint64_t inclusive = call.own + call.children;
  Function& f = functions_[call.function];
  f.newestOpen = call.previousSame;
  if (!call.nested) f.row.inclusive += inclusive;
  if (whole && call.whole) f.row.largest = std::max(f.row.largest, inclusive);
  if (call.interrupt) return;
  if (!open_.empty()) {
    open_.back().children += inclusive;
  } else if (call.level == 0) {
    topChildren_ += inclusive;
  }
}

void Profiler::Leave(uint64_t now) {
  if (open_.empty()) return;
  Advance(now);
  Close(true);
}

void Profiler::DropOldest() {
  if (open_.empty()) return;
  // Its cycles so far count (not as a whole call); whatever it called goes on as if called from
  // the top level.
  const OpenCall oldest = open_.front();
  functions_[oldest.function].row.inclusive += oldest.own + oldest.children;
  open_.erase(open_.begin());
  for (OpenCall& call : open_) {
    // The next call of the same function takes over as the outermost: the cycles it runs were
    // not part of what the dropped one counted.
    if (call.previousSame == 0) call.nested = false;
    call.previousSame = call.previousSame <= 0 ? -1 : call.previousSame - 1;
  }
  for (Function& function : functions_) {
    if (function.newestOpen >= 0) --function.newestOpen;
  }
}

std::vector<ProfileRow> Profiler::Table(uint64_t now, const std::string& topName,
                                        uint16_t topAddress) const {
  const uint64_t pending = now > lastEvent_ ? now - lastEvent_ : 0;
  std::vector<ProfileRow> rows;
  rows.reserve(functions_.size() + 1);
  ProfileRow top;
  top.name = topName;
  top.address = topAddress;
  top.topLevel = true;
  top.exclusive = topOwn_ + (open_.empty() ? pending : 0);
  top.inclusive = top.exclusive + topChildren_;
  rows.push_back(top);
  for (const Function& f : functions_) rows.push_back(f.row);
  // The open calls, innermost first, as if they returned now (without counting as the largest).
  uint64_t callee = 0;  // the inclusive cycles of the open call above, when part of this one
  for (size_t i = open_.size(); i-- > 0;) {
    const OpenCall& call = open_[i];
    ProfileRow& row = rows[call.function + 1];
    const uint64_t own = call.own + (i + 1 == open_.size() ? pending : 0);
    if (i + 1 == open_.size()) row.exclusive += pending;
    const uint64_t inclusive = own + call.children + callee;
    if (!call.nested) row.inclusive += inclusive;
    callee = call.interrupt ? 0 : inclusive;
    if (i == 0 && call.level == 0) rows[0].inclusive += callee;
  }
  const uint64_t total = Total(now);
  for (ProfileRow& row : rows) {
    row.share = total != 0 ? 100.0 * static_cast<double>(row.inclusive) / total : 0.0;
    row.average =
        row.calls != 0 ? static_cast<double>(row.inclusive) / static_cast<double>(row.calls) : 0;
  }
  return rows;
}
