// String lists.
#include "platform/classes/Strings.h"

#include <algorithm>
#include <numeric>

#include "platform/classes/Errors.h"
#include "platform/classes/Streams.h"
#include "platform/text/Dbcs.h"

// Implements lists of strings with attached objects. The base class builds text, delimited,
// name=value and stream forms from a few virtual calls such as Strings, Count, Insert, Delete and
// Clear; the concrete list keeps its items in a vector and adds sorting and change events. Parsers
// clear the list and refill it inside an update block, so a whole batch raises one pair of events.
// Separators are searched with the Dbcs functions, not byte by byte. A sorted list finds the place
// for each added text by binary search and refuses Insert and SetStrings.
QX_PUBLISHED(TStrings) {}
QX_PUBLISHED(TStringList) {}

namespace {

constexpr auto npos = std::string_view::npos;

// Bytes up to and including the blank: the separators of delimited text.
std::string ControlsAndBlank() {
  std::string chars;
  for (int c = 0; c <= ' '; ++c) chars.push_back(static_cast<char>(c));
  return chars;
}

std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
  while (pos < text.size() && static_cast<unsigned char>(text[pos]) <= ' ') ++pos;
  return pos;
}

// Each inner quote is copied along with the text before it and then written once more, so a"b
// becomes "a""b" when the quote is a double quote.
std::string QuotedText(std::string_view text, char quote) {
  const std::string_view q(&quote, 1);
  std::string out(1, quote);
  std::size_t start = 0;
  for (std::size_t at; (at = DbcsFind(text.substr(start), q)) != npos;) {
    out.append(text.substr(start, at + 1));
    out.push_back(quote);
    start += at + 1;
  }
  out.append(text.substr(start));
  out.push_back(quote);
  return out;
}

// The quoted item at `pos` (on the quote); doubled quotes stand for one; an item without
// a closing quote runs to the end. `pos` moves behind it.
std::string ExtractQuoted(std::string_view text, std::size_t& pos, char quote) {
  const std::string_view q(&quote, 1);
  std::string out;
  std::size_t start = pos + 1;
  while (true) {
    std::size_t at = DbcsFind(text.substr(start), q);
    if (at == npos) {
      out.append(text.substr(start));
      pos = text.size();
      return out;
    }
    out.append(text.substr(start, at));
    start += at + 1;
    if (start < text.size() && text[start] == quote) {
      out.push_back(quote);
      ++start;
      continue;
    }
    pos = start;
    return out;
  }
}

}  // namespace

TStrings::~TStrings() = default;

void TStrings::CheckIndex(int index, int count) const {
  if (index < 0 || index >= count) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

void TStrings::SetStrings(int index, const std::string& text) {
  // The text is replaced by deleting and reinserting the item, so its object has to be fetched
  // before Delete and carried over.
  TObject* object = Objects(index);
  Delete(index);
  InsertObject(index, text, object);
}

TObject* TStrings::Objects(int index) const {
  // The default keeps no objects but still rejects an index out of range.
  CheckIndex(index, Count());
  return nullptr;
}

void TStrings::SetObjects(int, TObject*) {}

int TStrings::Add(const std::string& text) {
  int index = Count();
  Insert(index, text);
  return index;
}

int TStrings::AddObject(const std::string& text, TObject* object) {
  int index = Add(text);
  // Add decides the index: a sorted list may place the text anywhere, and when it ignores a
  // duplicate the object goes to the item already there.
  SetObjects(index, object);
  return index;
}

void TStrings::InsertObject(int index, const std::string& text, TObject* object) {
  Insert(index, text);
  SetObjects(index, object);
}

void TStrings::AddStrings(const TStrings& strings) {
  WhileUpdating(*this, [&] {
    for (int i = 0; i < strings.Count(); ++i) AddObject(strings.Strings(i), strings.Objects(i));
  });
}

void TStrings::Exchange(int index1, int index2) {
  // Text and object of the first item are saved because the next two calls overwrite them.
  std::string text = Strings(index1);
  TObject* object = Objects(index1);
  SetStrings(index1, Strings(index2));
  SetObjects(index1, Objects(index2));
  SetStrings(index2, text);
  SetObjects(index2, object);
}

void TStrings::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) return;
  std::string text = Strings(curIndex);
  TObject* object = Objects(curIndex);
  // newIndex counts after the removal: moving 0 to 2 in a, b, c first leaves b, c and then gives
  // b, c, a.
  Delete(curIndex);
  InsertObject(newIndex, text, object);
}

int TStrings::IndexOf(std::string_view text) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Strings(i), text)) return i;
  return -1;
}

