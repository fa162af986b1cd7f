// Print-time formatters of TfrmVRBaseFmt: the print events that the extension data texts
// get by their text type, the capital-money words of amounts and the replacement of
// characters a barcode cannot encode.
#include <algorithm>
#include <cctype>

#include "foundation/LibStrs.h"
#include "foundation/LibStrsDate.h"
#include "platform/qrep/QwQRBarcode.h"
#include "platform/qrep/QwQRCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/text/Dbcs.h"
#include "report/layout/VRBaseFmtF.h"

namespace {

// Indexes into MoneyWords.
constexpr int kThousand = 10, kHundred = 11, kTen = 12, kJiao = 13, kFen = 14, kGroupUnits = 14, kYuan = 18,
              kWhole = 19;
// The line of memoChCapital with the negative sign word.
constexpr int kNegativeLine = 20;
// Beyond three groups of four digits the group units run out.
constexpr std::size_t kMaxIntegerDigits = 12;

// The cast keeps the bytes of double-byte text, negative where char is signed, inside the range
// std::isdigit accepts.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
// Reads a position past the end, or a character that is no digit, as 0, so callers need no length
// checks.
int DigitOf(std::string_view text, std::size_t at) { return at < text.size() && IsDigit(text[at]) ? text[at] - '0' : 0; }
// An empty text counts as zero too; an amount without decimals relies on that to get the
// whole-amount ending.
bool AllZero(std::string_view digits) { return digits.find_first_not_of('0') == std::string_view::npos; }

// An amount as the capital-money words read it: the integer digits without sign or
// leading zeros ("0" when none) and the decimal digits.
struct TAmount {
  bool Negative = false;
  std::string Integer, Decimals;
  bool HasPoint = false;
};

// False unless Value (trimmed, its commas removed) is a plain decimal: an optional
// sign, digits, an optional point and digits.
bool ParseAmount(const std::string& text, TAmount& amount) {
  std::string value = Trim(text);
  std::erase(value, ',');
  std::size_t at = 0;
  if (at < value.size() && (value[at] == '-' || value[at] == '+')) amount.Negative = value[at++] == '-';
  const std::size_t point = value.find('.', at);
  amount.HasPoint = point != std::string::npos;
  const std::string integer = value.substr(at, amount.HasPoint ? point - at : std::string::npos);
  amount.Decimals = amount.HasPoint ? value.substr(point + 1) : "";
  const auto digitsOnly = [](const std::string& part) { return std::all_of(part.begin(), part.end(), IsDigit); };
  // Empty parts pass, so an empty text and .5 both parse with Integer 0. In 1.2.3 the decimals are
  // 2.3, and the second point fails the test.
  if (!digitsOnly(integer) || !digitsOnly(amount.Decimals)) return false;
  const std::size_t first = integer.find_first_not_of('0');
  amount.Integer = first == std::string::npos ? "0" : integer.substr(first);
  return true;
}

}  // namespace

// ---- binding ------------------------------------------------------------------------

void TfrmVRBaseFmt::BindOnPrint(TObject* sender) {
  auto* text = dynamic_cast<TQWQRDBText*>(sender);
  if (text == nullptr) return;
  switch (text->TextType()) {
    case 0: text->OnPrint = nullptr; break;
    case 1: text->OnPrint = MakeMethod<&TfrmVRBaseFmt::OnDatePrint>(this); break;
    case 2: text->OnPrint = MakeMethod<&TfrmVRBaseFmt::OnPercentPrint>(this); break;
    case 3: text->OnPrint = MakeMethod<&TfrmVRBaseFmt::OnChinesePrint>(this); break;
    case 4: text->OnPrint = MakeMethod<&TfrmVRBaseFmt::OnAsteriskPrint>(this); break;  // virtual: a layout's own
    case 5: text->OnPrint = MakeMethod<&TfrmVRBaseFmt::OnDictionaryPrint>(this); break;
    default: break;
  }
}

// ---- print events ---------------------------------------------------------------------

void TfrmVRBaseFmt::OnAsteriskPrint(TObject*, std::string&) {}

void TfrmVRBaseFmt::OnDatePrint(TObject*, std::string& value) {
  try {
    // The assignment comes after both calls, so a text that makes one of them throw prints as it
    // came.
    value = FormatDateByType(DateType, DateSeparator, YMDStrToDate(value));
  } catch (const Exception&) {
  }
}

void TfrmVRBaseFmt::OnPercentPrint(TObject*, std::string& value) {
  value = FloatToStr(StrToFloatDefault(value, 0) * 100) + "%";
}

void TfrmVRBaseFmt::OnChinesePrint(TObject*, std::string& value) {
  try {
    std::string words;
    AmountToChinese(value, words);
    value = words;
  } catch (const Exception&) {
  }
}

// Keys match whole entries: "1" never finds the entry of "11".
void TfrmVRBaseFmt::OnDictionaryPrint(TObject* sender, std::string& value) {
  auto* text = dynamic_cast<TQWQRDBText*>(sender);
  if (text == nullptr || text->Dictionary().empty()) return;
  const std::string& dictionary = text->Dictionary();
  const std::string key = Trim(value);
  std::size_t start = 0;
  // start may equal the length, which gives an empty last entry; after the final entry it is the
  // length plus 2 and the loop ends.
  while (start <= dictionary.size()) {
    // The search steps by whole characters, as the second byte of a double-byte one can equal the
    // bar.
    std::size_t end = DbcsFind(dictionary, "||", start);
    if (end == std::string::npos) end = dictionary.size();
    const std::string_view entry = std::string_view(dictionary).substr(start, end - start);
    const std::size_t mark = DbcsFind(entry, std::string_view(&PackSep, 1));
    // The value was trimmed, the stored key is not. The first match wins; with none the value
    // stays as it is, and an empty value can match an entry with an empty key.
    if (mark != std::string::npos && entry.substr(0, mark) == key) {
      value = std::string(entry.substr(mark + 1));
      return;
    }
    start = end + 2;
  }
}

