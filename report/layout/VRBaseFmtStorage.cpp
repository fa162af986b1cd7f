// Print formats of TfrmVRBaseFmt: saved in WARRANT through the application server with a
// version lock, a local copy when the database refuses, loaded back under the read
// policy, and the names of local copies and background pictures.
#include <algorithm>
#include <filesystem>
#include <map>

#include "foundation/LibStrs.h"
#include "foundation/LibStrsText.h"
#include "platform/automation/Automation.h"
#include "platform/classes/FormPolicy.h"
#include "platform/graphics/EmfFile.h"
#include "platform/qrep/QRCtrls.h"
#include "platform/rtl/Format.h"
#include "platform/sqlbuilder/VRSQLBuilder.h"
#include "platform/sys/FormFiles.h"
#include "platform/sys/Paths.h"
#include "platform/text/Dbcs.h"
#include "platform/text/Gb.h"
#include "platform/ui/Dialogs.h"
#include "report/layout/VRBaseFmtF.h"
#include "report/options/BaseGene.h"
#include "report/options/VRBaseOptF.h"

namespace {

// Section under which LangText looks up every message key of this storage.
constexpr const char* kSection = "TfrmVRBaseFmt";
constexpr std::size_t kBoxBytes = 79;  // the message box's text buffer holds 80 bytes
// Used by AskFormatName while NameMaxLength is zero or negative.
constexpr int kDefaultNameMaxLength = 20;

// A message box text cut to the box's buffer, on a character boundary.
std::string BoxText(const std::string& text) {
  if (text.size() <= kBoxBytes) return text;
  // The cut moves left until it stands on the first byte of a character. For a 100-byte text it
  // starts at 79; if byte 79 is the second half of a double-byte character, the cut becomes 78 and
  // the whole character is dropped instead of leaving half of it.
  std::size_t cut = kBoxBytes;
  while (cut > 0 && !DbcsIsCharStart(text, cut)) --cut;
  return text.substr(0, cut);
}

// "<New>" stands for a format that has no name yet, so it is not accepted as a name to save under.
bool IsNewName(std::string_view name) { return DbcsSameText(name, "<New>"); }

// A name that may become part of a file name: no folder or drive delimiter outside
// double-byte characters, no control character.
bool IsFileNamePart(std::string_view name) {
  // The step is a whole character, because the second byte of a double-byte character can have the
  // value of a backslash and must not be taken for a delimiter.
  for (std::size_t i = 0; i < name.size(); i += DbcsCharLen(name, i)) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (DbcsCharLen(name, i) == 1 && (c == '\\' || c == '/' || c == ':' || c < 0x20 || c == 0x7F)) return false;
  }
  return true;
}

// True when the file `file` names lies directly in `folder` (both Windows-form paths).
bool FileLiesIn(const std::string& file, const std::string& folder) {
  // Normalizing works on the text alone and resolves "." and ".." parts without touching the disk,
  // so the file need not exist yet.
  const std::filesystem::path local = std::filesystem::path(ToLocalPath(file)).lexically_normal();
  // The added slash makes parent_path() give the folder itself: "data/" yields "data", while plain
  // "data" would yield its parent. A doubled slash is folded by the normalization.
  const std::filesystem::path dir = std::filesystem::path(ToLocalPath(folder) + "/").lexically_normal();
  return local.has_filename() && local.parent_path() == dir.parent_path();
}

// Every handler name that layouts registered, by layout class.
std::map<TClass, std::vector<std::string>>& PrintHandlers() {
  // A function-local static is built on first use, so a layout may register its handlers during
  // static initialization, whatever the order of the source files.
  static std::map<TClass, std::vector<std::string>> handlers;
  return handlers;
}

// The formatters and report handlers of the base form.
constexpr const char* kBaseHandlers[] = {"OnAsteriskPrint",      "OnConvertPrint",     "BindOnPrint",
                                         "OnBarCodeInvalidChar", "QuickRep1BeforePrint", "QuickRep1StartPage",
                                         "QuickRep1Preview"};

// A silent stop of the operation in hand.
[[noreturn]] void SilentAbort() { throw EAbort(); }

std::vector<std::string> SplitLines(const std::string& text) {
  TStringList list;
  list.SetText(text);
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Strings(i));
  return lines;
}

}  // namespace

