// The subsystems' dialog template tables, one line each:
//     VARNIX_TEMPLATES(ShellTemplates)
// declares `const std::vector<platform::ui::DialogTemplate>& ShellTemplates()` in namespace
// resources, defined in resources/templates/shell.cpp. Append your line; keep no other code here.
VARNIX_TEMPLATES(ShellTemplates)
VARNIX_TEMPLATES(DataviewTemplates)
VARNIX_TEMPLATES(UpgradeTemplates)
VARNIX_TEMPLATES(TransferTemplates)
VARNIX_TEMPLATES(FilecreateTemplates)
VARNIX_TEMPLATES(FilecreateUfhTemplates)
VARNIX_TEMPLATES(ExcelTemplates)
VARNIX_TEMPLATES(ToolPageTemplates)
