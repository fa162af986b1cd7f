#pragma once
// Registers the print-format forms, the voucher layout and the preview and progress
// dialogs with the class registry, with the option framework's classes and everything
// beneath; the library's start-up and the test programs call it. Registering again
// changes nothing.
void RegisterReportLayoutClasses();