// The storage's steps that the form's interface does not show.
class TFormatStorage {
 public:
  static void RefuseSave(TfrmVRBaseFmt& f, const std::string& text, const std::string& name);
  static void SelectNewFormat(TfrmVRBaseFmt& f, const std::string& name);
  // The order of the values depends on `overwrite`, since the update and the insert take different
  // parameter lists.
  static Variant InsUpdParams(TfrmVRBaseFmt& f, bool overwrite, const std::string& version,
                              const std::string& classKey, const std::string& name);
  // Values for the server, their texts wide from code page 936.
  static Variant ServerTexts(std::initializer_list<Variant> values);
  static void LoadBackground(TfrmVRBaseFmt& f);
  static void ShowOpenError(const std::string& text);
  // True when the format is stored; its version and (when asked) its text.
  static bool GetFormatBlob(TfrmVRBaseFmt& f, const std::string& classKey, const std::string& name,
                            std::string& version, std::string* text);
  // A negative result means the lock was not obtained, and the caller must not write the format.
  static int LockFormat(TfrmVRBaseFmt& f, int current, const std::string& version, const std::string& classKey,
                        const std::string& name);
  static int RunInsUpdSQL(TfrmVRBaseFmt& f, bool overwrite, const std::vector<std::string>& lines,
                          const Variant& params, int sizeKB);
  // With convertDefault false the default text is requested unconverted, for callers that insert a
  // name first and convert the whole sentence afterwards.
  static std::string LangText(TfrmVRBaseFmt& f, const char* key, const std::string& defaultText,
                              bool convertDefault = true);
  static int Warn(TfrmVRBaseFmt& f, const std::string& text);
  static int WarnYesNo(TfrmVRBaseFmt& f, const std::string& text);
  static int Inform(TfrmVRBaseFmt& f, const std::string& text);
};
using S = TFormatStorage;

// ---- the save --------------------------------------------------------------------------

void TfrmVRBaseFmt::DreamDesigner1SaveChanges(TObject*, bool& handled) {
  // SaveOk starts true and is cleared by whichever step fails; Saved becomes true only at the very
  // end. A user who answers no therefore leaves SaveOk true and Saved false, which is how
  // nuSaveClick knows there is no success to report.
  SaveOk = true;
  Saved = false;
  if (S::WarnYesNo(*this, S::LangText(*this, "EnssureSave", "你是否想要保存呢?"_gb)) != mrYes) {
    handled = true;
    return;
  }
  Hide();
  std::string name;
  // Stays true for a format that already has a name, because the user is asked for one only when
  // FormatName is "<New>".
  bool ok = true;
  if (!IsNewName(FormatName))
    name = FormatName;
  else
    ok = AskFormatName(name, S::LangText(*this, "SaveFormat", "保存凭证格式档"_gb), S::LangText(*this, "SaveFormatName", "凭证格式档名称"_gb));
  if ((IsNewName(FormatName) && IsNewName(name)) || !ok) {
    SaveOk = false;
    SilentAbort();
  }
  // EAbort is caught ahead of Exception, its base class: an abort has already been dealt with and
  // passes on without a second message, while another failure is told here and then turned into an
  // abort.
  try {
    std::string classKey;
    GetFormatClassName(name, classKey);
    SaveFormatToDB(this, classKey, name);
  } catch (const EAbort&) {
    SaveOk = false;
    throw;
  } catch (const Exception&) {
    S::Warn(*this, S::LangText(*this, "SaveFormatError", "保存失败，请检查数据库的设置是否有错!"_gb));
    SaveOk = false;
    SilentAbort();
  }
  // SaveFormatToDB returns normally after a refusal or a declined overwrite and reports it through
  // SaveOk alone, so the flag has to be tested before the new name is taken over.
  if (!SaveOk) SilentAbort();
  FormatName = name;
  Saved = SaveOk;
  handled = true;
}

