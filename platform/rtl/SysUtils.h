#pragma once
// Exceptions and the small text routines of the runtime library.
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const { return message_; }
  void SetMessage(std::string message) { message_ = std::move(message); }
  const char* what() const noexcept override { return message_.c_str(); }
  // The class name as reports print it ("Exception is %s").
  virtual const char* ClassName() const { return "Exception"; }

 private:
  std::string message_;
};

#define QX_EXCEPTION(Name, Base)                                 \
  class Name : public Base {                                     \
   public:                                                       \
    using Base::Base;                                            \
    const char* ClassName() const override { return #Name; }    \
  }

QX_EXCEPTION(EConvertError, Exception);          // a text or value that does not convert
QX_EXCEPTION(EVariantTypeCastError, EConvertError);
QX_EXCEPTION(EVariantBadIndexError, Exception);  // array index outside its bounds
QX_EXCEPTION(EListError, Exception);             // list index outside its bounds
QX_EXCEPTION(EOleError, Exception);              // a failing automation call
QX_EXCEPTION(EStreamError, Exception);
QX_EXCEPTION(EFOpenError, EStreamError);

// The silent exception: aborts an operation without a message to the user.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
  using Exception::Exception;
  const char* ClassName() const override { return "EAbort"; }
};
[[noreturn]] void Abort();

// A failure of a file input/output operation with its error code.
class EInOutError : public Exception {
 public:
  EInOutError(std::string message, int errorCode) : Exception(std::move(message)), ErrorCode(errorCode) {}
  const char* ClassName() const override { return "EInOutError"; }
  int ErrorCode;
};

// A failure of an operating-system call with its error code.
class EOSError : public Exception {
 public:
  EOSError(std::string message, int errorCode) : Exception(std::move(message)), ErrorCode(errorCode) {}
  const char* ClassName() const override { return "EWin32Error"; }
  int ErrorCode;
};
[[noreturn]] void RaiseLastOSError();  // from errno

// A database-engine failure that carries a list of errors.
class EDBEngineError : public Exception {
 public:
  struct Error {
    std::uint16_t ErrorCode;
    std::string Message;
  };
  EDBEngineError(std::string message, std::vector<Error> errors)
      : Exception(std::move(message)), Errors(std::move(errors)) {}
  const char* ClassName() const override { return "EDBEngineError"; }
  std::vector<Error> Errors;
};

// Numbers and texts. Number syntax: optional leading blanks, sign, digits, "." and
// an exponent, nothing after.
std::string IntToStr(std::int64_t value);
std::string IntToHex(std::int64_t value, int digits);
std::int64_t StrToInt64(std::string_view text);  // EConvertError when not a number
int StrToInt(std::string_view text);             // EConvertError when not a 32-bit number
int StrToIntDef(std::string_view text, int def);
bool TryStrToInt64(std::string_view text, std::int64_t& value);
bool TryStrToFloat(std::string_view text, double& value);
double StrToFloat(std::string_view text);        // EConvertError when not a number
std::string FloatToStr(double value);             // shortest text, up to 15 significant digits

// The float layouts of FloatToText (FloatToStr is ffGeneral, 15, 0). Precision is the
// number of significant digits (at most 18); Digits the exponent's minimum digits for
// ffGeneral and ffExponent, the decimals for ffFixed, ffNumber and ffCurrency.
// Infinities and NaN give "INF", "-INF" and "NAN".
enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits);

// Blanks and control characters (<= ' ') at the ends.
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
std::string QuotedStr(std::string_view text);     // 'text' with quotes doubled
bool StartsText(std::string_view prefix, std::string_view text);  // ASCII case-insensitive
