// The gauge firmware's vocabulary as the converter prints it: the text table looked up by
// text id, the label table of CSV titles and product codes, the encoder scales and the
// version text.
#pragma once

#include <cstddef>
#include <cstdint>

namespace converter {

constexpr std::size_t kGaugeTextCount = 1588;     // ids 0 to 1587 have a row
constexpr std::size_t kGaugeComputedLast = 1724;  // ids 1588 to 1724 are computed
constexpr std::size_t kGaugeLabelCount = 195;

extern const char* const GaugeTextTable[kGaugeTextCount];
extern const char* const GaugeLabelTable[kGaugeLabelCount];
extern const std::uint32_t EncoderScaleTable[4];
extern const char* const kConverterVersionText;  // "V3.03.03"

// The text of a text id. Never null: ids without a text (and ids past the table) give "".
// Ids 1588 and above go to GetComputedGaugeText.
const char* GetGaugeText(std::uint32_t id);
// Ids 1588 to 1724. Texts other than the version are built in one buffer that the next call
// overwrites.
const char* GetComputedGaugeText(std::uint32_t id);
// Row of the label table; "" past its end (rows looked up by a file value stay in bounds).
const char* GaugeLabel(std::uint32_t row);

}  // namespace converter
