#include "cartridge/RomFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

std::optional<std::vector<uint8_t>> ReadRegularFile(const std::string& path) {
  // Opening a named pipe for reading blocks until a writer comes, and reading it blocks until the
  // writer writes: O_NONBLOCK makes the open return at once, and the type check below refuses
  // the pipe before any read.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;

  const uint64_t size = info.st_size > 0 ? static_cast<uint64_t>(info.st_size) : 0;
  std::vector<uint8_t> bytes(size < kINesMaxFileSize ? static_cast<size_t>(size)
                                                     : kINesMaxFileSize);
  size_t filled = 0;
  // A file that shrinks while we read gives what is there; one that grows is read to its old size.
  while (filled < bytes.size()) {
    const ssize_t n = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;  // a read error: as unreadable as a file that cannot be opened
    if (n == 0) break;
    filled += static_cast<size_t>(n);
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadRomFile(const std::string& path) {
  std::optional<std::vector<uint8_t>> bytes = ReadRegularFile(path);
  if (!bytes) Logger::Instance().Error("iNES: Cannot open %s", path.c_str());
  return bytes;
}
