// The page classes the sheet of Varnix can hold. One line per page class; the shell's rules
// (shell/PageTable.cpp) decide order, switches and tab titles.
#include "app/Pages.h"

#include <memory>

namespace varnix {

shell::PageFactories AllPages() {
    shell::PageFactories pages = shell::ShellPageFactories();
    const shell::PageFactories others = {
        // {shell::PageSlot::FileTransfer, [] { return std::make_unique<CFileTransferPage>(); }},
    };
    pages.insert(pages.end(), others.begin(), others.end());
    return pages;
}

}  // namespace varnix
