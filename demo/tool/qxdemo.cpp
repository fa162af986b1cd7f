// qxdemo [OPTION]... WORKFOLDER
// Lays out the demo installation and creates the demo company's database in
// WORKFOLDER, then says what it wrote and which settings to export.
#include <exception>
#include <iostream>
#include <string>

#include "demo/DemoInstall.h"
#include "platform/sys/CommandLine.h"

namespace {

// Two parts vary: the join designer line appears only when a library was laid in, and the database
// is called "new" or "kept" by DatabaseCreated. The settings at the end are the text
// DemoEnvironment gives, the same that the environment file holds.
void Report(const TDemoInstallation& inst) {
  std::cout << TerminalText("Laid out the demo installation in " + inst.WorkFolder + ":\n"
                            "  registry.reg       the registry\n"
                            "  Halvorant/Client/  the client folder: HalvorantC.ini, UserDef.ini, language packages" +
                            (inst.JoinDesignerFile.empty() ? "" : ",\n                     C_QWBIN/JoinDesigner.so the join designer") +
                            "\n"
                            "  Halvorant/Server/  the server folder: HalvorantS.ini, language packages\n"
                            "  mail.ini           the mail server of the send-out\n"
                            "  Data/demo.db       the demo company's database (" +
                            (inst.DatabaseCreated ? "new" : "kept") + ")\n"
                            "  Fax/fax.ini        the fax settings; Fax/spool/ the spool for faxspoold\n"
                            "Settings to export (also in " + inst.EnvFile + "):\n" + DemoEnvironment(inst));
}

// One of the demo company's document types.
TArgValue DocumentTypeArg(std::string& type) {
  // The comma expression stores the text and yields true, but only after the type was accepted; a
  // rejected text leaves the variable as it was. The lambda holds a reference, so the string must
  // outlive the parsing.
  return {[&type](std::string_view text) { return IsDemoDocumentType(text) && (type = text, true); },
          "E101, E102, E103 or E104"};
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  TDemoInstallOptions options;
  // Set before parsing, so --join-designer can replace it. An empty path would mean that no
  // library is laid in.
  options.JoinDesignerLibrary = QX_JOINDESIGNER_PATH;  // the one built beside this program
  bool keepDb = false;
  TCommandLine line("qxdemo", "Lays out the demo installation and the demo company's database in WORKFOLDER.");
  // The options write straight into folder, options and keepDb, which therefore have to outlive
  // the parsing. What the user leaves out keeps the value it had before, so the defaults named in
  // the help texts must agree with those in TDemoInstallOptions.
  line.Operand("WORKFOLDER", "the folder to lay out in (created when missing)", TextArg(folder))
      .Option("--server", "ADDRESS", "the application server's address (default 127.0.0.1: in process)",
              TextArg(options.ServerAddress))
      .Option("--port", "N", "the application server's port (default 211)", NumberArg(options.ServerPort, 1, 65535))
      .Option("--smtp", "URL", "the mail server of the send-out (default smtp://127.0.0.1:25)",
              TextArg(options.MailServer))
      .Option("--mail-sender", "ADDRESS", "the sender of the mails (default erp@demo.example)",
              TextArg(options.MailSender))
      .Option("--fax-port", "N", "the port the fax settings give faxspoold (default 7170)",
              NumberArg(options.FaxPort, 1, 65535))
      .Option("--join-designer", "FILE", "the join designer library laid into C_QWBIN (default: the one built)",
              TextArg(options.JoinDesignerLibrary))
      .Option("--calls", "N", "how many repair calls the database holds (default 300)",
              NumberArg(options.Data.RepairCalls, 0, 1000000))
      .Option("--type", "TYPE", "the document type of every repair call (default: a mix of all four)",
              DocumentTypeArg(options.Data.DocumentType))
      .Flag("--keep-db", "keep an existing database instead of creating it anew", keepDb)
      .Flag("--force", "lay out even over a folder that holds other things", options.Force);
  // A result here ends the program with that exit code before anything is laid out.
  if (auto exit = line.Parse(argc, argv)) return *exit;
  // The flag is the opposite of the option, so it can be turned round only once parsing has set
  // it.
  options.CreateDatabase = !keepDb;
  try {
    Report(LayOutDemoInstallation(folder, options));
    return kExitSuccess;
  } catch (const EDemoFolderInUse& e) {
    // Handlers are tried in order, so this one stands before the general one to add the hint about
    // --force.
    return line.Fail(e.Message() + "; nothing written (--force lays out over it)");
  } catch (const std::exception& e) {
    return line.Fail(e.what());
  }
}
