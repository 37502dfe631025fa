#include "binding/delegates/value_conversion.h"

#include <cmath>

#include "engine/lang/culture.h"
#include "engine/lang/number_text.h"
#include "engine/lang/text.h"
#include "engine/reflect/type.h"

namespace Corvel::Delegates {

using Engine::Any;
using Engine::AnyKind;
using Engine::CultureInfo;
using Engine::TypeIdentity;
using Engine::TypeOf;

namespace {

// The integer an enumeration value stands for, read through its underlying type.
bool ReadEnumNumber(const Any& value, int64_t& s, uint64_t& u, bool& isUnsigned) {
    const TypeIdentity* underlying = value.Type()->element;
    isUnsigned = false;
    if (underlying == TypeOf<int8_t>()) {
        s = value.As<int8_t>();
    } else if (underlying == TypeOf<int16_t>()) {
        s = value.As<int16_t>();
    } else if (underlying == TypeOf<int32_t>()) {
        s = value.As<int32_t>();
    } else if (underlying == TypeOf<int64_t>()) {
        s = value.As<int64_t>();
    } else {
        isUnsigned = true;
        if (underlying == TypeOf<uint8_t>()) {
            u = value.As<uint8_t>();
        } else if (underlying == TypeOf<uint16_t>()) {
            u = value.As<uint16_t>();
        } else if (underlying == TypeOf<uint32_t>()) {
            u = value.As<uint32_t>();
        } else if (underlying == TypeOf<uint64_t>()) {
            u = value.As<uint64_t>();
        } else {
            return false;
        }
    }
    return true;
}

template <typename F>
F ParseFloating(const std::string& text) {
    return Engine::Number::Parse<F>(text, CultureInfo::CurrentCulture());
}

template <typename T>
Any Boxed(T value) {
    return Any(value);
}

}  // namespace

bool ValueConversion::TryReadNumber(const Any& value, Number& number) {
    switch (value.Kind()) {
        case AnyKind::Bool:
            number = {NumberKind::Signed, value.As<bool>() ? 1 : 0, 0, 0.0};
            return true;
        case AnyKind::Int8:
            number = {NumberKind::Signed, *value.GetIf<int8_t>(), 0, 0.0};
            return true;
        case AnyKind::Int16:
            number = {NumberKind::Signed, *value.GetIf<int16_t>(), 0, 0.0};
            return true;
        case AnyKind::Int32:
            number = {NumberKind::Signed, *value.GetIf<int32_t>(), 0, 0.0};
            return true;
        case AnyKind::Int64:
            number = {NumberKind::Signed, *value.GetIf<int64_t>(), 0, 0.0};
            return true;
        case AnyKind::UInt8:
            number = {NumberKind::Unsigned, 0, *value.GetIf<uint8_t>(), 0.0};
            return true;
        case AnyKind::UInt16:
            number = {NumberKind::Unsigned, 0, *value.GetIf<uint16_t>(), 0.0};
            return true;
        case AnyKind::UInt32:
            number = {NumberKind::Unsigned, 0, *value.GetIf<uint32_t>(), 0.0};
            return true;
        case AnyKind::UInt64:
            number = {NumberKind::Unsigned, 0, *value.GetIf<uint64_t>(), 0.0};
            return true;
        case AnyKind::Float:
            number = {NumberKind::Floating, 0, 0, static_cast<double>(*value.GetIf<float>())};
            return true;
        case AnyKind::Double:
            number = {NumberKind::Floating, 0, 0, *value.GetIf<double>()};
            return true;
        case AnyKind::Enum: {
            int64_t s = 0;
            uint64_t u = 0;
            bool isUnsigned = false;
            if (!ReadEnumNumber(value, s, u, isUnsigned)) return false;
            number = {isUnsigned ? NumberKind::Unsigned : NumberKind::Signed, s, u, 0.0};
            return true;
        }
        default:
            return false;
    }
}

int64_t ValueConversion::ParseSigned(const std::string& text, int64_t min, int64_t max) {
    const int64_t parsed = Engine::Number::Parse<int64_t>(text, CultureInfo::CurrentCulture());
    if (parsed < min || parsed > max) {
        throw Engine::OverflowException("Value was either too large or too small for the target integer type.");
    }
    return parsed;
}

uint64_t ValueConversion::ParseUnsigned(const std::string& text, uint64_t max) {
    const uint64_t parsed = Engine::Number::Parse<uint64_t>(text, CultureInfo::CurrentCulture());
    if (parsed > max) {
        throw Engine::OverflowException("Value was either too large or too small for the target integer type.");
    }
    return parsed;
}

double ValueConversion::RoundChecked(double value, double min, double max) {
    // nearbyint follows the default rounding mode, which is to nearest with ties to even.
    const double rounded = std::nearbyint(value);
    if (!(rounded >= min && rounded <= max)) {
        throw Engine::OverflowException("Value was either too large or too small for the target integer type.");
    }
    return rounded;
}

bool ValueConversion::ToBool(const Any& value) {
    if (const auto text = value.TextView()) {
        const std::string trimmed = Engine::Text::Trim(*text);
        if (Engine::Text::EqualsIgnoreCase(trimmed, "True")) return true;
        if (Engine::Text::EqualsIgnoreCase(trimmed, "False")) return false;
        throw Engine::FormatException("String was not recognized as a valid Boolean.");
    }
    Number number{};
    if (!TryReadNumber(value, number)) throw Engine::InvalidCastException();
    switch (number.kind) {
        case NumberKind::Signed:
            return number.s != 0;
        case NumberKind::Unsigned:
            return number.u != 0;
        case NumberKind::Floating:
            return number.d != 0.0;  // NaN compares unequal, so it is true
    }
    return false;
}

double ValueConversion::ToDouble(const Any& value) {
    if (const std::string* text = value.GetIf<std::string>()) return ParseFloating<double>(*text);
    Number number{};
    if (!TryReadNumber(value, number)) throw Engine::InvalidCastException();
    switch (number.kind) {
        case NumberKind::Signed:
            return static_cast<double>(number.s);
        case NumberKind::Unsigned:
            return static_cast<double>(number.u);
        case NumberKind::Floating:
            return number.d;
    }
    return 0.0;
}

float ValueConversion::ToFloat(const Any& value) {
    if (const std::string* text = value.GetIf<std::string>()) return ParseFloating<float>(*text);
    Number number{};
    if (!TryReadNumber(value, number)) throw Engine::InvalidCastException();
    switch (number.kind) {
        case NumberKind::Signed:
            return static_cast<float>(number.s);
        case NumberKind::Unsigned:
            return static_cast<float>(number.u);
        case NumberKind::Floating:
            return static_cast<float>(number.d);
    }
    return 0.0f;
}

std::string ValueConversion::ToText(const Any& value) {
    const CultureInfo& culture = CultureInfo::CurrentCulture();
    switch (value.Kind()) {
        case AnyKind::String:
            return std::string(*value.TextView());
        case AnyKind::Bool:
            return value.As<bool>() ? "True" : "False";
        case AnyKind::Int8:
            return Engine::Number::ToString(*value.GetIf<int8_t>(), {}, culture);
        case AnyKind::Int16:
            return Engine::Number::ToString(*value.GetIf<int16_t>(), {}, culture);
        case AnyKind::Int32:
            return Engine::Number::ToString(*value.GetIf<int32_t>(), {}, culture);
        case AnyKind::Int64:
            return Engine::Number::ToString(*value.GetIf<int64_t>(), {}, culture);
        case AnyKind::UInt8:
            return Engine::Number::ToString(*value.GetIf<uint8_t>(), {}, culture);
        case AnyKind::UInt16:
            return Engine::Number::ToString(*value.GetIf<uint16_t>(), {}, culture);
        case AnyKind::UInt32:
            return Engine::Number::ToString(*value.GetIf<uint32_t>(), {}, culture);
        case AnyKind::UInt64:
            return Engine::Number::ToString(*value.GetIf<uint64_t>(), {}, culture);
        case AnyKind::Float:
            return Engine::Number::ToString(*value.GetIf<float>(), {}, culture);
        case AnyKind::Double:
            return Engine::Number::ToString(*value.GetIf<double>(), {}, culture);
        case AnyKind::Enum:
            // The member's name where the registry knows one, else the number.
            return value.ToString();
        default:
            throw Engine::InvalidCastException();
    }
}

Any ValueConversion::ConvertTo(const Any& value, const TypeIdentity* to, const Engine::Reflect::Type* toType) {
    if (value.IsNull() || to == TypeOf<Any>() || value.Type() == to) return value;
    if (to == TypeOf<bool>()) return Boxed(ToBool(value));
    if (to == TypeOf<float>()) return Boxed(ToFloat(value));
    if (to == TypeOf<double>()) return Boxed(ToDouble(value));
    if (to == TypeOf<std::string>()) return Boxed(ToText(value));
    if (to == TypeOf<int32_t>()) return Boxed(ToInteger<int32_t>(value));
    if (to == TypeOf<int64_t>()) return Boxed(ToInteger<int64_t>(value));
    if (to == TypeOf<int16_t>()) return Boxed(ToInteger<int16_t>(value));
    if (to == TypeOf<int8_t>()) return Boxed(ToInteger<int8_t>(value));
    if (to == TypeOf<uint8_t>()) return Boxed(ToInteger<uint8_t>(value));
    if (to == TypeOf<uint16_t>()) return Boxed(ToInteger<uint16_t>(value));
    if (to == TypeOf<uint32_t>()) return Boxed(ToInteger<uint32_t>(value));
    if (to == TypeOf<uint64_t>()) return Boxed(ToInteger<uint64_t>(value));
    const bool toReference = toType != nullptr && (toType->IsClass() || toType->IsInterface());
    const AnyKind kind = value.Kind();
    if (toReference && (kind == AnyKind::Object || kind == AnyKind::Pointer || kind == AnyKind::Handle)) {
        // The registry's write or call casts it, and refuses an object of another class.
        return value;
    }
    throw Engine::InvalidCastException();
}

}  // namespace Corvel::Delegates
