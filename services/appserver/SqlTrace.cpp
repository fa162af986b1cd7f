#include "services/appserver/SqlTrace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/rtl/SysUtils.h"
#include "platform/text/Dbcs.h"

namespace {

std::string EscapeTraceText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t len = DbcsCharLen(text, pos);
    char c = text[pos];
    if (len > 1) out.append(text.substr(pos, len));
    else if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out += c;
    pos += len;
  }
  return out;
}

}  // namespace

TSqlTrace::TSqlTrace(const std::string& path) {
  fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) throw Exception("cannot open the SQL trace file " + path + ": " + std::strerror(errno));
}

TSqlTrace::~TSqlTrace() { close(fd_); }

void TSqlTrace::Write(std::string_view method, std::string_view provider, std::string_view text) {
  std::string line = std::string(method) + '\t' + EscapeTraceText(provider) + '\t' + EscapeTraceText(text) + '\n';
  // O_APPEND puts each write at the end as one piece; a short write (a full disk)
  // goes on with the rest rather than leave half a line. A trace failure never fails
  // the request it records.
  for (std::size_t done = 0; done < line.size();) {
    ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}