// Asks until the name is acceptable or the user cancels. `edit` holds the text in the code page of
// the user interface and `name` the same text in the source code page, which is the form that is
// checked and stored. On a false result `name` may hold the current or a rejected name and is not
// to be used.
bool TfrmVRBaseFmt::AskFormatName(std::string& name, const std::string& caption, const std::string& prompt) {
  name = FormatName;
  std::string edit = ConvertText(name);
  std::string shownCaption = caption, shownPrompt = prompt, sysCodePage;
  GetSysCodePage(sysCodePage);
  if (sysCodePage == "950" && QwConverter->Translator() != nullptr) {
    shownCaption = QwConverter->GBToBig5(caption);
    shownPrompt = QwConverter->GBToBig5(prompt);
  }
  const int maxLength = NameMaxLength > 0 ? NameMaxLength : kDefaultNameMaxLength;
  while (true) {
    if (!InputQuery(shownCaption, shownPrompt, edit)) return false;
    name = QwConverter->UIToSource(edit);
    // The limit counts bytes after conversion to the source code page, so with the default of 20 a
    // name can have at most ten double-byte characters.
    if (static_cast<int>(name.size()) > maxLength) {
      S::Warn(*this, Format(S::LangText(*this, "NameLengthError", "自定单据格式名称不可大于 %d 码"_gb), {Variant(maxLength)}));
    } else if (IsNewName(name)) {
      S::Warn(*this, S::LangText(*this, "PlsNewName", "请输入一个新的凭证格式档名称"_gb));
    } else if (!name.empty() ||
               S::WarnYesNo(*this, S::LangText(*this, "NameIsBlank", "当前的凭证格式档名称为空白，是否继续保存？"_gb)) == mrYes) {
      return true;
    }
  }
}

// Looks the format up first, then takes one of two ways: an existing format is confirmed, locked
// and updated with the next version, a new one is inserted. `form` supplies the design, while
// messages, SaveOk and the local copy belong to this object. Callers set SaveOk to true
// beforehand, since it is only ever cleared here.
void TfrmVRBaseFmt::SaveFormatToDB(TfrmVRBaseFmt* form, const std::string& classKey, const std::string& name) {
  std::string version;
  const bool exists = S::GetFormatBlob(*this, classKey, name, version, nullptr);
  if (exists) {
    // The default text is taken unconverted because the name is still in the source code page;
    // sentence and name are then converted together, once.
    const std::string question = Format(S::LangText(*this, "FormatExists", "该格式档[%s]已经存在，你是否想要继续保存呢?"_gb, false),
                                        {Variant(name)});
    if (S::WarnYesNo(*this, ConvertText(question)) != mrYes) {
      SaveOk = false;
      return;
    }
    int current = StrToIntDef(Trim(version), 0);
    // A version that is not a number counts as 0, and from 999 the count starts over. Stored "998"
    // gives current 998 and new version 999; stored "999" gives current 0 and new version 1.
    if (current < 0 || current >= 999) current = 0;
    // The lock comes before the design is written out, and receives the version text as it was
    // read as well as the number, which differ after a wrap. If it fails, nothing is sent to the
    // database.
    if (S::LockFormat(*this, current, version, classKey, name) < 0) {
      S::RefuseSave(*this, S::LangText(*this, "FormatLockError", "锁定格式档失败，请重新编辑保存！！"_gb), name);
      return;
    }
    version = IntToStr(current + 1);
  }
  THourGlass hourGlass;
  int sizeKB = 0;
  const std::vector<std::string> lines = form->StoredFormatLines(sizeKB);
  const std::string refusal = exists ? S::LangText(*this, "RefreshFormatError", "更新格式档失败，请重新编辑保存！！"_gb)
                                     : S::LangText(*this, "SaveFormatError", "保存格式档失败，请重新编辑保存！！"_gb);
  // Starts as a refusal, so an exception from the server call, logged below, ends in the same way
  // as a negative answer: a warning and a local copy.
  int result = -1;
  try {
    result = S::RunInsUpdSQL(*this, exists, lines, S::InsUpdParams(*this, exists, version, classKey, name), sizeKB);
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& e) {
    WriteAlertLog("VRBASE", "RunInsUpdSQL: " + e.Message(), "D");
  }
  if (result < 0) return S::RefuseSave(*this, refusal, name);
  // An overwritten format gets no second entry in the list of names.
  if (!exists) S::SelectNewFormat(*this, name);
}

