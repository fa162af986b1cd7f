#pragma once
// Extracting a zip archive into a folder that no entry can leave. Before anything is
// written every entry is checked, and the archive is refused, with every refusal listed,
// when it holds:
//   - a name that is absolute ("/x", "\x"), starts with a drive ("C:"), has a ".." or "."
//     component or an empty one ("/" and "\" both separate components), or is reserved
//     for the extraction's own staging folder;
//   - a symbolic link or any other entry that is neither a regular file nor a folder;
//   - an encrypted entry, or one packed by a method the library cannot unpack;
//   - two names that are the same ignoring case (also a file and a folder);
//   - more entries than the bound, an entry or a total above its size bound, or an entry
//     that unpacks to more than the bound ratio of its packed size (a "zip bomb").
// Entries are unpacked into a staging folder inside the target, each checked against
// its declared size and CRC, and only then renamed into place; an existing file whose
// name equals the entry's ignoring case is replaced under its own name, not doubled.
// On any failure the target folder is left as it was: nothing of the archive remains.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/SysUtils.h"

// A refused archive or a failed extraction; the text says why.
QX_EXCEPTION(EArchiveError, Exception);

struct TExtractLimits {
  std::uint64_t MaxEntries = 1000;
  std::uint64_t MaxEntrySize = 256ull << 20;
  std::uint64_t MaxTotalSize = 512ull << 20;
  // Entries that unpack to more than RatioFloor bytes may grow at most MaxRatio times.
  std::uint64_t MaxRatio = 100;
  std::uint64_t RatioFloor = 1ull << 20;
};

// Why an entry name may not be written; '' when it may. A folder entry ends in "/".
std::string ZipEntryNameRefusal(std::string_view name);

// Every refusal of the archive, each naming its entry; empty when it may be extracted.
// EArchiveError when the file is no readable archive.
std::vector<std::string> CheckZipArchive(const std::string& archive, const TExtractLimits& limits = {});

// Extracts `archive` into the existing local folder `targetFolder`; the paths written,
// relative to it, as they were placed. EArchiveError on a refusal (listing them all) or
// a failure; the folder is then as before.
std::vector<std::string> ExtractZipArchive(const std::string& archive, const std::string& targetFolder,
                                           const TExtractLimits& limits = {});
