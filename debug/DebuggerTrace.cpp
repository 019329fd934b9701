// The debugger's instruction trace: a file of trace lines that never overwrites an earlier one
// and stops by itself at its limit or at the first failed write.
#include <cerrno>
#include <cstring>

#include "cpu/CPU.h"
#include "debug/Debugger.h"
#include "debug/TraceLine.h"
#include "foundation/Logger.h"

namespace {

// trace.txt, trace-2.txt, trace-3.txt ...: the number goes before the extension of the file name.
std::string NumberedPath(const std::string& path, int number) {
  if (number == 1) return path;
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.rfind('.');
  const bool hasExtension =
      dot != std::string::npos && dot > 0 && (slash == std::string::npos || dot > slash + 1);
  std::string numbered = hasExtension ? path.substr(0, dot) : path;
  numbered += '-';
  numbered += std::to_string(number);
  if (hasExtension) numbered.append(path, dot, std::string::npos);
  return numbered;
}

std::string SizeText(uint64_t bytes) {
  if (bytes >= (uint64_t{1} << 30) && bytes % (uint64_t{1} << 30) == 0) {
    return std::to_string(bytes >> 30) + " GB";
  }
  return std::to_string(bytes) + " bytes";
}

}  // namespace

bool Debugger::StartTrace(const std::string& path, uint64_t limitBytes) {
  StopTrace();
  traceEnd_.clear();
  // "x": the file is created, never opened if it exists, so an earlier trace is never erased.
  std::string chosen;
  int error = 0;
  for (int number = 1; number <= kMaxTraceFiles && trace_ == nullptr; ++number) {
    chosen = NumberedPath(path, number);
    trace_ = std::fopen(chosen.c_str(), "wx");
    error = trace_ == nullptr ? errno : 0;
    if (trace_ == nullptr && error != EEXIST) break;
  }
  if (trace_ == nullptr) {
    if (error == EEXIST) {
      Logger::Instance().Error("Trace: %s and its numbered followers up to %s all exist",
                               path.c_str(), NumberedPath(path, kMaxTraceFiles).c_str());
    } else {
      Logger::Instance().Error("Trace: cannot write %s: %s", chosen.c_str(), std::strerror(error));
    }
    return false;
  }
  tracePath_ = chosen;
  traceBytes_ = 0;
  traceLimit_ = limitBytes;
  if (chosen != path) {
    Logger::Instance().Info("Trace: %s exists; writing every instruction to %s", path.c_str(),
                            chosen.c_str());
  } else {
    Logger::Instance().Info("Trace: writing every instruction to %s", path.c_str());
  }
  return true;
}

bool Debugger::CloseTrace(int writeError) {
  if (trace_ == nullptr) return true;
  errno = 0;
  const bool closed = std::fclose(trace_) == 0;
  if (!closed && writeError == 0) writeError = errno != 0 ? errno : EIO;
  trace_ = nullptr;
  if (writeError != 0) {
    Logger::Instance().Error("Trace: cannot write %s: %s", tracePath_.c_str(),
                             std::strerror(writeError));
    EndTrace("cannot write " + tracePath_ + ": " + std::strerror(writeError));
    return false;
  }
  Logger::Instance().Info("Trace: %s closed after %llu bytes", tracePath_.c_str(),
                          static_cast<unsigned long long>(traceBytes_));
  return true;
}

bool Debugger::StopTrace() {
  return CloseTrace(0);
}

void Debugger::EndTrace(const std::string& why) {
  traceEnd_ = "Trace stopped: " + why;
  ++traceEnds_;
}

void Debugger::WriteTrace(const CPU_interpreter& cpu, uint64_t cycles) {
  errno = 0;
  const int written = WriteTraceLine(trace_, cpu, cycles);
  if (written < 0 || std::ferror(trace_)) {
    CloseTrace(errno != 0 ? errno : EIO);
    return;
  }
  traceBytes_ += static_cast<uint64_t>(written);
  if (traceBytes_ >= traceLimit_) {
    // What is still buffered must reach the file before the trace can count as complete.
    if (!CloseTrace(0)) return;
    Logger::Instance().Warning("Trace: %s reached its limit of %llu bytes and was stopped",
                               tracePath_.c_str(), static_cast<unsigned long long>(traceLimit_));
    EndTrace(tracePath_ + " reached its limit of " + SizeText(traceLimit_));
  }
}
