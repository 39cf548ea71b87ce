#include "converter/export/Export.h"

int ExportDatalogFile(DlSession& /*session*/, int /*layout*/, FILE* /*out*/) { return 0; }
