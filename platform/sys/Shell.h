#pragma once
// Opening a file with the program the desktop associates with it (xdg-open). The program
// is started with the path as one argument, never through a shell, and not waited for.
// Tests put an opener of their own in its place.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// `path` (Windows form or local, mapped through ToLocalPath and made absolute); false when
// the opener could not be started.
bool ShellOpen(std::string_view path);

using TShellOpener = std::function<bool(const std::string& localPath)>;
// Returns the opener in force before; null puts the desktop's back.
TShellOpener SetShellOpener(TShellOpener opener);

// Starts the program `path` with `args` in `folder` (both Windows form or local), never
// through a shell, and does not wait; false when it could not be started.
bool StartProgramIn(std::string_view path, const std::vector<std::string>& args, std::string_view folder);
