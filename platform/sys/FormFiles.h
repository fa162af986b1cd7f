#pragma once
// Local copies of form text: the lines of a stored design, one file per design, in the
// same 8-bit text as the database keeps them, so one reader serves both.
#include <string>
#include <string_view>
#include <vector>

// Writes the lines (CR LF after each) as the file `fileName` through a temporary file
// in its folder, so a failed write keeps the old copy. EInOutError with the reason.
void SaveMyFormToFile(const std::vector<std::string>& lines, std::string_view fileName);
// The text of such a file; EInOutError when it cannot be read.
std::string LoadMyFormFromFile(std::string_view fileName);
