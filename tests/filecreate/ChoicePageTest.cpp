// The file-type choice page: products from AppConfig.ini, the types of each product, the dialog
// each type opens, and the data folder it prepares.
#include <filesystem>

#include "FileCreateTestSupport.h"
#include "filecreate/FileCreateTypePage.h"
#include "filecreate/ProductCodeTable.h"
#include "platform/base/Path.h"
#include "platform/ui/PropertySheet.h"
#include "resources/resource.h"

namespace {

using namespace platform::ui;
using filecreate::DialogChoice;

// What the page opened: the choice and what the dialog was given, seen when it ran.
struct Opened {
    std::string className;
    int templateId = 0;
    std::string product;
    std::string fileType;
    // Memberwise comparison lets whole logs be checked at once, so an extra or missing dialog
    // fails as well as a wrong field.
    bool operator==(const Opened&) const = default;
};

// Stands in for the real dialogs so that choosing a type shows no nested window. It writes down
// what it was given and returns at once, as if cancelled.
class RecordingDialog : public CFileTypeDialog {
public:
    RecordingDialog(const DialogChoice& c, std::vector<Opened>& log)
        : CFileTypeDialog(c.templateId), choice_(c), log_(log) {}
    int DoModal() override {
        // Product and file type are read here and not in the constructor, because the factory is
        // handed only the choice; the page fills these members in before it runs the dialog.
        log_.push_back({choice_.className, choice_.templateId, m_strProduct, m_strFileType});
        return IDCANCEL;
    }

private:
    DialogChoice choice_;
    // The log belongs to the fixture, so the entries outlast the dialog that wrote them.
    std::vector<Opened>& log_;
};

class ChoicePage : public fctest::FileCreateTest {
protected:
    // Shows the page in a sheet and runs `inPage` on it.
    void Show(const std::function<void(CFileCreateTypePage&)>& inPage) {
        // The page asks this factory for its dialog instead of building a real one, which is how
        // every choice made in a test ends up in `opened`.
        CFileCreateTypePage page([this](const DialogChoice& c) {
            return std::make_unique<RecordingDialog>(c, opened);
        });
        PropertySheet sheet("Varnix");
        sheet.AddPage(&page);
        // The handler must be set before DoModal, which runs it while the sheet is up. The click
        // on OK after `inPage` is what lets DoModal return.
        host.OnModal([&](Dialog& d) {
            inPage(page);
            static_cast<PropertySheet&>(d).ClickButton(IDOK);
        });
        sheet.DoModal();
        // The sheet was given a pointer to a local page, so the page is taken out again while both
        // still exist.
        sheet.RemovePage(&page);
    }
    static ComboBoxControl& Combo(CFileCreateTypePage& page, int id) {
        // The result is dereferenced at once, so the id must be that of a combo box on the page.
        return *page.GetControl<ComboBoxControl>(id);
    }
    static std::vector<std::string> Items(const ComboBoxControl& combo) {
        std::vector<std::string> items;
        for (int i = 0; i < combo.GetCount(); ++i) items.push_back(combo.GetLBText(i));
        return items;
    }
    // Picks the product of this text, then the type, as the user does.
    static void Choose(CFileCreateTypePage& page, const std::string& product,
                       const std::string& type) {
        ComboBoxControl& products = Combo(page, IDC_FC_COMBO_PRODUCT);
        // The product has to come first, because selecting it refills the type list and clears its
        // selection. Both texts must match the lists exactly; the -1 starts the search at the
        // first item.
        products.UserSelect(products.FindStringExact(-1, product));
        ComboBoxControl& types = Combo(page, IDC_FC_COMBO_TYPE);
        types.UserSelect(types.FindStringExact(-1, type));
    }

