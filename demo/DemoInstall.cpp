/*
 * Lays out a demo installation in a work folder: settings files, language packages, an optional
 * library and the database. The helpers ending in Ini or Text only build strings; WriteFile puts
 * them on disk. LayOutDemoInstallation drives them in a fixed order: it checks the folder and the
 * library before the first write, fills a TDemoInstallation with the paths, writes the files from
 * it and creates the database last. The paths come first because the registry, demo.env and the
 * server INI all quote them.
 */
#include "demo/DemoInstall.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "platform/net/CurlTransfer.h"
#include "platform/rtl/SysUtils.h"
#include "platform/text/CodePage.h"
#include "platform/xml/DOMDocument.h"

namespace fs = std::filesystem;

namespace {

// Creates missing parent folders and replaces an existing file. Binary mode keeps the CRLF line
// ends and the code page bytes of the callers as they are. The check after the write also catches
// a failed open, since the stream then stays in its failed state.
void WriteFile(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw EInOutError("Cannot write " + path.string(), 5);
}

// Adds the closing slash that the WorkFolder, ClientPath and ServerPath values carry:
// "/w/Halvorant/Client" becomes "/w/Halvorant/Client/".
std::string Folder(const fs::path& path) { return path.string() + "/"; }

std::string RegistryText(const TDemoInstallation& inst) {
  return "; Registry of the demo installation (named by QX_REGISTRY).\n"
         "[HKEY_LOCAL_MACHINE\\Software\\QWL\\Halvorant]\n"
         "ClientPath=" + inst.ClientPath + "\n"
         "ServerPath=" + inst.ServerPath + "\n"
         "ProfileType=\"0\"\n"
         "\n"
         "; The file updater stays off.\n"
         "[HKEY_LOCAL_MACHINE\\Software\\PLRN\\Kelbrintoz]\n"
         "GoAhead=\"0\"\n";
}

// The server address and port also go into ServerIni, from the same options, so the client and
// server files agree. The double backslash in the source is a single one in the file.
std::string ClientIni(const TDemoInstallOptions& o) {
  return "[Client Components]\r\nLangType=CHS\r\nRTBuilderDataPath=\r\nSQLBuilderEnabled=1\r\n"
         "\r\n[ProductVersion]\r\nVersion=9.0\r\n"
         "\r\n[UserDefine]\r\nCreateGifBeforeSendQV=Y\r\n"
         "\r\n[CodePage]\r\nUICodePage=936\r\nDBCodePage=936\r\n"
         "\r\n[Server Information]\r\nSupportCallBack=0\r\nComputerName=" + o.ServerAddress +
         "\r\nServerPort=" + std::to_string(o.ServerPort) + "\r\n"
         "\r\n[WorkDLLPath]\r\nQXT=C_PKG\\\r\n"
         "\r\n[TaskMessageCenter Setting]\r\nAutoCheckNewMsg=1\r\nCheckInterval=1\r\nPopupMsg=1\r\nLoginCheck=0\r\n";
}

// TLS is asked for unless the server is this machine (as the mail client judges it); no login.
std::string MailIni(const TDemoInstallOptions& o) {
  const TUrlParts url = SplitUrl(o.MailServer);
  // Both conditions count: a plain smtp URL on a loopback host writes StartTls=N, while another
  // host, or another scheme on this machine, writes Y.
  const bool local = url.Scheme == "smtp" && IsLoopbackHost(url.Host);
  return "[SMTP]\r\nUrl=" + o.MailServer + "\r\nStartTls=" + (local ? "N" : "Y") + "\r\nSender=" + o.MailSender +
         "\r\nConnectTimeout=10\r\nTotalTimeout=60\r\n";
}

// One fax server, this machine's faxspoold; its own address '' leads there too.
std::string FaxIni(const TDemoInstallOptions& o) {
  // The port goes in twice, as the service's own port and within the address of Server1; both come
  // from FaxPort so that they cannot drift apart.
  const std::string port = std::to_string(o.FaxPort);
  return "; Fax settings of the demo installation (named by QX_FAX_CONFIG), UTF-8.\n"
         "[Fax]\nPort=" + port + "\nConnectTimeout=5\nCallTimeout=60\n"
         "\n[Server1]\nName=本机传真\nAddress=127.0.0.1:" + port + "\n";
}

std::string ServerIni(const TDemoInstallOptions& o, const TDemoInstallation& inst) {
  return "[ProductVersion]\r\nVersion=9.0\r\n"
         "\r\n[CodePage]\r\nUICodePage=936\r\nDBCodePage=936\r\n"
         "\r\n[DBE Setting]\r\nMainAlias=Trovak\r\nMainUserName=sa\r\nXXXXXX=\r\nMainDBType=SQLITE\r\n"
         "MainDBName=" + inst.DatabaseFile + "\r\nMainServerName=127.0.0.1\r\n"
         "MainConnectionTimeOut=300\r\nMainCommandTimeOut=3000\r\n"
         "SystemControlAddress=\r\nOtherSystemControlAddress=\r\n"
         "TempAlias=TrovakTemp\r\nTempUserName=sa\r\nTempPassword=\r\nTempDBType=SQLITE\r\nTempDBName=\r\n"
         "TempDriverName=SQLite\r\nTempConnectionTimeOut=300\r\nTempCommandTimeOut=3000\r\n"
         "DataBaseCodeOrder=Chinese_PRC_BIN\r\nEctAlias=EDIDATA\r\nEctUserName=sa\r\nEctPassword=\r\n"
         "\r\n[DBPasswordCtrl]\r\nComputerName=" + o.ServerAddress + "\r\nServerPort=" +
         std::to_string(o.ServerPort) + "\r\nClientSocketPort=1024\r\nSupportCallBack=0\r\n"
         "\r\n[WorkDLLPath]\r\nQXT=S_PKG\\\r\n";
}

std::string UserDefIni() {
  // The value is converted to code page 936, the UICodePage that ClientIni declares, and not left
  // in UTF-8 like the fax settings.
  return "[VoucherFormatDef]\r\nQXTR17_E104=" + Utf8ToCP("返厂格式", 936) + "\r\n";
}

// One language text in the three languages (UTF-8 here).
struct TLangText {
  // Becomes an XML element name, so it must be a valid one. It must also be unique within its
  // package, because LangPackageText finds the node again by this name alone.
  const char* Key;
  const char* Chs;
  const char* Cht;
  const char* Eng;
};

// ClassName is both the root element and the file name of the package: TfrmBaseGene ends up in
// TfrmBaseGene.Lng.
struct TLangPackage {
  const char* ClassName;
  std::vector<TLangText> Texts;
};

// Each row holds the key, then the simplified, traditional and English text. The texts must be
// representable in the encoding of their language folder, so the English ones stay within ASCII.
// In sDefine3 to sDefine15 the number inside the text runs three behind the key: sDefine3 starts
// with "0:", sDefine15 with "12:".
const std::vector<TLangPackage> kPackages = {
    {"TfrmBaseGene",
     {{"sProjectName", "方案名称", "方案名稱", "Scheme"},
      {"sCreateTime", "创建时间", "創建時間", "Created"},
      {"sDeleteProj", "确实要删除此方案吗？", "確實要刪除此方案嗎？", "Delete this scheme? "},
      {"sProjNameEmpty", "方案名不可空白!", "方案名不可空白!", "The scheme name must not be empty!"},
      {"sProjNameError", "方案名长度不可大于20!", "方案名長度不可大於20!", "The scheme name is longer than 20!"},
      {"sProjNameExist", "此方案名称已经存在！", "此方案名稱已經存在！", "This scheme name exists already!"},
      {"sFailedRename", "更改方案名失败!", "更改方案名失敗!", "The scheme could not be renamed!"},
      {"sPublicVer", "[公版]", "[公版]", "[Public edition]"}}},
    {"TfrmVRBaseFmt",
     {{"EnssureSave", "你是否想要保存呢?", "你是否想要保存呢?", "Save the changes?"},
      {"SaveFormatOK", "保存格式档成功，当前的格式档名称变为：", "保存格式檔成功，當前的格式檔名稱變為：",
       "The format was saved as: "},
      {"PlsNewName", "请输入一个新的凭证格式档名称", "請輸入一個新的憑證格式檔名稱", "Please enter a new format name"}}},
    {"TfrmVRFormat",
     {{"sDefine0", "无法Create GetQVData取得Quorvane 的签核资料,可能後端未更新,请更新SlipHost.exe!!",
       "無法Create GetQVData取得Quorvane 的簽核資料,可能後端未更新,請更新SlipHost.exe!!",
       "The Quorvane sign-off data could not be fetched (GetQVData); the server may be out of date: please update "
       "SlipHost.exe!!"},
      {"sDefine1", "无法做执行StrToDateTime(mDate),改用固定位数解法!!", "無法做執行StrToDateTime(mDate),改用固定位數解法!!",
       "StrToDateTime(mDate) failed; the date is read from fixed positions!!"},
      {"sDefine2", "签核时间为空", "簽核時間為空", "The signing time is empty"},
      {"sDefine3", "0:关号=", "0:關號=", "0:Level="},
      {"sDefine4", "1:支号=", "1:支號=", "1:Branch="},
      {"sDefine5", "2:流水号=", "2:流水號=", "2:Serial="},
      {"sDefine6", "3:流程角色=", "3:流程角色=", "3:Flow role="},
      {"sDefine7", "4:收件时间=", "4:收件時間=", "4:Received="},
      {"sDefine8", "5:签核时间=", "5:簽核時間=", "5:Signed="},
      {"sDefine9", "6:签核状态=", "6:簽核狀態=", "6:State="},
      {"sDefine10", "7:收件人ID=", "7:收件人ID=", "7:Receiver ID="},
      {"sDefine11", "8:收件人姓名=", "8:收件人姓名=", "8:Receiver="},
      {"sDefine12", "9:签核人ID=", "9:簽核人ID=", "9:Signer ID="},
      {"sDefine13", "10:签核人姓名=", "10:簽核人姓名=", "10:Signer="},
      {"sDefine14", "11:部门职位代号=", "11:部門職位代號=", "11:Position code="},
      {"sDefine15", "12:签核人职称=", "12:簽核人職稱=", "12:Signer's title="},
      {"sDefine16", "职      称:", "職      稱:", "Title:    "},
      {"sDefine17", "签核人姓名:", "簽核人姓名:", "Signed by: "},
      {"sDefine18", "签核  时间:", "簽核  時間:", "Signed on: "},
      {"sDefine19", "关号", "關號", "Level"},
      {"sDefine20", "支号", "支號", "Branch"},
      {"sDefine21", "签核人", "簽核人", "Signer"},
      {"sDefine22", "职称", "職稱", "Title"},
      {"sDefine23", "签核结果", "簽核結果", "Result"},
      {"sDefine24", "签核日期", "簽核日期", "Date"},
      {"sDefine25", "签核意见", "簽核意見", "Opinion"},
      {"sDefine26", "签核最终结果:", "簽核最終結果:", "Final result:"}}},
};

// The DOM writes the package, so the texts are escaped as XML needs; then it is
// encoded into the folder's code page behind its declaration.
std::string LangPackageText(const TLangPackage& package, int language) {
  // Both tables are indexed by language, in the order of kFolders in WriteLanguagePackages: 0 is
  // CHS with 936, 1 is CHT with 950, 2 is ENG with 437. A further language needs an entry in all
  // three and a branch in the choice of text below. Code page 437 matches ASCII for the characters
  // the English texts use, so the us-ascii declaration holds.
  static const char* const kEncodings[] = {"GB2312", "Big5", "us-ascii"};
  static const int kCodePages[] = {936, 950, 437};
  std::string skeleton = "<" + std::string(package.ClassName) + ">";
  // First pass: one empty element per text. The texts themselves are set as Msg attributes in a
  // second pass, once the DOM has parsed this skeleton.
  for (const TLangText& t : package.Texts) skeleton += "\r\n  <" + std::string(t.Key) + "/>";
  TDOMDocument doc;
  doc.loadXMLUtf8(skeleton + "\r\n</" + package.ClassName + ">");
  for (const TLangText& t : package.Texts) {
    const char* text = language == 0 ? t.Chs : language == 1 ? t.Cht : t.Eng;
    doc.selectSingleNodeUtf8("//" + std::string(t.Key)).setAttributeUtf8("Msg", text);
  }
  // The declaration is plain ASCII and so reads the same in all three code pages. It must name the
  // encoding of the bytes that follow it.
  return "<?xml version=\"1.0\" encoding=\"" + std::string(kEncodings[language]) + "\"?>\r\n" +
         EncodeCP(doc.xml(), kCodePages[language]) + "\r\n";
}

void WriteLanguagePackages(const fs::path& installFolder) {
  static const char* const kFolders[] = {"CHS", "CHT", "ENG"};
  // Writes one file per language and package, for example MultiLanguage/CHS/TfrmBaseGene.Lng.
  for (int language = 0; language < 3; ++language)
    for (const TLangPackage& package : kPackages)
      WriteFile(installFolder / "MultiLanguage" / kFolders[language] / (std::string(package.ClassName) + ".Lng"),
                LangPackageText(package, language));
}

// Single-quoted for sh: a quote inside ends the quoting, is escaped and reopens it.
std::string ShellQuoted(std::string_view text) {
  std::string quoted = "'";
  // The text it's comes out as 'it'\''s'. Inside single quotes sh leaves spaces, $ and backslashes
  // alone, so no other character needs treatment. An empty text gives ''.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// What the layout writes at the top of the work folder; demo.env marks an installation.
const char* const kLayoutNames[] = {"demo.env", "registry.reg", "mail.ini", "Halvorant", "Data", "Fax"};

// Why the folder is not fit to lay out in; empty when it is.
std::string FolderInUse(const fs::path& work) {
  std::error_code error;
  // A missing folder is fit, as the layout creates it. A path that is no folder also ends here,
  // but the caller has already refused that.
  if (!fs::is_directory(work, error)) return {};
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(work)) names.push_back(entry.path().filename().string());
  // The order of a directory listing is unspecified; sorting makes the message name the same entry
  // each time.
  std::sort(names.begin(), names.end());
  // Looks at the top level only. Whatever the layout newly writes there must be added to
  // kLayoutNames, or a second layout over its own folder is refused.
  for (const std::string& name : names)
    if (std::find(std::begin(kLayoutNames), std::end(kLayoutNames), name) == std::end(kLayoutNames))
      return "\"" + work.string() + "\" holds \"" + name + "\", which is not part of a demo installation";
  // Known names alone prove nothing: a folder holding just "Data" may belong to something else, so
  // demo.env has to be there as well. An empty folder passes.
  if (!names.empty() && !fs::is_regular_file(work / "demo.env", error))
    return "\"" + work.string() + "\" holds \"" + names.front() + "\" but no demo.env: not an earlier demo installation";
  return {};
}

// The join designer as C_QWBIN/JoinDesigner.so of the client folder.
std::string LayInJoinDesigner(const std::string& library, const fs::path& client) {
  const fs::path target = client / "C_QWBIN" / "JoinDesigner.so";
  std::error_code error;
  // copy_file creates no folders, so C_QWBIN must exist before this call. Overwriting lets a
  // repeated layout replace the library of an earlier one.
  fs::copy_file(library, target, fs::copy_options::overwrite_existing, error);
  if (error) throw EInOutError("Cannot copy the join designer to " + target.string() + ": " + error.message(), error.value());
  return target.string();
}

}  // namespace

