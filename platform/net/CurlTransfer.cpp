/*
 * Wraps a libcurl easy handle so that each refused option or failed run becomes an ENetError, and
 * reads URLs with libcurl's own parser. Construction starts the library and sets the shared
 * options; callers then add their own through Set and call Perform. SplitUrl and IsLoopbackHost
 * need no transfer, so a URL can be judged before one is made.
 */
#include "platform/net/CurlTransfer.h"

#include <arpa/inet.h>

#include <memory>
#include <mutex>
#include <utility>

#include "platform/text/Dbcs.h"

namespace {

void StartLibrary() {
  static std::once_flag started;
  static CURLcode result = CURLE_OK;
  // Runs once per process; the stored result makes later calls throw the same failure instead of
  // trying again.
  std::call_once(started, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (result != CURLE_OK) throw ENetError(std::string("Cannot start the network library: ") + curl_easy_strerror(result));
}

}  // namespace

TCurlTransfer::TCurlTransfer() {
  StartLibrary();
  curl_ = curl_easy_init();
  if (!curl_) throw ENetError("Cannot start a network transfer");
  Set(CURLOPT_ERRORBUFFER, error_);
  Set(CURLOPT_NOSIGNAL, 1L);
  Set(CURLOPT_SSL_VERIFYPEER, 1L);
  Set(CURLOPT_SSL_VERIFYHOST, 2L);
  // A proxy of the environment never stands between the system and its own machine.
  Set(CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  SetBounds(TTransferBounds());
}

TCurlTransfer::~TCurlTransfer() { curl_easy_cleanup(curl_); }

void TCurlTransfer::SetCaFile(const std::string& caFile) {
  if (!caFile.empty()) Set(CURLOPT_CAINFO, caFile.c_str());
}

void TCurlTransfer::SetBounds(const TTransferBounds& bounds) {
  Set(CURLOPT_CONNECTTIMEOUT, bounds.ConnectSeconds);
  Set(CURLOPT_LOW_SPEED_LIMIT, bounds.LowSpeedBytes);
  Set(CURLOPT_LOW_SPEED_TIME, bounds.LowSpeedSeconds);
  Set(CURLOPT_TIMEOUT, bounds.TotalSeconds);
}

void TCurlTransfer::Perform(const std::string& what) {
  // Clears the text of an earlier run, since libcurl may fail without writing any; the general
  // text for the code then stands in.
  error_[0] = '\0';
  CURLcode code = lastCode_ = curl_easy_perform(curl_);
  if (code != CURLE_OK) throw ENetError(what + ": " + (error_[0] ? error_ : curl_easy_strerror(code)));
}

void TCurlTransfer::Check(CURLcode code, const std::string& what) {
  if (code != CURLE_OK) throw ENetError("Network " + what + " refused: " + curl_easy_strerror(code));
}

TUrlParts SplitUrl(const std::string& url) {
  TUrlParts parts;
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), curl_url_cleanup);
  // Flags of 0 let libcurl guess no scheme, so a bare "host/path" yields empty parts.
  if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return parts;
  for (auto [part, into] : {std::pair{CURLUPART_SCHEME, &parts.Scheme}, std::pair{CURLUPART_HOST, &parts.Host}}) {
    char* text = nullptr;
    if (curl_url_get(handle.get(), part, &text, 0) == CURLUE_OK) *into = text;
    curl_free(text);
  }
  return parts;
}

bool IsLoopbackHost(std::string_view host) {
  if (DbcsSameText(host, "localhost")) return true;
  std::string bare(host);
  // libcurl gives an IPv6 host in brackets, which inet_pton does not accept.
  if (bare.size() >= 2 && bare.front() == '[' && bare.back() == ']') bare = bare.substr(1, bare.size() - 2);
  in_addr v4{};
  // In host order the first octet is the top byte: 0x7F010203 >> 24 is 127.
  if (inet_pton(AF_INET, bare.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  return inet_pton(AF_INET6, bare.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}
