/*
 * Fills a product box and a file type box, and turns a picked type into a modal dialog. Opening
 * the page loads the products and then runs the product handler, which refills the types. Picking
 * a type goes through ChooseDialog to the factory, and the dialog it returns runs at once. The
 * product box and m_ProductList share one order, so an index in the box is also an index in the
 * vector.
 */
#include "filecreate/FileCreateTypePage.h"

#include "filecreate/NotesDialog.h"
#include "filecreate/OlderDialogs.h"
#include "filecreate/UfhDialogs.h"
#include "filecreate/WriterFrame.h"
#include "platform/base/Path.h"
#include "platform/ui/Controls.h"
#include "resources/resource.h"
#include "shell/KTRV42App.h"
#include "shell/PageServices.h"

using namespace platform::ui;
using namespace filecreate;

namespace {

// Gives each dialog class a maker of the same function type, so that the table in MakeDialog can
// hold them side by side.
template <class D>
std::unique_ptr<CFileTypeDialog> Make() {
    return std::make_unique<D>();
}

}  // namespace

CFileCreateTypePage::CFileCreateTypePage() : CFileCreateTypePage(&CFileCreateTypePage::MakeDialog) {}

// The factory is kept as a member and called anew for each type picked; the default constructor
// passes the static MakeDialog.
CFileCreateTypePage::CFileCreateTypePage(DialogFactory factory)
    : PropertyPage(IDD_FILECREATE_TYPE_PAGE), m_factory(std::move(factory)) {}

std::unique_ptr<CFileTypeDialog> CFileCreateTypePage::MakeDialog(const DialogChoice& choice) {
    // A dialog class can be opened through this function only if it has a row here. For a name
    // without one the result is nullptr, and OnSelchangeType then opens nothing.
    static const struct {
        const char* className;
        std::unique_ptr<CFileTypeDialog> (*make)();
    } classes[] = {
        {"CFileTypeLinear", &Make<CFileTypeLinear>},
        {"CFileType2D", &Make<CFileType2D>},
        {"CFileType3D", &Make<CFileType3D>},
        {"CFileTypeBoiler", &Make<CFileTypeBoiler>},
        {"CFileTypeLinearTALVO", &Make<CFileTypeLinearTALVO>},
        {"CFileTypeLinearCPTALVO", &Make<CFileTypeLinearCPTALVO>},
        {"CFileType2DTALVO", &Make<CFileType2DTALVO>},
        {"CFileType2DCPTALVO", &Make<CFileType2DCPTALVO>},
        {"CFileType3DTALVO", &Make<CFileType3DTALVO>},
        {"CFileTypeBoilerTALVO", &Make<CFileTypeBoilerTALVO>},
        {"CFileTypeNotes", &Make<CFileTypeNotes>},
        {"CFileTypeManualTALVO", &Make<CFileTypeManualTALVO>},
        {"CFileType2DManualTALVO", &Make<CFileType2DManualTALVO>},
        {"CFileType3DManualTALVO", &Make<CFileType3DManualTALVO>},
        {"CFileType4DManualTALVO", &Make<CFileType4DManualTALVO>},
    };
    for (const auto& c : classes) {
        if (choice.className == c.className) return c.make();
    }
    return nullptr;
}

const MessageMap& CFileCreateTypePage::GetMessageMap() const {
    static const MessageMap map(
        &PropertyPage::GetMessageMap(),
        {
            Handle(Notify::SelChange, IDC_FC_COMBO_PRODUCT, &CFileCreateTypePage::OnSelchangeProduct),
            Handle(Notify::SelChange, IDC_FC_COMBO_TYPE, &CFileCreateTypePage::OnSelchangeType),
        });
    return map;
}

bool CFileCreateTypePage::OnInitDialog() {
    PropertyPage::OnInitDialog();
    CKTRV42AppApp& app = *GetKtrvApp();
    shell::ShowLogo(*this, IDC_FC_LOGO);
    shell::SetCaptions(*this, {{shell::kWindowText, 171},
                               {IDC_FC_LABEL_PRODUCT, 172},
                               {IDC_FC_LABEL_TYPE, 174}});

    // The data folder becomes the current folder, as the notes chooser of the dialogs expects;
    // the writers themselves always use whole paths.
    const std::string folder = DataFolder(app.m_strHostDirPath);
    if (MakeDataFolder(folder)) platform::SetCurrentFolder(folder);

    auto* products = GetControl<ComboBoxControl>(IDC_FC_COMBO_PRODUCT);
    // The box below is filled from this vector in the same order, which SelectedProduct relies on;
    // sorting or filtering one without the other would pick the wrong product.
    m_ProductList = filecreate::ProductList(app);
    if (products) {
        products->ResetContent();
        for (const ProductEntry& p : m_ProductList) products->AddString(p.shown);
        products->SetCurSel(0);
    }
    if (auto* types = GetControl<ComboBoxControl>(IDC_FC_COMBO_TYPE)) types->ResetContent();
    // Run directly so that the types of the product selected above are listed before the user
    // touches either box.
    OnSelchangeProduct();
    return true;
}

const ProductEntry* CFileCreateTypePage::SelectedProduct() const {
    const auto* products = GetControl<ComboBoxControl>(IDC_FC_COMBO_PRODUCT);
    const int index = products ? products->GetCurSel() : -1;
    // Covers a missing box, no selection (-1) and an index past the end. The pointer returned
    // below leads into m_ProductList and must not be kept once that list is filled again.
    if (index < 0 || static_cast<std::size_t>(index) >= m_ProductList.size()) return nullptr;
    return &m_ProductList[static_cast<std::size_t>(index)];
}

void CFileCreateTypePage::OnSelchangeProduct() {
    auto* types = GetControl<ComboBoxControl>(IDC_FC_COMBO_TYPE);
    if (!types) return;
    types->ResetContent();
    // Without a product there is nothing to create.
    if (m_ProductList.empty()) return;
    const ProductEntry* entry = SelectedProduct();
    // When products exist but none is selected, the types of a default-constructed product are
    // listed.
    for (const std::string& type : FileTypesOf(entry ? entry->product : datalog::Product()))
        types->AddString(type);
    types->SetCurSel(-1);
}

void CFileCreateTypePage::OnSelchangeType() {
    auto* types = GetControl<ComboBoxControl>(IDC_FC_COMBO_TYPE);
    if (!types) return;
    const ProductEntry* entry = SelectedProduct();
    const std::string type = types->GetLBText(types->GetCurSel());
    // A type opens a dialog only with a selected product that has a name; otherwise the pick is
    // just cleared below.
    if (entry && !entry->ProductName().empty() && !type.empty()) {
        const DialogChoice choice = ChooseDialog(type, entry->product);
        if (std::unique_ptr<CFileTypeDialog> dlg = m_factory(choice)) {
            // The dialog takes the product by its name and resolves it once as it opens.
            dlg->m_strProduct = entry->ProductName();
            // The file type comes from the choice, not from the text in the box. Like the product
            // name, it has to be set before DoModal.
            dlg->m_strFileType = choice.fileType;
            dlg->DoModal();
        }
    }
    // Nothing stays chosen, so the same type again opens a new dialog.
    types->SetCurSel(-1);
}
