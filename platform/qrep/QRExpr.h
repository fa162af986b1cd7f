#pragma once
// The expression evaluator of the band reports. An expression reads fields of the
// report's data sets ("ClientDataSet1.TA001", or "TA001" in the first data set), number,
// text and Boolean literals, the operators + - * / = <> < > <= >= AND OR NOT, the
// functions IF, SUM, COUNT, MIN, MAX, AVERAGE, STR, UPPER, LOWER, COPY, INT, and the
// report's own functions: named expressions (NAME=expression) and named values the
// report supplies (PAGENUMBER, REPORTTITLE, ...).
//
// The aggregates (SUM, COUNT, MIN, MAX, AVERAGE) add up what their argument gives each
// time UpdateAggregates is called (once per printed row) until ResetAggregates.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variant.h"

class TDataSet;
class TStrings;

// A bad expression: the message names the expression and the 1-based byte position.
class EQRExprError : public Exception {
 public:
  EQRExprError(std::string message, std::string expression, int position)
      : Exception(std::move(message)), Expression(std::move(expression)), Position(position) {}
  const char* ClassName() const override { return "EQRExprError"; }
  std::string Expression;
  int Position;
};

class TQREvaluator {
 public:
  TQREvaluator();
  ~TQREvaluator();
  TQREvaluator(const TQREvaluator&) = delete;
  TQREvaluator& operator=(const TQREvaluator&) = delete;

  // Where fields are found: by the data set's component name; a field without a data
  // set name is looked up in the first data set.
  void AddDataSet(TDataSet* dataSet);
  void ClearDataSets();
  // Named expressions, one "NAME=expression" line each (a report's Functions).
  void SetFunctions(const TStrings* functions) { functions_ = functions; }
  // A named value computed when read (PAGENUMBER and the like).
  void DefineValue(const std::string& name, std::function<Variant()> value);

  // Parses; EQRExprError on bad syntax, an unknown name or function, or a wrong number
  // of arguments. An empty expression gives an empty text.
  void Prepare(std::string_view expression);
  void Unprepare();
  bool Prepared() const { return root_ != nullptr; }
  const std::string& Expression() const { return expression_; }

  // EQRExprError when the values do not fit the operators (a text multiplied, a
  // division by zero, ...).
  Variant Value();
  std::string Text();  // the value as printed text
  bool IsAggregate() const { return !aggregates_.empty(); }
  void UpdateAggregates();
  void ResetAggregates();

  // Prepares, evaluates once and unprepares.
  Variant Calculate(std::string_view expression);

  struct Node;

 private:
  class Parser;
  friend class Parser;
  Variant Eval(const Node& node);
  Variant FieldValue(const Node& node);
  Variant CallFunction(const Node& node);
  Variant Aggregate(const Node& node);
  [[noreturn]] void Fail(const std::string& message, int position) const;

  std::vector<TDataSet*> dataSets_;
  const TStrings* functions_ = nullptr;
  std::vector<std::pair<std::string, std::function<Variant()>>> values_;
  std::string expression_;
  std::unique_ptr<Node> root_;
  std::vector<Node*> aggregates_;
};

// The printed text of an evaluated value: numbers in their shortest form, True/False.
std::string QRValueText(const Variant& value);
