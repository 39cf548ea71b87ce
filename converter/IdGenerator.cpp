/*
 * Turns position numbers into identifier texts and walks from one position to the next. A position
 * is split into one index per dimension; each index times its part's step is a distance, which is
 * added to the part's start text in mixed decimal and letter digits. An Init function must run
 * first, because it fills the sizes and steps that the rest relies on. The generator is shared
 * state: GetIdText, GetIdPartText and NextId move its indices and refresh its part texts and
 * caches. StartIdCounter and CountIdParts give a quicker walk that edits one identifier in place
 * when the layout is simple enough.
 */
#include "converter/IdGenerator.h"

#include <array>
#include <limits>
#include <string_view>

#include "converter/DlSession.h"

namespace converter {

namespace {

// Largest number a part's text may stand for. NumberOf gives -1 above it, and the count-up
// shortcuts test the same limit so that they agree with the full sum.
constexpr std::int64_t kNumberLimit = 500000000;

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLetter(char c) { return IsUpper(c) || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsZeroChar(char c) { return c == '0' || c == 'A'; }
int Radix(char c) { return IsLetter(c) ? 26 : 10; }
int DigitValue(char c) {
    const int u = static_cast<unsigned char>(c);
    return IsLetter(c) ? u - 'A' : u - '0';
}
// The digit is not checked against its radix: a decimal digit of 10 gives ':', which Compatible
// then refuses, so the sum fails.
char DigitChar(bool letter, std::uint64_t digit) {
    return static_cast<char>(static_cast<unsigned char>((letter ? 'A' : '0') + digit));
}

// 'A' is the zero of a letter place, so dropping it together with '0' leaves the number unchanged.
// A text of zeros only becomes empty, which NumberOf reads as 0.
std::string_view StripLeadingZeroChars(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsZeroChar(text[i])) ++i;
    return text.substr(i);
}

// Start of the tail: the characters after the last '-'.
std::size_t TailStart(std::string_view text) {
    const std::size_t dash = text.rfind('-');
    return dash == std::string_view::npos ? 0 : dash + 1;
}

// The test is not symmetric: a needs capitals where b may have either case. IdPartDistance and
// AdvancedStart therefore pass the start text as a.
bool Compatible(std::string_view a, std::string_view b) {
    if (a.empty() || a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const bool ok = (a[i] == '-' && b[i] == '-') || (IsUpper(a[i]) && IsLetter(b[i])) ||
                        (IsDigit(a[i]) && IsDigit(b[i]));
        if (!ok) return false;
    }
    // A dash at the end would leave an empty tail with nothing to count.
    return a.back() != '-';
}

// Reads mixed radices from the right, each place weighing the product of the radices to its right:
// "B25" is 5 + 2 * 10 + 1 * 100 = 125. Gives -1 once the sum passes kNumberLimit.
std::int64_t NumberOf(std::string_view text) {
    std::int64_t sum = 0;
    std::int64_t weight = 1;
    for (std::size_t i = text.size(); i-- > 0;) {
        sum += DigitValue(text[i]) * weight;
        if (sum > kNumberLimit) return -1;
        // Beyond the limit a weight can only push the sum over it; cap it to stay in range.
        weight = std::min<std::int64_t>(weight * Radix(text[i]), 4 * kNumberLimit);
    }
    return sum;
}

// a + b as IdPartSum forms it, with the text appended to *text.
bool AppendSum(std::string_view a, std::string_view b, std::string* text, std::int64_t* value,
               int* carry) {
    if (a.size() > kIdPartMax || b.size() > kIdPartMax) return false;
    if (!Compatible(a, b)) return false;
    const std::size_t tail = TailStart(a);
    char sum[kIdPartMax];
    int c = 0;
    // The radix comes from a's character at each place: "A9" plus "A1" makes 10 in the last place,
    // which leaves 0 and carries 1 into the letter, giving "B0" with the value 10.
    for (std::size_t i = a.size(); i-- > tail;) {
        const int radix = Radix(a[i]);
        int s = DigitValue(a[i]) + DigitValue(b[i]) + c;
        c = 0;
        if (s >= radix) {
            s -= radix;
            c = 1;
        }
        sum[i - tail] = DigitChar(IsLetter(a[i]), static_cast<std::uint64_t>(s < 0 ? 0 : s));
    }
    const std::string_view sumText(sum, a.size() - tail);
    const std::int64_t v = NumberOf(StripLeadingZeroChars(sumText));
    // Nothing has been written through the pointers yet, so a failed sum leaves the caller's
    // values alone.
    if (v < 0) return false;
    if (value) *value = v;
    if (text) text->append(a.substr(0, tail)).append(sumText);
    // The carry out of the first tail character is not in the text: "95" plus "07" gives "02" with
    // carry 1.
    if (carry) *carry = c;
    return true;
}

bool IsManualGrid(std::uint32_t t) { return t >= kFile2DManual && t <= kFile4DManual; }

// (int64)step x index, as the gauge forms it, in 64 bits.
std::uint64_t StepTimesIndex(std::int32_t step, std::uint64_t index) {
    // The step is sign-extended before the unsigned product, so a negative step wraps modulo 2^64.
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(step)) * index;
}

}  // namespace

