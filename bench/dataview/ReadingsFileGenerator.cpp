/*
 * Streams synthetic CSV text straight to disk, so even huge files need little memory. One writer
 * makes a regular reading table with periodic waveform blocks; the other two stretch a single
 * line, a reading row or a setup title, by repeating a prebuilt piece.
 */
#include "ReadingsFileGenerator.h"

#include <cstdio>
#include <fstream>

namespace dataview_bench {

void WriteReadingsFile(const std::string& path, int readings, int waveformEvery) {
    std::ofstream out(path, std::ios::binary);
    const char* title = "ID,THICKNESS,UNITS,ALARM,SETUP #,NOTE #,MEAS MODE,A SCAN,\r\n";
    out << "UFH: 1,Product: 83-510 RV-42,Version: 1.00,\r\n"
        << "Filename,Type,# ID,# Setup,# Notes,\r\n"
        << "BENCH,LINEAR," << readings << ",2,2,\r\n\r\n"
        << title;
    char row[160];
    for (int i = 0; i < readings; ++i) {
        // Marks the last reading of each group: with 100, readings 99, 199 and so on; with 1, all
        // of them. The divisor must not be zero.
        const bool ascan = i % waveformEvery == waveformEvery - 1;
        // Reading 17 gives "L000017,2.017,IN,LO,2,2,P-E,OFF,"; setup and note numbers alternate
        // between the two defined at the file's end.
        std::snprintf(row, sizeof row, "L%06d,%d.%03d,IN,%s,%d,%d,P-E,%s,\r\n", i, i % 3, i % 1000,
                      i % 17 == 0 ? "LO" : "", 1 + i % 2, 1 + i % 2, ascan ? "ON" : "OFF");
        out << row;
        if (ascan) {
            for (const char* block : {",MAX DATA[180],\r\n", ",MIN DATA[180],\r\n"}) {
                out << block;
                for (int line = 0; line < 9; ++line) {
                    for (int v = 0; v < 20; ++v) out << (line * 20 + v) % 97 << ",";
                    out << "\r\n";
                }
            }
            // The waveform interrupts the table, so the title is repeated before further rows.
            out << "DELAY=0.000,RANGE=1.000,\r\n" << title;
        }
    }
    out << "\r\nSETUP #,VELOCITY,GATE 1 START,\r\n1,0.2330 IN/US,0.100 IN,\r\n"
        << "2,0.2300 IN/US,0.200 IN,\r\nNOTE #,NOTE 1,\r\n1,FIRST,\r\n2,SECOND,\r\n";
}

void WriteWideRowFile(const std::string& path, long long extraFields) {
    std::ofstream out(path, std::ios::binary);
    out << "Filename,Type,# ID,# Setup,\r\nWIDE,LINEAR,1,1,\r\nID,THICKNESS,UNITS,\r\n0001,0.250,IN,";
    const std::string piece = [] {
        std::string p;
        for (int i = 0; i < 4096; ++i) p += "x,";
        return p;
    }();
    // Whole pieces only, so the count rounds down: 26,000,000 gives 6,347 pieces, or 25,997,312
    // fields.
    for (long long i = 0; i < extraFields / 4096; ++i) out << piece;
    out << "\r\n\r\nSETUP #,VELOCITY,\r\n1,0.2330,\r\n";
}

void WriteWideSetupTitleFile(const std::string& path, long long extraFields) {
    std::ofstream out(path, std::ios::binary);
    out << "Filename,Type,# ID,# Setup,\r\nWIDE,LINEAR,1,1,\r\nID,THICKNESS,UNITS,\r\n"
           "0001,0.250,IN,\r\n\r\nSETUP #,VELOCITY,";
    const std::string piece = [] {
        std::string p;
        for (int i = 0; i < 4096; ++i) p += "S,";
        return p;
    }();
    // Fewer than 4096 extra names add none.
    for (long long i = 0; i < extraFields / 4096; ++i) out << piece;
    out << "\r\n1,0.2330,\r\n";
}

}  // namespace dataview_bench
