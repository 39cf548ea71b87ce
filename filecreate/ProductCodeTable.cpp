#include "filecreate/ProductCodeTable.h"

#include "platform/base/Strings.h"
#include "resources/resource.h"
#include "shell/KTRV42App.h"

namespace filecreate {
namespace {

struct CodeRow {
    const char* name;
    const char* code;
    const char* version;
};

constexpr CodeRow kCodes[] = {
    {"Color Corrosion Gage", "83-452", "v1.09A"},
    {"Monochrome Corrosion Gage", "83-417", "v1.09A"},
    {"Color Precision Gage", "83-473", "v1.09A"},
    {"Monochrome Precision Gage", "83-468", "v1.09A"},
    {"TALVO 9", "83-524", "V1.03"},
    {"TALVO 7", "83-536", "V1.03"},
    {"TALVO FD", "83-541", "V1.03"},
    {"KVL", "83-579", "V1.01"},
};

// Which dialog a type opens: for the TALVO products, for KVL, for the older models.
enum Products : unsigned { kTalvo = 1, kKvl = 2, kOlder = 4, kAny = kTalvo | kKvl | kOlder };

struct DialogRow {
    const char* type;
    unsigned products;
    const char* className;
    int templateId;
    const char* fileType;
};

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

unsigned GroupOf(const std::string& productName) {
    if (IsTalvoProduct(productName)) return kTalvo;
    if (platform::EqualsNoCase(productName, "KVL")) return kKvl;
    return kOlder;
}

}  // namespace

bool IsTalvoProduct(const std::string& productName) {
    return platform::EqualsNoCase(productName, "TALVO 9") ||
           platform::EqualsNoCase(productName, "TALVO 7") ||
           platform::EqualsNoCase(productName, "TALVO FD");
}

bool IsUfhProduct(const std::string& productName) { return GroupOf(productName) != kOlder; }

ProductCode LookupProductCode(const std::string& productName) {
    for (const CodeRow& row : kCodes) {
        if (platform::EqualsNoCase(productName, row.name)) return {row.code, row.version};
    }
    return {"", "v1.09A"};
}

std::vector<ProductEntry> ProductList(const CKTRV42AppApp& app) {
    const struct {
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
        if (!key.value.empty()) list.push_back({key.value, key.flag, key.internalName});
    }
    return list;
}

std::vector<std::string> FileTypesOf(const std::string& productName) {
    switch (GroupOf(productName)) {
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

DialogChoice ChooseDialog(const std::string& typeText, const std::string& productName) {
    const unsigned group = GroupOf(productName);
    for (const DialogRow& row : kDialogs) {
        if ((row.products & group) != 0 && platform::EqualsNoCase(typeText, row.type))
            return {row.className, row.templateId, row.fileType};
    }
    return {};
}

}  // namespace filecreate
