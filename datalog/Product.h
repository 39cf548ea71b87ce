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
    // The unknown product of no name.
    Product() : Product(std::string_view()) {}
    // The product a name stands for, the name compared without regard to case. Explicit: the
    // name is looked up here, so a caller resolves it once and hands the value on.
    explicit Product(std::string_view productName);
    // The product whose code is `code` exactly ("83-524"), nameless; the unknown product for
    // a code the table does not hold.
    static Product OfCode(std::string_view code);

    // TALVO 9, TALVO 7 and TALVO FD.
    bool IsTalvo() const;
    bool IsKvl() const { return model == ProductModel::Kvl; }
    // The models whose files have the UFH layout: the three TALVO models and KVL.
    bool IsUfh() const { return IsTalvo() || IsKvl(); }
    // The models whose readings may carry B-scan records (the three TALVO models), and the
    // flaw detector among them (TALVO FD).
    bool HasBScanRecords() const { return IsTalvo(); }
    bool IsFlawDetector() const { return model == ProductModel::TalvoFd; }

    ProductModel model = ProductModel::Older;
    std::string name;     // as given
    std::string code;     // "83-524"; empty for a name the table does not know
    std::string version;  // "V1.03", ...; "v1.09A" for a name the table does not know
};

}  // namespace datalog
