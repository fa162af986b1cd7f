/*
 * Loads the client's or the server's installation settings at construction. A load sets start
 * values, takes the install folder from the registry, chooses the profile's INI file or the shared
 * one, reads the keys and then computes what depends on them. That order matters: conversion kinds
 * need the final code pages, and relative work folders need InstallPath. Database passwords stay
 * in their stored form and are decoded when the table is asked for. A load that stops early keeps
 * the values set up to that point.
 */
#include "foundation/HalvorantINI.h"

#include <cctype>

#include "foundation/GRELMGeneratorU.h"
#include "foundation/LibStrsText.h"
#include "platform/sys/IniFiles.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Registry.h"
#include "platform/sys/UserName.h"
#include "platform/text/CodePage.h"
#include "platform/text/Dbcs.h"

namespace {

constexpr std::size_t kMaxUserNameBytes = 31;  // the platform's buffer of 32 with its terminator

// Case does not matter, but nothing is trimmed here and other words, such as "ON", count as false.
bool IsTrueText(std::string_view text) {
  std::string upper = DbcsUpper(text);
  return upper == "1" || upper == "Y" || upper == "YES" || upper == "TRUE";
}

std::string LimitedUserName() {
  std::string user = GetUserName();
  if (user.size() <= kMaxUserNameBytes) return user;
  // If index 31 is not the start of a character, it is the second byte of one that begins at index
  // 30. Cutting at 30 then drops that character whole instead of leaving half of it in the folder
  // name.
  std::size_t cut = DbcsIsCharStart(user, kMaxUserNameBytes) ? kMaxUserNameBytes : kMaxUserNameBytes - 1;
  return user.substr(0, cut);
}

bool HasDrive(std::string_view folder) {
  // The size test must come before the indexing, and the cast keeps bytes above 127 from reaching
  // isalpha as negative values, which is undefined.
  bool letterDrive = folder.size() >= 2 && std::isalpha(static_cast<unsigned char>(folder[0])) && folder[1] == ':';
  return letterDrive || folder.starts_with("\\\\");
}

}  // namespace

TConvertKind UIConvertKind(CodePageId uiCodePage, CodePageId sysCodePage) {
  // A Big5 interface converts whatever the system page is; the system page matters only for a
  // GB2312 interface.
  if (uiCodePage == cp::Big5) return ckGBToBig5;
  if (uiCodePage == cp::GB2312 && sysCodePage == cp::Big5) return ckFontsOnly;
  return ckNone;
}

TConvertKind DBConvertKind(CodePageId uiCodePage, CodePageId dbCodePage) {
  // Only a mixed pair of GB2312 and Big5 converts. Equal pages, English and the unknown page 0 all
  // end in ckNone.
  if (uiCodePage == cp::Big5 && dbCodePage == cp::GB2312) return ckGBToBig5;
  if (uiCodePage == cp::GB2312 && dbCodePage == cp::Big5) return ckBig5ToGB;
  return ckNone;
}

std::string ExpandWorkPath(std::string_view folder, std::string_view installPath) {
  if (HasDrive(folder)) return std::string(folder);
  // A double backslash has already returned above, so one is all there is to remove: "\Lib\"
  // becomes installPath + "Lib\". No separator is inserted, so installPath must already end in
  // one.
  if (folder.starts_with('\\')) folder.remove_prefix(1);
  return std::string(installPath) + std::string(folder);
}

// ---- THalvorantIniBase

void THalvorantIniBase::SetStartValues() {
  ErrorCode.clear();
  InstallPath.clear();
  ProfilePath.clear();
  ProfileType = "0";
  ProfileName = "Default";
  DBCodePage = cp::GB2312;
  int system = SystemCodePage();
  // A system page other than the two Chinese ones is treated as English.
  SysCodePage = (system == cp::GB2312 || system == cp::Big5) ? system : cp::English;
  UICodePage = SysCodePage;
  SupportCallBack = false;
  IniFileName.clear();
  // Derived here already so that the kinds match the pages even if loading stops early. On a Big5
  // system the pages start as Big5 for the interface and GB2312 for the database, and both kinds
  // are ckGBToBig5.
  DeriveKinds();
}

