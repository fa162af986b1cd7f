#pragma once
// Failures of the component, stream and form-text layer.
#include <string>

#include "platform/rtl/SysUtils.h"

QX_EXCEPTION(EInvalidCast, Exception);           // a value of the wrong kind (method signature, object class)
QX_EXCEPTION(EComponentError, Exception);        // bad component name, duplicate name, abstract class
QX_EXCEPTION(EPropertyError, Exception);         // a property that does not exist
QX_EXCEPTION(EPropertyConvertError, Exception);  // a property used as the wrong kind or given a bad value
QX_EXCEPTION(EFCreateError, EStreamError);       // a file that cannot be created
QX_EXCEPTION(EFilerError, EStreamError);
QX_EXCEPTION(EReadError, EFilerError);           // stream read failure; form text that does not fit the tree
QX_EXCEPTION(EWriteError, EFilerError);
QX_EXCEPTION(EClassNotFound, EReadError);        // a class name the registry does not know

// A form text that does not parse; Line is the 1-based line of the offending token.
class EParserError : public Exception {
 public:
  EParserError(std::string message, int line) : Exception(std::move(message)), Line(line) {}
  const char* ClassName() const override { return "EParserError"; }
  int Line;
};
