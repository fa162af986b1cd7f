#pragma once
// The demo installation laid out in a work folder: the registry file, the host's
// client and server folders with their INI files and language packages, and the
// demo company's database.
//
//   <work>/registry.reg                  the registry (QX_REGISTRY names it)
//   <work>/demo.env                      the settings to export (sh syntax)
//   <work>/mail.ini                      the mail server of the send-out (QX_MAIL_CONFIG)
//   <work>/Data/demo.db                  the database (QX_APPSERVER_DB, QX_HOST_DB)
//   <work>/Halvorant/Client/             ClientPath: HalvorantC.ini, UserDef.ini,
//                                        MultiLanguage/{CHS,CHT,ENG}/, C_DATA/, Log/, C_PKG/,
//                                        C_QWBIN/ (the join designer JoinDesigner.so)
//   <work>/Halvorant/Server/             ServerPath: HalvorantS.ini, MultiLanguage/, S_PKG/
//   <work>/Fax/fax.ini                   the fax settings (QX_FAX_CONFIG): faxspoold on
//                                        127.0.0.1:FaxPort, spooling into <work>/Fax/spool
#include <string>

#include "demo/DemoDatabase.h"
#include "platform/rtl/SysUtils.h"

struct TDemoInstallOptions {
  // The application server the client INI names; "127.0.0.1" makes the plug-in
  // create it in process, any other address is reached through sliphostd.
  std::string ServerAddress = "127.0.0.1";
  int ServerPort = 211;
  // The mail server the send-out hands its mails to; plain SMTP only on this machine.
  std::string MailServer = "smtp://127.0.0.1:25";
  std::string MailSender = "erp@demo.example";
  int FaxPort = 7170;  // where the fax settings expect faxspoold
  bool CreateDatabase = true;  // false keeps an existing database file
  // The join designer library laid into the client's C_QWBIN folder as JoinDesigner.so,
  // where the layouts load it; none when empty.
  std::string JoinDesignerLibrary;
  // Lays out over a folder that holds other things than an earlier demo installation.
  bool Force = false;
  TDemoOptions Data;
};

struct TDemoInstallation {
  std::string WorkFolder;  // absolute, ending in "/"
  std::string RegistryFile, EnvFile, DatabaseFile, ClientPath, ServerPath, MailConfigFile;
  std::string FaxConfigFile;
  std::string JoinDesignerFile;  // '' when no join designer was laid in
  bool DatabaseCreated = false;  // false: an existing database was kept
};

// The work folder holds other things than an earlier demo installation.
QX_EXCEPTION(EDemoFolderInUse, Exception);

// Lays out the installation in `workFolder` (created when missing). Unless
// options.Force, the folder must be empty or hold an earlier demo installation (its
// demo.env, with nothing beside it but what the layout writes); else EDemoFolderInUse
// and nothing is written.
TDemoInstallation LayOutDemoInstallation(const std::string& workFolder, const TDemoInstallOptions& options = {});

// The settings to export, in sh syntax (the text of demo.env).
std::string DemoEnvironment(const TDemoInstallation& inst);
