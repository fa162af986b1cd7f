#pragma once
// The server's trace of the SQL texts it receives, one line each, as they arrive
// (before "$$" is resolved):  method TAB provider TAB text LF.  Backslash, tab, CR and
// LF inside the provider and the text are written \\ \t \r \n; the trail byte of a
// double-byte character is never escaped, so the line reads back in its code page.
#include <string>
#include <string_view>

class TSqlTrace {
 public:
  // Appends to `path`; raises an Exception naming the file when it cannot be opened.
  explicit TSqlTrace(const std::string& path);
  ~TSqlTrace();
  TSqlTrace(const TSqlTrace&) = delete;
  TSqlTrace& operator=(const TSqlTrace&) = delete;

  // One write of the whole line, so that lines of several connections (threads or
  // processes appending to the same file) never mix.
  void Write(std::string_view method, std::string_view provider, std::string_view text);

 private:
  int fd_ = -1;
};
