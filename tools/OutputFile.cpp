/*
 * Wraps a stdio stream so that the first write error sticks. Open clears error_, Write and Wrote
 * set it once and then refuse further output, and Close turns it into the message. A caller that
 * needs the outcome must call Close itself, since the destructor drops the text.
 */
#include "tools/OutputFile.h"

#include <cerrno>
#include <cstring>

OutputFile::~OutputFile() {
  std::string ignored;
  Close(ignored);
}

bool OutputFile::Open(const std::string& path, const char* mode, std::string& error) {
  path_ = path;
  error_ = 0;
  if (path == "-") {
    file_ = stdout;
    return true;
  }
  // Cleared so that a stale errno can't pose as the reason; if the call leaves it 0, EIO stands
  // in.
  errno = 0;
  file_ = std::fopen(path.c_str(), mode);
  if (file_ == nullptr) {
    error = "cannot write " + path + ": " + std::strerror(errno != 0 ? errno : EIO);
    return false;
  }
  return true;
}

bool OutputFile::Wrote(long result) {
  if (error_ != 0 || file_ == nullptr) return false;
  if (result >= 0 && !std::ferror(file_)) return true;
  error_ = errno != 0 ? errno : EIO;
  return false;
}

bool OutputFile::Write(const void* bytes, size_t size) {
  if (error_ != 0 || file_ == nullptr) return false;
  errno = 0;
  return size == 0 || Wrote(std::fwrite(bytes, 1, size, file_) == size ? 0 : -1);
}

bool OutputFile::Close(std::string& error) {
  if (file_ == nullptr) return error_ == 0;
  errno = 0;
  // Buffered bytes meet a full disk only here.
  const bool flushed = std::fflush(file_) == 0 && !std::ferror(file_);
  if (!flushed && error_ == 0) error_ = errno != 0 ? errno : EIO;
  // stdout belongs to the whole process, so it is flushed but left open.
  if (file_ != stdout) {
    errno = 0;
    if (std::fclose(file_) != 0 && error_ == 0) error_ = errno != 0 ? errno : EIO;
  }
  file_ = nullptr;
  if (error_ == 0) return true;
  error = "cannot write " + (path_ == "-" ? std::string("standard output") : path_) + ": " +
          std::strerror(error_);
  return false;
}
