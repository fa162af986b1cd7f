#pragma once
// Unit BaseGeneU: the plain routines behind the base option form TfrmBaseGene —
// program identity from the module's file name, message references and the two
// error lists, system values and the rights data the application server returns,
// help topics, date layouts, required-field entries, lookup replies and the list of
// replaced event handlers.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/Method.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Dialogs.h"

class TStrings;

// ---- program identity

// True while the code runs inside the plug-in library; a program that builds the
// option forms in (the stand-alone start) sets it to false before creating a form.
bool IsLibrary();
void SetIsLibrary(bool value);

// The login of the stand-alone start, [user, company, database], from the settings
// QX_LOGIN_USER, QX_LOGIN_COMPANY and QX_LOGIN_DATABASE (no password).
Variant StandAloneLoginParams();

// The file name of `modulePath` without its extension and without one more character
// in a library (two outside one), but at least six characters: QXTR17C.dll gives QXTR17.
std::string ProgramIdFromFileName(std::string_view modulePath, bool inLibrary);
// The extension of the file name is ".Dll", compared without regard to case.
bool IsDllFileName(std::string_view modulePath);
// Characters 4 to 6 of the form's name equal characters 1 to 3 of the identifier,
// compared without regard to case.
bool FormNameFitsProgramId(std::string_view formName, std::string_view programId);

// ---- messages

inline constexpr int MessageArgCount = 10;

// A message reference "E;000030;arg;arg" taken apart. A number that is not above 0
// records the message without showing it; a leading "-" of it is not looked up.
struct TMessageRef {
  std::string Type;    // the type letter
  std::string Number;  // as it is looked up
  bool Show = false;
  Variant Args;        // [0..9]: element 0 always set ('' without arguments), further
                       // ones as given; arguments beyond the tenth are dropped
};
TMessageRef ParseMessageRef(std::string_view ref);

// `format` applied to the arguments [0..9]; raises as Format does.
std::string FormatMessageArgs(std::string_view format, const Variant& args);
// The text of a message that could not be looked up or formatted: the format, a
// carriage return and each argument followed by ";".
std::string MessageFallbackText(std::string_view format, const Variant& args);

// The dialog of a type letter (C, D, W warning; E error; I information; Q confirmation;
// any other custom) and the buttons it offers by default.
TMsgDlgType MessageDialogKind(std::string_view type);
TMsgDlgButtons MessageDialogButtons(std::string_view type);

// The error lists: `item` and "; " appended to `list`; AppendNewErrorText only when
// `list` does not contain `item` yet.
void AppendErrorItem(std::string& list, std::string_view item);
void AppendNewErrorText(std::string& list, std::string_view item);

// The text of a message the host cannot be asked for.
std::string MissingMessageText(std::string_view type, std::string_view number);

// ---- system values and rights

// The built-in caption of the item-category keys "SYS007" to "SYS010" (upper case);
// '' for other keys. English under the code page cp::English, else GB2312.
std::string ItemCategoryCaption(std::string_view key, int uiCodePage);

// The rows of the counter's GetSysInfo ([0..1, 0..n-1]: row 0 names, row 1 values)
// into `cache` as Name=Value lines, overwriting existing names.
void StoreSysInfo(TStrings& cache, const Variant& rows);

// The first server of the client INI's server list [0..1, 0..n-1]; false when the
// list is no such array.
bool FirstServer(const Variant& serverList, std::string& address, int& port);

// The fourth comma-separated field of PowerData element 1.
std::string RightsStringOf(std::string_view rightsText);
// Character `position` (from 1) of the rights string is not "N"; a missing one is not.
bool RightNotDenied(std::string_view rights, int position);

// ---- help

// The host's help request for a program identifier: the module (its first three
// characters) and the topic; false when the identifier fits no topic.
bool HelpTopicOf(std::string_view programId, std::string& module, std::string& topic);

// ---- dates in the company's layout (date-format code 1 to 5 and separator)

// "9999/99/99;1; " for code 1 and "/"; without a year part for codes outside 1 to 5.
std::string DateEditMaskOf(int code, std::string_view separator);
// What an edit with that mask shows when empty.
std::string BlankDateTextOf(int code, std::string_view separator);
// A displayed date as "YYYYMMDD" (no calendar check): '' for an empty or blank text
// and for any code outside 1 to 5; the trimmed text itself when one of its three parts
// is no number.
std::string NormalizeDateText(std::string_view text, int code, std::string_view separator);
// True when `text` is exactly eight digits forming a valid YMDText.
bool IsYMDText(std::string_view text);

