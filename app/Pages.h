// Every page class of the program, for the host's page table.
#pragma once

#include "shell/PageTable.h"

namespace varnix {

shell::PageFactories AllPages();

// Gives the data view its chart (dataview/chart); done once at start, before any page runs.
void InstallDataViewChart();

}  // namespace varnix
