/*
 * Writes the generator's failures to a daily log file and turns a password text into hexadecimal
 * digits and back. Reports are built line by line, each line appended through the same log writer.
 * A password that cannot be decoded is reported there too.
 */
#include "foundation/GRELMGeneratorU.h"

#include <exception>
#include <string>

#include "foundation/LibStrsText.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/sys/Paths.h"
#include "platform/text/Gb.h"

namespace {

// Where a failure leaves no folder: the temporary folder's own fallback.
constexpr std::string_view kLastResortFolder = "/tmp/";

// Numbers the lines from 01 and ends with their count: a database error with two entries gives 01,
// 02 and a count of 2, and one without entries gives 0. Other exceptions yield one numbered
// message.
void WriteFailureLines(const Exception& failure) {
  int count = 0;
  if (const auto* db = dynamic_cast<const EDBEngineError*>(&failure)) {
    for (const EDBEngineError::Error& error : db->Errors)
      WriteGeneratorLog(Format("EDBEngineError Error %.2d: Code: %d, Message: %s",
                               {++count, static_cast<int>(error.ErrorCode), error.Message}));
  } else if (const auto* os = dynamic_cast<const EOSError*>(&failure)) {
    WriteGeneratorLog(Format("EWin32Error Error %.2d: Code: %d, Message: %s", {++count, os->ErrorCode, os->Message()}));
  } else if (const auto* io = dynamic_cast<const EInOutError*>(&failure)) {
    WriteGeneratorLog(Format("EInOutError Error %.2d: Code: %d, Message: %s", {++count, io->ErrorCode, io->Message()}));
  } else {
    WriteGeneratorLog(Format("Exception is %s\r\nMessage %.2d: ", {failure.ClassName(), ++count}) + failure.Message());
  }
  WriteGeneratorLog(Format("ErrorMessage Count: %d", {count}));
}

}  // namespace

// Falls back to the temporary folder if the install path is empty, and to a fixed one if finding
// either throws, so reporting one error does not raise another here.
std::string GetGeneratorLogFolder() {
  try {
    std::string folder = GetHostInstallPath();
    return folder.empty() ? TempFolder() : folder;
  } catch (const std::exception&) {
    return std::string(kLastResortFolder);
  }
}

bool WriteGeneratorLog(std::string_view message) {
  // Read once, so the file's date and the line's time stamp agree even around midnight.
  TDateTime now = Now();
  std::string fileName = "Alert_GRELMGenerator_" + FormatDateTime("yyyymmdd", now) + ".log";
  return AppendLogLine(GetGeneratorLogFolder(), fileName, "[" + DateTimeToStr(now) + "] " + std::string(message));
}

void WriteErrorReport(const Exception* failure, std::string_view place, std::string_view programMessage) {
  const std::string dashes(34, '-');
  // A blank place leaves an unbroken line of 68 dashes.
  std::string placePart = IfThenVar(!Trim(place).empty(), " on " + std::string(place) + " ", "").AsString();
  WriteGeneratorLog(dashes + placePart + dashes);
  if (failure) {
    WriteGeneratorLog("讯息信息:"_gb);
    WriteFailureLines(*failure);
  }
  if (!Trim(programMessage).empty()) WriteGeneratorLog("Programer Message: " + std::string(programMessage));
}

namespace {

constexpr std::string_view kEmptyPasswordSentinel = "PM_Cct_OuFovtLdcp_AzyRpxiCwxpUnWsfus";
constexpr std::string_view kPasswordError = "QW_Say_Password_Error";

// The position-dependent scrambling; keyless, and undone by UnscrambleByte.
unsigned char ScrambleByte(unsigned char byte, std::size_t pos) {
  // Positions count from 1 and the arithmetic wraps at 256. For 'A' (0x41) at position 1: 0x41 xor
  // 0x29 is 0x68, plus 1 is 0x69, stored as "69".
  return static_cast<unsigned char>((byte ^ static_cast<unsigned char>(pos * 41)) + pos);
}
unsigned char UnscrambleByte(unsigned char byte, std::size_t pos) {
  // Undoes the steps in reverse order: the position must be subtracted before the xor.
  return static_cast<unsigned char>(static_cast<unsigned char>(byte - pos) ^ static_cast<unsigned char>(pos * 41));
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The failure names the pair's position only: the stored text is a secret.
void ReportUndecodablePassword(std::size_t pairPosition) {
  EConvertError failure("The stored password text holds no hexadecimal number at pair " + IntToStr(pairPosition));
  WriteErrorReport(&failure, EncodeSQLSa("DecodeSQLSa"), "解析 Sa 时发生错误!"_gb);
}

}  // namespace

std::string EncodeSQLSa(std::string_view text) {
  static const char digits[] = "0123456789abcdef";
  // An empty password is replaced by the sentinel, so the stored text is not empty; DecodeSQLSa
  // maps it back.
  if (text.empty()) text = kEmptyPasswordSentinel;
  std::string stored;
  for (std::size_t i = 1; i <= text.size(); ++i) {
    unsigned char byte = ScrambleByte(static_cast<unsigned char>(text[i - 1]), i);
    stored += digits[byte >> 4];
    stored += digits[byte & 0x0F];
  }
  return stored;
}

std::string DecodeSQLSa(std::string_view storedText, bool* failed) {
  if (failed) *failed = false;
  std::string decoded;
  // Pair i covers characters 2i - 2 and 2i - 1, and i is also the position the byte was scrambled
  // with.
  for (std::size_t i = 1; 2 * i <= storedText.size(); ++i) {
    int high = HexDigitValue(storedText[2 * i - 2]);
    int low = HexDigitValue(storedText[2 * i - 1]);
    // The first bad pair ends decoding: the part decoded so far is dropped and a fixed error text
    // returned.
    if (high < 0 || low < 0) {
      ReportUndecodablePassword(i);
      if (failed) *failed = true;
      return std::string(kPasswordError);
    }
    decoded += static_cast<char>(UnscrambleByte(static_cast<unsigned char>(high * 16 + low), i));
  }
  return decoded == kEmptyPasswordSentinel ? std::string() : decoded;
}