// The server refused: the user is told, the design goes to the local copy.
void TFormatStorage::RefuseSave(TfrmVRBaseFmt& f, const std::string& text, const std::string& name) {
  Warn(f, BoxText(text));
  // Stays false even when the local copy succeeds, because the save to the database still failed
  // and callers must not take over the new name.
  f.SaveOk = false;
  f.SaveFormatToLocal(name);
}

// Adds the name to the option form's list in translated form and selects it by position, as the
// last entry. Without an option form or its combo box there is nothing to update.
void TFormatStorage::SelectNewFormat(TfrmVRBaseFmt& f, const std::string& name) {
  TfrmVRBaseOpt* options = f.VoucherOptionForm();
  if (options == nullptr || options->cboFormStyleName == nullptr) return;
  TStrings* items = options->cboFormStyleName->Items();
  items->Add(options->TranslateText(name));
  options->cboFormStyleName->SetItemIndex(items->Count() - 1);
}

// Builds the seven values that go with the stored lines. They are positional: an update carries
// the version in fourth place, before class key and name, while an insert carries the user group
// in third place and has no version. Company and user come from the option form when there is one,
// otherwise from this form.
Variant TFormatStorage::InsUpdParams(TfrmVRBaseFmt& f, bool overwrite, const std::string& version, const std::string& classKey,
                                    const std::string& name) {
  TfrmBaseGene* options = f.OptionForm();
  std::string conditions;
  f.GetExtConditionValues(conditions);
  const std::string company = options ? options->CompanyId : f.CompanyId;
  const std::string user = options ? options->UserId : f.UserId;
  if (overwrite) return S::ServerTexts({company, user, "", version, classKey, name, conditions});
  return S::ServerTexts({company, user, options ? options->UserGroup : "", classKey, name, "", conditions});
}

Variant TFormatStorage::ServerTexts(std::initializer_list<Variant> values) {
  return VariantToWideCP(Variant::Of(values), 936);
}

// Runs the designer's save as a menu command: aborts end here, and success is told only if Saved
// was set, not when the user declined.
void TfrmVRBaseFmt::nuSaveClick(TObject* sender) {
  bool handled = false;
  try {
    DreamDesigner1SaveChanges(sender, handled);
  } catch (const EAbort&) {
    return;  // told already, or nothing to tell
  }
  if (Saved) S::Inform(*this, S::LangText(*this, "SaveFormatOK", "保存格式档成功，当前的格式档名称变为："_gb) + ConvertText(FormatName));
}

void TfrmVRBaseFmt::nuSaveAsClick(TObject*) {
  std::string name, classKey;
  try {
    if (!AskFormatName(name, S::LangText(*this, "SaveAsFormat", "另存凭证格式档"_gb),
                       S::LangText(*this, "SaveAsFormatName", "凭证格式档名称"_gb)))
      return;
    // Reset here because an earlier failed save may have left it false, and SaveFormatToDB does
    // not set it to true.
    SaveOk = true;
    GetFormatClassName(name, classKey);
    SaveFormatToDB(this, classKey, name);
    // The user has declined or been told of the refusal by now, so the old FormatName stays
    // without a further message.
    if (!SaveOk) return;
    FormatName = name;
    S::Inform(*this, S::LangText(*this, "SaveAsFormatOK", "另存格式档成功，当前的格式档名称变为："_gb) + ConvertText(FormatName));
  } catch (const EAbort&) {
  } catch (const Exception&) {
    // A save-as that fails on the way is told, and the design kept in the local copy.
    try {
      // The local copy can itself fail; it then warns and throws an abort, which the inner handler
      // absorbs so that it does not leave the menu command.
      S::RefuseSave(*this, S::LangText(*this, "SaveFormatError", "保存失败，请检查数据库的设置是否有错!"_gb), name);
    } catch (const Exception&) {
    }
  }
}

// Writes the same lines that the database would receive, so a local copy can be read back by
// LoadFormatText. A failure is logged and told, clears SaveOk and leaves as an abort, which
// callers have to expect.
void TfrmVRBaseFmt::SaveFormatToLocal(const std::string& name) {
  Hide();
  try {
    std::string fileName;
    // A name that cannot form a file name is raised as an exception, to share the failure handling
    // of the write.
    if (!GetLocalFormatFileName(name, fileName)) throw Exception("no file name for " + name);
    int sizeKB = 0;
    SaveMyFormToFile(StoredFormatLines(sizeKB), fileName);
  } catch (const Exception& e) {
    WriteAlertLog("VRBASE", "SaveFormatToLocal: " + e.Message(), "D");
    S::Warn(*this, ConvertText("保存本地文件失败，请检查自定义凭证路径是否存在或是否有权限写入!"_gb));
    SaveOk = false;
    SilentAbort();
  }
}