    std::vector<Opened> opened;
};

// Left of each sign is the key, right of it the text the product list shows. Most texts differ
// from their keys so that the tests can tell which of the two reached a dialog: "TALVO 7" is
// listed as "Talvo Seven".
const char* kAllEight =
    "Color Corrosion Gage=Color Corrosion Gage\r\n"
    "Monochrome Corrosion Gage=Mono C\r\n"
    "Color Precision Gage=Color Precision Gage\r\n"
    "Monochrome Precision Gage=Mono P\r\n"
    "TALVO 9=Talvo Nine\r\n"
    "TALVO 7=Talvo Seven\r\n"
    "TALVO FD=Talvo FD\r\n"
    "Magnetic Gage=Magnet\r\n";

TEST_F(ChoicePage, OffersTheConfiguredProductsInKeyOrderWithTheirNames) {
    Load(kAllEight);
    Show([&](CFileCreateTypePage& page) {
        EXPECT_EQ(Items(Combo(page, IDC_FC_COMBO_PRODUCT)),
                  (std::vector<std::string>{"Color Corrosion Gage", "Mono C",
                                            "Color Precision Gage", "Mono P", "Talvo Nine",
                                            "Talvo Seven", "Talvo FD", "Magnet"}));
        std::vector<std::string> names;
        for (const auto& p : page.ProductList()) names.push_back(p.ProductName());
        // The older models go by their configured text, the others by their internal name.
        EXPECT_EQ(names, (std::vector<std::string>{"Color Corrosion Gage", "Mono C",
                                                   "Color Precision Gage", "Mono P", "TALVO 9",
                                                   "TALVO 7", "TALVO FD", "KVL"}));
        // The first product is selected from the start but no type is, so merely showing the page
        // opens no dialog.
        EXPECT_EQ(Combo(page, IDC_FC_COMBO_PRODUCT).GetCurSel(), 0);
        EXPECT_EQ(Combo(page, IDC_FC_COMBO_TYPE).GetCurSel(), -1);
        EXPECT_EQ(page.GetWindowText(), "File Create");
        EXPECT_EQ(page.GetDlgItemText(IDC_FC_LABEL_PRODUCT), "Select Product");
        EXPECT_EQ(page.GetDlgItemText(IDC_FC_LABEL_TYPE), "Type");
    });
    EXPECT_TRUE(opened.empty());
}

TEST_F(ChoicePage, EachProductGroupHasItsTypes) {
    // The TALVO products share this full list. The magnetic gauge lacks the boiler, the notes and
    // the manual types of two or more dimensions, and the older models have just four types.
    const std::vector<std::string> talvo = {
        "LINEAR", "LINEAR + CUSTOM POINTS", "2D",        "2D + CUSTOM POINTS",
        "3D",     "BOILER",                 "MANUAL",    "2D MANUAL",
        "3D MANUAL", "4D MANUAL",           "NOTES"};
    const struct {
        const char* config;
        std::vector<std::string> types;
    } cases[] = {
        {"TALVO 9=T9\r\n", talvo},
        {"TALVO FD=FD\r\n", talvo},
        {"Magnetic Gage=Magnet\r\n",
         {"LINEAR", "LINEAR + CUSTOM POINTS", "2D", "2D + CUSTOM POINTS", "3D", "MANUAL"}},
        {"Color Corrosion Gage=Color Corrosion Gage\r\n", {"LINEAR", "2D", "3D", "BOILER"}},
        // An older key that names a TALVO product behaves as that product.
        {"Monochrome Precision Gage=talvo 9\r\n", talvo},
        {"Color Precision Gage=Any Text\r\n", {"LINEAR", "2D", "3D", "BOILER"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        Load(c.config);
        Show([&](CFileCreateTypePage& page) {
            EXPECT_EQ(Combo(page, IDC_FC_COMBO_PRODUCT).GetCount(), 1);
            // Nobody has picked a product here: the types must already be filled in for the one
            // selected at the start.
            EXPECT_EQ(Items(Combo(page, IDC_FC_COMBO_TYPE)), c.types);
            EXPECT_EQ(Combo(page, IDC_FC_COMBO_TYPE).GetCurSel(), -1);
        });
    }
}

// For the custom point types the file type handed over is the plain one: "LINEAR + CUSTOM POINTS"
// arrives as "LINEAR", and only the dialog's class and template tell them apart. The product
// arrives under its own name, so "Magnet" in the list becomes "KVL", while "Mono C" stays as
// configured.
TEST_F(ChoicePage, EveryTypeOpensItsDialogWithProductAndFileTypeAndIsClearedAfterwards) {
    Load(kAllEight);
    const struct {
        const char* product;  // as the list shows it
        const char* type;
        Opened expected;
    } rows[] = {
        {"Talvo Nine", "LINEAR", {"CFileTypeLinearTALVO", 158, "TALVO 9", "LINEAR"}},
        {"Mono C", "LINEAR", {"CFileTypeLinear", 152, "Mono C", "LINEAR"}},
        {"Magnet", "LINEAR + CUSTOM POINTS", {"CFileTypeLinearCPTALVO", 160, "KVL", "LINEAR"}},
        {"Talvo Seven", "2D", {"CFileType2DTALVO", 159, "TALVO 7", "2D"}},
        {"Color Corrosion Gage", "2D", {"CFileType2D", 154, "Color Corrosion Gage", "2D"}},
        {"Talvo FD", "2D + CUSTOM POINTS", {"CFileType2DCPTALVO", 161, "TALVO FD", "2D"}},
        {"Magnet", "3D", {"CFileType3DTALVO", 163, "KVL", "3D"}},
        {"Mono P", "3D", {"CFileType3D", 156, "Mono P", "3D"}},
        {"Talvo Nine", "BOILER", {"CFileTypeBoilerTALVO", 164, "TALVO 9", "BOILER"}},
        {"Color Precision Gage", "BOILER",
         {"CFileTypeBoiler", 157, "Color Precision Gage", "BOILER"}},
        {"Talvo Seven", "NOTES", {"CFileTypeNotes", 151, "TALVO 7", "NOTES"}},
        {"Magnet", "MANUAL", {"CFileTypeManualTALVO", 165, "KVL", "MANUAL"}},
        {"Talvo FD", "4D MANUAL", {"CFileType4DManualTALVO", 185, "TALVO FD", "4D MANUAL"}},
        {"Talvo Nine", "2D MANUAL", {"CFileType2DManualTALVO", 189, "TALVO 9", "2D MANUAL"}},
        {"Talvo Nine", "3D MANUAL", {"CFileType3DManualTALVO", 190, "TALVO 9", "3D MANUAL"}},
    };
    // All rows run on one page, so anything a dialog leaves behind would show up in the next row.
    Show([&](CFileCreateTypePage& page) {
        for (const auto& r : rows) {
            SCOPED_TRACE(std::string(r.product) + " / " + r.type);
            // The log only grows, so it is emptied to let each row expect exactly one dialog.
            opened.clear();
            Choose(page, r.product, r.type);
            EXPECT_EQ(opened, std::vector<Opened>{r.expected});
            // The type is cleared even though the dialog was cancelled, while the product stays
            // selected. Without the clearing, picking the same type again would be no change of
            // selection.
            EXPECT_EQ(Combo(page, IDC_FC_COMBO_TYPE).GetCurSel(), -1);
            EXPECT_EQ(Combo(page, IDC_FC_COMBO_PRODUCT).GetLBText(
                          Combo(page, IDC_FC_COMBO_PRODUCT).GetCurSel()),
                      r.product);
        }
        // The same type again opens a new dialog.
        opened.clear();
        Choose(page, "Mono C", "LINEAR");
        Choose(page, "Mono C", "LINEAR");
        EXPECT_EQ(opened.size(), 2u);
    });
}

TEST_F(ChoicePage, ChangingTheProductRefillsTheTypesAndOpensNothing) {
    Load(kAllEight);
    Show([&](CFileCreateTypePage& page) {
        ComboBoxControl& products = Combo(page, IDC_FC_COMBO_PRODUCT);
        // Item 7 is "Magnet" with six types and item 0 is "Color Corrosion Gage" with four, so the
        // counts show that the list is replaced and not added to.
        products.UserSelect(7);
        EXPECT_EQ(Combo(page, IDC_FC_COMBO_TYPE).GetCount(), 6);
        products.UserSelect(0);
        EXPECT_EQ(Combo(page, IDC_FC_COMBO_TYPE).GetCount(), 4);
        EXPECT_EQ(Combo(page, IDC_FC_COMBO_TYPE).GetCurSel(), -1);
    });
    EXPECT_TRUE(opened.empty());
}

TEST_F(ChoicePage, WithoutAProductOffersNoTypeAndOpensNothing) {
    Load("");
    Show([&](CFileCreateTypePage& page) {
        EXPECT_EQ(Combo(page, IDC_FC_COMBO_PRODUCT).GetCount(), 0);
        EXPECT_EQ(Combo(page, IDC_FC_COMBO_TYPE).GetCount(), 0);
        // With an empty list no user action can reach this handler, so it is called directly; it
        // must cope with no product and no type selected.
        page.OnSelchangeType();
    });
    EXPECT_TRUE(opened.empty());
}

// "data" is added unless the last folder already has that name in any case. "MyData" merely ends
// in it and so becomes "MyData/data", while "Data" stays. A trailing slash is dropped and a
// backslash becomes a slash.
TEST_F(ChoicePage, MakesTheDataFolderAndItsCurrentFolder) {
    const struct {
        std::string hostDir;
        std::string dataFolder;
    } cases[] = {
        {work / "MyData", work / "MyData/data"},
        {work / "Data", work / "Data"},
        {work / "DATA/", work / "DATA"},
        {work / "x\\data", work / "x/data"},
        {work.Path(), work / "data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hostDir);
        // Only the parent is made here, so that the data folder itself is left for the page to
        // create.
        std::filesystem::create_directories(platform::ParentFolder(c.dataFolder));
        app.m_strHostDirPath = c.hostDir;
        EXPECT_EQ(filecreate::DataFolder(c.hostDir), c.dataFolder);
        // Nothing is done on the page: showing it is enough to prepare the folder.
        Show([](CFileCreateTypePage&) {});
        EXPECT_TRUE(std::filesystem::is_directory(c.dataFolder));
        EXPECT_EQ(platform::GetCurrentFolder(), c.dataFolder);
    }
}

// Complements the recording dialog above, which never builds a real one. The types come from
// FileTypesOf, so a type added there without a dialog or a template fails here.
TEST(ChoicePageDialogs, EveryTypeOfEveryProductHasItsDialogOnItsTemplate) {
    for (const char* name : {"TALVO 9", "TALVO 7", "TALVO FD", "KVL", "Color Corrosion Gage"}) {
        const datalog::Product product(name);
        for (const std::string& type : filecreate::FileTypesOf(product)) {
            SCOPED_TRACE(std::string(name) + " / " + type);
            const DialogChoice choice = filecreate::ChooseDialog(type, product);
            const std::unique_ptr<CFileTypeDialog> dlg = CFileCreateTypePage::MakeDialog(choice);
            // The checks below go through the pointer, so a null one must end the test here.
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->GetTemplateId(), choice.templateId);
            EXPECT_TRUE(dlg->HasTemplate());
        }
    }
}

// Names are matched in any case, but the codes and versions come back exactly as written, "v1.09A"
// beside "V1.03". An unknown or empty name is no error: it gives an empty code and "v1.09A".
// "Magnetic Gage" counts as unknown because it is the configuration key; the product's name is
// "KVL".
TEST(ProductCodes, AreLookedUpWithoutRegardToCase) {
    const struct {
        const char* name;
        const char* code;
        const char* version;
    } cases[] = {
        {"Color Corrosion Gage", "83-452", "v1.09A"},
        {"MONOCHROME CORROSION GAGE", "83-417", "v1.09A"},
        {"color precision gage", "83-473", "v1.09A"},
        {"Monochrome Precision Gage", "83-468", "v1.09A"},
        {"talvo 9", "83-524", "V1.03"},
        {"TALVO 7", "83-536", "V1.03"},
        {"Talvo Fd", "83-541", "V1.03"},
        {"kvl", "83-579", "V1.01"},
        {"Magnetic Gage", "", "v1.09A"},
        {"", "", "v1.09A"},
    };
    for (const auto& c : cases) {
        const filecreate::ProductCode code = filecreate::LookupProductCode(c.name);
        EXPECT_EQ(code.code, c.code) << c.name;
        EXPECT_EQ(code.version, c.version) << c.name;
    }
}

}  // namespace
