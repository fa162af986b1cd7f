/*
 * Joins form lines into CR LF text for an atomic write, and reads that text back in one piece.
 */
#include "platform/sys/FormFiles.h"

#include "platform/sys/Paths.h"

void SaveMyFormToFile(const std::vector<std::string>& lines, std::string_view fileName) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  WriteFileAtomically(fileName, text);
}

std::string LoadMyFormFromFile(std::string_view fileName) { return ReadFileBytes(fileName); }
