// The "File Create" page: the user picks a product and then a file type, and the type's dialog
// runs at once to lay out and write one file in the PC data folder.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "filecreate/FileTypeDialog.h"
#include "filecreate/ProductCodeTable.h"
#include "platform/ui/PropertySheet.h"

class CFileCreateTypePage : public platform::ui::PropertyPage {
public:
    // Makes the dialog of a choice; nullptr for a class this build does not have.
    using DialogFactory =
        std::function<std::unique_ptr<CFileTypeDialog>(const filecreate::DialogChoice&)>;

    CFileCreateTypePage();
    // Tests hand in a factory of their own to see what the page would open.
    explicit CFileCreateTypePage(DialogFactory factory);

    bool OnInitDialog() override;
    const platform::ui::MessageMap& GetMessageMap() const override;

    void OnSelchangeProduct();
    void OnSelchangeType();

    // The products in list order.
    const std::vector<filecreate::ProductEntry>& ProductList() const { return m_ProductList; }
    // The selected item; nullptr when there is no product.
    const filecreate::ProductEntry* SelectedProduct() const;

    // The dialogs this build has, by class name.
    static std::unique_ptr<CFileTypeDialog> MakeDialog(const filecreate::DialogChoice& choice);

private:
    DialogFactory m_factory;
    std::vector<filecreate::ProductEntry> m_ProductList;
};
