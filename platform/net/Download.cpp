/*
 * Fetches a URL into a partial file beside the target and renames it into place only after the
 * whole transfer succeeded. The URL is judged first, so a refused one touches neither disk nor
 * network. libcurl then hands the body to WriteBody, which writes and counts it in a TSink; the
 * sink also records why writing stopped, and DownloadToFile turns that into the error text.
 */
#include "platform/net/Download.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// The body goes to a descriptor, counted against the bound.
struct TSink {
  int Fd = -1;
  std::int64_t Written = 0;
  std::int64_t MaxBytes = 0;
  bool TooLarge = false;
  int WriteErrno = 0;
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<TSink*>(user);
  std::size_t total = size * count;
  // Tested before writing, so a chunk that would pass the bound is dropped whole, while a body of
  // exactly MaxBytes still fits.
  if (sink->Written + static_cast<std::int64_t>(total) > sink->MaxBytes) {
    sink->TooLarge = true;
    // Returning less than the chunk's size makes libcurl abort the transfer.
    return 0;
  }
  for (std::size_t done = 0; done < total;) {
    ssize_t n = ::write(sink->Fd, data + done, total - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      sink->WriteErrno = errno;
      return 0;
    }
    done += static_cast<std::size_t>(n);
  }
  sink->Written += static_cast<std::int64_t>(total);
  return total;
}

// The partial file beside the target, removed unless it was renamed into place.
class TPartFile {
 public:
  // Removes what an interrupted download left behind, because O_EXCL below insists on creating the
  // file anew.
  explicit TPartFile(std::string path) : path_(std::move(path)) {
    ::unlink(path_.c_str());
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) throw ENetError("Cannot write " + path_ + ": " + std::strerror(errno));
  }
  ~TPartFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!kept_) ::unlink(path_.c_str());
  }
  TPartFile(const TPartFile&) = delete;
  TPartFile& operator=(const TPartFile&) = delete;
  int Fd() const { return fd_; }
  void RenameTo(const std::string& file) {
    // fd_ becomes -1 before the result is known, so the destructor cannot close the descriptor
    // twice. Closing comes before the rename so that a write error reported only at close still
    // keeps the old target.
    int closed = ::close(std::exchange(fd_, -1));
    if (closed != 0 || ::rename(path_.c_str(), file.c_str()) != 0)
      throw ENetError("Cannot write " + file + ": " + std::strerror(errno));
    kept_ = true;
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool kept_ = false;
};

std::string Refusal(const std::string& url, const TUrlParts& parts) {
  if (parts.Scheme.empty() || parts.Host.empty()) return "\"" + url + "\" is no URL";
  if (parts.Scheme == "https") return {};
  if (parts.Scheme == "http" && IsLoopbackHost(parts.Host)) return {};
  if (parts.Scheme == "http") return "\"" + url + "\": plain HTTP is used only towards this machine";
  return "\"" + url + "\": only HTTPS downloads are made";
}

}  // namespace

std::string DownloadUrlRefusal(const std::string& url) { return Refusal(url, SplitUrl(url)); }

void DownloadToFile(const std::string& url, const std::string& file, const TDownloadOptions& options) {
  TUrlParts parts = SplitUrl(url);
  if (std::string refusal = Refusal(url, parts); !refusal.empty()) throw ENetError("Download refused: " + refusal);
  TPartFile part(file + ".part");
  TSink sink;
  sink.Fd = part.Fd();
  sink.MaxBytes = options.MaxBytes;

  // Declared after part and sink, so it is destroyed before them; libcurl holds a pointer to the
  // sink.
  TCurlTransfer transfer;
  transfer.SetCaFile(options.CaFile);
  transfer.SetBounds(options.Bounds);
  transfer.Set(CURLOPT_URL, url.c_str());
  // Plain HTTP only for the first request: a redirect must lead to HTTPS.
  transfer.Set(CURLOPT_PROTOCOLS_STR, parts.Scheme == "http" ? "http,https" : "https");
  transfer.Set(CURLOPT_FOLLOWLOCATION, 1L);
  transfer.Set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
  transfer.Set(CURLOPT_MAXREDIRS, static_cast<long>(options.MaxRedirects));
  // Without this the page of a 404 reply would be saved as the file.
  transfer.Set(CURLOPT_FAILONERROR, 1L);
  transfer.Set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.MaxBytes));
  transfer.Set(CURLOPT_WRITEFUNCTION, &WriteBody);
  transfer.Set(CURLOPT_WRITEDATA, static_cast<void*>(&sink));
  try {
    transfer.Perform("Download of " + url + " failed");
  } catch (const ENetError& failure) {
    // The bound can stop a transfer in two ways: libcurl sees a declared length above it, or
    // WriteBody counts past it. libcurl's own text for the second would speak only of a failed
    // write.
    if (sink.TooLarge || transfer.LastCode() == CURLE_FILESIZE_EXCEEDED)
      throw ENetError("Download of " + url + " failed: larger than " + std::to_string(options.MaxBytes) + " bytes");
    if (sink.WriteErrno) throw ENetError("Cannot write " + file + ": " + std::strerror(sink.WriteErrno));
    throw;
  }
  part.RenameTo(file);
}