bool IdTextsCompatible(const std::string& a, const std::string& b) { return Compatible(a, b); }

std::int64_t IdPartToNumber(const std::string& text) { return NumberOf(text); }

// Takes one from the character to the left and adds a whole radix to text[p]. The raised character
// may lie outside the digits and letters; it only has to give the right difference in
// IdPartDistance.
bool BorrowDigit(std::string& text, std::size_t p) {
    if (p >= text.size()) return false;
    // Nothing lies left of the first character: an end below its start cannot borrow there.
    if (p == 0) return false;
    const std::size_t left = p - 1;
    // A zero on the left must borrow first. The recursion comes before the writes, so a borrow
    // that fails leaves the text unchanged.
    if (IsZeroChar(text[left]) && !BorrowDigit(text, left)) return false;
    text[left] = static_cast<char>(text[left] - 1);
    text[p] = static_cast<char>(static_cast<unsigned char>(text[p]) + Radix(text[p]));
    return true;
}

// Subtracts start from end place by place from the right, on a copy of end that takes the borrows.
// For "12" and "05" the '2' borrows and is raised by 10, which leaves 7, then '0' less '0' leaves
// 0: text "07", value 7.
bool IdPartDistance(const std::string& end, const std::string& start, std::string* text,
                    std::int64_t* value) {
    if (end.size() > kIdPartMax || start.size() > kIdPartMax) return false;
    if (!IdTextsCompatible(start, end)) return false;
    const std::size_t tail = TailStart(start);
    std::string e = end;
    std::string diff(start.size() - tail, '0');
    for (std::size_t i = start.size(); i-- > tail;) {
        if (static_cast<unsigned char>(e[i]) < static_cast<unsigned char>(start[i]) &&
            !BorrowDigit(e, i))
            return false;
        const int d = static_cast<unsigned char>(e[i]) - static_cast<unsigned char>(start[i]);
        diff[i - tail] = DigitChar(IsLetter(start[i]), static_cast<std::uint64_t>(d));
    }
    const std::int64_t v = NumberOf(StripLeadingZeroChars(diff));
    if (v < 0) return false;
    if (value) *value = v;
    if (text) *text = start.substr(0, tail) + diff;
    return true;
}

// The sum is formed in a local string, so text may be the same string as a or b and stays as it
// was on failure.
bool IdPartSum(const std::string& a, const std::string& b, std::string* text, std::int64_t* value,
               int* carry) {
    std::string sum;
    if (!AppendSum(a, b, &sum, value, carry)) return false;
    if (text) *text = sum;
    return true;
}

