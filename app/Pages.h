// Every page class of the program, for the host's page table.
#pragma once

#include "shell/PageTable.h"

namespace varnix {

shell::PageFactories AllPages();

}  // namespace varnix
