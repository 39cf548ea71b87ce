// The program's resource identifiers: dialogs (IDD_), controls (IDC_), strings (IDS_) and
// others, one header per subsystem. Add your subsystem's header with one line.
#pragma once

#include "resources/ids/common.h"
#include "resources/ids/dataview.h"
#include "resources/ids/shell.h"
#include "resources/ids/gaugelink.h"
#include "resources/ids/filecreate.h"
#include "resources/ids/excel.h"
#include "resources/ids/toolpages.h"