namespace {

// Works out once per part what every later position reuses: the distance from start to end, the
// template whose characters fix the radix of each counted place, and the place weights. Setting
// ready first means that a failed distance is not tried again.
void PrepareTemplate(IdPart& part) {
    IdPartCache& c = part.cache;
    c.ready = true;
    c.built = false;
    c.counted = false;
    std::string distance;
    std::int64_t distanceValue = 0;
    c.distanceOk = IdPartDistance(part.end, part.start, &distance, &distanceValue);
    if (!c.distanceOk) return;
    c.distance = static_cast<std::uint64_t>(distanceValue);
    c.templ = distance.substr(TailStart(distance));
    // Of the zero characters that lead the template, only the last is kept.
    std::size_t lead = 0;
    while (lead < c.templ.size() && IsZeroChar(c.templ[lead])) ++lead;
    // A distance of "00119" becomes the template "0119", with weights 1000, 100, 10 and 1.
    if (lead > 1) c.templ.erase(0, lead - 1);
    const std::size_t length = c.templ.size();
    c.exactWeights = true;
    for (std::size_t p = 0; p < length && p < kIdPartMax; ++p) {
        std::uint64_t weight = 1;
        for (std::size_t q = p + 1; q < length; ++q) {
            const std::uint64_t r = IsUpper(c.templ[q]) ? 26 : 10;
            // A weight that would overflow 64 bits is held at the maximum. SetDigits may then no
            // longer step its digits by carrying and has to divide.
            if (weight > std::numeric_limits<std::uint64_t>::max() / r) c.exactWeights = false;
            weight = weight > std::numeric_limits<std::uint64_t>::max() / r
                         ? std::numeric_limits<std::uint64_t>::max()
                         : weight * r;
        }
        c.weights[p] = weight;
    }
    // Each template digit must be a digit of the start's character at its place.
    c.countsUp = length <= part.start.size() && length <= kIdPartMax;
    // The template lines up with the end of the start text. CountUp wraps '9' to '0' and 'Z' to
    // 'A' in the text itself, so both must have the same kind of character at each place.
    const std::size_t head = part.start.size() - length;
    for (std::size_t p = 0; c.countsUp && p < length; ++p) {
        const char a = part.start[head + p];
        const char t = c.templ[p];
        c.countsUp = (IsUpper(a) && IsUpper(t)) || (IsDigit(a) && IsDigit(t));
    }
}

// Counts the characters of text from first to end up by one, dropping a carry out of the
// first; value is theirs before and after.
void CountUp(std::string& text, std::size_t first, std::size_t end, std::int64_t* value) {
    // With a letter first, "A9" becomes "B0" and the value goes from 9 to 10. If every character
    // wraps, as in "99" to "00", the value starts again from 0.
    for (std::size_t i = end; i-- > first;) {
        char& ch = text[i];
        if (ch != '9' && ch != 'Z') {
            ++ch;
            ++*value;
            return;
        }
        ch = ch == '9' ? '0' : 'A';
    }
    *value = 0;
}

// k in the template's radices: the first position takes what the others cannot hold.
void SetDigits(IdPartCache& c, std::uint64_t k) {
    const std::size_t length = std::min(c.templ.size(), kIdPartMax);
    // A walk mostly steps to the next position: count one up from the last digits.
    const bool next = c.counted && k == c.digitsK + 1;
    c.counted = true;
    // The digits remember their own position, because the shortcuts in BuildIdPart move lastK
    // without touching them.
    c.digitsK = k;
    if (next && c.exactWeights && length > 0) {
        std::size_t p = length - 1;
        ++c.digits[p];
        // The carry stops at the first place, which may grow past its radix just as the division
        // below lets it.
        while (p > 0 && c.digits[p] == (IsUpper(c.templ[p]) ? 26u : 10u)) {
            c.digits[p] = 0;
            ++c.digits[--p];
        }
        return;
    }
    // With weights 1000, 100, 10 and 1, k = 25 gives the digits 0, 0, 2, 5.
    for (std::size_t p = 0; p < length; ++p) {
        c.digits[p] = k / c.weights[p];
        k %= c.weights[p];
    }
}

// The part's start advanced by the digits (IdPartSum of the start's last characters and
// the digits); false when the sum cannot be formed.
bool AdvancedStart(const IdPart& part, std::string* text, std::int64_t* value) {
    // For start "00001", template "0119" and k = 9, the head is "0" and "0001" plus "0009" is
    // "0010", so the text is "00010" and the value 10. On failure text may hold just the head, so
    // the caller has to clear it.
    const IdPartCache& c = part.cache;
    const std::size_t length = c.templ.size();
    if (length > part.start.size() || length > kIdPartMax) return false;
    char digits[kIdPartMax];
    for (std::size_t p = 0; p < length; ++p)
        digits[p] = DigitChar(IsUpper(c.templ[p]), c.digits[p]);
    // The start's last characters plus the digits, after the start's first characters.
    const std::size_t head = part.start.size() - length;
    text->assign(part.start, 0, head);
    return AppendSum(std::string_view(part.start).substr(head), std::string_view(digits, length),
                     text, value, nullptr);
}

}  // namespace

