#include "foundation/QWDownLoadNewFileU.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "foundation/AlertLogFixture_testsupport.h"
#include "platform/sys/Paths.h"

namespace {

using UpdaterLog = AlertLogFixture;

TEST_F(UpdaterLog, AlwaysWritesUnderTheExecutable) {
  SetHostKey("C:\\Client\\", "");
  const std::string name = "qx_updater_" + std::to_string(::getpid());
  std::string file = ExeFolder() + "Log/Alert_" + name + "_202403.log";
  EXPECT_TRUE(WriteUpdaterLog(name, "Read Upgrader Registry Error: No UPGRADER_REGISTRY_PATH", "M"));
  EXPECT_EQ(ReadFile(file), "[2024/03/05 14:07:09:045] Read Upgrader Registry Error: No UPGRADER_REGISTRY_PATH\r\n");
  EXPECT_FALSE(std::filesystem::exists(root_ + "/Client/Log"));
  std::filesystem::remove(file);
}

}  // namespace
