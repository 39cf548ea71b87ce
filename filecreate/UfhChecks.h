// The field checks every UFH dialog runs on Create File, in this order: prefix, the three
// inspection texts, the start and end identifiers dimension by dimension, the increments and
// the steps. Plain functions over the typed texts; they return the messages to show.
#pragma once

#include <string>
#include <vector>

#include "filecreate/Findings.h"

namespace filecreate {

// One dimension's identifiers and the edits they come from.
struct IdRange {
    std::string start, end;
    int startEdit = 0, endEdit = 0;
};

struct StepField {
    std::string text;
    int edit = 0;
};

struct UfhCheckInput {
    std::string prefix, description, location, inspectorId;
    std::vector<IdRange> dimensions;  // one to three
    int secondDimensionExtra = 0;     // characters the gauge adds to the second dimension
    bool twoIncrements = false;
    std::string firstInc, secondInc;
    std::vector<StepField> steps;
};

// The code of the identifier checks (0 when they pass): first, second, third dimension.
int IdCheckCode(const UfhCheckInput& in);
// The message of a code: the UI text, stop icon, focus on the start or end edit.
Finding IdCodeFinding(int code, const UfhCheckInput& in);

Findings CheckUfhValues(const UfhCheckInput& in);

// The characters the gauge appends to a BOILER tube identifier for its elevation unit: the
// unit text itself ("FT", "IN", "M", "MM").
int ElevationUnitAllowance(const std::string& unit);

}  // namespace filecreate