// Sets the part's text for the distance k, which is already step times index. It tries the
// cheapest way first: same k, one further, a remembered text, then the full sum. A sum that cannot
// be formed leaves an empty text and the value -1.
void BuildIdPart(IdPart& part, std::uint32_t fileType, std::uint64_t k) {
    if (part.step == 0) {
        // The count tells GetIdText that its composed head may be stale, so it must rise on each
        // path that can change current.
        ++part.builds;
        part.current.clear();
        part.cache.value = -1;
        return;
    }
    if (IsManualGrid(fileType)) {
        ++part.builds;
        part.cache.value = -1;
        part.current = std::to_string(static_cast<std::int32_t>(k & 0xFFFFFFFFu));
        return;
    }
    IdPartCache& c = part.cache;
    if (!c.ready) PrepareTemplate(part);
    // Without a distance the part keeps the text it has.
    if (!c.distanceOk) return;
    // The writers ask for the text of a position and then step from it: the same k twice.
    if (c.built && c.lastK == k) return;
    ++part.builds;
    const bool next = c.built && k != 0 && k - 1 == c.lastK;
    c.built = true;
    c.lastK = k;
    // A walk mostly steps to the next position: count the last text up in place.
    if (next && c.countsUp && c.value >= 0 && k <= c.distance) {
        CountUp(part.current, part.start.size() - c.templ.size(), part.current.size(), &c.value);
        // The full sum fails above this limit, so the shortcut must end in the same empty text.
        if (c.value > kNumberLimit) {
            part.current.clear();
            c.value = -1;
        }
        return;
    }
    // One slot per remainder of k. The filled flag keeps an unused slot from being taken for a
    // remembered position.
    IdPartCache::Recent& recent = c.recent[k % c.recent.size()];
    if (recent.filled && recent.k == k) {
        part.current = recent.text;
        c.value = recent.value;
        return;
    }
    SetDigits(c, k);
    c.value = -1;
    if (!AdvancedStart(part, &part.current, &c.value)) {
        part.current.clear();
        c.value = -1;
    }
    // Failed sums are remembered too, as an empty text with the value -1.
    recent.filled = true;
    recent.k = k;
    recent.text = part.current;
    recent.value = c.value;
}

void BuildAllIdParts(IdGenerator& g, std::uint32_t fileType) {
    const bool manual = IsManualGrid(fileType);
    for (int k = 0; k < 4; ++k) {
        IdPart& part = g.part[k];
        const std::uint64_t at = StepTimesIndex(part.step, g.indices[k]);
        // Most parts keep the text of their position from one reading to the next.
        const bool unchanged = part.step == 0
                                   ? part.current.empty()
                                   : !manual && part.cache.built && part.cache.lastK == at;
        // Skipping the call also leaves builds as it is, so GetIdText can keep its head. Manual
        // grid parts are rebuilt each time because that path never records lastK.
        if (!unchanged) BuildIdPart(part, fileType, at);
    }
}

