#pragma once
// Downloading one file. Over HTTPS to any host; over plain HTTP only to this machine
// (a loopback address), since nothing else can vouch for what arrives. Redirects are
// followed only to HTTPS. A reply that is no success (an HTTP error status), one larger
// than the bound, one cut short, or a stalled or overlong transfer fails.
#include <cstdint>
#include <string>

#include "platform/net/CurlTransfer.h"

struct TDownloadOptions {
  std::string CaFile;  // certificates to trust besides none; '' the system's
  std::int64_t MaxBytes = 64 * 1024 * 1024;
  int MaxRedirects = 5;
  TTransferBounds Bounds;
};

// Why `url` may not be fetched; '' when it may.
std::string DownloadUrlRefusal(const std::string& url);

// Writes the body into `file` (a local path; replaced, readable by its owner only). On
// any failure ENetError with the reason, and `file` is as it was before.
void DownloadToFile(const std::string& url, const std::string& file, const TDownloadOptions& options = {});
