/*
 * Builds comma-ended lines and passes pending text to the file.
 */
#include "datalog/Writer.h"

namespace datalog {

void Writer::FieldsLine(std::initializer_list<std::string_view> fields) {
    for (std::string_view field : fields) {
        *this += field;
        *this += ',';
    }
    *this += '\n';
}

bool Writer::Flush() {
    if (file_ && good_) good_ = file_->Write(text_);
    // Cleared after a failed write too, so unsent text does not pile up.
    if (file_) text_.clear();
    return good_;
}

}  // namespace datalog