// Sets up to three parts; an empty start skips its part. On false the generator may be partly
// filled and must not be walked.
bool InitIdGenerator(IdGenerator& g, const std::string& prefix, const std::string starts[3],
                     const std::string ends[3], const std::int32_t steps[3]) {
    g = IdGenerator{};
    g.prefix = prefix.substr(0, 19);
    for (int k = 0; k < 3; ++k) {
        if (starts[k].empty()) continue;
        IdPart& part = g.part[k];
        part.start = starts[k];
        part.end = ends[k];
        part.step = steps[k];
        part.current = part.start;
        std::int64_t distance = 0;
        // A used part must step and must reach its end: otherwise the walk divides by zero
        // or its size is unbounded.
        if (part.step == 0 || !IdPartDistance(part.end, part.start, nullptr, &distance))
            return false;
        // Both ends count: "001" to "010" is a distance of 9, so step 3 gives 4 positions and step
        // 4 gives 3. A negative step turns into a huge divisor and gives a single position.
        const auto divisor = static_cast<std::uint64_t>(static_cast<std::int64_t>(part.step));
        g.sizes[k] = static_cast<std::uint64_t>(distance) / divisor + 1;
        g.indices[k] = 0;
    }
    return true;
}

// Manual grids have no start or end texts: the label counts are the sizes. Other file types get no
// dimensions and are left with a fresh generator.
void InitIdGeneratorManual(IdGenerator& g, const std::uint16_t labelCounts[4],
                           const std::int32_t steps[4], std::uint32_t fileType) {
    g = IdGenerator{};
    const int dims = IsManualGrid(fileType) ? static_cast<int>(fileType - kFile2DManual) + 2 : 0;
    for (int k = 0; k < dims; ++k) {
        g.part[k].step = steps[k];
        g.sizes[k] = labelCounts[k];
    }
}

// Splits n from the slowest dimension down, and index 0 takes what remains: sizes 10 and 5 turn 23
// into index 1 = 2 and index 0 = 3. An index whose own size is 0 keeps its old value.
void IndexToDimensions(IdGenerator& g, std::uint64_t n) {
    const std::uint64_t* s = g.sizes;
    std::uint64_t* i = g.indices;
    // A dimension without positions below the one being split leaves that index at 0.
    auto split = [&n](std::uint64_t divisor, std::uint64_t* index) {
        if (divisor == 0) {
            *index = 0;
            return;
        }
        *index = n / divisor;
        n %= divisor;
    };
    if (s[3] != 0) split(s[0] * s[1] * s[2], &i[3]);
    if (s[2] != 0) split(s[0] * s[1], &i[2]);
    if (s[1] != 0) split(s[0], &i[1]);
    i[0] = n;
}

// Reverses IndexToDimensions: 2 * 10 + 3 = 23. A size of 0 cancels the terms of the dimensions
// slower than it.
std::uint64_t LinearIndexOf(const IdGenerator& g) {
    const std::uint64_t* s = g.sizes;
    const std::uint64_t* i = g.indices;
    return ((i[3] * s[2] + i[2]) * s[1] + i[1]) * s[0] + i[0];
}

