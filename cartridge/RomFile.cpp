#include "cartridge/RomFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/Logger.h"

namespace {

// Closes the descriptor on every way out.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Why a path could not be read, in words for the log line that follows "iNES: Cannot open".
const char* OpenFailure(int error) {
  switch (error) {
    case ENOENT:
      return "the file does not exist";
    case EACCES:
    case EPERM:
      return "permission denied";
    case ELOOP:
      return "too many symbolic links (a loop?)";
    case ENOTDIR:
      return "a part of the path is not a folder";
    case ENAMETOOLONG:
      return "the name is too long";
    default:
      return std::strerror(error);
  }
}

const char* NotRegularFile(mode_t mode) {
  if (S_ISDIR(mode)) return "not a regular file: a directory";
  if (S_ISFIFO(mode)) return "not a regular file: a named pipe (FIFO)";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "not a regular file: a device";
  if (S_ISSOCK(mode)) return "not a regular file: a socket";
  return "not a regular file";
}

std::optional<std::vector<uint8_t>> ReadRegularFile(const std::string& path, const char*& reason) {
  // Opening a named pipe for reading blocks until a writer comes, and reading it blocks until the
  // writer writes: O_NONBLOCK makes the open return at once, and the type check below refuses
  // the pipe before any read.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) {
    reason = OpenFailure(errno);
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) {
    reason = OpenFailure(errno);
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = NotRegularFile(info.st_mode);
    return std::nullopt;
  }

  const uint64_t size = info.st_size > 0 ? static_cast<uint64_t>(info.st_size) : 0;
  std::vector<uint8_t> bytes(size < kINesMaxFileSize ? static_cast<size_t>(size)
                                                     : kINesMaxFileSize);
  size_t filled = 0;
  // A file that shrinks while we read gives what is there; one that grows is read to its old size.
  while (filled < bytes.size()) {
    const ssize_t n = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {  // a read error: as unreadable as a file that cannot be opened
      reason = std::strerror(errno);
      return std::nullopt;
    }
    if (n == 0) break;
    filled += static_cast<size_t>(n);
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadRomFile(const std::string& path) {
  const char* reason = "";
  std::optional<std::vector<uint8_t>> bytes = ReadRegularFile(path, reason);
  if (!bytes) {
    Logger::Instance().Error("iNES: Cannot open %s", path.c_str());
    Logger::Instance().Error("iNES: Reason: %s", reason);
  }
  return bytes;
}
