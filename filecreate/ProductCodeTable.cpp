/*
 * Decides which products the user can pick, which file types each product offers and which dialog
 * a chosen type opens. Products fall into three groups, and GroupOf is the one place where a
 * product is assigned to its group, for the type lists as well as for the dialog table.
 * ProductList supplies the products, FileTypesOf the type texts for one of them, and ChooseDialog
 * looks such a text up again, so the texts in the lists and in the table must agree.
 */
#include "filecreate/ProductCodeTable.h"

#include "platform/base/Strings.h"
#include "resources/resource.h"
#include "shell/KTRV42App.h"

namespace filecreate {
namespace {

// Which dialog a type opens: for the TALVO products, for KVL, for the older models.
enum Products : unsigned { kTalvo = 1, kKvl = 2, kOlder = 4, kAny = kTalvo | kKvl | kOlder };

// One dialog for one type text and a set of product groups, held as bits in products.
struct DialogRow {
    const char* type;
    unsigned products;
    const char* className;
    int templateId;
    // Can be shorter than the type text: "LINEAR + CUSTOM POINTS" opens its own dialog but creates
    // a file of type "LINEAR".
    const char* fileType;
};

// The first fitting row wins, so rows with the same type text must not share a product bit.
// "BOILER" has a row for TALVO and one for the older models but none for KVL.
const DialogRow kDialogs[] = {
    {"LINEAR", kTalvo | kKvl, "CFileTypeLinearTALVO", IDD_FILETYPE_LINEAR_TALVO, "LINEAR"},
    {"LINEAR", kOlder, "CFileTypeLinear", IDD_FILETYPE_LINEAR, "LINEAR"},
    {"LINEAR + CUSTOM POINTS", kTalvo | kKvl, "CFileTypeLinearCPTALVO",
     IDD_FILETYPE_LINEAR_CP_TALVO, "LINEAR"},
    {"2D", kTalvo | kKvl, "CFileType2DTALVO", IDD_FILETYPE_2D_TALVO, "2D"},
    {"2D", kOlder, "CFileType2D", IDD_FILETYPE_2D, "2D"},
    {"2D + CUSTOM POINTS", kTalvo | kKvl, "CFileType2DCPTALVO", IDD_FILETYPE_2D_CP_TALVO, "2D"},
    {"3D", kTalvo | kKvl, "CFileType3DTALVO", IDD_FILETYPE_3D_TALVO, "3D"},
    {"3D", kOlder, "CFileType3D", IDD_FILETYPE_3D, "3D"},
    {"BOILER", kTalvo, "CFileTypeBoilerTALVO", IDD_FILETYPE_BOILER_TALVO, "BOILER"},
    {"BOILER", kOlder, "CFileTypeBoiler", IDD_FILETYPE_BOILER, "BOILER"},
    {"NOTES", kAny, "CFileTypeNotes", IDD_FILETYPE_NOTES, "NOTES"},
    {"MANUAL", kAny, "CFileTypeManualTALVO", IDD_FILETYPE_MANUAL_TALVO, "MANUAL"},
    {"4D MANUAL", kAny, "CFileType4DManualTALVO", IDD_FILETYPE_4D_MANUAL_TALVO, "4D MANUAL"},
    {"2D MANUAL", kAny, "CFileType2DManualTALVO", IDD_FILETYPE_2D_MANUAL_TALVO, "2D MANUAL"},
    {"3D MANUAL", kAny, "CFileType3DManualTALVO", IDD_FILETYPE_3D_MANUAL_TALVO, "3D MANUAL"},
};

unsigned GroupOf(const datalog::Product& product) {
    if (product.IsTalvo()) return kTalvo;
    if (product.IsKvl()) return kKvl;
    // Whatever is neither TALVO nor KVL is treated as an older model, including a name that is not
    // recognised.
    return kOlder;
}

}  // namespace

ProductCode LookupProductCode(const std::string& productName) {
    const datalog::Product product(productName);
    return {product.code, product.version};
}

std::vector<ProductEntry> ProductList(const CKTRV42AppApp& app) {
    const struct {
        // Refers to the application's strings without copying them; the table lives only as long
        // as this call.
        const std::string& value;
        int flag;
        const char* internalName;
    } keys[] = {
        {app.m_strColorCorrosionGage, 0, ""},
        {app.m_strMonochromeCorrosionGage, 0, ""},
        {app.m_strColorPrecisionGage, 0, ""},
        {app.m_strMonochromePrecisionGage, 0, ""},
        {app.m_strTalvo9, 1, "TALVO 9"},
        {app.m_strTalvo7, 1, "TALVO 7"},
        {app.m_strTalvoFD, 1, "TALVO FD"},
        {app.m_strMagneticGage, 1, "KVL"},
    };
    std::vector<ProductEntry> list;
    for (const auto& key : keys) {
        // A product without a name is left out, so positions in the result need not match
        // positions in the table.
        if (key.value.empty()) continue;
        ProductEntry entry{key.value, key.flag, key.internalName, {}};
        // Set in a second step because ProductName() is asked of the entry, whose name fields have
        // to be filled by then.
        entry.product = datalog::Product(entry.ProductName());
        list.push_back(std::move(entry));
    }
    return list;
}

// The order here is the order of the returned list. The dialog table is wider than these lists:
// "NOTES" has a dialog for every group but is offered only for TALVO.
std::vector<std::string> FileTypesOf(const datalog::Product& product) {
    switch (GroupOf(product)) {
        case kTalvo:
            return {"LINEAR", "LINEAR + CUSTOM POINTS", "2D", "2D + CUSTOM POINTS",
                    "3D", "BOILER", "MANUAL", "2D MANUAL",
                    "3D MANUAL", "4D MANUAL", "NOTES"};
        case kKvl:
            return {"LINEAR", "LINEAR + CUSTOM POINTS", "2D", "2D + CUSTOM POINTS", "3D",
                    "MANUAL"};
        default:
            return {"LINEAR", "2D", "3D", "BOILER"};
    }
}

DialogChoice ChooseDialog(const std::string& typeText, const datalog::Product& product) {
    const unsigned group = GroupOf(product);
    for (const DialogRow& row : kDialogs) {
        // Both conditions are needed, since "2D" alone fits a TALVO and KVL row as well as one for
        // the older models.
        if ((row.products & group) != 0 && platform::EqualsNoCase(typeText, row.type))
            return {row.className, row.templateId, row.fileType};
    }
    // No row fits, for example "BOILER" with a KVL product; the caller gets an empty choice and
    // has to test for it.
    return {};
}

}  // namespace filecreate
