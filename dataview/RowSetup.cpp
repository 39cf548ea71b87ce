/*
 * Turns the setup number and note text of a reading into what the dialog shows: parameter fields,
 * a list of name and value pairs, and the notes as lines of text. ShowRowSetup and FillSetupList
 * both find their setup through SelectSetup, which hides how the kinds of file number their
 * setups, and then pair names with values by position. The functions read the data file without
 * changing it and keep no state between calls; only the caller's SetupParameters carries values
 * from one reading to the next.
 */
#include "dataview/RowSetup.h"

namespace dataview {

// Gate 1 alarm and gate 2 enable get a definite default instead of an empty text. The setup
// number, B-scan range and resolution, units, measuring mode, grid mode and angle fields are not
// reset, so they hold their last value until a setup supplies a new one.
void SetupParameters::Reset() {
    m_strDelay.clear();
    m_strRange.clear();
    m_strVelocity.clear();
    m_strZero.clear();
    m_strGate1Start.clear();
    m_strGate1Width.clear();
    m_strGate1Level.clear();
    m_strGate1Alarm = "OFF";
    m_strGate2Start.clear();
    m_strGate2Width.clear();
    m_strGate2Level.clear();
    m_strEnableGate2 = "ON";
    m_bRectificationRf = false;
    m_strGate1Detection.clear();
    m_strGate2Detection.clear();
    m_strPeak.clear();
    m_strReject.clear();
    m_strXValue.clear();
    m_strDac.clear();
    m_strDacMode.clear();
    m_strDacCurveSelected.clear();
    m_strDacGain.clear();
    m_strWaveform.clear();
}

SelectedSetup SelectSetup(const DataFile& f, const std::string& setupNumber) {
    static const Fields kNone;
    const int n = ToInt(setupNumber);
    if (f.m_bFlawDetectorFile)
        return {&ListAt(f.m_arrSetupBlockNames, n), &ListAt(f.m_arrSetupBlockValues, n)};
    // Line 0 is the title line, line i setup row i - 1; a record file's setup n is line n + 1
    // (counted wide: a SETUP # of 2147483647 selects a line past the last one).
    const long long line = f.m_bBScanRecordFile ? n + 1LL : n;
    const Fields* values = &kNone;
    if (line == 0) {
        values = &f.m_arrSetupNames;
    } else if (line > 0) {
        values = &ListAt(f.m_arrSetupValues, static_cast<int>(line - 1));
    }
    return {&f.m_arrSetupNames, values};
}

namespace {

// The text before `stop` when it occurs after the first character; otherwise all of it.
std::string UpTo(const std::string& value, char stop) {
    const std::size_t at = value.find(stop);
    // "12.5 mm" cut at a blank gives "12.5", while a text that starts with the blank stays whole.
    return at != std::string::npos && at > 0 ? value.substr(0, at) : value;
}

}  // namespace

void ShowRowSetup(const DataFile& f, const std::string& setupNumber, SetupParameters& p) {
    const SelectedSetup setup = SelectSetup(f, setupNumber);
    if (f.m_bFlawDetectorFile) p.m_strSetupNumber = setupNumber;
    // Has to come before the loop: names that this setup lacks, or has no value for, then show the
    // defaults and not the previous reading's values.
    p.Reset();
    for (std::size_t k = 0; k < setup.names->size(); ++k) {
        if (k >= setup.values->size()) break;
        const std::string& value = (*setup.values)[k];
        if (value.empty()) continue;
        const std::string name = ToUpper((*setup.names)[k]);
        struct Whole {
            const char* name;
            std::string SetupParameters::*member;
        };
        // Names must match in full, so "RANGE" does not pick up "BS RANGE". A further setup item
        // needs only a row here, or in the next table when its value carries a unit after a blank.
        static const Whole kWhole[] = {
            {"BS RANGE", &SetupParameters::m_strBScanRange},
            {"UNITS", &SetupParameters::m_strUnits},
            {"MEAS MODE", &SetupParameters::m_strMeasMode},
            {"BS RESOLUTION", &SetupParameters::m_strBScanResolution},
            {"DELAY", &SetupParameters::m_strDelay},
            {"RANGE", &SetupParameters::m_strRange},
            {"VELOCITY", &SetupParameters::m_strVelocity},
            {"ZERO", &SetupParameters::m_strZero},
            {"GATE 1 DETECTION", &SetupParameters::m_strGate1Detection},
            {"GATE 2 DETECTION", &SetupParameters::m_strGate2Detection},
            {"PEAK", &SetupParameters::m_strPeak},
            {"X VALUE", &SetupParameters::m_strXValue},
            {"DAC", &SetupParameters::m_strDac},
            {"DAC MODE", &SetupParameters::m_strDacMode},
            {"DAC CURVE SELECTED", &SetupParameters::m_strDacCurveSelected},
            {"DAC GAIN", &SetupParameters::m_strDacGain},
            {"WAVEFORM", &SetupParameters::m_strWaveform},
            {"X-AXIS GRID MODE", &SetupParameters::m_strXAxisGridMode},
            {"ANGLE", &SetupParameters::m_strAngle},
            {"ANGLE BEAM THK.", &SetupParameters::m_strAngleBeamThickness},
        };
        static const Whole kToBlank[] = {
            {"GATE 1 START", &SetupParameters::m_strGate1Start},
            {"GATE 1 WIDTH", &SetupParameters::m_strGate1Width},
            {"GATE 1 LEVEL", &SetupParameters::m_strGate1Level},
            {"GATE 1 ALARM", &SetupParameters::m_strGate1Alarm},
            {"GATE 2 START", &SetupParameters::m_strGate2Start},
            {"GATE 2 WIDTH", &SetupParameters::m_strGate2Width},
            {"GATE 2 LEVEL", &SetupParameters::m_strGate2Level},
            {"ENABLE GATE 2", &SetupParameters::m_strEnableGate2},
        };
        for (const Whole& w : kWhole)
            if (name == w.name) p.*w.member = value;
        for (const Whole& w : kToBlank)
            if (name == w.name) p.*w.member = UpTo(value, ' ');
        if (name == "REJECT") p.m_strReject = UpTo(value, '%');
        // The name was upper-cased but the value was not: only an exact "RF" sets the flag, and
        // another non-empty value clears it.
        if (name == "RECTIFICATION") p.m_bRectificationRf = value == "RF";
    }
}

std::vector<std::pair<std::string, std::string>> FillSetupList(const DataFile& f,
                                                               const std::string& setupNumber) {
    std::vector<std::pair<std::string, std::string>> items;
    // A reading without a setup gives an empty list. Otherwise each name after the first gets a
    // pair, with an empty text where the values row is shorter.
    if (setupNumber.empty() || setupNumber == "-") return items;
    const SelectedSetup setup = SelectSetup(f, setupNumber);
    // The first name is the setup number's own column.
    for (std::size_t k = 1; k < setup.names->size(); ++k)
        items.emplace_back((*setup.names)[k],
                           k < setup.values->size() ? (*setup.values)[k] : std::string());
    return items;
}

std::string ShowRowNotes(const DataFile& f, const std::string& noteText) {
    std::string text;
    // A reading without a note ("-", or no NOTE column at all) shows none.
    if (noteText.empty() || noteText == "-") return text;
    if (f.m_bBScanRecordFile) {
        // Each letter names a note by the designator its line begins with; the first 16
        // notes can be named.
        for (char c : noteText) {
            if (c == ' ') continue;
            for (std::size_t i = 0; i < 16 && i < f.m_arrDesignatorNotes.size(); ++i) {
                const std::string& line = f.m_arrDesignatorNotes[i];
                if (line.empty() || line[0] != c) continue;
                // Drops the designator and the character after it: "A Weld" gives "Weld". A line
                // of one or two characters adds just a line break.
                std::string note = line.size() > 2 ? line.substr(2) : std::string();
                // The note's own line feed gives way to the edit's CR LF.
                if (!note.empty() && note.back() == '\n') note.pop_back();
                text += note + "\r\n";
                // The first note with this designator wins; a letter that matches none adds
                // nothing.
                break;
            }
        }
        return text;
    }
    // Here the text is a note number: 1 picks the first values row, 0 the title line, and a
    // negative number leaves no line and so no text.
    const int n = ToInt(noteText);
    const Fields* line = nullptr;
    if (n == 0) {
        line = &f.m_arrNoteNames;
    } else if (n > 0) {
        line = &ListAt(f.m_arrNoteValues, n - 1);
    }
    if (!line) return text;
    // Column 0 is skipped, and the row may be shorter than the names.
    for (std::size_t i = 1; i < f.m_arrNoteNames.size() && i < line->size(); ++i)
        if (!(*line)[i].empty()) text += (*line)[i] + "\r\n";
    return text;
}

// Every row ends in a comma, but only a following row adds a line break: rows {1, 2} and {3} give
// "1,2,", CR LF, "3,".
std::string CopyIdRowsText(const std::vector<std::vector<std::string>>& rows) {
    std::string text;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (r) text += "\r\n";
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (c) text += ",";
            text += rows[r][c];
        }
        text += ",";
    }
    return text;
}

}  // namespace dataview