// ---- names and lists

// `name` is one of the ","-separated names of `list` (trimmed, ignoring case as
// component names do).
bool NameInList(std::string_view name, std::string_view list);

// An entry Name;Check;Part of the required-field list.
struct TRequiredEntry {
  std::string Name;
  std::string Check;
  int Part = 0;  // 0 all parts of a condition panel, 1 its begin, 2 its end edit, 3 its list
};
TRequiredEntry ParseRequiredEntry(std::string_view entry);
// Check "N" (any case) or a whole number other than -1: coloured but never tested.
bool RequiredEntryTested(std::string_view check);

// ---- lookup replies

// The text of a reply cell; '' for a cell that is no plain value (an array, an object).
std::string CellText(const Variant& cell);
// The cells of a row from its lowest index up to index 3 (all with allColumns), as
// text; a row that is no array is its own single cell.
std::vector<std::string> RowCells(const Variant& row, bool allColumns);
// The same cells joined with `discard` between them.
std::string JoinRowColumns(const Variant& row, bool allColumns, std::string_view discard);

// ---- replaced event handlers

// Event handlers the form replaced by its own, kept as their code and data halves
// under "Name.Event.Code" and "Name.Event.Data" (only halves that are set). The first
// item of a name is the one found, so a later hook never hides the original handler.
class THandlerList {
 public:
  void Record(std::string_view component, std::string_view event, const TMethod& handler);
  TMethod Find(std::string_view component, std::string_view event) const;
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }

 private:
  struct TItem {
    std::string Name;
    const void* Address;
  };
  const void* FindHalf(const std::string& name) const;
  std::vector<TItem> items_;
};

// Character `position` (from 1) of the rights string is "Y"; a missing one is not.
bool RightGranted(std::string_view rights, int position);

// The text of element `index` of a host query row; '' when the row has no such element.
std::string RowText(const Variant& row, int index);

// ---- condition schemes: the stored value text

// A value text holds one line per field-list entry, each closed by CR LF. A panel's
// value is its parts joined by PackSep; a list of rows is each row's cells joined by
// SchemeCellSep, every row closed by SchemeRowEnd.
inline constexpr char SchemeCellSep = '\x01';
inline constexpr char SchemeRowEnd = '\x04';
inline constexpr std::string_view SchemeLineEnd = "\r\n";

using TSchemeRow = std::vector<std::string>;

// The entries of a field list, each cut at the next ";" and trimmed.
std::vector<std::string> SchemeFieldEntries(std::string_view fieldList);
// "edt.text" into its component and property, both trimmed; false when there is no
// "." or a half is empty.
bool SplitComponentProperty(std::string_view entry, std::string& component, std::string& property);

// The lines of a value text, each cut at the next CR LF; text after the last CR LF
// is one more line.
std::vector<std::string> SplitValueLines(std::string_view values);
// Why `line` cannot be stored as one line ('' when it can).
std::string SchemeLineFault(std::string_view line);
// Why `part` cannot be stored as a part of a panel's value or a cell ('' when it can).
std::string SchemePartFault(std::string_view part);

// Lines joined, each followed by CR LF. False with the number (from 0) of the first
// line that would break the text.
bool JoinValueLines(const std::vector<std::string>& lines, std::string& values, int& badLine);

// A panel's value parts; PackSep inside a part makes it fail when checked beforehand.
std::string PackPanelValue(const std::vector<std::string>& parts);
std::vector<std::string> SplitPanelValue(std::string_view value);
// Part `index` (from 0) of split parts; '' past the last one.
std::string PanelPart(const std::vector<std::string>& parts, std::size_t index);

// Rows in display order, the caption first in each row.
std::string RowsToText(const std::vector<TSchemeRow>& rows);
// Rows back; empty parts between row ends are skipped. False (rows left empty) when
// the text does not end with a row end, so a cut-off list is never half read.
bool TextToRows(std::string_view text, std::vector<TSchemeRow>& rows);

// A user-choice flag: exactly "True" or "False".
bool ParseSchemeFlag(std::string_view text, bool& flag);

// One entry of a stored scheme with its line.
struct TSchemeEntry {
  std::string Entry;      // as in the field list, trimmed
  std::string Component;  // empty when the entry does not split
  std::string Property;
  std::string Value;
};
// A stored scheme read whole: false with `reason` when the line count differs from
// the entry count.
bool ReadSchemeText(std::string_view fieldList, std::string_view values, std::vector<TSchemeEntry>& entries,
                    std::string& reason);
