// Memory, string and file streams.
#include "platform/classes/Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/classes/Errors.h"

// Implements byte streams over a small virtual core of Read, Write, Seek and SetSize; exact-count
// transfers, copying and the default size query are built from those calls. Memory and string
// streams share a byte string and a position that may lie past its end, while file streams leave
// the position to the descriptor. Read and Write may move fewer bytes than asked, and ReadBuffer
// and WriteBuffer turn such a shortfall into an exception.
QX_PUBLISHED(TStream) {}
QX_PUBLISHED(TCustomMemoryStream) {}
QX_PUBLISHED(TMemoryStream) {}
QX_PUBLISHED(TStringStream) {}
QX_PUBLISHED(TFileStream) {}

namespace {

// Positions past the end are accepted and only negative ones refused: on 11 bytes, -5 from soEnd
// gives 6, and 20 from soBeginning stays 20.
std::int64_t NewPosition(std::int64_t offset, TSeekOrigin origin, std::int64_t current, std::int64_t size) {
  std::int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? current : size;
  std::int64_t position = base + offset;
  if (position < 0) throw EStreamError("Invalid stream position");
  return position;
}

std::string OsReason() { return std::strerror(errno); }

}  // namespace

TStream::~TStream() = default;

// Measuring moves the position to the end, so the starting point is read first and restored
// afterwards.
std::int64_t TStream::Size() {
  std::int64_t position = Seek(0, soCurrent);
  std::int64_t size = Seek(0, soEnd);
  Seek(position, soBeginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
  if (count > 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
  if (count > 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
  // Zero selects the whole source, which is rewound first; any other count starts at the source's
  // current position.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  char buffer[65536];
  for (std::int64_t left = count; left > 0;) {
    // A count of 100000 goes as 65536 and then 34464 bytes. If the source runs short, the blocks
    // before the failing one have already been written.
    std::int64_t n = std::min<std::int64_t>(left, sizeof buffer);
    source.ReadBuffer(buffer, n);
    WriteBuffer(buffer, n);
    left -= n;
  }
  return count;
}

std::string TStream::ReadRest() {
  std::string bytes;
  char buffer[65536];
  for (std::int64_t n; (n = Read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
  return bytes;
}

std::int64_t TCustomMemoryStream::Read(void* buffer, std::int64_t count) {
  std::int64_t size = Size();
  if (count <= 0 || position_ >= size) return 0;
  std::int64_t n = std::min(count, size - position_);
  std::memcpy(buffer, data_.data() + position_, static_cast<std::size_t>(n));
  position_ += n;
  return n;
}

std::int64_t TCustomMemoryStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  // Writing inside the data overwrites it; only a write past the end grows it, and resize fills a
  // gap left by seeking ahead with zero bytes.
  if (position_ + count > Size()) data_.resize(static_cast<std::size_t>(position_ + count));
  std::memcpy(data_.data() + position_, buffer, static_cast<std::size_t>(count));
  position_ += count;
  return count;
}

std::int64_t TCustomMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  position_ = NewPosition(offset, origin, position_, Size());
  return position_;
}

void TCustomMemoryStream::SetSize(std::int64_t size) {
  if (size < 0) throw EStreamError("Invalid stream size");
  data_.resize(static_cast<std::size_t>(size));
  // Shrinking pulls the position back to the new end; growing leaves it where it was.
  position_ = std::min(position_, size);
}

void TCustomMemoryStream::SaveToStream(TStream& stream) {
  stream.WriteBuffer(data_.data(), static_cast<std::int64_t>(data_.size()));
}

void TCustomMemoryStream::SaveToFile(const std::string& fileName) {
  TFileStream stream(fileName, fmCreate);
  SaveToStream(stream);
}

void TMemoryStream::Clear() {
  data_.clear();
  position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
  stream.SetPosition(0);
  data_ = stream.ReadRest();
  position_ = 0;
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

TStringStream::TStringStream(std::string data) { data_ = std::move(data); }

std::string TStringStream::ReadString(std::int64_t count) {
  // A position past the end or a negative count gives length 0. The start is capped as well,
  // because substr throws when it exceeds the size.
  std::int64_t n = std::clamp<std::int64_t>(Size() - position_, 0, std::max<std::int64_t>(count, 0));
  std::string text = data_.substr(static_cast<std::size_t>(std::min(position_, Size())), static_cast<std::size_t>(n));
  position_ += n;
  return text;
}

TFileStream::TFileStream(const std::string& fileName, unsigned mode) : fileName_(fileName) {
  // fmCreate is compared as a whole: its low two bits are 3, which the access test below would
  // take for read-only.
  bool create = mode == fmCreate;
  int access = create ? O_RDWR | O_CREAT | O_TRUNC : (mode & 3) == fmOpenWrite ? O_WRONLY
                                                   : (mode & 3) == fmOpenReadWrite ? O_RDWR
                                                                                   : O_RDONLY;
  fd_ = ::open(fileName.c_str(), access | O_CLOEXEC, 0666);
  struct stat info {};
  // A directory can be opened for reading, so it is detected here and sent down the normal failure
  // path. The descriptor is closed by hand because a throwing constructor gets no destructor call,
  // and errno is set last because close may change it.
  if (fd_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    errno = EISDIR;
  }
  if (fd_ < 0) {
    if (create) throw EFCreateError("Cannot create file \"" + fileName + "\". " + OsReason());
    throw EFOpenError("Cannot open file \"" + fileName + "\". " + OsReason());
  }
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
  std::int64_t done = 0;
  // One system call may return less than asked, so reading goes on until the count is reached or
  // the file ends; a call interrupted by a signal is repeated.
  while (done < count) {
    ssize_t n = ::read(fd_, static_cast<char*>(buffer) + done, static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EReadError("Cannot read file \"" + fileName_ + "\". " + OsReason());
    if (n == 0) break;
    done += n;
  }
  return done;
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
  std::int64_t done = 0;
  while (done < count) {
    ssize_t n = ::write(fd_, static_cast<const char*>(buffer) + done, static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    // Unlike Read, a failure here is not thrown but shows as a short count, which WriteBuffer
    // reports.
    if (n <= 0) break;
    done += n;
  }
  return done;
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
  off_t position = ::lseek(fd_, static_cast<off_t>(offset), whence);
  if (position < 0) throw EStreamError("Invalid stream position");
  return position;
}

void TFileStream::SetSize(std::int64_t size) {
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
    throw EStreamError("Cannot set the size of \"" + fileName_ + "\". " + OsReason());
  // ftruncate leaves the file offset alone, so it is moved back here to match the memory streams.
  if (Position() > size) SetPosition(size);
}
