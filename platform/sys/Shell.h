#pragma once
// Opening a file with the program the desktop associates with it (xdg-open). The program
// is started with the path as one argument, never through a shell, and not waited for.
// Tests put an opener of their own in its place.
#include <functional>
#include <string>
#include <string_view>

// `path` (Windows form or local, mapped through ToLocalPath and made absolute); false when
// the opener could not be started.
bool ShellOpen(std::string_view path);

using TShellOpener = std::function<bool(const std::string& localPath)>;
// Returns the opener in force before; null puts the desktop's back.
TShellOpener SetShellOpener(TShellOpener opener);
