/*
 * Checks mail settings and addresses, builds the message and hands it to libcurl for sending over
 * SMTP. SendMail refuses bad settings, receivers or subject before it creates a transfer, then
 * sets the envelope, the headers and the MIME parts, and runs it. Lists and parts are owned by
 * small guard types here, because libcurl only borrows them, so they must live until Perform
 * returns. During the run a debug callback keeps the server's last refusal for the error text.
 */
#include "platform/net/Smtp.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/text/Dbcs.h"

namespace {

bool HasControl(const std::string& text) {
  // Read as unsigned: with a signed char, UTF-8 bytes from 0x80 up would be negative and count as
  // control characters.
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

// A line break inside a value would end its header and begin another, so the value is refused
// rather than cleaned.
void CheckHeaderValue(const std::string& what, const std::string& value) {
  if (HasControl(value)) throw ENetError("The mail's " + what + " holds a control character");
}

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 2]);
    // A group of n bytes gives n + 1 digits and is filled up with '='. The single byte "M" (0x4D)
    // yields digits 19 and 16, then two fillers: "TQ==".
    for (std::size_t k = 0; k < 4; ++k)
      out += i + k <= bytes.size() ? kDigits[(value >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

// RFC 5322 date in UTC, independent of the locale.
std::string MailDate() {
  // Both tables are indexed straight from gmtime_r, which counts weekdays from Sunday as 0 and
  // months from January as 0.
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[utc.tm_wday], utc.tm_mday,
                kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

std::string ContentType(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  // Lower-cased, so "photo.JPG" is a JPEG. A dot in a folder name alone, as in "a.b/file", gives
  // "b/file", which matches nothing and falls to the general type.
  const std::string ext = dot == std::string::npos ? "" : DbcsLower(std::string_view(path).substr(dot + 1));
  if (ext == "gif") return "image/gif";
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "png") return "image/png";
  if (ext == "bmp") return "image/bmp";
  if (ext == "pdf") return "application/pdf";
  return "application/octet-stream";
}

// Owns a libcurl string list, whose lines are copies. The first Add changes the list pointer from
// null, so pass it to a transfer only after filling it.
struct TSlist {
  curl_slist* list = nullptr;
  ~TSlist() { curl_slist_free_all(list); }
  void Add(const std::string& line) {
    curl_slist* grown = curl_slist_append(list, line.c_str());
    // On failure the old list is still intact and still held, so the destructor frees it.
    if (!grown) throw ENetError("Out of memory for the mail");
    list = grown;
  }
};

// Owns the message parts: CURLOPT_MIMEPOST does not take them over, so they are freed here and not
// by the transfer.
struct TMime {
  explicit TMime(CURL* handle) : mime(curl_mime_init(handle)) {
    if (!mime) throw ENetError("Cannot start a mail message");
  }
  ~TMime() { curl_mime_free(mime); }
  curl_mime* mime;
};

void Check(CURLcode code, const std::string& what) {
  if (code != CURLE_OK) throw ENetError("The mail's " + what + " is refused: " + curl_easy_strerror(code));
}

void AddParts(curl_mime* mime, const TMailMessage& message) {
  // The text part is left out only when the body is empty and something is attached, so a message
  // has at least one part.
  if (!message.Body.empty() || message.Attachments.empty()) {
    curl_mimepart* text = curl_mime_addpart(mime);
    Check(curl_mime_data(text, message.Body.data(), message.Body.size()), "text");
    Check(curl_mime_type(text, "text/plain; charset=UTF-8"), "text");
    Check(curl_mime_encoder(text, "base64"), "text");
  }
  for (const std::string& file : message.Attachments) {
    curl_mimepart* part = curl_mime_addpart(mime);
    // libcurl reads the file while sending, so it must stay in place and unchanged until Perform
    // returns.
    Check(curl_mime_filedata(part, file.c_str()), "attachment " + file);
    const std::size_t slash = file.find_last_of('/');
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    CheckHeaderValue("attachment name", name);
    // The receiver sees the bare name: "/tmp/a/plan.pdf" is sent as "plan.pdf".
    Check(curl_mime_filename(part, name.c_str()), "attachment " + file);
    Check(curl_mime_type(part, ContentType(file).c_str()), "attachment " + file);
    Check(curl_mime_encoder(part, "base64"), "attachment " + file);
  }
}

// Keeps the server's last refusal (a 4xx or 5xx reply); what the client sends (the
// password among it) is never looked at.
int KeepServerReply(CURL*, curl_infotype type, char* data, size_t size, void* into) {
  if (type != CURLINFO_HEADER_IN) return 0;
  std::string line(data, size);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  // A later refusal replaces an earlier one. "550 no such user" is kept without its line end,
  // while a "250 OK" leaves the kept text alone.
  if (!line.empty() && (line[0] == '4' || line[0] == '5')) *static_cast<std::string*>(into) = line;
  return 0;
}

}  // namespace

// Returns the first reason found, or '' when the settings may be used. SendMail runs the same
// check, so a caller may use it beforehand to validate input.
std::string SmtpSettingsRefusal(const TSmtpSettings& s) {
  const TUrlParts url = SplitUrl(s.Url);
  if (url.Scheme != "smtp" && url.Scheme != "smtps") return "The mail server is no smtp:// or smtps:// URL: " + s.Url;
  if (url.Host.empty()) return "The mail server URL names no host: " + s.Url;
  // smtps is encrypted from the start and smtp with StartTls must upgrade; what remains is plain
  // SMTP, allowed only to a loopback host.
  if (url.Scheme == "smtp" && !s.StartTls && !IsLoopbackHost(url.Host))
    return "A mail server off this machine is reached over TLS only: " + s.Url;
  if (const std::string why = MailAddressRefusal(s.Sender); !why.empty()) return "The sender: " + why;
  if (HasControl(s.User) || HasControl(s.Password)) return "The mail login holds a control character";
  // To libcurl a total time of 0 means no limit at all, so zero is refused along with negative
  // values.
  if (s.Bounds.ConnectSeconds <= 0 || s.Bounds.TotalSeconds <= 0) return "The mail time bounds must be positive";
  return "";
}

std::string MailAddressRefusal(const std::string& address) {
  if (address.empty()) return "no address";
  if (HasControl(address)) return "the address holds a control character";
  // SendMail puts the address between angle brackets and joins receivers with ", ", so these
  // characters would upset the envelope or the header.
  if (address.find_first_of(" <>\"") != std::string::npos) return "the address holds a blank, a quote or a bracket";
  // Needs text on both sides of the last '@': "@b" and "a@" are refused, "a@b" passes.
  const std::size_t at = address.rfind('@');
  if (at == std::string::npos || at == 0 || at + 1 == address.size()) return "no address: " + address;
  return "";
}

// Pure ASCII is returned as it is; other text becomes UTF-8 encoded words. The result may itself
// hold line breaks from folding, so it must not go through the control-character check again.
std::string EncodeHeaderText(const std::string& text) {
  if (HasControl(text)) throw EConvertError("A mail header holds a control character");
  bool plain = true;
  for (unsigned char c : text) plain = plain && c < 0x80;
  if (plain) return text;
  // Words of at most 45 bytes, cut before a UTF-8 continuation byte never.
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    // 45 bytes make 60 Base64 digits, and with the 12 characters around them 72, within the 75
    // allowed for an encoded word. With 23 two-byte characters the cut at 45 would split one, so
    // it moves back to 44 and the last 2 bytes form a second word.
    std::size_t end = std::min(start + 45, text.size());
    while (end < text.size() && end > start && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    // Reached when stepping back met nothing but continuation bytes, which is not valid UTF-8;
    // cutting at full length keeps the loop moving.
    if (end == start) end = std::min(start + 45, text.size());
    // Folds the header onto a new line; readers drop the white space between two encoded words, so
    // the text joins up again.
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + Base64(std::string_view(text).substr(start, end - start)) + "?=";
    start = end;
  }
  return out;
}

void SendMail(const TSmtpSettings& settings, const TMailMessage& message) {
  if (const std::string why = SmtpSettingsRefusal(settings); !why.empty()) throw ENetError(why);
  if (message.To.empty()) throw ENetError("The mail has no receiver");
  std::string toLine;
  TSlist receivers;
  for (const std::string& to : message.To) {
    if (const std::string why = MailAddressRefusal(to); !why.empty()) throw ENetError("The receiver: " + why);
    receivers.Add("<" + to + ">");
    toLine += (toLine.empty() ? "" : ", ") + to;
  }
  std::string subject;
  try {
    // The conversion error is passed on as ENetError, the type the other refusals here use.
    subject = EncodeHeaderText(message.Subject);
  } catch (const EConvertError& e) {
    throw ENetError(e.Message());
  }

  TCurlTransfer transfer;
  transfer.SetCaFile(settings.CaFile);
  transfer.SetBounds(settings.Bounds);
  transfer.Set(CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  transfer.Set(CURLOPT_URL, settings.Url.c_str());
  // CURLUSESSL_ALL makes the transfer fail when the server offers no upgrade to TLS, instead of
  // going on unencrypted.
  transfer.Set(CURLOPT_USE_SSL, static_cast<long>(settings.StartTls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
  // An empty user means no login, and the password is then ignored.
  if (!settings.User.empty()) {
    transfer.Set(CURLOPT_USERNAME, settings.User.c_str());
    transfer.Set(CURLOPT_PASSWORD, settings.Password.c_str());
  }
  // libcurl copies string options, so a temporary will do; the receiver list below is not copied.
  transfer.Set(CURLOPT_MAIL_FROM, ("<" + settings.Sender + ">").c_str());
  transfer.Set(CURLOPT_MAIL_RCPT, receivers.list);

  TSlist headers;
  headers.Add("Date: " + MailDate());
  headers.Add("From: " + settings.Sender);
  headers.Add("To: " + toLine);
  headers.Add("Subject: " + subject);
  transfer.Set(CURLOPT_HTTPHEADER, headers.list);
  TMime mime(transfer.Handle());
  AddParts(mime.mime, message);
  transfer.Set(CURLOPT_MIMEPOST, mime.mime);

  std::string reply;
  transfer.Set(CURLOPT_DEBUGFUNCTION, &KeepServerReply);
  transfer.Set(CURLOPT_DEBUGDATA, &reply);
  // libcurl calls the debug function only in verbose mode; with the callback set, nothing goes to
  // stderr.
  transfer.Set(CURLOPT_VERBOSE, 1L);
  try {
    transfer.Perform("Sending the mail");
  } catch (const ENetError& e) {
    // The server's own line often says more than libcurl's text, so it is added when there is one.
    throw ENetError(reply.empty() ? e.Message() : e.Message() + " (server: " + reply + ")");
  }
}
