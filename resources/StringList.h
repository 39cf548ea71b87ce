// The subsystems' string tables, one line each:
//     VARNIX_STRINGS(ShellStrings)
// declares `const std::vector<resources::StringResource>& ShellStrings()` in namespace resources,
// defined in resources/strings/shell.cpp. Append your line; keep no other code here.
VARNIX_STRINGS(ShellStrings)
VARNIX_STRINGS(DataviewStrings)
VARNIX_STRINGS(UpgradeStrings)
VARNIX_STRINGS(TransferStrings)
VARNIX_STRINGS(ReportStrings)
VARNIX_STRINGS(FilecreateStrings)
VARNIX_STRINGS(ExcelStrings)
VARNIX_STRINGS(ToolPageStrings)