namespace {

// Works like an odometer, with order naming dimensions from 1, fastest first. With sizes 3 and 2,
// (2,0) steps to (0,1), and the last position (2,1) rolls over to (0,0).
void StepStandard(IdGenerator& g, const std::uint8_t* order, int count, bool reverse) {
    for (int e = 0; e < count; ++e) {
        if (order[e] == 0) continue;
        const int d = order[e] - 1;
        std::uint64_t& index = g.indices[d];
        const std::uint64_t size = g.sizes[d];
        if (!reverse) {
            if (index + 1 < size) {
                ++index;
                return;
            }
            index = 0;
        } else {
            if (index > 0 && index - 1 < size) {
                --index;
                return;
            }
            index = size == 0 ? 0 : size - 1;
        }
    }
}

// Boustrophedon walk over the dimensions dims[0] (fastest) to dims[count - 1] (slowest).
void StepZigzag(IdGenerator& g, const int* dims, int count, bool reverse) {
    // A dimension runs upward while the indices of the slower ones add up to an even number, so
    // each slower step turns it round.
    auto forwardInZigzag = [&g, dims, count](int j) {
        std::uint64_t slower = 0;
        for (int m = j + 1; m < count; ++m) slower += g.indices[dims[m]];
        return slower % 2 == 0;
    };
    // A dimension at its end stays there while the next one steps, unlike in StepStandard. Sizes 3
    // and 2 give (0,0), (1,0), (2,0), (2,1), (1,1), (0,1).
    for (int j = 0; j < count; ++j) {
        const bool forward = forwardInZigzag(j) != reverse;
        std::uint64_t& index = g.indices[dims[j]];
        const std::uint64_t size = g.sizes[dims[j]];
        if (forward && index + 1 < size) {
            ++index;
            return;
        }
        if (!forward && index > 0 && index - 1 < size) {
            --index;
            return;
        }
    }
    // The slowest dimension ran out: back to the first position of the walk.
    if (!reverse) {
        for (int j = 0; j < count; ++j) g.indices[dims[j]] = 0;
        return;
    }
    // Goes from slowest to fastest because each direction depends on the slower indices already
    // set. Sizes 3 and 2 give (0,1), the last position of the forward walk.
    for (int j = count - 1; j >= 0; --j) {
        const std::uint64_t size = g.sizes[dims[j]];
        const std::uint64_t last = size == 0 ? 0 : size - 1;
        g.indices[dims[j]] = (j == count - 1 || forwardInZigzag(j)) ? last : 0;
    }
}

}  // namespace

std::uint64_t NextId(IdGenerator& g, const std::uint8_t order[4], std::uint32_t pattern,
                     std::uint32_t fileType) {
    StepIndices(g, order, pattern, fileType);
    BuildAllIdParts(g, fileType);
    return LinearIndexOf(g);
}

// Moves the indices without building texts, which suits callers that need just the position
// number. A pattern other than the four tested leaves the indices where they are.
std::uint64_t StepIndices(IdGenerator& g, const std::uint8_t order[4], std::uint32_t pattern,
                          std::uint32_t fileType) {
    std::uint8_t entries[4] = {order[0], order[1], order[2],
                               fileType == kFile4DManual ? order[3] : std::uint8_t{0}};
    for (std::uint8_t& e : entries)
        if (e > 4) e = 0;  // names no dimension
    if (pattern == kPatternStandard || pattern == kPatternReverse) {
        StepStandard(g, entries, 4, pattern == kPatternReverse);
    } else if (pattern == kPatternZigzag || pattern == kPatternReverseZigzag) {
        const int taking = entries[3] != 0 ? 4 : entries[2] != 0 ? 3 : 2;
        int dims[4];
        int count = 0;
        // Empty entries are left out so that the zigzag works on a dense list, fastest first.
        for (int e = 0; e < taking; ++e)
            if (entries[e] != 0) dims[count++] = entries[e] - 1;
        if (count > 0) StepZigzag(g, dims, count, pattern == kPatternReverseZigzag);
    }
    return LinearIndexOf(g);
}

namespace {

std::array<std::uint8_t, 4> WalkOrder(const DlSession& s) {
    return {s.incrementOrder[0], s.incrementOrder[1], s.incrementOrder[2], s.fourthOrder};
}

}  // namespace

