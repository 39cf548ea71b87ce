// The datalogger CSV module over any bytes: the line source whole and in pieces (which must
// give the same text back) and as on disk (which must give the bytes back), the field rule, the head and type reader and the block titles;
// then the writer, whose fields must split back into what was written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "datalog/Blocks.h"
#include "datalog/Fields.h"
#include "datalog/Header.h"
#include "datalog/LineSource.h"
#include "datalog/Writer.h"

namespace {

// Every line of the source, joined; each line is also taken apart by every recogniser.
std::string Walk(std::string_view bytes, std::size_t maxPiece) {
    datalog::LineSource source(bytes, maxPiece);
    std::string text, line;
    while (source.Read(line)) {
        if (line.empty() || (maxPiece != datalog::kWholeLines && line.size() > maxPiece)) std::abort();
        text += line;
        const std::vector<std::string> fields = datalog::SplitLine(line);
        (void)datalog::LastPositionOf(fields, "Units");
        (void)datalog::LastPositionNoCase(fields, "# ID");
        for (const std::string& field : fields) (void)datalog::IsSegmentMark(field);
        (void)datalog::ProductName(line);
        (void)datalog::ProductKindOf(line);
        if (datalog::HoldsTitleWord(line, "MAX DATA")) (void)datalog::BracketCount(line);
        (void)datalog::FieldProductCount(line);
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string whole = Walk(bytes, datalog::kWholeLines);
    if (Walk(bytes, 254) != whole || Walk(bytes, 7) != whole) std::abort();
    // Read as on disk (as the INI files are), the lines joined are the bytes themselves.
    {
        datalog::LineSource disk(bytes, datalog::kWholeLines, platform::LineEnds::AsOnDisk);
        std::string joined, line;
        while (disk.Read(line)) joined += line;
        if (joined != bytes || disk.Failed()) std::abort();
    }
    (void)datalog::ParseFileType(bytes);

    // Fields without commas or line feeds come back from a written line as they went in.
    std::vector<std::string> fields = datalog::SplitFields(datalog::WithoutLineFeed(bytes), false);
    for (std::string& field : fields) {
        for (char& c : field)
            if (c == '\n' || c == '\r') c = ' ';
    }
    if (fields.size() >= 2) {
        datalog::Writer out;
        out.FieldsLine({fields[0], fields[1]});
        if (datalog::SplitLine(out.Take()) != std::vector<std::string>{fields[0], fields[1]})
            std::abort();
    }
    return 0;
}
