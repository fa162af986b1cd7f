#pragma once
// Unit LibXml: DOM documents from text.
#include <string_view>

#include "platform/xml/DOMDocument.h"

TDOMDocument NewXMLDocument();  // validateOnParse off
// document := a new document loaded from `text` (system code page). A text that does
// not parse leaves a document without a root element; the caller tests it.
void LoadXMLFromString(std::string_view text, TDOMDocument& document);
