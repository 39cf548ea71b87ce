// The export's datalogger reader and the .DAT report reader over any bytes, each followed by
// the writer that consumes what it read: nothing may read or write outside what was stored.
// The input is read both ways, as a datalogger file and as a report.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "gaugelink/report/DatReportFile.h"
#include "gaugelink/report/DataloggerExportReader.h"
#include "gaugelink/report/ImportCsvFile.h"
#include "platform/base/Strings.h"
#include "platform/base/TextFile.h"

namespace {

// The writers' output grows with the counts a file announces (grid rows, values per line);
// keep each run small enough for the fuzzer.
constexpr std::int64_t kMaxOutputRows = 100000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = platform::FromCrLf(bytes);

    const gaugelink::report::DataloggerExportData exported =
        gaugelink::report::ParseDataloggerForExport(text);
    const std::int64_t height =
        std::int64_t(platform::ToInt(exported.endRow)) - platform::ToInt(exported.startRow) + 1;
    if (height < kMaxOutputRows) (void)gaugelink::report::FormatDatReport(exported);

    const gaugelink::report::DatReportContents report = gaugelink::report::ParseDatReport(text);
    const std::int64_t cells =
        std::int64_t(report.valuesPerLine) * std::int64_t(report.gridLines.size());
    if (cells < kMaxOutputRows) (void)gaugelink::report::FormatImportCsv(report, "F.CSV");
    return 0;
}
