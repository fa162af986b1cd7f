#pragma once
// Byte streams: memory, file and string streams.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/classes/Object.h"

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
  QX_CLASS(TStream, TObject)
  ~TStream() override;

  // Up to `count` bytes; the number moved.
  virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
  virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
  // The new position; EStreamError for a position before the start.
  virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;
  virtual void SetSize(std::int64_t size) = 0;

  std::int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(std::int64_t position) { Seek(position, soBeginning); }
  virtual std::int64_t Size();
  // All bytes or EReadError "Stream read error" / EWriteError "Stream write error".
  void ReadBuffer(void* buffer, std::int64_t count);
  void WriteBuffer(const void* buffer, std::int64_t count);
  // `count` bytes of `source` (0: all of it from its start); the number copied.
  std::int64_t CopyFrom(TStream& source, std::int64_t count);
  // The bytes from the position to the end, and writing a text as bytes.
  std::string ReadRest();
  void WriteText(std::string_view text) { WriteBuffer(text.data(), static_cast<std::int64_t>(text.size())); }
};

class TCustomMemoryStream : public TStream {
  QX_CLASS(TCustomMemoryStream, TStream)
  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  void SetSize(std::int64_t size) override;
  std::int64_t Size() override { return static_cast<std::int64_t>(data_.size()); }
  void SaveToStream(TStream& stream);
  void SaveToFile(const std::string& fileName);  // EFCreateError

 protected:
  std::string data_;
  std::int64_t position_ = 0;
};

class TMemoryStream : public TCustomMemoryStream {
  QX_CLASS(TMemoryStream, TCustomMemoryStream)
  const char* Memory() const { return data_.data(); }
  char* Memory() { return data_.data(); }
  void Clear();
  void LoadFromStream(TStream& stream);
  void LoadFromFile(const std::string& fileName);  // EFOpenError
};

class TStringStream : public TCustomMemoryStream {
  QX_CLASS(TStringStream, TCustomMemoryStream)
  explicit TStringStream(std::string data = {});
  const std::string& DataString() const { return data_; }
  std::string ReadString(std::int64_t count);
  void WriteString(std::string_view text) { WriteText(text); }
};

// Open modes; fmCreate creates or truncates.
enum : unsigned {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmShareCompat = 0x0000,
  fmShareExclusive = 0x0010,
  fmShareDenyWrite = 0x0020,
  fmShareDenyRead = 0x0030,
  fmShareDenyNone = 0x0040,
  fmCreate = 0xFFFF,
};

class TFileStream : public TStream {
  QX_CLASS(TFileStream, TStream)
  // EFOpenError "Cannot open file "name". reason" or EFCreateError "Cannot create file ...".
  TFileStream(const std::string& fileName, unsigned mode);
  ~TFileStream() override;
  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  void SetSize(std::int64_t size) override;
  const std::string& FileName() const { return fileName_; }

 private:
  std::string fileName_;
  int fd_ = -1;
};