void TfrmVRBaseFmt::nuSaveLocClick(TObject*) { SaveFormatToLocal(FormatName); }

void TfrmVRBaseFmt::nuLoadLocClick(TObject*) {
  if (S::WarnYesNo(*this, ConvertText("是否加载上次保存失败时的修改!"_gb)) == mrNo) return;
  try {
    // Background first, then the format's text, the same order as in the load from the database.
    S::LoadBackground(*this);
    std::string name, fileName;
    if (AskFormatName(name, "加载本地凭证格式档"_gb, "凭证格式档名称"_gb) && GetLocalFormatFileName(name, fileName))
      LoadFormatText(LoadMyFormFromFile(fileName));
  } catch (const Exception&) {
  }
  Hide();
}

void TfrmVRBaseFmt::FormKeyDown(TObject* sender, Word& key, TShiftState shift) {
  // Letters are folded to upper case so that both key codes match.
  const char letter = static_cast<char>(key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key);
  if (shift == TShiftState{ssCtrl, ssAlt} && letter == 'L') return nuLoadLocClick(sender);
  // The shift state is compared as a whole: Ctrl+S saves, but Ctrl+Shift+S does nothing.
  if (shift != TShiftState{ssCtrl}) return;
  if (letter == 'S') nuSaveClick(sender);
  if (letter == 'N') nuSaveAsClick(sender);
}

// ---- the load --------------------------------------------------------------------------

void TfrmVRBaseFmt::DreamDesigner1LoadChanges(TObject*, bool& handled) {
  try {
    S::LoadBackground(*this);
    std::string classKey;
    GetFormatClassName(FormatName, classKey);
    LoadFormatFromDB(this, classKey, FormatName);
    Hide();
  } catch (const Exception&) {
  }
  // Set on failure too, when the form keeps what it had been given so far.
  handled = true;
}

// Applies only to a form shown in Big5. A missing picture is passed over and an unreadable one is
// logged, so neither stops the format from loading.
void TFormatStorage::LoadBackground(TfrmVRBaseFmt& f) {
  if (f.UIKind != ckGBToBig5) return;
  f.GetBackgroundFileName(f.BackgroundFile);
  if (f.BackgroundFile.empty() || !FileExists(f.BackgroundFile)) return;
  try {
    TBitmap picture;
    LoadEmfFile(f.BackgroundFile, picture);
    f.QuickRep1->SetBackground(&picture);
  } catch (const Exception& e) {
    WriteAlertLog("VRBASE", "Background " + f.BackgroundFile + ": " + e.Message(), "D");
  }
}

// Reads the stored text into `form`, while the option form and the designer state are taken from
// this object. A format that is not found leaves the form as it is, without a message.
void TfrmVRBaseFmt::LoadFormatFromDB(TfrmVRBaseFmt* form, const std::string& classKey, const std::string& name) {
  std::string version, text;
  if (!S::GetFormatBlob(*this, classKey, name, version, &text)) return;
  if (!form->LoadFormatText(text)) return;
  TfrmVRBaseOpt* options = VoucherOptionForm();
  if (options == nullptr || !DesignerActive() || !SQLReBuilder->Enabled() || form->IsSQLNull()) return;
  // The relations are checked again only when the report's SQL moved on since the design.
  const TSQLParts parts = options->SQLParts();
  if (!form->CheckSQLInfo(parts)) return;
  // The form takes over the current SQL parts before the join designer is run on it.
  form->SetSQLInfo(parts, false);
  form->RunJoinDesigner();
}