bool THalvorantIniBase::LocateIniFile(std::string_view pathValueName, std::string_view iniFileName) {
  TRegistry registry;
  if (!registry.OpenKeyReadOnly(HostRegistryKey)) {
    ErrorCode = "E;000015";
    return false;
  }
  std::string installPath = registry.ReadString(pathValueName);
  // ErrorCode stays empty in this case; the empty InstallPath is what shows that nothing was
  // loaded.
  if (installPath.empty()) return false;
  InstallPath = IncludeTrailingPathDelimiter(installPath);
  ProfileType = registry.ReadString("ProfileType");
  ProfilePath = InstallPath;
  // An empty ProfileType means the same as "0": no profile folder.
  if (!ProfileType.empty() && ProfileType != "0") {
    ProfileName = LimitedUserName();
    ProfilePath = InstallPath + "Profile\\" + ProfileName + "\\";
  }
  IniFileName = ProfilePath + std::string(iniFileName);
  // Without a profile file the shared one is used and ProfilePath goes back with it, while
  // ProfileName keeps the user's name. The shared file is not checked: if it is missing too, the
  // result is still true and the keys take their defaults.
  if (!FileExists(IniFileName)) {
    ProfilePath = InstallPath;
    IniFileName = InstallPath + std::string(iniFileName);
  }
  return true;
}

void THalvorantIniBase::ReadCodePages(const TIniFile& ini) {
  Version = ini.ReadString("ProductVersion", "Version", "");
  // The default is the system page, so SetStartValues must have run before this.
  UICodePage = CodePageFromText(ini.ReadString("CodePage", "UICodePage", IntToStr(SysCodePage)));
  DBCodePage = CodePageFromText(ini.ReadString("CodePage", "DBCodePage", IntToStr(cp::GB2312)));
}

void THalvorantIniBase::ReadWorkDLLPathLines(const TIniFile& ini) {
  WorkDLLPaths.Clear();
  // Lines are kept raw as "name=value" until ResolveWorkDLLPaths replaces each with a folder.
  for (const std::string& line : ini.ReadSectionValues("WorkDLLPath")) WorkDLLPaths.Add(line);
}

void THalvorantIniBase::ResolveWorkDLLPaths(std::string_view defaultFolder) {
  if (WorkDLLPaths.Count() == 0) {
    WorkDLLPaths.Add(InstallPath + std::string(defaultFolder));
    return;
  }
  // Each line holds the value of the first line of its name (the INI reader's rule).
  for (int i = 0; i < WorkDLLPaths.Count(); ++i) {
    // The delimiter is added before expanding, so an empty value becomes "\", loses it again in
    // ExpandWorkPath and ends up as InstallPath itself.
    std::string folder = IncludeTrailingPathDelimiter(WorkDLLPaths.ValueFromIndex(i));
    WorkDLLPaths.SetStrings(i, ExpandWorkPath(folder, InstallPath));
  }
}

void THalvorantIniBase::DeriveKinds() {
  UIKind = UIConvertKind(UICodePage, SysCodePage);
  DBKind = DBConvertKind(UICodePage, DBCodePage);
}

// ---- THalvorantIniC

THalvorantIniC::THalvorantIniC() { Load(); }

bool THalvorantIniC::Load() {
  SetStartValues();
  if (!LocateIniFile("ClientPath", "HalvorantC.ini")) return false;
  TIniFile ini(IniFileName);
  ReadClientKeys(ini);
  // Done before the server list is read, so the kinds are right even when that list is rejected.
  DeriveKinds();
  if (!ReadServerList(ini)) {
    ErrorCode = "E;000016";
    return false;
  }
  ResolveWorkDLLPaths("C_PKG\\");
  return true;
}

