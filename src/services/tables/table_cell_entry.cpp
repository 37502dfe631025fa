#include "services/tables/table_cell_entry.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/lang/number_text.h"
#include "engine/lang/text.h"
#include "engine/lang/utf.h"

namespace Corvel::Tables {

namespace {

// The text without white space around it, as a view (no copy for a cell of any length).
std::string_view TrimmedView(std::string_view text) {
    size_t begin = text.size();
    size_t end = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = pos;
        const char32_t cp = Engine::Utf::DecodeNext(text, pos);
        if (!Engine::Text::IsWhiteSpace(cp)) {
            if (begin == text.size()) begin = start;
            end = pos;
        }
    }
    return begin < end ? text.substr(begin, end - begin) : std::string_view();
}

}  // namespace

TableCellEntry::TableCellEntry(int32_t column, int32_t row, std::string value)
    : column(column), row(row), _value(std::move(value)) {
    if (_value.empty()) return;
    double number = 0;
    _isNumericValue = Engine::Number::TryParse(_value, number);
    if (_isNumericValue) {
        _numericValue = number;
        _booleanValue = number > 0;
    } else {
        // Only ASCII letters fold to those of "true", so four bytes it must be.
        const std::string_view trimmed = TrimmedView(_value);
        _booleanValue = trimmed.size() == 4 && Engine::Text::EqualsIgnoreCase(trimmed, "true");
    }
}

int64_t TableCellEntry::int64Value() const {
    const double x = _numericValue;
    if (std::isnan(x)) return 0;
    // 2^63 is exact as a double; everything at or past it saturates.
    constexpr double kLimit = 9223372036854775808.0;
    if (x >= kLimit) return std::numeric_limits<int64_t>::max();
    if (x < -kLimit) return std::numeric_limits<int64_t>::min();
    double whole = std::floor(x);
    const double fraction = x - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
    if (whole >= kLimit) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(whole);
}

int32_t TableCellEntry::int32Value() const {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(int64Value())));
}

}  // namespace Corvel::Tables