// Turns stored text into form properties in steps: convert to the interface code page, switch the
// charset names to Big5 where needed, parse, then read under the policy. StoredFormatLines undoes
// the conversion and the charset switch on saving, so both must change together. False means the
// user has already seen an error box.
bool TfrmVRBaseFmt::LoadFormatText(const std::string& stored) {
  std::string text = ConvertText(stored);
  std::string sysCodePage;
  GetSysCodePage(sysCodePage);
  if (UIKind == ckGBToBig5 || sysCodePage == "950")
    text = ReplaceAllStr(text, "GB2312_CHARSET", "CHINESEBIG5_CHARSET", false);
  formtext::TFormObject tree;
  try {
    tree = ParseFormText(text);
  } catch (const Exception& e) {
    S::ShowOpenError("Open Standard DFM error!! " + e.Message());
    return false;
  }
  // The builder's switch belongs to the session, not to the format.
  const bool builderEnabled = SQLReBuilder->Enabled();
  try {
    // The reader is handed a way to run a read on a new form of the same class. That form exists
    // only during the call and is freed on both the normal and the failing path.
    ReadPolicedFormText(this, tree, FormatReadPolicy(), [this](const std::function<void(TComponent*)>& read) {
      TCustomForm* fresh = CreateForm(ClassType(), nullptr);
      try {
        read(fresh);
      } catch (...) {
        fresh->Free();
        throw;
      }
      fresh->Free();
    });
  } catch (const Exception& e) {
    S::ShowOpenError("Can not read DFM data !!  " + e.Message());
    return false;
  }
  // SQLReBuilder is among the components a format may change, so reading can overwrite the switch
  // and its earlier value is put back.
  SQLReBuilder->SetEnabled(builderEnabled);
  // Done only after a successful read, so a failed load keeps the names that belong to the design
  // still in use.
  CollectExtComponentNames(stored, *ExtNames);
  return true;
}

void TFormatStorage::ShowOpenError(const std::string& text) {
  // The log gets the full text, the box only what fits its buffer.
  WriteAlertLog("VRBASE", text, "D");
  TForm* box = CreateMessageDialog(BoxText(text), mtError, mbOKCancel);
  box->SetCaption("Open Error");
  try {
    box->ShowModal();
  } catch (...) {
    box->Free();
    throw;
  }
  box->Free();
}

// ---- the stored text --------------------------------------------------------------------

std::vector<std::string> TfrmVRBaseFmt::StoredFormatLines(int& sizeKB) {
  // A fresh form of the same class is the baseline for the text: what is equal on both is not
  // written. That is why the switch is copied to it before writing.
  auto* fresh = static_cast<TfrmVRBaseFmt*>(CreateForm(ClassType(), nullptr));
  std::string text;
  try {
    fresh->SQLReBuilder->SetEnabled(SQLReBuilder->Enabled());  // the session's switch is not stored
    text = WriteComponentText(this, fresh);
  } catch (...) {
    fresh->Free();
    throw;
  }
  fresh->Free();
  // Whole kilobytes, rounded down and measured before the lines are filtered: 1500 bytes give 1,
  // and 1000 bytes give 0.
  sizeKB = static_cast<int>(text.size() / 1024);
  std::vector<std::string> lines = GetMyNeedProp(SplitLines(text), FormatReadPolicy().ChangeWithin);
  // Component names are matched before the lines are converted back to the source code page.
  MarkExtComponents(lines);
  for (std::string& line : lines)
    line = Trim(ReplaceAllStr(QwConverter->UIToSource(line), "CHINESEBIG5_CHARSET", "GB2312_CHARSET", false));
  return lines;
}

// The component name of a line: the second word before its first ":".
namespace {
// "inherited QRLabel1: TQRLabel" gives "QRLabel1" and "end" gives an empty string. A property line
// such as "Left = 8" gives "= 8", which is no component name and so matches nothing in the list.
std::string LineComponentName(const std::string& line) {
  const std::string head = Trim(line.substr(0, line.find(':')));
  const std::size_t blank = head.find(' ');
  return blank == std::string::npos ? "" : Trim(head.substr(blank + 1));
}
}  // namespace

// Components that the format itself added must be stored as "object", since "inherited" refers to
// a component the form class already has. ExtNames comes from the last successful load; other
// lines stay unchanged.
void TfrmVRBaseFmt::MarkExtComponents(std::vector<std::string>& lines) const {
  for (std::string& line : lines) {
    const std::string name = LineComponentName(line);
    if (!name.empty() && ExtNames != nullptr && ExtNames->IndexOf(name) >= 0)
      line = Trim(ReplaceAllStr(line, "inherited", "object", false));
  }
}

