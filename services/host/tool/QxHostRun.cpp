#include "services/host/tool/QxHostRun.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <cerrno>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "platform/graphics/PngFile.h"
#include "platform/qrep/QRPreview.h"
#include "platform/rtl/SysUtils.h"
#include "platform/text/CodePage.h"
#include "platform/ui/Dialogs.h"
#include "plugin/DLLBaseCtrller.h"
#include "services/appserver/SlipHostObject.h"
#include "services/fax/FaxServer.h"
#include "services/host/Host.h"
#include "services/mail/MailClient.h"

namespace {

constexpr char kRangeMark[] = "\x04";
constexpr char kListMark[] = "\x05";

std::string ToSystem(const std::string& utf8) { return Utf8ToCP(utf8, SystemCodePage()); }

std::vector<std::string> SplitOn(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size())
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

const char* EventName(std::int32_t code) {
  switch (code) {
    case evFormCreated: return "created";
    case evFormShow: return "show";
    case evFormHide: return "hide";
    case evFormDestroy: return "destroy";
    default: return "other";
  }
}

const char* DialogTypeName(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return "warning";
    case mtError: return "error";
    case mtInformation: return "information";
    case mtConfirmation: return "confirmation";
    default: return "custom";
  }
}

// Prints what the host receives; the stream outlives the controller.
struct TEventPrinter {
  std::ostream* Out;
  static void OnEvent(void* data, std::int32_t code, TDLLBaseController*) {
    *static_cast<TEventPrinter*>(data)->Out << "event " << code << " (" << EventName(code) << ")\n";
  }
};

void InstallDialogPrinter(std::ostream& out) {
  SetDialogResponder([&out](TDialogRequest& request) {
    TMsgDlgBtn answer = DefaultDialogButton(request);
    out << "dialog " << DialogTypeName(request.Type) << " \"" << TerminalText(request.Caption)
        << "\": " << TerminalText(request.Text) << " [" << DialogButtonName(answer) << "]\n";
    return answer;
  });
}

TQRPreview* FindPreview(TComponent& root) {
  for (int i = 0; i < root.ComponentCount(); ++i) {
    if (auto* preview = dynamic_cast<TQRPreview*>(root.Components(i))) return preview;
    if (auto* inner = FindPreview(*root.Components(i))) return inner;
  }
  return nullptr;
}

// A modal preview writes its pages as DIR/page-NNNN.png and closes; other modal forms
// close with Cancel.
void InstallModalPrinter(const TQxHostOptions& options, std::ostream& out) {
  SetModalResponder([&options, &out](TCustomForm& form) {
    if (TQRPreview* preview = FindPreview(form); preview && !options.PreviewDir.empty()) {
      std::filesystem::create_directories(options.PreviewDir);
      for (int page = 1; page <= preview->PageCount(); ++page) {
        preview->SetPageNumber(page);
        TBitmap bitmap;
        bitmap.SetSize(preview->PageWidth(), preview->PageHeight());
        preview->PaintPage(bitmap);
        char name[32];
        std::snprintf(name, sizeof name, "page-%04d.png", page);
        SavePngFile(bitmap, (std::filesystem::path(options.PreviewDir) / name).string());
      }
      out << "preview: " << preview->PageCount() << " page(s) in " << options.PreviewDir << "\n";
    } else {
      out << "modal " << form.ClassName() << ": closed\n";
    }
    form.SetModalResult(mrCancel);
  });
}

// The PDF printer writes into a private folder beside the target; its one file then
// takes the target's name, so an empty or failed run leaves the target untouched.
class TPrintFolder {
 public:
  explicit TPrintFolder(const std::string& target) : target_(target) {
    if (target.empty()) return;
    std::filesystem::path dir = std::filesystem::absolute(target).parent_path();
    std::filesystem::create_directories(dir);
    std::string pattern = (dir / ".qxhost-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw EInOutError("cannot make a folder beside " + target, errno);
    folder_ = pattern;
    setenv("QX_PRINT_DIR", folder_.c_str(), 1);
  }
  ~TPrintFolder() {
    if (folder_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // The number of files the run printed; the one file becomes the target.
  int Collect() {
    if (folder_.empty()) return 0;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) files.push_back(entry.path());
    if (files.size() == 1) std::filesystem::rename(files[0], target_);
    return static_cast<int>(files.size());
  }

 private:
  std::string target_, folder_;
};

Variant HostParams(const TQxHostOptions& options) {
  // Window 0; the switch table must be present.
  return Variant::Of({options.User, options.Company, options.Company, 0, Variant::Of({Variant()})});
}

Variant CommandArgs(const TQxHostOptions& options, std::int32_t& command) {
  bool preview = !options.PreviewDir.empty();
  Variant keys = options.Docs.empty() ? Variant() : Variant::Of({ToSystem(options.Docs[0]), ToSystem(options.Docs[1])});
  if (options.ExportKind >= 0) {
    command = cmdExportPictures;
    return Variant::Of({keys, options.ExportKind, options.ExportPrefix, options.Dpi});
  }
  if (!options.Docs.empty()) {
    command = cmdPrintDocuments;
    return Variant::Of({preview, keys});
  }
  command = cmdPrintConditions;
  return Variant::Of({preview});
}

}  // namespace

std::string TQxHostOptions::Check() const {
  int outputs = !PrintFile.empty() + !PreviewDir.empty() + (ExportKind >= 0);
  if (outputs != 1) return "give one of --print, --preview or --export";
  if (ExportKind >= 0 && ExportPrefix.empty()) return "--export needs --prefix";
  if (ExportKind >= 0 && Docs.empty()) return "--export needs --docs";
  return {};
}

TQxHostPreset ParsePreset(const std::string& text) {
  std::size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0) throw EConvertError("not NAME=VALUE: " + text);
  TQxHostPreset preset{text.substr(0, eq), Variant()};
  std::string value = text.substr(eq + 1);
  if (AllDigits(value)) {
    preset.Value = std::stoi(value);
  } else if (auto range = SplitOn(value, ".."); range.size() == 2) {
    preset.Value = Variant::Of({kRangeMark, ToSystem(range[0]), ToSystem(range[1])});
  } else if (auto list = SplitOn(value, "|"); list.size() > 1) {
    Variant rows = Variant::CreateArray({0, static_cast<int>(list.size())});
    rows[0] = kListMark;
    for (std::size_t i = 0; i < list.size(); ++i) rows[static_cast<int>(i) + 1] = ToSystem(list[i]);
    preset.Value = rows;
  } else {
    preset.Value = ToSystem(value);
  }
  return preset;
}

