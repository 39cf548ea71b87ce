/*
 * Converts text between UTF-8 byte strings and QString. Mnemonic marks are stripped from the bytes
 * before decoding, which is sound because '&' is never part of a multi-byte UTF-8 sequence.
 */
#include "platform/qt/QtText.h"

#include <QStringDecoder>

namespace platform::qt {

QString ToQt(const std::string& text) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    // Known only after the decoding call above; one bad byte sends the whole text through Latin-1.
    if (utf8.hasError())
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    return s;
}

std::string FromQt(const QString& text) { return text.toUtf8().toStdString(); }

QString WithoutMnemonic(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            // "a&&b" gives "a&b", "&File" gives "File", and a single '&' at the end is dropped.
            if (i + 1 < text.size() && text[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return ToQt(out);
}

}  // namespace platform::qt