std::uint64_t NextId(DlSession& s) {
    // The temporary array lives until the call returns, so the pointer from data() stays valid
    // throughout.
    return NextId(s.idGenerator, WalkOrder(s).data(), s.pattern, s.fileType);
}

// Steps the generator passed in and takes only the order, pattern and file type from the session,
// whose own generator is not moved unless it is the one passed.
std::uint64_t StepIndices(const DlSession& s, IdGenerator& g) {
    return StepIndices(g, WalkOrder(s).data(), s.pattern, s.fileType);
}

const char* ElevationUnitText(std::uint32_t unit) {
    static const char* const kUnits[] = {"", "IN", "FT", "MM", "M"};
    return unit < 5 ? kUnits[unit] : "";
}

// Moves the session's generator to position n before anything else, even for file types whose text
// is stored. Parts are printed slowest first, so part 0 ends the text.
int GetIdText(DlSession& s, std::uint64_t n, std::string* dst, int withPrefix) {
    IdGenerator& g = s.idGenerator;
    dst->clear();
    IndexToDimensions(g, n);
    BuildAllIdParts(g, s.fileType);
    if (s.fileType == kFileManual || s.fileType == kFileIncremental)
        return ReadStoredIdText(s, n, dst);
    const bool customPoints =
        s.fileType == kFileLinearCpt || s.fileType == kFile2DCpt || s.fileType == kFileBoiler;
    if (!customPoints && !IsManualGrid(s.fileType)) {
        // The prefix and the generated parts: what comes before part 1 mostly stays as it
        // was for the previous reading.
        ComposedId& c = g.composed;
        // The head is reused only while the builds of parts 1 and 2 stand still. A change to the
        // prefix alone is not noticed here, so code that makes one must also clear valid.
        if (!c.valid || c.withPrefix != withPrefix || c.builds[0] != g.part[1].builds ||
            c.builds[1] != g.part[2].builds) {
            c.head.clear();
            if (withPrefix == 1) c.head = g.prefix;
            c.head += g.part[2].current;
            c.head += g.part[1].current;
            c.valid = true;
            c.withPrefix = withPrefix;
            c.builds[0] = g.part[1].builds;
            c.builds[1] = g.part[2].builds;
        }
        dst->assign(c.head).append(g.part[0].current);
        return 1;
    }
    if (withPrefix == 1 && !g.prefix.empty() && s.fileType != kFile4DManual) *dst = g.prefix;
    const int highest = s.fileType == kFile4DManual ? 3 : 2;
    for (int k = highest; k >= 0; --k) {
        // A part with step 0 has an empty text and prints nothing. For manual grids the text
        // serves only as this test, since the dimension's label is printed instead.
        if (g.part[k].current.empty()) continue;
        if (IsManualGrid(s.fileType))
            *dst += GetDimensionLabel(s, g.indices[k], k);
        else if (k == 0 && customPoints)
            *dst += GetCustomPointName(s, g.indices[0]);
        else
            *dst += g.part[k].current;
        if (k == 1 && s.fileType == kFileBoiler) *dst += ElevationUnitText(s.elevationUnit);
    }
    return 1;
}

