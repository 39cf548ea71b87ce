// The datalogger CSV reader over any bytes, then every view of the model the dialog builds:
// nothing may read or write outside what was stored.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dataview/DataFileDump.h"
#include "dataview/DataFileReader.h"
#include "dataview/RowSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dataview::DataFile file;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (dataview::ParseDataFile(bytes, file) != dataview::ReadStatus::Ok) return 0;
    (void)dataview::DumpDataFile(file);
    for (int row = 0; row < file.m_nReadingCount && row < 64; ++row) {
        const auto setupField = dataview::FieldAt(file.m_arrReadings, row, file.m_nSetupCol);
        const auto noteField = dataview::FieldAt(file.m_arrReadings, row, file.m_nNoteCol);
        const std::string setup(setupField.value_or(""));
        const std::string note(noteField.value_or(""));
        dataview::SetupParameters params;
        dataview::ShowRowSetup(file, setup, params);
        (void)dataview::FillSetupList(file, setup);
        (void)dataview::ShowRowNotes(file, note);
    }
    return 0;
}