void THalvorantIniC::ReadClientKeys(const TIniFile& ini) {
  LangType = ini.ReadString("Client Components", "LangType", "ENG");
  CreateGifBeforeSendQV = ini.ReadString("UserDefine", "CreateGifBeforeSendQV", "Y");
  ReadCodePages(ini);
  SupportCallBack = IsTrueText(ini.ReadString("Server Information", "SupportCallBack", "0"));
  ReadWorkDLLPathLines(ini);
  const char* const messages = "TaskMessageCenter Setting";
  AutoCheckNewMsg = ini.ReadString(messages, "AutoCheckNewMsg", "1");
  CheckInterval = ini.ReadString(messages, "CheckInterval", "1");
  PopupMsg = ini.ReadString(messages, "PopupMsg", "1");
  LoginCheck = ini.ReadString(messages, "LoginCheck", "0");
}

bool THalvorantIniC::ReadServerList(const TIniFile& ini) {
  // Trimming comes first so that a semicolon followed by blanks is still found at the end. Just
  // one is dropped: "a;b;;" keeps an empty third entry.
  std::string names = Trim(ini.ReadString("Server Information", "ComputerName", "127.0.0.1"));
  if (names.ends_with(';')) names.pop_back();
  // Returns before ServerList is assigned, which leaves it Empty.
  if (names.empty()) return false;
  int port = ini.ReadInteger("Server Information", "ServerPort", 211);
  int count = GetTokenCount(names, ";");
  ServerList = VarArrayCreate({0, 1, 0, count - 1});
  for (int column = 0; column < count; ++column) {
    // GetToken counts from 1 and the columns from 0. Pieces are not trimmed one by one, and each
    // gets the same port.
    ServerList.At(0, column) = GetToken(names, ";", column + 1);
    ServerList.At(1, column) = port;
  }
  return true;
}

// ---- THalvorantIniS

namespace {

enum class CellKind { Text, Trimmed, Integer, Password };

// Integer entries have a null textDefault, and the other kinds ignore integerDefault.
struct DatabaseCell {
  int row;
  int column;
  const char* section;
  const char* key;
  const char* textDefault;
  int integerDefault;
  CellKind kind;
};

constexpr const char* kDbe = "DBE Setting";
constexpr const char* kPasswordCtrl = "DBPasswordCtrl";

// Each entry names its own cell, so the order of the entries does not matter. Cells without an
// entry, such as [2,4], stay Empty. Marking an entry Password is what makes DatabaseTable decode
// it.
const DatabaseCell kDatabaseCells[] = {
    {0, 1, kDbe, "MainUserName", "sa", 0, CellKind::Text},
    {0, 2, kDbe, "XXXXXX", "", 0, CellKind::Password},
    {0, 0, kDbe, "MainAlias", "Trovak", 0, CellKind::Text},
    {0, 3, kDbe, "MainDBType", "MSSQL", 0, CellKind::Text},
    {0, 4, kDbe, "MainDBName", "", 0, CellKind::Text},
    {0, 5, kDbe, "MainServerName", "", 0, CellKind::Text},
    {0, 6, kDbe, "MainConnectionTimeOut", nullptr, 300, CellKind::Integer},
    {0, 7, kDbe, "MainCommandTimeOut", nullptr, 3000, CellKind::Integer},
    {1, 0, kDbe, "TempAlias", "TrovakTemp", 0, CellKind::Text},
    {1, 1, kDbe, "TempUserName", "sa", 0, CellKind::Text},
    {1, 2, kDbe, "TempPassword", "", 0, CellKind::Password},
    {1, 3, kDbe, "TempDBType", "PARADOX", 0, CellKind::Text},
    {1, 4, kDbe, "TempDBName", "", 0, CellKind::Text},
    {1, 5, kDbe, "TempDriverName", "PostgreSQL", 0, CellKind::Text},
    {1, 6, kDbe, "TempConnectionTimeOut", nullptr, 300, CellKind::Integer},
    {1, 7, kDbe, "TempCommandTimeOut", nullptr, 3000, CellKind::Integer},
    {2, 0, kPasswordCtrl, "ComputerName", "", 0, CellKind::Trimmed},
    {2, 1, kPasswordCtrl, "ServerPort", nullptr, 211, CellKind::Integer},
    {2, 2, kPasswordCtrl, "ClientSocketPort", nullptr, 1024, CellKind::Integer},
    {2, 3, kDbe, "DataBaseCodeOrder", "Chinese_Taiwan_Stroke_BIN", 0, CellKind::Text},
    {3, 0, kDbe, "EctAlias", "EDIDATA", 0, CellKind::Text},
    {3, 1, kDbe, "EctUserName", "sa", 0, CellKind::Text},
    {3, 2, kDbe, "EctPassword", "", 0, CellKind::Text},  // kept as stored
};

Variant ReadCell(const TIniFile& ini, const DatabaseCell& cell) {
  // Must return before textDefault is used, since it is null for these entries.
  if (cell.kind == CellKind::Integer) return ini.ReadInteger(cell.section, cell.key, cell.integerDefault);
  std::string text = ini.ReadString(cell.section, cell.key, cell.textDefault);
  return cell.kind == CellKind::Trimmed ? Trim(text) : text;
}

}  // namespace