// Keeps the names of components opened with "object", the ones the format adds to its class.
// CollectExtComponentNames and MarkExtComponents together carry this distinction from a load to
// the next save.
void TfrmVRBaseFmt::CollectExtComponentNames(const std::string& text, TStringList& names) const {
  names.Clear();
  // The first opening line is the form itself and is not recorded, whichever of the two words it
  // starts with.
  bool root = true;
  for (const std::string& line : SplitLines(text)) {
    const std::string trimmed = Trim(line);
    const bool opens = StartsText("object ", trimmed) || StartsText("inherited ", trimmed);
    if (opens && !root && StartsText("object ", trimmed)) names.Add(LineComponentName(trimmed));
    if (opens) root = false;
  }
}

// ---- names -------------------------------------------------------------------------------

void TfrmVRBaseFmt::GetFormatClassName(const std::string&, std::string& classKey) const { classKey = ClassName(); }

// Composes folder, optional "CHT_", class name, optional "_" and name, and ".dat". For class
// TfrmVRBaseFmt, name "A1" and a Big5 interface the file is "CHT_TfrmVRBaseFmt_A1.dat". On false,
// fileName is empty.
bool TfrmVRBaseFmt::GetLocalFormatFileName(const std::string& name, std::string& fileName) const {
  fileName.clear();
  const std::string trimmed = Trim(name);
  if (!IsFileNamePart(trimmed)) return false;
  TfrmVRBaseOpt* options = VoucherOptionForm();
  std::string folder = options ? Trim(options->RTBuilderDataPath) : "";
  // A folder setting of just a delimiter counts as not set, so files do not land in the root of a
  // drive.
  if (folder.empty() || folder == "\\" || folder == "/") folder = RootDir + "C_DATA\\";
  folder = IncludeTrailingPathDelimiter(folder);
  const std::string file = folder + (UIKind == ckGBToBig5 ? "CHT_" : "") + ClassName() +
                           (trimmed.empty() ? "" : "_" + trimmed) + ".dat";
  // Checks the finished path as a whole, after the name alone has passed its check.
  if (!FileLiesIn(file, folder)) return false;
  fileName = file;
  return true;
}

// Derives the picture from the class name. TFRMVRBASEFMT gives "VRBASE" between FRM and FMT and
// nothing after FMT, so page style 2 yields "CHT_VRBASEH.emf" and style 1 "CHT_VRBASEF.emf".
// Outside a Big5 interface the name is empty.
void TfrmVRBaseFmt::GetBackgroundFileName(std::string& fileName) const {
  fileName.clear();
  if (UIKind != ckGBToBig5) return;
  const std::string upper = DbcsUpper(ClassName());
  const int style = QuickRep1 ? QuickRep1->PageStyle() : 0;
  const std::string letter = style == 2 ? "H" : style == 1 ? "F" : "";
  fileName = RootDir + "C_DATA\\CHT_" + GetToken(GetToken(upper, "FRM", 2), "FMT", 1) + letter +
             GetToken(upper, "FMT", 2) + ".emf";
}

// Reads the defined length of column NT002 of WARRANT from the database catalog. The result is 0
// when the length cannot be found out, including when the call fails.
int TfrmVRBaseFmt::GetFormatNameMaxLength() {
  Variant result;
  try {
    CallServerMethod("SimpleSql",
                     Variant::Of({"select col.length from syscolumns col inner join sysobjects obj on "
                                  "obj.id=col.id where obj.name = 'WARRANT' AND col.name ='NT002'",
                                  "length"}),
                     result);
    if (!result.IsArray() || !result[0].IsArray()) return 0;
    return result[0][0].AsInteger();
  } catch (const Exception&) {
    return 0;
  }
}

// ---- the application server ---------------------------------------------------------------

bool TFormatStorage::GetFormatBlob(TfrmVRBaseFmt& f, const std::string& classKey, const std::string& name, std::string& version,
                                  std::string* text) {
  // The second argument is an output: the server fills it with an array of version and text.
  std::vector<Variant> args = {S::ServerTexts({classKey, name}), Variant()};
  const Variant result = OleCall(f.ServerObject(), "GetBlobField", args);
  const Variant& data = args[1];
  // A difference of bounds below 1 means fewer than two elements. Elements are addressed from the
  // low bound, so the array need not start at 0. On false the caller's version and text are
  // untouched.
  if (!result.IsNumeric() || result.AsInteger() <= 0 || !data.IsArray() || data.HighBound() - data.LowBound() < 1)
    return false;
  version = VarToStr(data[data.LowBound()]);
  if (text != nullptr) *text = VarToStr(data[data.LowBound() + 1]);
  return true;
}

