// The gauge products whose datalogger files the PC side creates: the model a product name
// stands for and the product code and version its files name in their first line. A name is
// resolved here, once, into a value the rules of the models are asked of; nowhere else is a
// product told by comparing its name.
#pragma once

#include <string>
#include <string_view>

namespace datalog {

// The newer models by name; every other name is one of the older models (the four of the
// product table, or a name the table does not know).
enum class ProductModel { Older, Talvo9, Talvo7, TalvoFd, Kvl };

struct Product {
    // The product a name stands for, the name compared without regard to case. Not explicit:
    // a product is named by its text wherever one is asked for ("TALVO 9", m_strProduct).
    Product(std::string_view productName = {});
    Product(const std::string& productName) : Product(std::string_view(productName)) {}
    Product(const char* productName) : Product(std::string_view(productName)) {}

    // TALVO 9, TALVO 7 and TALVO FD.
    bool IsTalvo() const;
    bool IsKvl() const { return model == ProductModel::Kvl; }
    // The models whose files have the UFH layout: the three TALVO models and KVL.
    bool IsUfh() const { return IsTalvo() || IsKvl(); }

    ProductModel model = ProductModel::Older;
    std::string name;     // as given
    std::string code;     // "83-524"; empty for a name the table does not know
    std::string version;  // "V1.03", ...; "v1.09A" for a name the table does not know
};

}  // namespace datalog
