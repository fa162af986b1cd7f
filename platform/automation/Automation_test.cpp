/*
 * Drives an automation object through Variants the way a script would: a small counter is reached
 * by name with OleCall, OleGet and OleSet, and the tests pin down how names, arguments, failures
 * and class registration behave. Tests that need a counter make their own, so no total carries
 * over from one to the next.
 */
#include "platform/automation/Automation.h"

#include <gtest/gtest.h>

namespace {

// The handlers capture `this` and share total_, so a change made through a method shows in the
// property and the other way round.
class TCounter : public TAutoObject {
 public:
  TCounter() {
    DefineMethod("Add", [this](std::vector<Variant>& args) {
      total_ += args.at(0).AsInteger();
      return Variant(total_);
    });
    DefineMethod("Reset", [this](std::vector<Variant>&) {
      total_ = 0;
      return Variant(total_);
    });
    // Writes into the argument vector itself, which is what lets a test see by-reference arguments
    // come back.
    DefineMethod("Swap", [](std::vector<Variant>& args) {
      std::swap(args.at(0), args.at(1));
      return Variant();
    });
    DefineMethod("Fail", [](std::vector<Variant>&) -> Variant { throw EConvertError("'x' is not a valid integer"); });
    DefineMethod("FailStd", [](std::vector<Variant>&) -> Variant { throw std::runtime_error("plain failure"); });
    DefineProperty("Total", [this] { return Variant(total_); }, [this](const Variant& v) { total_ = v.AsInteger(); });
    // Without a writer the property is read-only, which the refused write to it below depends on.
    DefineProperty("Version", [] { return Variant(9); });
  }

 private:
  int total_ = 0;
};

Variant NewCounter() { return Variant(DispatchPtr(std::make_shared<TCounter>())); }

TEST(OleCall, CallsMethodsAndPropertiesByNameWithoutRegardToCase) {
  Variant obj = NewCounter();
  // The total builds up across calls: 0 + 5 gives 5, then 5 + 2 gives 7, so both spellings must
  // reach the same method of the same object.
  EXPECT_EQ(OleCall(obj, "add", {5}).AsInteger(), 5);
  EXPECT_EQ(OleCall(obj, "ADD", {2}).AsInteger(), 7);
  EXPECT_EQ(OleGet(obj, "total").AsInteger(), 7);
  OleSet(obj, "TOTAL", 40);
  EXPECT_EQ(OleCall(obj, "Total").AsInteger(), 40);  // a property read called as a method
  EXPECT_EQ(OleGet(obj, "Version").AsInteger(), 9);
  EXPECT_EQ(OleGet(obj, "reset").AsInteger(), 0);  // a method read as a property
  EXPECT_EQ(OleGet(obj, "Total").AsInteger(), 0);
}

TEST(Arg, ArgumentsTheCallerLeftOutAreUnassigned) {
  const std::vector<Variant> args{Variant(1), Variant("two")};
  EXPECT_EQ(Arg(args, 0), Variant(1));
  EXPECT_EQ(Arg(args, 1), Variant("two"));
  EXPECT_TRUE(Arg(args, 2).IsEmpty());
  EXPECT_TRUE(Arg({}, 0).IsEmpty());
}

TEST(OleCall, ByReferenceArgumentsComeBackChanged) {
  std::vector<Variant> args{Variant("a"), Variant(u"b")};
  // The vector is a named variable rather than a braced list, so the swapped values can be read
  // after the call.
  OleCall(NewCounter(), "Swap", args);
  EXPECT_EQ(args[0], Variant(u"b"));
  EXPECT_EQ(args[1], Variant("a"));
}

TEST(OleCall, CalleeFailureKeepsItsMessageAndClass) {
  Variant obj = NewCounter();
  try {
    OleCall(obj, "Fail");
    // FAIL() returns from the test instead of throwing, so the handler below cannot swallow it.
    FAIL() << "no exception";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message(), "'x' is not a valid integer");
    // The class of the exception thrown inside the callee arrives as Source, while the caller
    // catches EOleException.
    EXPECT_EQ(e.Source, "EConvertError");
  }
  try {
    OleCall(obj, "FailStd");
    FAIL() << "no exception";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message(), "plain failure");
  }
}

TEST(OleCall, RefusedNamesAndWritesRaiseEOleError) {
  Variant obj = NewCounter();
  EXPECT_THROW(OleCall(obj, "NoSuchMethod"), EOleError);
  EXPECT_THROW(OleGet(obj, "NoSuchProperty"), EOleError);
  EXPECT_THROW(OleSet(obj, "Version", 1), EOleError);  // read-only
  EXPECT_THROW(OleSet(obj, "Add", 1), EOleError);      // a method is not writable
}

TEST(OleCall, VariantWithoutObjectRaisesEOleError) {
  // None of these holds an object: unassigned, null, a number, a string, an empty object pointer
  // and an array. The string looks like a class name, yet it is not turned into an object.
  const Variant values[] = {Variant(), Variant::Null(), Variant(3), Variant("SlipHost.Class1"),
                            Variant(DispatchPtr()), VarArrayOf({1})};
  for (const Variant& v : values) {
    EXPECT_THROW(OleCall(v, "Connect"), EOleError) << VarTypeName(v.VarType());
    EXPECT_THROW(OleGet(v, "SQLType"), EOleError);
    EXPECT_THROW(OleSet(v, "ProductID", 1), EOleError);
  }
}

TEST(CreateOleObject, FindsRegisteredClassesWithoutRegardToCase) {
  RegisterOleClass("Test.Counter", [] { return std::make_shared<TCounter>(); });
  Variant a = CreateOleObject("TEST.COUNTER");
  Variant b = CreateOleObject("test.counter");
  OleCall(a, "Add", {1});
  // Adding 1 to the first object leaves the second at 0.
  EXPECT_EQ(OleGet(b, "Total").AsInteger(), 0);  // a new object each time
  UnregisterOleClass("Test.Counter");
  try {
    CreateOleObject("Test.Counter");
    FAIL() << "no exception";
  } catch (const EOleError& e) {
    EXPECT_EQ(e.Message(), "Invalid class string");
  }
}

}  // namespace
