#pragma once
// One libcurl transfer with what every transfer of the system shares, whatever its
// protocol (downloads here; mail beside them): the library started once, no signals,
// certificate and host-name checks always on with an optional CA file, bounds on the
// time to connect, on a stalled transfer and on the whole transfer, and the library's
// own error text in the failure.
#include <curl/curl.h>

#include <string>

#include "platform/rtl/SysUtils.h"

// A failed transfer; the text is the library's reason (or the bound that stopped it).
QX_EXCEPTION(ENetError, Exception);

struct TTransferBounds {
  long ConnectSeconds = 30;
  // Slower than LowSpeedBytes per second for LowSpeedSeconds stops the transfer.
  long LowSpeedBytes = 1;
  long LowSpeedSeconds = 60;
  long TotalSeconds = 600;
};

class TCurlTransfer {
 public:
  TCurlTransfer();  // ENetError when the library cannot start a transfer
  ~TCurlTransfer();
  TCurlTransfer(const TCurlTransfer&) = delete;
  TCurlTransfer& operator=(const TCurlTransfer&) = delete;

  CURL* Handle() const { return curl_; }
  // An empty file: the system's trusted certificates.
  void SetCaFile(const std::string& caFile);
  void SetBounds(const TTransferBounds& bounds);
  // Runs the transfer; ENetError with `what` and the library's reason on failure.
  void Perform(const std::string& what);
  CURLcode LastCode() const { return lastCode_; }

  // Sets an option; ENetError when the library refuses it.
  template <class T>
  void Set(CURLoption option, T value) {
    Check(curl_easy_setopt(curl_, option, value), "option");
  }

 private:
  void Check(CURLcode code, const std::string& what);

  CURL* curl_ = nullptr;
  CURLcode lastCode_ = CURLE_OK;
  char error_[CURL_ERROR_SIZE] = {};
};

// The scheme and host of a URL as the library reads it; '' parts when the text is no URL.
struct TUrlParts {
  std::string Scheme, Host;
};
TUrlParts SplitUrl(const std::string& url);

// Loopback hosts: 127.x.x.x, ::1 (with or without brackets) and "localhost".
bool IsLoopbackHost(std::string_view host);
