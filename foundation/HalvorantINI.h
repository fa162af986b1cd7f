#pragma once
// Unit HalvorantINI: the host's installation as the plug-in sees it, read from the
// registry key HKEY_LOCAL_MACHINE\Software\QWL\Halvorant and the host's client and
// server INI files. A reader loads everything in its constructor and is read-only.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/classes/Object.h"
#include "platform/classes/Strings.h"
#include "platform/rtl/Variant.h"
#include "platform/text/CodePage.h"

class TIniFile;

// A code page of platform/text/CodePage.h: cp::GB2312, cp::Big5, cp::English; a setting
// whose text names no code page reads as 0.
using CodePageId = int;

// Conversion kinds.
enum class TConvertKind : std::uint8_t {
  ckNone = 0,
  ckBig5ToGB = 1,
  ckGBToBig5 = 2,
  ckFontsOnly = 4,  // a GB2312 interface on a Big5 system
};
using enum TConvertKind;

TConvertKind UIConvertKind(CodePageId uiCodePage, CodePageId sysCodePage);
TConvertKind DBConvertKind(CodePageId uiCodePage, CodePageId dbCodePage);

// Whose host settings apply: the client's or the server's.
QX_ENUM(TDesignType, dtClient, dtServer);

// A work-library folder made absolute against the install folder: a folder with a
// drive ("X:" or "\\server") stays; "\x" becomes InstallPath + "x"; "x" InstallPath + "x".
std::string ExpandWorkPath(std::string_view folder, std::string_view installPath);

// What both readers share: install folder, profile, code pages and conversion kinds.
class THalvorantIniBase {
 public:
  THalvorantIniBase(const THalvorantIniBase&) = delete;
  THalvorantIniBase& operator=(const THalvorantIniBase&) = delete;

  std::string InstallPath;  // ends in "\" once read
  std::string ProfilePath;  // folder of the INI file actually read
  std::string ProfileType = "0";
  std::string ProfileName = "Default";
  CodePageId UICodePage = cp::GB2312;
  CodePageId DBCodePage = cp::GB2312;
  CodePageId SysCodePage = cp::GB2312;
  TConvertKind UIKind = ckNone;
  TConvertKind DBKind = ckNone;
  bool SupportCallBack = false;
  std::string IniFileName;
  std::string ErrorCode;  // '' or why loading failed
  TStringList WorkDLLPaths;  // resolved work-library folders, one per line
  std::string Version;

 protected:
  THalvorantIniBase() = default;
  ~THalvorantIniBase() = default;

  void SetStartValues();
  // Registry and profile: false (ErrorCode "E;000015" when the key is missing) when
  // there is no INI file to read.
  bool LocateIniFile(std::string_view pathValueName, std::string_view iniFileName);
  void ReadCodePages(const TIniFile& ini);  // also Version
  void ReadWorkDLLPathLines(const TIniFile& ini);
  void ResolveWorkDLLPaths(std::string_view defaultFolder);
  void DeriveKinds();
};

// The client settings, from ClientPath and "HalvorantC.ini".
class THalvorantIniC : public THalvorantIniBase {
 public:
  THalvorantIniC();

  // [0..1, 0..n-1]: row 0 the server addresses, row 1 the port; Empty until read.
  Variant ServerList;
  std::string LangType;
  std::string CreateGifBeforeSendQV;
  std::string AutoCheckNewMsg;
  std::string CheckInterval;
  std::string PopupMsg;
  std::string LoginCheck;

 private:
  bool Load();
  void ReadClientKeys(const TIniFile& ini);
  bool ReadServerList(const TIniFile& ini);
};

// The server settings, from ServerPath and "HalvorantS.ini".
class THalvorantIniS : public THalvorantIniBase {
 public:
  THalvorantIniS();

  // The database connection table [0..3, 0..7]; the stored passwords of cells [0,2]
  // and [1,2] are descrambled by this call and by nothing else, and never kept.
  // *passwordFailed is set when one of them did not decode (its cell then holds
  // "QW_Say_Password_Error").
  Variant DatabaseTable(bool* passwordFailed = nullptr) const;
  void GetWorkDLLPaths(TStrings& target) const;

  std::uint8_t DBEngineKind = 0;  // 1 ORACLE, 2 DB2, else 0
  std::string SystemControlAddress;
  std::string OtherSystemControlAddress;

 private:
  bool Load();
  void ReadDatabaseCells(const TIniFile& ini);
  void ReadControlAddresses(const TIniFile& ini);

  Variant storedTable_;  // the table with the passwords as stored
};
