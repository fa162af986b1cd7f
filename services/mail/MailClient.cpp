#include "services/mail/MailClient.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "platform/automation/Automation.h"
#include "platform/sys/IniFiles.h"
#include "platform/sys/Paths.h"
#include "platform/text/CodePage.h"
#include "platform/text/Dbcs.h"

namespace {

constexpr const char* kSection = "SMTP";

using TSettingsPtr = std::shared_ptr<const TSmtpSettings>;

std::string Utf8Of(const Variant& value) { return WideToUtf8(VarToWideStr(value)); }

// The receivers of a To text: separated by ";" or ",", blanks around them dropped.
std::vector<std::string> SplitReceivers(const std::string& to) {
  std::vector<std::string> receivers;
  std::string current;
  auto flush = [&] {
    if (std::string one = Trim(current); !one.empty()) receivers.push_back(one);
    current.clear();
  };
  for (char c : to) {
    if (c == ';' || c == ',')
      flush();
    else
      current += c;
  }
  flush();
  return receivers;
}

class TAttachments : public TAutoObject {
 public:
  TAttachments() {
    DefineMethod("Add", [this](std::vector<Variant>& a) {
      const std::string file = ToLocalPath(VarToStr(Arg(a, 0)));
      if (!FileExists(file)) throw EOleError("No such attachment: " + file);
      Files.push_back(file);
      return Variant(true);
    });
    DefineProperty("Count", [this] { return Variant(static_cast<int>(Files.size())); });
  }
  std::vector<std::string> Files;
};

class TMailItem : public TAutoObject {
 public:
  explicit TMailItem(TSettingsPtr settings)
      : settings_(std::move(settings)), attachments_(std::make_shared<TAttachments>()) {
    DefineProperty("To", [this] { return Variant(to_); }, [this](const Variant& v) { to_ = VarToStr(v); });
    DefineProperty("Subject", [this] { return Variant(subject_); }, [this](const Variant& v) { subject_ = Utf8Of(v); });
    DefineProperty("Body", [this] { return Variant(body_); }, [this](const Variant& v) { body_ = Utf8Of(v); });
    DefineProperty("Attachments", [this] { return Variant(DispatchPtr(attachments_)); });
    DefineMethod("Send", [this](std::vector<Variant>&) {
      Send();
      return Variant(true);
    });
  }

 private:
  void Send() {
    if (sent_) throw EOleError("The mail item was sent already");
    TMailMessage message;
    message.To = SplitReceivers(to_);
    message.Subject = subject_;
    message.Body = body_;
    message.Attachments = attachments_->Files;
    try {
      SendMail(*settings_, message);
    } catch (const ENetError& e) {
      throw EOleError(e.Message());
    }
    sent_ = true;
  }

  TSettingsPtr settings_;
  std::shared_ptr<TAttachments> attachments_;
  std::string to_, subject_, body_;
  bool sent_ = false;
};

class TItems : public TAutoObject {
 public:
  explicit TItems(TSettingsPtr settings) {
    DefineMethod("Add", [settings](std::vector<Variant>&) {
      return Variant(DispatchPtr(std::make_shared<TMailItem>(settings)));
    });
  }
};

constexpr int kInbox = 6;

class TFolder : public TAutoObject {
 public:
  explicit TFolder(TSettingsPtr settings) : items_(std::make_shared<TItems>(std::move(settings))) {
    DefineProperty("Items", [this] { return Variant(DispatchPtr(items_)); });
  }

 private:
  DispatchPtr items_;
};

class TNameSpace : public TAutoObject {
 public:
  explicit TNameSpace(TSettingsPtr settings) : inbox_(std::make_shared<TFolder>(std::move(settings))) {
    DefineMethod("GetDefaultFolder", [this](std::vector<Variant>& a) {
      if (Arg(a, 0).AsInteger() != kInbox) throw EOleError("Only the inbox (6) is offered");
      return Variant(inbox_);
    });
  }

 private:
  DispatchPtr inbox_;
};

class TMailApplication : public TAutoObject {
 public:
  explicit TMailApplication(TSettingsPtr settings) : mapi_(std::make_shared<TNameSpace>(std::move(settings))) {
    DefineMethod("GetNamespace", [this](std::vector<Variant>& a) {
      if (Trim(VarToStr(Arg(a, 0))) != "MAPI") throw EOleError("Only the name space MAPI is offered");
      return Variant(mapi_);
    });
  }

 private:
  DispatchPtr mapi_;
};

long Seconds(const TIniFile& ini, const char* name, long def) {
  const int value = ini.ReadInteger(kSection, name, static_cast<int>(def));
  if (value <= 0 || value > 86400) throw EMailConfigError(std::string("The mail setting ") + name + " is out of range");
  return value;
}

}  // namespace

std::string ReadPasswordFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) throw EMailConfigError("The mail password file cannot be opened: " + path);
  struct stat info {};
  const bool statted = ::fstat(fd, &info) == 0;
  ::close(fd);
  if (!statted || !S_ISREG(info.st_mode)) throw EMailConfigError("The mail password file is no file: " + path);
  if (info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
    throw EMailConfigError("The mail password file must be readable by its owner only: " + path);
  std::string text = ReadFileBytes(path);
  const std::size_t eol = text.find_first_of("\r\n");
  if (eol != std::string::npos) text.resize(eol);
  return text;
}

TSmtpSettings MailSettingsFromFile(const std::string& path) {
  if (!FileExists(path)) throw EMailConfigError("No mail settings file: " + path);
  const TIniFile ini(path);
  TSmtpSettings s;
  s.Url = ini.ReadString(kSection, "Url", "");
  s.StartTls = !DbcsSameText(Trim(ini.ReadString(kSection, "StartTls", "Y")), "N");
  s.CaFile = ini.ReadString(kSection, "CaFile", "");
  s.Sender = ini.ReadString(kSection, "Sender", "");
  s.User = ini.ReadString(kSection, "User", "");
  const std::string passwordFile = ini.ReadString(kSection, "PasswordFile", "");
  if (!s.User.empty() && passwordFile.empty()) throw EMailConfigError("The mail login has no PasswordFile");
  if (!passwordFile.empty()) s.Password = ReadPasswordFile(ToLocalPath(passwordFile));
  s.Bounds.ConnectSeconds = Seconds(ini, "ConnectTimeout", 10);
  s.Bounds.TotalSeconds = Seconds(ini, "TotalTimeout", 60);
  s.Bounds.LowSpeedSeconds = s.Bounds.TotalSeconds;
  if (const std::string why = SmtpSettingsRefusal(s); !why.empty()) throw EMailConfigError(why);
  return s;
}

DispatchPtr CreateMailClientObject(const TSmtpSettings& settings) {
  return std::make_shared<TMailApplication>(std::make_shared<const TSmtpSettings>(settings));
}

void RegisterMailClient() {
  RegisterOleClass(kMailClientProgId, []() -> DispatchPtr {
    const char* path = ::getenv(kMailConfigVariable);
    try {
      if (path == nullptr || *path == '\0') throw EMailConfigError(std::string(kMailConfigVariable) + " is not set");
      return CreateMailClientObject(MailSettingsFromFile(path));
    } catch (const Exception& e) {
      throw EOleError(std::string(kMailClientProgId) + ": " + e.Message());
    }
  });
}
