#pragma once
// Sending one mail over SMTP: a MIME message (the attachments base64-encoded, the
// subject as UTF-8 encoded words) to the server of an smtp:// or smtps:// URL. On
// smtp:// the connection must turn to TLS (STARTTLS) unless the server is this machine
// and TLS was switched off for it; certificates and host names are always checked.
// A header value holding a control character is refused before anything is sent, so
// no text can add lines to the message.
#include <string>
#include <vector>

#include "platform/net/CurlTransfer.h"

struct TSmtpSettings {
  std::string Url;  // smtp://host[:port] or smtps://host[:port]
  bool StartTls = true;
  std::string CaFile;  // '' the system's certificates
  std::string User;
  std::string Password;  // never written to any message or log
  std::string Sender;    // the envelope and From address
  TTransferBounds Bounds = {10, 1, 60, 60};
};

struct TMailMessage {
  std::vector<std::string> To;  // addresses, one each
  std::string Subject;          // UTF-8
  std::string Body;             // UTF-8 text; none when empty and there are attachments
  std::vector<std::string> Attachments;  // local file paths, in order
};

// Why the settings cannot be used; '' when they can.
std::string SmtpSettingsRefusal(const TSmtpSettings& settings);
// Why `address` is no address to send to ('' when it is one): empty, without "@", or
// holding blanks, control characters or angle brackets.
std::string MailAddressRefusal(const std::string& address);
// `text` (UTF-8) as a header value: itself when it is printable ASCII, else RFC 2047
// encoded words of whole characters, folded. EConvertError on a control character.
std::string EncodeHeaderText(const std::string& text);

// Sends the message; ENetError with the reason, the server's last reply included
// when it gave one.
void SendMail(const TSmtpSettings& settings, const TMailMessage& message);
