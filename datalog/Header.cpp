/*
 * Builds the product line of a datalogger CSV file, and reads the product and the file type back
 * from such files. ProductName cuts its text out from where ProductStart points. ReadFileType and
 * ParseFileType each wrap their input in a LineSource and share FileTypeOf, which consumes lines
 * up to the header line and then the one after it.
 */
#include "datalog/Header.h"

#include "datalog/Fields.h"
#include "datalog/LineSource.h"
#include "platform/base/Strings.h"

namespace datalog {

std::string UfhHeadLine(const Product& product) {
    // The comma after the code is needed: ProductName finds no product without one.
    return "UFH: 1,Product: " + product.code + ",Version: " + product.version + ",\n";
}

std::size_t ProductStart(std::string_view line) {
    constexpr std::string_view kWord = "Product:";
    std::size_t at = line.find(kWord);
    // The exact word wins even when another spelling stands earlier in the line.
    if (at == std::string_view::npos) at = platform::FindNoCase(line, kWord);
    return at == std::string_view::npos ? at : at + kWord.size();
}

std::optional<std::string> ProductName(std::string_view line) {
    const std::size_t start = ProductStart(line);
    if (start == std::string_view::npos) return std::nullopt;
    const std::size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) return std::nullopt;
    std::string_view product = line.substr(start, comma - start);
    while (!product.empty() && (product.front() == ' ' || product.front() == '\t'))
        product.remove_prefix(1);
    while (!product.empty() && (product.back() == ' ' || product.back() == '\t'))
        product.remove_suffix(1);
    // A product of blanks alone gives an empty string, not nullopt.
    return std::string(product);
}

ProductKind ProductKindOf(std::string_view product) {
    // A code may stand anywhere in the text: every stretch of a code's length is looked up.
    constexpr std::size_t kCodeLength = 6;  // "83-524"
    ProductKind kind;
    // Adding to `at` rather than subtracting from the size keeps a text shorter than a code from
    // wrapping; both flags then stay false.
    for (std::size_t at = 0; at + kCodeLength <= product.size(); ++at) {
        const Product named = Product::OfCode(product.substr(at, kCodeLength));
        kind.bscanRecordFile = kind.bscanRecordFile || named.HasBScanRecords();
        kind.flawDetectorFile = kind.flawDetectorFile || named.IsFlawDetector();
    }
    return kind;
}

int LastPositionNoCase(const std::vector<std::string>& fields, std::string_view name) {
    int position = -1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (platform::EqualsNoCase(fields[i], name)) position = static_cast<int>(i);
    }
    return position;
}

namespace {

std::string FileTypeOf(LineSource& source) {
    std::string line;
    bool found = false;
    while (source.Read(line)) {
        if (platform::StartsWithNoCase(line, "Filename")) {
            found = true;
            break;
        }
    }
    if (!found) return "";
    // The PC list reads lines without their line feed: a comma that ends the line closes no
    // field.
    const std::vector<std::string> header = SplitFields(WithoutLineFeed(line), false);
    const int typeIndex = LastPositionNoCase(header, "Type");
    std::string values;
    // The header line begins with "Filename", so Type cannot be field 0, and -1 means it is
    // absent. "Filename,Type,X" over "A,GRID,1" gives index 1 and "GRID"; a header ending in
    // "Type" with no comma after it gives no Type field.
    if (!source.Read(values) || WithoutLineFeed(values).empty() || typeIndex <= 0) return "";
    const std::vector<std::string> fields = SplitFields(WithoutLineFeed(values), false);
    // The line of values may hold fewer fields than the header.
    if (static_cast<std::size_t>(typeIndex) >= fields.size()) return "";
    return fields[static_cast<std::size_t>(typeIndex)];
}

}  // namespace

std::string ReadFileType(const std::string& path) {
    LineSource source(path);
    if (!source.IsOpen()) return "";
    const std::string type = FileTypeOf(source);
    // Checked after parsing, so a type taken from a read that failed midway is dropped.
    return source.Failed() ? "" : type;
}

std::string ParseFileType(std::string_view bytes) {
    LineSource source(bytes);
    return FileTypeOf(source);
}

}  // namespace datalog