TArgValue PresetArg(std::vector<TQxHostPreset>& presets) {
  return {[&presets](std::string_view text) {
            try {
              presets.push_back(ParsePreset(std::string(text)));
              return true;
            } catch (const EConvertError&) {
              return false;
            }
          },
          "NAME=VALUE"};
}

TArgValue ExportKindArg(int& kind) {
  return {[&kind](std::string_view text) {
            static const char* const names[] = {"bmp", "jpeg", "gif", "pdf"};
            for (int i = 0; i < 4; ++i)
              if (text == names[i]) return kind = i, true;
            return false;
          },
          "bmp, jpeg, gif or pdf"};
}

TArgValue DocsArg(std::vector<std::string>& docs) {
  return {[&docs](std::string_view text) {
            auto parts = SplitOn(std::string(text), ",");
            if (parts.size() != 2 || parts[0].empty()) return false;
            docs = parts;
            return true;
          },
          "TYPE,NUMBER"};
}

Variant PresetParamsOf(const std::vector<TQxHostPreset>& presets) {
  int high = static_cast<int>(presets.size()) - 1;
  Variant items = Variant::CreateArray({0, high});
  Variant values = Variant::CreateArray({0, high});
  for (int i = 0; i <= high; ++i) {
    items[i] = Variant::Of({Variant(), presets[i].Name});
    values[i] = presets[i].Value;
  }
  return Variant::Of({Variant(), Variant::Of({0, Variant::Of({true, Variant::Of({items, values})})})});
}

int RunQxHost(const TQxHostOptions& options, std::ostream& out, const TCommandLine& cl) {
  // The library stays loaded: its classes are registered in the process until it ends.
  void* library = dlopen(options.Library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return cl.Log(std::string("cannot load the library: ") + dlerror()), kExitUsage;
  auto getController = reinterpret_cast<TGetControllerFunc>(dlsym(library, "GetController"));
  if (!getController) return cl.Log("the library exports no GetController: " + options.Library), kExitUsage;

  bool allZero = true;
  auto report = [&](const std::string& call, std::int32_t result) {
    out << call << ": " << result << "\n";
    allZero = allZero && result == 0;
  };
  TEventPrinter printer{&out};
  try {
    RegisterSlipHost();
    RegisterMailClient();
    RegisterFaxServer();
    RegisterHostManager();
    THost host(HostConfigFromEnvironment());
    InstallDialogPrinter(out);
    InstallModalPrinter(options, out);
    TPrintFolder printFolder(options.PrintFile);
    std::unique_ptr<TDLLBaseController> controller(getController());
    controller->HostObject = Variant(host.Manager());
    controller->OnEvent = {&printer, &TEventPrinter::OnEvent};
    report("Initialize", controller->Initialize(HostParams(options)));
    if (!options.Presets.empty()) report("SetParams", controller->SetParams(PresetParamsOf(options.Presets)));
    std::int32_t command = 0;
    Variant args = CommandArgs(options, command);
    report("DoCommand " + std::to_string(command), controller->DoCommand(command, 0, args));
    controller->FreeForm();
    if (!options.PrintFile.empty()) {
      int files = printFolder.Collect();
      if (files == 1) out << "printed: " << options.PrintFile << "\n";
      if (files > 1) out << "printed " << files << " files, none taken as " << options.PrintFile << "\n";
      allZero = allZero && files == 1;
    }
  } catch (const Exception& failure) {
    return cl.Fail(TerminalText(failure.Message()));
  }
  return allZero ? kExitSuccess : kExitFailure;
}
