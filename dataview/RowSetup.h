// The setup and the notes of the selected reading, and the settings the chart takes from
// the setup. Plain functions over the parsed file; the dialog puts their results into the
// setup list (1045) and the notes edit (1162).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "dataview/DataFile.h"

namespace dataview {

// Settings of the shown reading that the chart draws with. Members marked "kept" keep an
// earlier reading's value when the new setup lacks the name.
struct SetupParameters {
    std::string m_strBScanRange;       // kept
    std::string m_strUnits;            // kept (also set from the row and the B-scan point)
    std::string m_strMeasMode;         // kept (also set from the row)
    std::string m_strBScanResolution;  // kept
    std::string m_strDelay;
    std::string m_strRange;
    std::string m_strVelocity;
    std::string m_strZero;
    std::string m_strGate1Start;          // up to the first blank
    std::string m_strGate1Width;          // up to the first blank
    std::string m_strGate1Level;          // up to the first blank
    std::string m_strGate1Alarm = "OFF";  // up to the first blank
    std::string m_strGate2Start;          // up to the first blank
    std::string m_strGate2Width;          // up to the first blank
    std::string m_strGate2Level;          // up to the first blank
    std::string m_strEnableGate2 = "ON";  // up to the first blank
    bool m_bRectificationRf = false;      // RECTIFICATION is "RF"
    std::string m_strGate1Detection;
    std::string m_strGate2Detection;
    std::string m_strPeak;
    std::string m_strReject;  // up to the first "%"
    std::string m_strXValue;
    std::string m_strDac;
    std::string m_strDacMode;
    std::string m_strDacCurveSelected;
    std::string m_strDacGain;
    std::string m_strWaveform;
    std::string m_strXAxisGridMode;       // kept
    std::string m_strAngle;               // kept
    std::string m_strAngleBeamThickness;  // kept
    std::string m_strSetupNumber;         // flaw-detector files: the reading's setup number

    // Back to the reset values, leaving the kept members alone.
    void Reset();
};

// The names and values of the setup a reading names: setup line n (line 0 is the title
// line), n + 1 in record files, the setup block n in flaw-detector files. Either list may be
// shorter than the other or empty.
struct SelectedSetup {
    const Fields* names = nullptr;
    const Fields* values = nullptr;
};
SelectedSetup SelectSetup(const DataFile& file, const std::string& setupNumber);

// Resets the parameters and takes them from the reading's setup.
void ShowRowSetup(const DataFile& file, const std::string& setupNumber, SetupParameters& params);

// The items of the setup list (name, value), from the second name on; none for a setup
// number that is empty or "-".
std::vector<std::pair<std::string, std::string>> FillSetupList(const DataFile& file,
                                                               const std::string& setupNumber);

// The text of the notes edit for a reading's note field: designator notes (record files,
// each letter names a note) or a numbered note's fields, each followed by CR LF.
std::string ShowRowNotes(const DataFile& file, const std::string& noteText);

// The clipboard text of Copy Id Rows: each row's texts joined by "," with a trailing ",",
// rows joined by CR LF.
std::string CopyIdRowsText(const std::vector<std::vector<std::string>>& rows);

}  // namespace dataview
