/*
 * Loads a small test library, by path and from its bytes, and checks what is left after unloading.
 * Its export QxNextNumber counts up from 1 in the library's own data, so the number returned shows
 * whether a load got fresh data or shares that of another copy.
 */
#include "platform/sys/DynLibs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using TNext = int (*)();

std::string LibraryBytes() {
  std::ifstream in(DYNLIBS_TESTLIB_PATH, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(DynamicLibrary, LoadsByPathAndFindsItsExportsOnly) {
  TDynamicLibrary library = TDynamicLibrary::Load(DYNLIBS_TESTLIB_PATH);
  ASSERT_TRUE(library.Loaded());
  auto next = library.Function<TNext>("QxNextNumber");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next(), 1);
  EXPECT_EQ(library.Symbol("QxNoSuchExport"), nullptr);
  EXPECT_TRUE(library.Unload());
  EXPECT_FALSE(library.Loaded());
  // After the unload the lookup must give null and not search the rest of the program.
  EXPECT_EQ(library.Symbol("QxNextNumber"), nullptr);
}

TEST(DynamicLibrary, LoadFailuresCarryTheLoadersReason) {
  try {
    TDynamicLibrary::Load("/nonexistent/qx_missing.so");
    FAIL() << "loaded a missing library";
  } catch (const EDynLibError& failure) {
    EXPECT_NE(failure.Message().find("qx_missing.so"), std::string::npos) << failure.Message();
    EXPECT_NE(failure.Message().find("No such file"), std::string::npos) << failure.Message();
  }
  // The bytes can be written to a memory file, so it is the loader that refuses them; the next
  // check shows that no mapping stays behind.
  EXPECT_THROW(TDynamicLibrary::LoadFromBytes("not a library", "qx_garbage"), EDynLibError);
  EXPECT_FALSE(MemoryFileMapped("qx_garbage"));
}

TEST(DynamicLibrary, FromBytesEachCopyIsItsOwnAndLeavesNoMappingBehind) {
  std::string bytes = LibraryBytes();
  ASSERT_FALSE(bytes.empty());
  {
    TDynamicLibrary first = TDynamicLibrary::LoadFromBytes(bytes, "qx_copy_one");
    TDynamicLibrary second = TDynamicLibrary::LoadFromBytes(bytes, "qx_copy_two");
    auto nextFirst = first.Function<TNext>("QxNextNumber");
    auto nextSecond = second.Function<TNext>("QxNextNumber");
    ASSERT_NE(nextFirst, nullptr);
    ASSERT_NE(nextSecond, nullptr);
    EXPECT_EQ(nextFirst(), 1);
    EXPECT_EQ(nextFirst(), 2);
    // The first copy has already counted to 2, so a 1 here proves that the second has its own
    // data.
    EXPECT_EQ(nextSecond(), 1);
    EXPECT_TRUE(MemoryFileMapped("qx_copy_one"));
    EXPECT_TRUE(MemoryFileMapped("qx_copy_two"));
    EXPECT_TRUE(first.Unload());
    EXPECT_FALSE(MemoryFileMapped("qx_copy_one"));
    EXPECT_TRUE(MemoryFileMapped("qx_copy_two"));
    // A fresh copy after an unload starts anew, even under a reused descriptor number.
    TDynamicLibrary third = TDynamicLibrary::LoadFromBytes(bytes, "qx_copy_three");
    // Unloading `first` freed its descriptor number, which this copy may get again along with the
    // path. A 3 would mean that the loader had returned the old library.
    EXPECT_EQ(third.Function<TNext>("QxNextNumber")(), 1);
  }
  // The end of the block destroyed both remaining objects, and their destructors unloaded them.
  EXPECT_FALSE(MemoryFileMapped("qx_copy_two"));
  EXPECT_FALSE(MemoryFileMapped("qx_copy_three"));
}


TEST(DynamicLibrary, AWindowsLibraryNameFindsTheSharedObjectBesideIt) {
  // The last name has no dot, so "dll" is a file name there and not an extension.
  struct Case {
    const char* name;
    const char* path;
  } cases[] = {{"/opt/app/c_qwbin/JoinDesigner.dll", "/opt/app/c_qwbin/JoinDesigner.so"},
               {"/opt/app/X.DLL", "/opt/app/X.so"},
               {"/opt/app/libx.so", "/opt/app/libx.so"},
               {"/opt/app/dll", "/opt/app/dll"}};
  for (const Case& c : cases) EXPECT_EQ(LibraryFilePath(c.name), c.path) << c.name;
}

}  // namespace