bool TStrings::LineHasName(std::string_view line, std::string_view name) const {
  // The name ends at the first equals sign, so a=b=c is named a, and a line without one matches no
  // name, not even an empty one. SameText is virtual, so a derived list's case rule applies here.
  std::size_t eq = DbcsFind(line, "=");
  return eq != npos && SameText(line.substr(0, eq), name);
}

int TStrings::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i)
    if (LineHasName(Strings(i), name)) return i;
  return -1;
}

int TStrings::IndexOfObject(const TObject* object) const {
  for (int i = 0; i < Count(); ++i)
    if (Objects(i) == object) return i;
  return -1;
}

// Compares texts exactly and in order, whatever SameText would accept, and ignores the attached
// objects.
bool TStrings::Equals(const TStrings& other) const {
  if (Count() != other.Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (Strings(i) != other.Strings(i)) return false;
  return true;
}

std::string TStrings::Text() const {
  std::string text;
  for (int i = 0; i < Count(); ++i) {
    text += Strings(i);
    // The last line gets its break too; SetText does not turn that final break into an extra empty
    // item.
    text += "\r\n";
  }
  return text;
}

void TStrings::SetText(std::string_view text) {
  WhileUpdating(*this, [&] {
    Clear();
    std::size_t pos = 0;
    while (pos < text.size()) {
      std::size_t end = DbcsFindAny(text.substr(pos), "\r\n");
      std::string_view line = text.substr(pos, end);
      pos = end == npos ? text.size() : pos + end;
      Add(std::string(line));
      // CR, LF and CR LF each end one line. From a, CR LF, CR LF, b the items are a, an empty text
      // and b.
      if (pos < text.size() && text[pos] == '\r') ++pos;
      if (pos < text.size() && text[pos] == '\n') ++pos;
    }
  });
}

std::string TStrings::CommaText() const {
  // DelimitedText takes both characters from the object, so even this const method swaps them in
  // for the call and puts them back.
  TStrings& self = const_cast<TStrings&>(*this);
  char delimiter = delimiter_, quote = quoteChar_;
  self.delimiter_ = ',';
  self.quoteChar_ = '"';
  std::string text = DelimitedText();
  self.delimiter_ = delimiter;
  self.quoteChar_ = quote;
  return text;
}

void TStrings::SetCommaText(std::string_view text) {
  char delimiter = delimiter_, quote = quoteChar_;
  delimiter_ = ',';
  quoteChar_ = '"';
  // Parsing can throw, for instance when a sorted list refuses a duplicate, and the list's own
  // delimiter and quote have to come back in that case as well.
  try {
    SetDelimitedText(text);
  } catch (...) {
    delimiter_ = delimiter;
    quoteChar_ = quote;
    throw;
  }
  delimiter_ = delimiter;
  quoteChar_ = quote;
}

std::string TStrings::DelimitedText() const {
  int count = Count();
  // A single empty item would otherwise give an empty text, which reads back as no items at all.
  if (count == 1 && Strings(0).empty()) return std::string(2, quoteChar_);
  const std::string needsQuotes = ControlsAndBlank() + quoteChar_ + delimiter_;
  std::string text;
  for (int i = 0; i < count; ++i) {
    std::string item = Strings(i);
    if (i > 0) text += delimiter_;
    // Items holding a control character, blank, quote or delimiter are quoted, the rest stay bare:
    // with comma and double quote, the items a b and c give "a b",c.
    text += DbcsFindAny(item, needsQuotes) != npos ? QuotedText(item, quoteChar_) : item;
  }
  return text;
}

void TStrings::SetDelimitedText(std::string_view text) {
  // Blanks end an unquoted item just as the delimiter does, so with a comma a b,c holds three
  // items.
  const std::string itemEnd = ControlsAndBlank() + delimiter_;
  WhileUpdating(*this, [&] {
    Clear();
    std::size_t pos = SkipBlanks(text, 0);
    while (pos < text.size()) {
      // A quote counts only at the start of an item; in a"b it is an ordinary character.
      if (text[pos] == quoteChar_) {
        Add(ExtractQuoted(text, pos, quoteChar_));
      } else {
        // When a delimiter stands right at pos, the item is empty and the step below moves on past
        // it. That is how a,,b gives a, an empty text and b.
        std::size_t end = DbcsFindAny(text.substr(pos), itemEnd);
        end = end == npos ? text.size() : pos + end;
        Add(std::string(text.substr(pos, end - pos)));
        pos = end;
      }
      // The delimiter is optional after an item: "x"y gives x and then y.
      pos = SkipBlanks(text, pos);
      if (pos < text.size() && text[pos] == delimiter_) {
        // A delimiter as the very last character announces one more empty item, which the loop
        // would not reach: a, gives a and an empty text.
        if (pos + 1 == text.size()) Add("");
        pos = SkipBlanks(text, pos + 1);
      }
    }
  });
}

std::string TStrings::Names(int index) const {
  std::string line = Strings(index);
  std::size_t eq = DbcsFind(line, "=");
  return eq == npos ? std::string() : line.substr(0, eq);
}

std::string TStrings::Values(std::string_view name) const {
  int index = IndexOfName(name);
  // A missing name and a name with an empty value both give an empty text; IndexOfName tells them
  // apart.
  return index < 0 ? std::string() : ValueFromIndex(index);
}

// Setting an empty value deletes the first line with that name, and does nothing when there is
// none.
void TStrings::SetValues(std::string_view name, const std::string& value) {
  int index = IndexOfName(name);
  if (!value.empty()) {
    if (index < 0) index = Add("");
    SetStrings(index, std::string(name) + "=" + value);
  } else if (index >= 0) {
    Delete(index);
  }
}

std::string TStrings::ValueFromIndex(int index) const {
  std::string line = Strings(index);
  // Only the first equals sign separates, so a=b=c has the value b=c.
  std::size_t eq = DbcsFind(line, "=");
  return eq == npos ? std::string() : line.substr(eq + 1);
}

// SetUpdateState runs before the count rises here and after it falls in EndUpdate. The hook thus
// sees a count of zero both times, which TStringList needs for its events to get through; nested
// pairs do not reach it.
void TStrings::BeginUpdate() {
  if (updateCount_ == 0) SetUpdateState(true);
  ++updateCount_;
}

void TStrings::EndUpdate() {
  // A surplus call is ignored, so the count cannot go negative.
  if (updateCount_ == 0) return;
  if (--updateCount_ == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

bool TStrings::SameText(std::string_view a, std::string_view b) const { return DbcsSameText(a, b); }

void TStrings::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TStrings::SaveToFile(const std::string& fileName) const {
  TFileStream stream(fileName, fmCreate);
  SaveToStream(stream);
}

// Reads from the stream's current position, without rewinding it.
void TStrings::LoadFromStream(TStream& stream) { SetText(stream.ReadRest()); }

void TStrings::SaveToStream(TStream& stream) const { stream.WriteText(Text()); }

void TStrings::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TStrings*>(source);
  // Any other source, null included, goes to the inherited Assign, which asks the source to do the
  // copy or raises EConvertError.
  if (other == nullptr) return TPersistent::Assign(source);
  // Clear would otherwise empty the source before it is copied.
  if (other == this) return;
  WhileUpdating(*this, [&] {
    Clear();
    delimiter_ = other->delimiter_;
    quoteChar_ = other->quoteChar_;
    AddStrings(*other);
  });
}

void TStrings::DefineProperties(TFiler& filer) {
  auto* ancestor = dynamic_cast<TStrings*>(filer.Ancestor());
  // With an ancestor list, an emptied list still counts as data because it differs; without one,
  // an empty list is not written.
  bool hasData = ancestor ? !Equals(*ancestor) : Count() > 0;
  auto read = [this](const formtext::TFormValue& value) {
    if (value.Type != formtext::TValueType::vaList) throw EReadError("Invalid property value");
    // Every item is checked before Clear, so a value of the wrong kind leaves the list unchanged.
    for (const formtext::TFormValue& item : value.Items)
      if (item.Type != formtext::TValueType::vaString) throw EReadError("Invalid property value");
    WhileUpdating(*this, [&] {
      Clear();
      for (const formtext::TFormValue& item : value.Items) Add(item.Text);
    });
  };
  auto write = [this] {
    std::vector<formtext::TFormValue> items;
    for (int i = 0; i < Count(); ++i) items.push_back(formtext::TFormValue::String(Strings(i)));
    return formtext::TFormValue::List(std::move(items));
  };
  filer.DefineProperty("Strings", read, write, hasData);
}

// TStringList

TStringList::~TStringList() {
  OnChange = nullptr;
  OnChanging = nullptr;
}

std::string TStringList::Strings(int index) const {
  CheckIndex(index, Count());
  return items_[static_cast<std::size_t>(index)].Text;
}

void TStringList::SetStrings(int index, const std::string& text) {
  // A text changed in place could break the order that the binary search in Find relies on.
  if (sorted_) throw EListError("Operation not allowed on sorted string list");
  CheckIndex(index, Count());
  Changing();
  items_[static_cast<std::size_t>(index)].Text = text;
  Changed();
}

TObject* TStringList::Objects(int index) const {
  CheckIndex(index, Count());
  return items_[static_cast<std::size_t>(index)].Object;
}

void TStringList::SetObjects(int index, TObject* object) {
  CheckIndex(index, Count());
  Changing();
  items_[static_cast<std::size_t>(index)].Object = object;
  Changed();
}

void TStringList::Insert(int index, const std::string& text) {
  if (sorted_) throw EListError("Operation not allowed on sorted string list");
  // An index equal to Count is valid and appends.
  if (index < 0 || index > Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  InsertItem(index, text, nullptr);
}

void TStringList::InsertItem(int index, std::string text, TObject* object) {
  // Does no checks of its own: Insert has tested the index, and Add passes either Count or the
  // place found by Find.
  Changing();
  items_.insert(items_.begin() + index, Item{std::move(text), object});
  Changed();
}

void TStringList::Delete(int index) {
  CheckIndex(index, Count());
  Changing();
  items_.erase(items_.begin() + index);
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list raises no events.
  if (items_.empty()) return;
  Changing();
  items_.clear();
  Changed();
}

int TStringList::Add(const std::string& text) {
  int index = Count();
  // index stays at the end for an unsorted list; for a sorted one Find replaces it with the
  // ordered place, also when the text is new.
  if (sorted_ && Find(text, index)) {
    if (duplicates_ == dupIgnore) return index;
    if (duplicates_ == dupError) throw EListError("String list does not allow duplicates");
  }
  InsertItem(index, text, nullptr);
  return index;
}

void TStringList::Exchange(int index1, int index2) {
  // Both indexes are checked before Changing, so a bad one raises no event and moves nothing.
  CheckIndex(index1, Count());
  CheckIndex(index2, Count());
  Changing();
  std::swap(items_[static_cast<std::size_t>(index1)], items_[static_cast<std::size_t>(index2)]);
  Changed();
}

// Gives the base class result but reads the items directly, without the string copy that Strings
// makes for each line.
int TStringList::IndexOfName(std::string_view name) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (LineHasName(items_[i].Text, name)) return static_cast<int>(i);
  return -1;
}

int TStringList::IndexOf(std::string_view text) const {
  if (!sorted_) return TStrings::IndexOf(text);
  int index = 0;
  return Find(text, index) ? index : -1;
}

// Needs items already ordered by CompareStrings. When nothing matches, index receives the
// insertion place: looking for b in a, c gives false and 1.
bool TStringList::Find(std::string_view text, int& index) const {
  bool found = false;
  int low = 0, high = Count() - 1;
  while (low <= high) {
    int mid = (low + high) / 2;
    int c = CompareStrings(items_[static_cast<std::size_t>(mid)].Text, text);
    if (c < 0) {
      low = mid + 1;
    } else {
      high = mid - 1;
      if (c == 0) {
        found = true;
        // Without accepted duplicates one hit is enough, and low = mid ends the loop since high is
        // already mid - 1. With them the search continues to the first equal item: for b in a, b,
        // b, b, c it hits 2 and ends at 1.
        if (duplicates_ != dupAccept) low = mid;
      }
    }
  }
  index = low;
  return found;
}

void TStringList::Sort() {
  if (!sorted_) Resort();
}

void TStringList::Resort() {
  if (Count() < 2) return;
  Changing();
  // The sort is stable, so items that compare equal keep their relative order.
  std::stable_sort(items_.begin(), items_.end(),
                   [this](const Item& a, const Item& b) { return CompareStrings(a.Text, b.Text) < 0; });
  Changed();
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& compare) {
  if (sorted_ || Count() < 2) return;
  // compare receives indexes into this list, so the items must stay put while sorting. Only the
  // indexes are sorted: b, c, a gives 2, 0, 1, and the items are then copied in that order. An
  // exception from compare leaves the list untouched.
  std::vector<int> order(items_.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
  std::vector<Item> sorted;
  sorted.reserve(items_.size());
  for (int i : order) sorted.push_back(items_[static_cast<std::size_t>(i)]);
  Changing();
  items_ = std::move(sorted);
  Changed();
}

void TStringList::SetSorted(bool sorted) {
  if (sorted == sorted_) return;
  // The flag is set only once the order holds; switching it off keeps the current order.
  if (sorted) Resort();
  sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive) {
  if (caseSensitive == caseSensitive_) return;
  // Has to be set before Resort, because CompareStrings reads it.
  caseSensitive_ = caseSensitive;
  if (sorted_) Resort();  // the order depends on the comparison
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
  if (caseSensitive_) return a.compare(b);
  return DbcsCompareText(a, b);
}

// Equality comes from the sort comparison, so linear and binary searches agree on what matches.
bool TStringList::SameText(std::string_view a, std::string_view b) const { return CompareStrings(a, b) == 0; }

// An outermost update block raises OnChanging at its start and OnChange at its end, even if
// nothing was changed in between.
void TStringList::SetUpdateState(bool updating) {
  if (updating)
    Changing();
  else
    Changed();
}

void TStringList::Changing() {
  if (UpdateCount() == 0) OnChanging(this);
}

void TStringList::Changed() {
  if (UpdateCount() == 0) OnChange(this);
}
