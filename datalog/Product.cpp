/*
 * Resolves a gauge's name or product code through one constant table into model, code and version.
 * Both lookups scan from the top and stop at the first match. Without a match the values set
 * beforehand remain: an Older model, an empty code and version v1.09A.
 */
#include "datalog/Product.h"

#include "platform/base/Strings.h"

namespace datalog {
namespace {

struct ProductRow {
    const char* name;
    ProductModel model;
    const char* code;
    const char* version;
};

constexpr ProductRow kProducts[] = {
    {"Color Corrosion Gage", ProductModel::Older, "83-452", "v1.09A"},
    {"Monochrome Corrosion Gage", ProductModel::Older, "83-417", "v1.09A"},
    {"Color Precision Gage", ProductModel::Older, "83-473", "v1.09A"},
    {"Monochrome Precision Gage", ProductModel::Older, "83-468", "v1.09A"},
    {"TALVO 9", ProductModel::Talvo9, "83-524", "V1.03"},
    {"TALVO 7", ProductModel::Talvo7, "83-536", "V1.03"},
    {"TALVO FD", ProductModel::TalvoFd, "83-541", "V1.03"},
    {"KVL", ProductModel::Kvl, "83-579", "V1.01"},
};

}  // namespace

// The caller's spelling is kept even on a match: "talvo 9" gets code 83-524 but stays "talvo 9".
Product::Product(std::string_view productName) : name(productName), version("v1.09A") {
    for (const ProductRow& row : kProducts) {
        if (platform::EqualsNoCase(productName, row.name)) {
            model = row.model;
            code = row.code;
            version = row.version;
            return;
        }
    }
}

Product Product::OfCode(std::string_view code) {
    // Starts as the unknown product, which is what a code without a row returns.
    Product product;
    for (const ProductRow& row : kProducts) {
        if (code == row.code) {
            product.model = row.model;
            product.code = row.code;
            product.version = row.version;
            break;
        }
    }
    return product;
}

bool Product::IsTalvo() const {
    return model == ProductModel::Talvo9 || model == ProductModel::Talvo7 ||
           model == ProductModel::TalvoFd;
}

}  // namespace datalog
