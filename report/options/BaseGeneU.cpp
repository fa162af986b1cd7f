#include "report/options/BaseGeneU.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "foundation/LibStrsText.h"
#include "platform/classes/Strings.h"
#include "platform/rtl/Format.h"
#include "platform/sys/Paths.h"
#include "platform/text/CodePage.h"
#include "platform/text/Dbcs.h"
#include "platform/text/Gb.h"

namespace {

bool isLibrary = true;

constexpr std::size_t MinProgramIdLength = 6;

}  // namespace

bool IsLibrary() { return isLibrary; }
void SetIsLibrary(bool value) { isLibrary = value; }

Variant StandAloneLoginParams() {
  auto setting = [](const char* name) {
    const char* value = std::getenv(name);
    return Variant(std::string(value ? value : ""));
  };
  return Variant::Of({setting("QX_LOGIN_USER"), setting("QX_LOGIN_COMPANY"), setting("QX_LOGIN_DATABASE")});
}

std::string ProgramIdFromFileName(std::string_view modulePath, bool inLibrary) {
  std::string name = ExtractFileName(modulePath);
  std::size_t cut = ExtractFileExt(name).size() + (inLibrary ? 1 : 2);
  std::size_t n = name.size() > cut ? name.size() - cut : 0;
  return name.substr(0, std::max(n, MinProgramIdLength));
}

bool IsDllFileName(std::string_view modulePath) {
  return DbcsSameText(ExtractFileExt(ExtractFileName(modulePath)), ".Dll");
}

bool FormNameFitsProgramId(std::string_view formName, std::string_view programId) {
  std::string_view code = formName.size() > 3 ? formName.substr(3, 3) : std::string_view();
  return DbcsSameText(code, programId.substr(0, 3));
}

TMessageRef ParseMessageRef(std::string_view ref) {
  TMessageRef result;
  std::string rest(ref), argument;
  FetchToken(rest, ";", result.Type);
  FetchToken(rest, ";", result.Number);
  result.Show = StrToIntDef(result.Number, 0) > 0;
  if (!result.Show && !result.Number.empty() && result.Number[0] == '-') result.Number.erase(0, 1);
  result.Args = Variant::CreateArray({0, MessageArgCount - 1});
  int i = 0;
  do {
    FetchToken(rest, ";", argument);
    result.Args[i++] = Variant(argument);
  } while (!rest.empty() && i < MessageArgCount);
  return result;
}

std::string FormatMessageArgs(std::string_view format, const Variant& args) {
  std::vector<Variant> list;
  for (int i = args.LowBound(); i <= args.HighBound(); ++i) list.push_back(args[i]);
  return Format(format, list);
}

std::string MessageFallbackText(std::string_view format, const Variant& args) {
  std::string text = std::string(format) + '\r';
  for (int i = args.LowBound(); i <= args.HighBound(); ++i) text += VarToStr(args[i]) + ";";
  return text;
}

TMsgDlgType MessageDialogKind(std::string_view type) {
  switch (type.empty() ? '\0' : type[0]) {
    case 'C':
    case 'D':
    case 'W': return mtWarning;
    case 'E': return mtError;
    case 'I': return mtInformation;
    case 'Q': return mtConfirmation;
    default: return mtCustom;
  }
}

TMsgDlgButtons MessageDialogButtons(std::string_view type) {
  switch (type.empty() ? '\0' : type[0]) {
    case 'C':
    case 'Q':
    case 'W': return mbOKCancel;
    case 'D': return mbYesNoCancel;
    default: return {mbOK};
  }
}

void AppendErrorItem(std::string& list, std::string_view item) { list.append(item).append("; "); }

void AppendNewErrorText(std::string& list, std::string_view item) {
  if (DbcsFind(list, item) == std::string::npos) AppendErrorItem(list, item);
}

std::string MissingMessageText(std::string_view type, std::string_view number) {
  // "\\r" is a backslash and an "r" here, not a line break.
  return Format("Can not Get Message\\rType= %s, ID= %s ", {Variant(type), Variant(number)});
}

std::string ItemCategoryCaption(std::string_view key, int uiCodePage) {
  static const std::array<std::string_view, 4> kKeys = {"SYS007", "SYS008", "SYS009", "SYS010"};
  static const std::array<std::string_view, 4> kChinese = {"商品分类方式一", "商品分类方式二", "商品分类方式三",
                                                           "商品分类方式四"};
  static const std::array<std::string_view, 4> kEnglish = {"Inv.Cate.1", "Inv.Cate.2", "Inv.Cate.3", "Inv.Cate.4"};
  for (std::size_t i = 0; i < kKeys.size(); ++i)
    if (key == kKeys[i]) return uiCodePage == cp::English ? std::string(kEnglish[i]) : Gb(kChinese[i]);
  return "";
}

void StoreSysInfo(TStrings& cache, const Variant& rows) {
  for (int i = rows.LowBound(2); i <= rows.HighBound(2); ++i)
    cache.SetValues(VarToStr(rows.At(0, i)), VarToStr(rows.At(1, i)));
}

bool FirstServer(const Variant& serverList, std::string& address, int& port) {
  if (!serverList.IsArray() || serverList.DimCount() != 2 || serverList.HighBound(2) < serverList.LowBound(2))
    return false;
  int column = serverList.LowBound(2);
  address = VarToStr(serverList.At(0, column));
  port = serverList.At(1, column).AsInteger();
  return true;
}

std::string RightsStringOf(std::string_view rightsText) {
  std::string rest(rightsText), field;
  for (int i = 0; i < 4; ++i) FetchToken(rest, ",", field);
  return field;
}

bool RightNotDenied(std::string_view rights, int position) {
  return position < 1 || static_cast<std::size_t>(position) > rights.size() || rights[position - 1] != 'N';
}
