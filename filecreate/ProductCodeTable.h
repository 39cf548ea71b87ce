// The gauge products file creation knows: the product code and version a created file names in
// its first line, the products the choice page offers from AppConfig.ini, the file types each
// product has and the dialog each type and product open. A product is the value
// datalog::Product resolves from its name. No user interface in here.
#pragma once

#include <string>
#include <vector>

#include "datalog/Product.h"

class CKTRV42AppApp;

namespace filecreate {

struct ProductCode {
    std::string code;     // "83-452"; empty for a product the table does not know
    std::string version;  // "v1.09A", "V1.03", ...
};

// The product code and version of a product name, compared without regard to case; an unknown
// name gives an empty code and "v1.09A".
ProductCode LookupProductCode(const std::string& productName);

// One item of the product list: the older models are named by their configured text, the
// others by an internal name.
struct ProductEntry {
    std::string shown;         // the text in the product list
    int flag = 0;              // 0 older model, 1 other model
    std::string internalName;  // "TALVO 9", ..., "KVL"; empty for the older models
    // The name the type list, the dialogs and the product code follow.
    const std::string& ProductName() const { return flag == 0 ? shown : internalName; }
    datalog::Product product;  // what ProductName() stands for
};

// The products of the eight model-name keys, in key order, each non-empty key once.
std::vector<ProductEntry> ProductList(const CKTRV42AppApp& app);

// The file types a product offers, in list order.
std::vector<std::string> FileTypesOf(const datalog::Product& product);

// The dialog a type of a product opens.
struct DialogChoice {
    std::string className;  // "CFileType2D", ...
    int templateId = 0;
    std::string fileType;  // what the dialog gets as m_strFileType
};

// The dialog for a type text (without regard to case) and product; nothing (an empty class
// name) for a type no row names.
DialogChoice ChooseDialog(const std::string& typeText, const datalog::Product& product);

}  // namespace filecreate
