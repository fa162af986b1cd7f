#pragma once
// Unit QWDownLoadNewFileU: refreshing host files from the download service.
#include <string_view>

// The alert log of the updater: as WriteAlertLog, always under the executable's folder.
bool WriteUpdaterLog(std::string_view logName, std::string_view message, std::string_view period);