// Decides whether the whole walk can be done by counting characters in one string, and if so
// leaves the text of position 0 in id. On false, id and c may already be partly filled and are not
// to be used.
bool StartIdCounter(DlSession& s, std::string* id, IdCounter* c) {
    *c = IdCounter{};
    const IdGenerator& g = s.idGenerator;
    const std::uint32_t type = s.fileType;
    if (type == kFileManual || type == kFileIncremental || type == kFileLinearCpt ||
        type == kFile2DCpt || type == kFileBoiler || IsManualGrid(type))
        return false;
    if (s.pattern != kPatternStandard) return false;
    // The parts in use come first, and the order names them fastest first; entries that
    // name nothing or a dimension without positions leave the walk as it is.
    int used = 0;
    while (used < 3 && g.part[used].step != 0) ++used;
    for (int k = used; k < 4; ++k)
        if (g.part[k].step != 0 || g.sizes[k] != 0) return false;
    if (used == 0) return false;
    int named = 0;
    for (const std::uint8_t e : s.incrementOrder) {
        if (e == 0 || e > 4 || g.sizes[e - 1] == 0) continue;
        // The named dimensions must be 1, 2, 3 in that order, because CountIdParts always carries
        // from part 0 upward: 1, 2 passes and 2, 1 is refused.
        if (e != named + 1) return false;
        ++named;
    }
    if (named != used) return false;
    // Also moves the generator to position 0, which the lastK test below relies on.
    if (!GetIdText(s, 0, id, 1)) return false;
    c->parts = used;
    std::size_t end = id->size();
    // Runs from the end of the text towards its front, as part 0 stands last. The limit test makes
    // sure that even the last position's value stays within kNumberLimit.
    for (int k = 0; k < used; ++k) {
        const IdPart& part = g.part[k];
        const IdPartCache& cache = part.cache;
        IdCounter::Part& p = c->part[k];
        // Every position's text must be the start's counted up, and none may fail.
        if (part.step != 1 || !cache.built || cache.lastK != 0 || !cache.distanceOk ||
            !cache.countsUp || cache.value < 0 || g.sizes[k] != cache.distance + 1 ||
            cache.distance > static_cast<std::uint64_t>(kNumberLimit - cache.value) ||
            part.current.size() != part.start.size() || part.current.size() > end ||
            id->compare(end - part.current.size(), part.current.size(), part.current) != 0)
            return false;
        p.end = end;
        end -= part.current.size();
        // Only the characters covered by the template count; those before them stay fixed.
        p.first = p.end - cache.templ.size();
        p.size = g.sizes[k];
        p.value = p.startValue = cache.value;
        p.start = part.current;
    }
    // The length of 2 is given because the first character searched for is a NUL. Counting writes
    // only digits and capitals, so the answer holds for the whole walk.
    c->plain = id->find_first_of(std::string_view("\0\n", 2)) == std::string::npos;
    return true;
}

// Steps id to the next position and gives its number. The offsets refer to the string
// StartIdCounter filled, so id must not be edited between calls. With parts "A" to "B" and "1" to
// "3" after a prefix "P", "PA3" becomes "PB1".
std::uint64_t CountIdParts(IdCounter& c, std::string* id) {
    for (int k = 0; k < c.parts; ++k) {
        IdCounter::Part& p = c.part[k];
        if (p.index + 1 < p.size) {
            ++p.index;
            CountUp(*id, p.first, p.end, &p.value);
            ++c.n;
            return c.n;
        }
        p.index = 0;
        p.value = p.startValue;
        id->replace(p.end - p.start.size(), p.start.size(), p.start);
    }
    // All parts have run out: id holds the text of position 0 again.
    c.n = 0;
    return 0;
}

// Text of a single dimension at position n. The generator is moved to n even when d is out of
// range and the result is empty.
std::string GetIdPartText(DlSession& s, std::uint64_t n, int d, int withUnit) {
    IdGenerator& g = s.idGenerator;
    IndexToDimensions(g, n);
    BuildAllIdParts(g, s.fileType);
    if (d < 0 || d > 3) return std::string();
    std::string text;
    if (d == 0 &&
        (s.fileType == kFileLinearCpt || s.fileType == kFile2DCpt || s.fileType == kFileBoiler)) {
        text = GetCustomPointName(s, g.indices[0]);
    } else if (IsManualGrid(s.fileType)) {
        if (s.fileType == kFile2DManual && d >= 2) return std::string();
        text = GetDimensionLabel(s, g.indices[d], d);
    } else {
        text = g.part[d].current;
    }
    if (s.fileType == kFileBoiler && d == 1 && withUnit == 1)
        text += ElevationUnitText(s.elevationUnit);
    return text;
}

}  // namespace converter
