#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// A file the runner writes (a trace, a picture, a sound): it keeps the first failed write and the
// system's reason, so that a run whose output did not all reach the disk ends with an error that
// names the file and why, never with exit 0 and a file cut short.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens path for writing ("-": standard output). False with the error text otherwise.
  bool Open(const std::string& path, const char* mode, std::string& error);
  FILE* get() const { return file_; }
  bool IsOpen() const { return file_ != nullptr; }
  // After a write that returned `result` (negative on failure): whether the file is still good.
  // The first failure is remembered with errno.
  bool Wrote(long result);
  // Writes size bytes (nothing after a failure); whether the file is still good.
  bool Write(const void* bytes, size_t size);
  // Flushes and closes: false with "cannot write PATH: reason" when any write failed.
  bool Close(std::string& error);

 private:
  FILE* file_ = nullptr;
  std::string path_;
  int error_ = 0;  // errno of the first failure; 0 while every write went through
};
