/*
 * Makes DOM documents that do not validate; loading starts from a new one, so no earlier tree
 * survives.
 */
#include "foundation/LibXml.h"

#include "platform/text/CodePage.h"

TDOMDocument NewXMLDocument() {
  TDOMDocument document;
  document.setValidateOnParse(false);
  return document;
}

void LoadXMLFromString(std::string_view text, TDOMDocument& document) {
  document = NewXMLDocument();
  document.loadXML(AnsiToWide(text));
}
