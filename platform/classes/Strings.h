#pragma once
// TStrings and TStringList: lists of 8-bit texts with an object per line, line text with
// CR LF, comma and delimited text, name=value lines, sorting and change notification.
// Comparisons ignore the case of single-byte letters unless CaseSensitive; double-byte
// characters compare as their bytes.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/Method.h"
#include "platform/classes/Persistent.h"

class TStream;

class TStrings : public TPersistent {
  QX_CLASS(TStrings, TPersistent)
  ~TStrings() override;

  virtual int Count() const = 0;
  virtual std::string Strings(int index) const = 0;  // EListError outside 0..Count-1
  virtual void SetStrings(int index, const std::string& text);
  virtual TObject* Objects(int index) const;
  virtual void SetObjects(int index, TObject* object);
  virtual void Insert(int index, const std::string& text) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;
  virtual int Add(const std::string& text);
  int AddObject(const std::string& text, TObject* object);
  void InsertObject(int index, const std::string& text, TObject* object);
  void AddStrings(const TStrings& strings);
  void Append(const std::string& text) { Add(text); }
  virtual void Exchange(int index1, int index2);
  void Move(int curIndex, int newIndex);
  virtual int IndexOf(std::string_view text) const;
  virtual int IndexOfName(std::string_view name) const;
  int IndexOfObject(const TObject* object) const;
  bool Equals(const TStrings& other) const;  // same lines in the same order

  // Every line followed by CR LF; setting splits at CR LF, CR or LF.
  std::string Text() const;
  virtual void SetText(std::string_view text);
  // Lines separated by ','; a line with blanks, control characters, quotes or commas in "".
  std::string CommaText() const;
  void SetCommaText(std::string_view text);
  char Delimiter() const { return delimiter_; }
  void SetDelimiter(char delimiter) { delimiter_ = delimiter; }
  char QuoteChar() const { return quoteChar_; }
  void SetQuoteChar(char quoteChar) { quoteChar_ = quoteChar; }
  std::string DelimitedText() const;
  void SetDelimitedText(std::string_view text);

  // name=value lines: Names is the text before the first '=' ('' without one).
  std::string Names(int index) const;
  std::string Values(std::string_view name) const;
  void SetValues(std::string_view name, const std::string& value);  // '' deletes the line
  std::string ValueFromIndex(int index) const;

  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  void LoadFromFile(const std::string& fileName);  // EFOpenError
  void SaveToFile(const std::string& fileName) const;  // EFCreateError
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream) const;

  void Assign(TPersistent* source) override;
  void DefineProperties(TFiler& filer) override;  // Strings = ( 'line' ... )

 protected:
  virtual void SetUpdateState(bool updating);
  virtual bool SameText(std::string_view a, std::string_view b) const;
  bool LineHasName(std::string_view line, std::string_view name) const;  // "name=..."
  void CheckIndex(int index, int count) const;

 private:
  int updateCount_ = 0;
  char delimiter_ = ',';
  char quoteChar_ = '"';
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
  QX_CLASS(TStringList, TStrings)
  TStringList() = default;
  ~TStringList() override;

  int Count() const override { return static_cast<int>(items_.size()); }
  std::string Strings(int index) const override;
  void SetStrings(int index, const std::string& text) override;
  TObject* Objects(int index) const override;
  void SetObjects(int index, TObject* object) override;
  void Insert(int index, const std::string& text) override;  // EListError on a sorted list
  void Delete(int index) override;
  void Clear() override;
  int Add(const std::string& text) override;  // sorted: at its place, by Duplicates
  void Exchange(int index1, int index2) override;
  int IndexOf(std::string_view text) const override;
  int IndexOfName(std::string_view name) const override;  // without copying the lines

  // Binary search of a sorted list: true when found; `index` is where it is or belongs.
  bool Find(std::string_view text, int& index) const;
  void Sort();
  void CustomSort(const std::function<int(const TStringList&, int, int)>& compare);
  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  TDuplicates Duplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates duplicates) { duplicates_ = duplicates; }
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool caseSensitive);

  TNotifyEvent OnChange;    // after a change (not while updating)
  TNotifyEvent OnChanging;  // before a change (not while updating)

 protected:
  void SetUpdateState(bool updating) override;
  bool SameText(std::string_view a, std::string_view b) const override;
  int CompareStrings(std::string_view a, std::string_view b) const;
  virtual void Changing();
  virtual void Changed();
  void Resort();

 private:
  struct Item {
    std::string Text;
    TObject* Object = nullptr;
  };
  void InsertItem(int index, std::string text, TObject* object);
  std::vector<Item> items_;
  bool sorted_ = false;
  bool caseSensitive_ = false;
  TDuplicates duplicates_ = dupIgnore;
};