THalvorantIniS::THalvorantIniS() { Load(); }

bool THalvorantIniS::Load() {
  SetStartValues();
  if (!LocateIniFile("ServerPath", "HalvorantS.ini")) return false;
  TIniFile ini(IniFileName);
  ReadCodePages(ini);
  ReadDatabaseCells(ini);
  // Needs the table filled by the line above, because blank addresses fall back to its main server
  // cell.
  ReadControlAddresses(ini);
  SupportCallBack = IsTrueText(ini.ReadString(kPasswordCtrl, "SupportCallBack", "0"));
  ReadWorkDLLPathLines(ini);
  DeriveKinds();
  ResolveWorkDLLPaths("S_PKG\\");
  return true;
}

void THalvorantIniS::ReadDatabaseCells(const TIniFile& ini) {
  storedTable_ = VarArrayCreate({0, 3, 0, 7});
  for (const DatabaseCell& cell : kDatabaseCells) storedTable_.At(cell.row, cell.column) = ReadCell(ini, cell);
  // Upper-cased for the comparison only; the table keeps the spelling of the file.
  std::string dbType = DbcsUpper(storedTable_.At(0, 3).AsString());
  DBEngineKind = dbType == "ORACLE" ? 1 : dbType == "DB2" ? 2 : 0;
}

void THalvorantIniS::ReadControlAddresses(const TIniFile& ini) {
  std::string mainServer = storedTable_.At(0, 5).AsString();
  auto address = [&](const char* key) {
    std::string text = ini.ReadString(kDbe, key, "");
    // Trim only decides whether the text is blank; a text that is not blank is returned with its
    // spaces.
    return Trim(text).empty() ? mainServer : text;
  };
  SystemControlAddress = address("SystemControlAddress");
  OtherSystemControlAddress = address("OtherSystemControlAddress");
}

Variant THalvorantIniS::DatabaseTable(bool* passwordFailed) const {
  if (passwordFailed) *passwordFailed = false;
  Variant table = storedTable_;
  // A load that stopped early never built the table, so the caller gets the Empty value back.
  if (!table.IsArray()) return table;
  for (const DatabaseCell& cell : kDatabaseCells) {
    if (cell.kind != CellKind::Password) continue;
    bool failed = false;
    // Reads the stored text and writes to the local table, so the member keeps the scrambled form
    // and repeated calls give the same result.
    table.At(cell.row, cell.column) = DecodeSQLSa(storedTable_.At(cell.row, cell.column).AsString(), &failed);
    // Only ever raised inside the loop, so a good second password cannot hide a bad first one.
    if (failed && passwordFailed) *passwordFailed = true;
  }
  return table;
}

// The target must not be WorkDLLPaths itself: it is cleared before the lines are copied.
void THalvorantIniS::GetWorkDLLPaths(TStrings& target) const {
  target.BeginUpdate();
  target.Clear();
  target.AddStrings(WorkDLLPaths);
  target.EndUpdate();
}
