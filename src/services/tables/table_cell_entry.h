#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/lang/errors.h"
#include "engine/reflect/enum_info.h"
#include "engine/reflect/type.h"

namespace Corvel::Tables {

// One cell of a page: its text and the number and flag read from it once, when the cell is
// made. A table cut out of the page shares the page's cells, so `column` and `row` are
// always page positions.
class TableCellEntry {
public:
    TableCellEntry() = default;
    TableCellEntry(int32_t column, int32_t row, std::string value);

    int32_t column = 0;
    int32_t row = 0;
    std::string _value;
    // The text reads as an invariant floating-point number.
    bool _isNumericValue = false;
    double _numericValue = 0;
    // A number: above 0. A text: "true" in any case, white space around ignored.
    bool _booleanValue = false;

    const std::string& stringValue() const { return _value; }
    double doubleValue() const { return _numericValue; }
    float singleValue() const { return static_cast<float>(_numericValue); }
    bool isValid() const { return !_value.empty(); }
    // The nearest integer, a half going to the even one; NaN gives 0, and infinities and
    // numbers beyond the range saturate.
    int64_t int64Value() const;
    // The low 32 bits of int64Value.
    int32_t int32Value() const;

    // The member of E whose registered name equals the text ignoring case, else E{}. E
    // must be registered with the reflection registry.
    template <typename E>
    E GetEnum() const {
        static_assert(std::is_enum_v<E>, "GetEnum reads an enumeration");
        const Engine::Reflect::Type* type = Engine::Reflect::Type::Of<E>();
        const Engine::Reflect::EnumInfo* info = type != nullptr ? type->Enumeration() : nullptr;
        if (info == nullptr)
            throw Engine::InvalidOperationException("GetEnum of an enumeration that is not registered");
        const Engine::Reflect::EnumInfo::Member* member = info->FindByName(_value, true);
        return member != nullptr ? static_cast<E>(member->value) : E{};
    }
};

}  // namespace Corvel::Tables