void TfrmVRBaseFmt::OnBarCodeInvalidChar(TObject* sender, std::string& replacement) {
  auto* barcode = dynamic_cast<TQwQRDBBarcode*>(sender);
  replacement = BarCodeReplacement(barcode != nullptr ? static_cast<int>(barcode->BarcodeType()) : -1);
}

// The numbers are ordinals of TQwBarcodeType, so reordering that enumeration would change the
// replacements without a compile error.
std::string TfrmVRBaseFmt::BarCodeReplacement(int typeOrdinal) {
  if (typeOrdinal == 7 || typeOrdinal == 22) return "00";  // digit-pair symbologies
  if (typeOrdinal == 12) return "0";                       // digits only
  return " ";
}

// ---- capital-money words ----------------------------------------------------------------

void TfrmVRBaseFmt::AmountToChinese(const std::string& value, std::string& words) {
  TAmount amount;
  const std::string zero = MoneyWords[0] + MoneyWords[kYuan] + MoneyWords[kWhole];
  if (!ParseAmount(value, amount)) {
    words = zero;
    return;
  }
  // Leading zeros are gone by now, so 000123456789012 still fits. A longer amount goes out exactly
  // as it came, with its sign and commas.
  if (amount.Integer.size() > kMaxIntegerDigits) {
    words = value;
    return;
  }
  // Cut to two digits, not rounded: .5 gives 50 and 5.009 gives 00.
  const std::string cents = (amount.Decimals + "00").substr(0, 2);
  // Zero at two decimals, also "0.001": nothing but the zero words.
  if (amount.Integer == "0" && AllZero(cents)) {
    words = zero;
    return;
  }
  std::string integer = amount.Integer;
  // Pads to whole groups of four: 10001 becomes 00010001. The outer remainder adds nothing when
  // the length is already a multiple of four.
  integer.insert(0, (4 - integer.size() % 4) % 4, '0');
  const bool zeroInteger = AllZero(integer);
  std::string result;
  const std::size_t groups = integer.size() / 4;
  for (std::size_t g = 0; g < groups; ++g) {
    const std::string digits = integer.substr(g * 4, 4);
    const std::string& unit = MoneyWords[kGroupUnits + (groups - g)];
    std::string group;
    FourDigitsToChinese(digits, group);
    // A top group with words, or a group with a thousands digit, takes its words and unit
    // directly. A lower group that starts with 0 gets the zero word first, so 00010001 reads one
    // ten-thousand, zero, one. A group of zeros adds neither words nor unit.
    if ((g == 0 && !group.empty()) || digits[0] != '0')
      result += group + unit;
    else if (!AllZero(digits))
      result += MoneyWords[0] + group + unit;
  }
  // Tests the decimals before the cut: 5.001 is not whole, so it gets the yuan word without the
  // whole-amount word.
  if (AllZero(amount.Decimals)) {
    result += MoneyWords[kYuan] + MoneyWords[kWhole];
  } else {
    const int d1 = DigitOf(cents, 0), d2 = DigitOf(cents, 1);
    // In 1.05 the yuan and a zero word precede the fen; in 0.05 the fen stand alone, as an amount
    // below one yuan has no yuan word.
    if (d1 == 0 && d2 != 0)
      result += zeroInteger ? "" : MoneyWords[kYuan] + MoneyWords[0];
    else if (d1 == 0)
      result += MoneyWords[kYuan];
    else
      result += (zeroInteger ? "" : MoneyWords[kYuan]) + MoneyWords[d1] + MoneyWords[kJiao];
    if (d2 != 0) result += MoneyWords[d2] + MoneyWords[kFen];
  }
  if (amount.Negative) {
    // The sign word comes from the memo itself, not from MoneyWords; a memo with fewer lines adds
    // nothing.
    TStrings* lines = memoChCapital->Lines();
    result.insert(0, lines->Count() > kNegativeLine ? lines->Strings(kNegativeLine) : std::string());
  }
  words = result;
}

// A run of zeros between digits gives one zero word, added at the zero just before the next digit:
// 1001 reads one thousand, zero, one. Zeros at the start add nothing, as the caller decides on
// them, and neither do zeros at the end, so 0000 gives an empty text. A short text is read from
// the left: 12 means 1200, which is why the caller pads.
void TfrmVRBaseFmt::FourDigitsToChinese(const std::string& digits, std::string& words) {
  static constexpr int kPlaces[] = {kThousand, kHundred, kTen};
  std::string result;
  for (std::size_t j = 0; j < 4; ++j) {
    const int digit = DigitOf(digits, j);
    if (digit == 0) {
      if (j < 3 && DigitOf(digits, j + 1) != 0 && !result.empty()) result += MoneyWords[0];
      continue;
    }
    result += MoneyWords[digit];
    if (j < 3) result += MoneyWords[kPlaces[j]];
  }
  words = result;
}
