// Memory, string and file streams.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/classes/Errors.h"
#include "platform/classes/Streams.h"

namespace {

// Checks memory positions and sizes, string reading and copying, and file round trips with their
// open failures. Each test is one running sequence, so later expectations depend on the position
// and content left by earlier steps.
TEST(StreamTest, MemoryStreamsReadWriteAndSeek) {
  TMemoryStream stream;
  stream.WriteText("hello world");
  EXPECT_EQ(stream.Size(), 11);
  EXPECT_EQ(stream.Seek(-5, soEnd), 6);
  EXPECT_EQ(stream.ReadRest(), "world");
  stream.SetPosition(0);
  char buffer[5];
  stream.ReadBuffer(buffer, 5);
  EXPECT_EQ(std::string(buffer, 5), "hello");
  stream.SetPosition(20);  // beyond the end: reads nothing, writing fills the gap
  EXPECT_EQ(stream.Read(buffer, 5), 0);
  stream.WriteText("!");
  EXPECT_EQ(stream.Size(), 21);
  stream.SetSize(5);
  EXPECT_EQ(stream.Position(), 5);
  EXPECT_EQ(std::string(stream.Memory(), 5), "hello");
  stream.SetPosition(0);
  EXPECT_THROW(stream.ReadBuffer(buffer, 6), EReadError);
  EXPECT_THROW(stream.Seek(-1, soBeginning), EStreamError);
}

TEST(StreamTest, StringStreamsAndCopying) {
  TStringStream source("abcdef");
  EXPECT_EQ(source.ReadString(2), "ab");
  EXPECT_EQ(source.ReadString(100), "cdef");
  TStringStream target;
  EXPECT_EQ(target.CopyFrom(source, 0), 6);  // 0: all of the source
  EXPECT_EQ(target.DataString(), "abcdef");
  source.SetPosition(1);
  // Position 1 selects "bc"; the target still stands at 6 after the first copy, so the two bytes
  // are appended.
  target.CopyFrom(source, 2);
  EXPECT_EQ(target.DataString(), "abcdefbc");
  EXPECT_THROW(target.CopyFrom(source, 10), EReadError);
}

TEST(StreamTest, FileStreamsAndTheirOpenFailures) {
  std::string path = (std::filesystem::temp_directory_path() / "qx_stream_test.bin").string();
  {
    TFileStream file(path, fmCreate);
    // The explicit length keeps the leading zero byte, and the split literal stops the hex escape
    // from taking in the letters of "data".
    file.WriteText(std::string("\x00\xFF" "data", 6));
  }
  {
    TFileStream file(path, fmOpenReadWrite);
    EXPECT_EQ(file.Size(), 6);
    file.Seek(0, soEnd);
    file.WriteText("+");
  }
  TMemoryStream memory;
  memory.LoadFromFile(path);
  EXPECT_EQ(std::string(memory.Memory(), 7), std::string("\x00\xFF" "data+", 7));
  std::remove(path.c_str());
  EXPECT_THROW(TFileStream(path, fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream("/nonexistent-dir/x", fmCreate), EFCreateError);
  // An existing directory has to fail too, although the system itself would open it for reading.
  EXPECT_THROW(TFileStream(std::filesystem::temp_directory_path().string(), fmOpenRead), EFOpenError);
}

}  // namespace