int TFormatStorage::LockFormat(TfrmVRBaseFmt& f, int current, const std::string& version, const std::string& classKey,
                              const std::string& name) {
  std::vector<Variant> args = {S::ServerTexts({current, version, classKey, name})};
  return OleCall(f.ServerObject(), "RunUpdFlagSQL", args).AsInteger();
}

int TFormatStorage::RunInsUpdSQL(TfrmVRBaseFmt& f, bool overwrite, const std::vector<std::string>& lines, const Variant& params,
                                int sizeKB) {
  std::vector<Variant> values(lines.begin(), lines.end());
  // The first argument selects the statement, -1 for an update and 0 for an insert, and must agree
  // with the layout InsUpdParams chose for `params`.
  std::vector<Variant> args = {Variant(overwrite ? -1 : 0), Variant::Of(values), params, Variant(sizeKB)};
  return OleCall(f.ServerObject(), "RunInsUpdSQL", args).AsInteger();
}

// ---- the read policy ----------------------------------------------------------------------

const TFormReadPolicy& TfrmVRBaseFmt::FormatReadPolicy() const {
  // Built on first use and then kept. The binding rule captures this form, so the policy must not
  // be used after the form is gone.
  if (!policy_) {
    policy_ = std::make_shared<TFormReadPolicy>();
    policy_->ChangeWithin = {"QuickRep1", "SQLReBuilder", "memoChCapital"};
    policy_->CreateWithin = {"QuickRep1"};
    // A stored format may create printable report controls and bands, and only inside QuickRep1;
    // other classes are refused.
    policy_->MayCreate = [](TClass cls) {
      return cls->InheritsFrom(TQRPrintable::StaticClass()) || cls->InheritsFrom(TQRCustomBand::StaticClass());
    };
    policy_->MayBind = [this](std::string_view method) { return IsPrintHandler(method); };
  }
  return *policy_;
}

// Repeated registration of a layout adds no duplicates, so it may run more than once.
void TfrmVRBaseFmt::RegisterPrintHandlers(TClass layout, std::initializer_list<const char*> names) {
  std::vector<std::string>& list = PrintHandlers()[layout];
  for (const char* name : names)
    if (std::find(list.begin(), list.end(), name) == list.end()) list.emplace_back(name);
}

// Accepts the base form's handlers, then searches from the form's own class up through its
// parents, so a derived layout can use what its ancestors registered. A method found in neither
// place is not bound from stored text.
bool TfrmVRBaseFmt::IsPrintHandler(std::string_view name) const {
  auto same = [&](std::string_view n) { return DbcsSameText(n, name); };
  if (std::any_of(std::begin(kBaseHandlers), std::end(kBaseHandlers), same)) return true;
  for (TClass cls = ClassType(); cls != nullptr; cls = cls->Parent()) {
    auto it = PrintHandlers().find(cls);
    if (it != PrintHandlers().end() && std::any_of(it->second.begin(), it->second.end(), same)) return true;
  }
  return false;
}

// ---- messages -------------------------------------------------------------------------------

std::string TFormatStorage::LangText(TfrmVRBaseFmt& f, const char* key, const std::string& defaultText,
                                     bool convertDefault) {
  std::string text;
  f.GetLangMsg(kSection, key, text, convertDefault, defaultText);
  return text;
}

int TFormatStorage::Warn(TfrmVRBaseFmt& f, const std::string& text) { return f.QwConverter->MessageDialog(text, mtWarning, {mbOK}); }

int TFormatStorage::WarnYesNo(TfrmVRBaseFmt& f, const std::string& text) {
  return f.QwConverter->MessageDialog(text, mtWarning, {mbYes, mbNo});
}

int TFormatStorage::Inform(TfrmVRBaseFmt& f, const std::string& text) {
  return f.QwConverter->MessageDialog(text, mtInformation, {mbOK});
}
