#include "foundation/QWDownLoadNewFileU.h"

#include "foundation/LibStrsText.h"
#include "platform/sys/Paths.h"

bool WriteUpdaterLog(std::string_view logName, std::string_view message, std::string_view period) {
  return WriteAlertLogUnder(ExeFolder(), logName, message, period);
}