// Works from the paths alone, so the text can be built before any of the files exist. Both
// database variables name the same file.
std::string DemoEnvironment(const TDemoInstallation& inst) {
  return "export QX_REGISTRY=" + ShellQuoted(inst.RegistryFile) + "\nexport QX_APPSERVER_DB=" +
         ShellQuoted(inst.DatabaseFile) + "\nexport QX_HOST_DB=" + ShellQuoted(inst.DatabaseFile) +
         "\nexport QX_MAIL_CONFIG=" + ShellQuoted(inst.MailConfigFile) +
         "\nexport QX_FAX_CONFIG=" + ShellQuoted(inst.FaxConfigFile) + "\n";
}

TDemoInstallation LayOutDemoInstallation(const std::string& workFolder, const TDemoInstallOptions& options) {
  // Made absolute because the paths end up in files that are read from other working directories;
  // "." and ".." are resolved by text alone, without following links.
  fs::path work = fs::absolute(workFolder).lexically_normal();
  if (work.filename().empty()) work = work.parent_path();  // "/x/" names the folder "/x"
  std::error_code error;
  // A folder that does not exist yet passes; the first WriteFile creates it.
  if (fs::exists(work, error) && !fs::is_directory(work, error))
    throw EInOutError("\"" + work.string() + "\" is not a folder", ENOTDIR);
  // With Force the reason is ignored and files of the same names are overwritten, while other
  // content stays where it is.
  if (std::string reason = FolderInUse(work); !reason.empty() && !options.Force) throw EDemoFolderInUse(reason);
  // Checked before the first write, so that a wrong library path leaves the folder untouched.
  if (!options.JoinDesignerLibrary.empty() && !fs::is_regular_file(options.JoinDesignerLibrary, error))
    throw EInOutError("The join designer \"" + options.JoinDesignerLibrary + "\" is no file", ENOENT);
  fs::path client = work / "Halvorant" / "Client", server = work / "Halvorant" / "Server";
  TDemoInstallation inst;
  inst.WorkFolder = Folder(work);
  inst.RegistryFile = (work / "registry.reg").string();
  inst.EnvFile = (work / "demo.env").string();
  inst.DatabaseFile = (work / "Data" / "demo.db").string();
  inst.MailConfigFile = (work / "mail.ini").string();
  inst.ClientPath = Folder(client);
  inst.ServerPath = Folder(server);
  inst.FaxConfigFile = (work / "Fax" / "fax.ini").string();

  // The marker first, so that an interrupted layout is still recognised as one.
  WriteFile(inst.EnvFile, DemoEnvironment(inst));
  WriteFile(inst.RegistryFile, RegistryText(inst));
  WriteFile(inst.MailConfigFile, MailIni(options));
  WriteFile(client / "HalvorantC.ini", ClientIni(options));
  WriteFile(client / "UserDef.ini", UserDefIni());
  WriteFile(server / "HalvorantS.ini", ServerIni(options, inst));
  WriteFile(inst.FaxConfigFile, FaxIni(options));
  fs::create_directories(work / "Fax" / "spool");
  // Folders that exist already are no error, which lets the layout run again over an earlier one.
  // C_QWBIN has to be there before the join designer is copied in.
  for (const char* sub : {"C_DATA", "Log", "C_PKG", "C_QWBIN"}) fs::create_directories(client / sub);
  if (!options.JoinDesignerLibrary.empty()) inst.JoinDesignerFile = LayInJoinDesigner(options.JoinDesignerLibrary, client);
  fs::create_directories(server / "S_PKG");
  WriteLanguagePackages(client);
  WriteLanguagePackages(server);
  fs::create_directories(work / "Data");
  // Decided before anything is created. With CreateDatabase false an existing file keeps its rows
  // and options.Data has no effect, but a missing file is still created.
  inst.DatabaseCreated = options.CreateDatabase || !fs::exists(inst.DatabaseFile);
  // Comes last: if it throws, demo.env and the other files are already in place, so the folder is
  // accepted when the layout is run again.
  if (inst.DatabaseCreated) CreateDemoDatabase(inst.DatabaseFile, options.Data);
  return inst;
}
