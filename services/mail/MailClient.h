#pragma once
// "Outlook.Application" as an automation object: the application's name space, its
// inbox, the inbox's items, and mail items with a receiver, a subject and attachments
// that Send hands to the mail server of the settings (QX_MAIL_CONFIG).
//
// The settings file is an INI file with a section [SMTP]:
//   Url=smtp://host[:port] or smtps://host[:port]
//   StartTls=Y                 (N only for a server on this machine)
//   CaFile=                    certificates to trust; empty: the system's
//   Sender=erp@company.example
//   User=                      optional login
//   PasswordFile=              the login's password, a file only its owner may read
//   ConnectTimeout=10          seconds
//   TotalTimeout=60            seconds for one mail
#include <string>

#include "platform/net/Smtp.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variant.h"

inline constexpr const char* kMailClientProgId = "Outlook.Application";
inline constexpr const char* kMailConfigVariable = "QX_MAIL_CONFIG";

QX_EXCEPTION(EMailConfigError, Exception);

// The settings of an INI file; EMailConfigError with the reason when they cannot be
// used (the password never appears in it).
TSmtpSettings MailSettingsFromFile(const std::string& path);
// The password of a password file: its first line. EMailConfigError when the file is
// no regular file of this user or others may read or write it.
std::string ReadPasswordFile(const std::string& path);

DispatchPtr CreateMailClientObject(const TSmtpSettings& settings);

// Registers "Outlook.Application" for CreateOleObject; every object created reads the
// settings named by QX_MAIL_CONFIG at that moment, and none is created without them.
void RegisterMailClient();
