// The reading ID generator. A gauge does not store the location ID of each reading: the file
// header holds a recipe (PREFIX, start and end IDs cut into up to three parts, a step per
// part, a walking pattern and an increment order; or, for the manual grid types, dimension
// labels). The generator turns a reading's linear index into its ID and walks the grid.
//
// Dimensions are numbered 1 to 4; part k belongs to dimension k + 1, and dimension 1 is the
// last part of an ID. ID parts count with mixed radices: a letter position counts A to Z, a
// digit position 0 to 9.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace converter {

struct DlSession;

constexpr std::size_t kIdPartMax = 20;  // characters of an ID part text

// What BuildIdPart keeps between calls: the template of the part's start and end texts and
// the last text it built.
struct IdPartCache {
    bool ready = false;
    bool distanceOk = false;  // end - start can be formed
    std::string templ;        // the distance's digits, leading zero characters but one removed
    std::uint64_t weights[kIdPartMax] = {};  // of each template position
    bool exactWeights = false;               // no weight passed 64 bits
    bool built = false;                      // current is the text of lastK
    std::uint64_t lastK = 0;
    // Counting up: the text of position k + 1 is current with its last templ.size()
    // characters counted up by one in the start's radices, a carry out of the first of them
    // dropped, while k + 1 stays within the distance.
    bool countsUp = false;       // the start's last characters and the template allow it
    std::uint64_t distance = 0;  // end - start in positions
    std::int64_t value = -1;     // of current's counted characters; -1: not known
    bool counted = false;        // digits hold digitsK
    std::uint64_t digitsK = 0;
    std::uint64_t digits[kIdPartMax] = {};  // digitsK in the template's radices
    // Texts of recent positions, at k modulo their count: a part of few positions (the
    // fastest part of a grid) is worked out once per position, not once per reading.
    struct Recent {
        bool filled = false;
        std::uint64_t k = 0;
        std::string text;
        std::int64_t value = -1;
    };
    std::array<Recent, 32> recent;
};

// A part's start and end are set before it is first built and keep their texts from then on,
// and only BuildIdPart sets its current text (InitIdGenerator sets the parts up afresh).
struct IdPart {
    std::string start;
    std::string end;
    std::string current;
    std::int32_t step = 0;     // 0: the part is not in use
    std::uint64_t builds = 0;  // times BuildIdPart set current
    IdPartCache cache;
};

// The ID text GetIdText last made of a prefix and generated parts, without its part 1 text
// (the part that changes from one reading to the next), and what it was made of.
struct ComposedId {
    bool valid = false;
    int withPrefix = 0;
    std::uint64_t builds[2] = {0, 0};  // of parts 2 and 3
    std::string head;
};

struct IdGenerator {
    std::string prefix;  // up to 19 characters; empty for file types 10 to 12
    IdPart part[4];
    std::uint64_t sizes[4] = {0, 0, 0, 0};    // positions along each dimension; 0: not in use
    std::uint64_t indices[4] = {0, 0, 0, 0};  // current position, 0 to size - 1
    ComposedId composed;
};

// Patterns of the walk.
enum : std::uint32_t {
    kPatternStandard = 0,
    kPatternReverse = 1,
    kPatternZigzag = 2,
    kPatternReverseZigzag = 3
};

// Text arithmetic on ID parts.
// Same non-zero length, same class (letter, digit, '-') at every position, a's last
// character not '-'.
bool IdTextsCompatible(const std::string& a, const std::string& b);
// Value of a text in its mixed radices; -1 once the value passes 500,000,000.
std::int64_t IdPartToNumber(const std::string& text);
// Borrows one from the left of position p of text into p. Fails at the end of the text and
// when the borrow would run past the first character.
bool BorrowDigit(std::string& text, std::size_t p);
// end - start: text (start's head up to its last '-', then the difference) and value.
bool IdPartDistance(const std::string& end, const std::string& start, std::string* text,
                    std::int64_t* value);
// a + b (b in a's radices): text, value and the final carry.
bool IdPartSum(const std::string& a, const std::string& b, std::string* text, std::int64_t* value,
               int* carry);

// Sets the part's current text to its start advanced by k positions (file types 10 to 12:
// the decimal k).
void BuildIdPart(IdPart& part, std::uint32_t fileType, std::uint64_t k);
void BuildAllIdParts(IdGenerator& g, std::uint32_t fileType);

// Grid form (every file type but 10 to 12). starts/ends/steps are for dimensions 1, 2, 3.
// Returns false when a used part cannot be walked: step 0, or an end that is not reachable
// from its start (incompatible texts, an end below its start past the first character).
bool InitIdGenerator(IdGenerator& g, const std::string& prefix, const std::string starts[3],
                     const std::string ends[3], const std::int32_t steps[3]);
// Manual form (file types 10, 11, 12): sizes from the label counts of the type's dimensions.
void InitIdGeneratorManual(IdGenerator& g, const std::uint16_t labelCounts[4],
                           const std::int32_t steps[4], std::uint32_t fileType);

// Sets the indices from a linear index; a dimension of size 0 keeps index 0.
void IndexToDimensions(IdGenerator& g, std::uint64_t n);
// ((i4 x s3 + i3) x s2 + i2) x s1 + i1.
std::uint64_t LinearIndexOf(const IdGenerator& g);

// Moves to the next position of the walk and rebuilds the parts; gives its linear index.
// order holds the dimension numbers fastest first (order[3] applies to file type 12 only).
std::uint64_t NextId(IdGenerator& g, const std::uint8_t order[4], std::uint32_t pattern,
                     std::uint32_t fileType);
// The same with the session's increment order, fourth order entry, pattern and file type.
std::uint64_t NextId(DlSession& s);
// NextId's step of the indices alone (the parts' texts stay as they were); the same with the
// session's walk on a generator of the caller's, which walks ahead of the session's.
std::uint64_t StepIndices(IdGenerator& g, const std::uint8_t order[4], std::uint32_t pattern,
                          std::uint32_t fileType);
std::uint64_t StepIndices(const DlSession& s, IdGenerator& g);

// Counts the IDs of the simplest walk in place: the standard pattern over dimensions 1, 2, 3
// in that order, every part stepping by one. A part that steps to its next position counts
// its last characters up; one that runs out goes back to its start and carries into the next.
struct IdCounter {
    struct Part {
        std::size_t end = 0;    // of the part's text in the ID
        std::size_t first = 0;  // of its counted characters in the ID
        std::uint64_t index = 0;
        std::uint64_t size = 0;
        std::int64_t value = 0;  // of its counted characters
        std::int64_t startValue = 0;
        std::string start;  // its text at index 0
    };
    Part part[3];
    int parts = 0;
    std::uint64_t n = 0;
    // No ID it makes holds a NUL or a line end: its characters are those of the first ID,
    // with counted ones, which stay letters and digits.
    bool plain = false;
};
// Makes *id the full ID text of reading 0 (GetIdText with the prefix) and sets the counter up
// from it; false when the session's walk is not one the counter gives the same IDs for.
bool StartIdCounter(DlSession& s, std::string* id, IdCounter* c);
// What NextId(s) and then GetIdText(s, n, id, 1) give, without the generator: the linear
// index of the next position, *id turned into its ID.
std::uint64_t CountIdParts(IdCounter& c, std::string* id);
// CountIdParts, with the step that most readings take made inline: the fastest part moves
// to its next position and its last character counts up without a carry (nine steps in ten
// of a survey, in the loop over millions of readings).
inline std::uint64_t NextCountedId(IdCounter& c, std::string* id) {
    IdCounter::Part& p = c.part[0];
    if (c.parts > 0 && p.index + 1 < p.size && p.first < p.end) {
        char& last = (*id)[p.end - 1];
        if (last != '9' && last != 'Z') {
            ++last;
            ++p.value;
            ++p.index;
            return ++c.n;
        }
    }
    return CountIdParts(c, id);
}

// The full ID text of reading n (the prefix only when withPrefix is 1). 0 when the stored
// ID text of a MANUAL or INCREMENTAL file cannot be read.
int GetIdText(DlSession& s, std::uint64_t n, std::string* dst, int withPrefix);
// The text of part d (0 to 3) at position n; withUnit adds the elevation unit of BOILER
// files to part 1.
std::string GetIdPartText(DlSession& s, std::uint64_t n, int d, int withUnit);
// "" for 0 and for codes above 4, "IN", "FT", "MM", "M" for 1 to 4.
const char* ElevationUnitText(std::uint32_t unit);

}  // namespace converter
