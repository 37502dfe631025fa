// The conversion rules of JsonValuesUtils: how a stored value of any kind becomes the
// typed value a caller asks for.
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "core/json/json_text.h"
#include "core/json/json_values_utils.h"
#include "engine/lang/number_text.h"
#include "engine/lang/text.h"
#include "utility/values/color_utils.h"

namespace Corvel::Json {

namespace {

// A double too large for a float becomes the infinity of its sign, as IEEE narrowing
// does; spelled out because C++ leaves that conversion undefined.
float NarrowToFloat(double value) {
    // NaN compares false with both limits below, so it has to be settled before them.
    if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
    if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    // The lower bound is -max() because numeric_limits<float>::min() is the smallest positive
    // normal float, not the most negative one. So -1e39 becomes minus infinity, while -1e38 is
    // cast.
    if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// Rules out only objects and lists. Another kind with no number form passes here and is refused by
// CoordinateOf, if it stands among the first three items.
bool IsPlainListItem(const Engine::Any& item) { return !AsJsonObject(item) && !JsonListView::IsList(item); }

// One coordinate of a stored vector, as the runtime's float conversion of a boxed value
// reads it.
float CoordinateOf(const Engine::Any& item) {
    using Engine::AnyKind;
    switch (item.Kind()) {
        case AnyKind::Null:
            return 0.0f;
        case AnyKind::Bool:
            return *item.GetIf<bool>() ? 1.0f : 0.0f;
        case AnyKind::Int8:
            return static_cast<float>(*item.GetIf<int8_t>());
        case AnyKind::UInt8:
            return static_cast<float>(*item.GetIf<uint8_t>());
        case AnyKind::Int16:
            return static_cast<float>(*item.GetIf<int16_t>());
        case AnyKind::UInt16:
            return static_cast<float>(*item.GetIf<uint16_t>());
        case AnyKind::Int32:
            return static_cast<float>(*item.GetIf<int32_t>());
        case AnyKind::UInt32:
            return static_cast<float>(*item.GetIf<uint32_t>());
        case AnyKind::Int64:
            return static_cast<float>(*item.GetIf<int64_t>());
        case AnyKind::UInt64:
            return static_cast<float>(*item.GetIf<uint64_t>());
        case AnyKind::Float:
            return *item.GetIf<float>();
        case AnyKind::Double:
            return NarrowToFloat(*item.GetIf<double>());
        case AnyKind::String:
            // Parse raises on a text that is no number, so a bad coordinate reaches the caller as
            // an exception and not as a false return.
            return Engine::Number::Parse<float>(*item.TextView());
        case AnyKind::Enum: {
            int64_t number = 0;
            // The enum's C++ type is not known here, so its number is taken from its "D" text. One
            // that does not parse as an int64 ends in the cast exception.
            if (Engine::Number::TryParse(item.ToString("D"), number)) return static_cast<float>(number);
            throw Engine::InvalidCastException();
        }
        default:
            throw Engine::InvalidCastException();
    }
}

// Returns false for a value that is no list or a list that is too short, but raises for an item of
// the wrong kind. All items are checked before the count, so [1, 2] gives false, while [1, {}]
// raises although it is too short as well.
bool ReadCoordinates(const Engine::Any& jsonValue, float (&xyz)[3]) {
    JsonListView list;
    if (!JsonListView::TryFrom(jsonValue, list)) return false;
    const int32_t count = list.Count();
    // Both branches apply the same rules in the same order and must be kept in step. This one
    // walks a JsonList's items directly; the other reaches any other list, such as a fixed float
    // array, through the view.
    if (const JsonList* plain = list.Plain()) {
        for (const Engine::Any& item : *plain) {
            if (!IsPlainListItem(item)) throw Engine::InvalidCastException();
        }
        if (count < 3) return false;
        for (int i = 0; i < 3; ++i) xyz[i] = CoordinateOf((*plain)[static_cast<size_t>(i)]);
        return true;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!IsPlainListItem(list.Get(i))) throw Engine::InvalidCastException();
    }
    if (count < 3) return false;
    for (int i = 0; i < 3; ++i) xyz[i] = CoordinateOf(list.Get(i));
    return true;
}

}  // namespace

// The bridge between kinds that the converters below fall back on. Null returns before `text` is
// touched, so callers must not rely on it being cleared. An object nested deeper than
// JsonText::kMaxDepth raises DepthLimitException from here, and so out of the converter that
// asked.
bool JsonValuesUtils::TryGetTextForm(const Engine::Any& jsonValue, std::string& text) {
    if (jsonValue.IsNull()) return false;
    if (const JsonObject* object = AsJsonObject(jsonValue)) {
        text = JsonText::Serializer::Serialize(*object);
    } else if (const auto held = jsonValue.TextView()) {
        text = *held;
    } else {
        text = jsonValue.ToString();
    }
    return true;
}

bool JsonValuesUtils::ConvertToString(const Engine::Any& jsonValue, std::string& value) {
    value.clear();
    return TryGetTextForm(jsonValue, value);
}

// `value` is false both for a stored "false" and for a failure; only the return value tells them
// apart. The number 1 has the text "1", which matches neither word and fails.
bool JsonValuesUtils::ConvertToBoolean(const Engine::Any& jsonValue, bool& value) {
    value = false;
    if (const bool* held = jsonValue.GetIf<bool>()) {
        value = *held;
        return true;
    }
    std::string text;
    if (!TryGetTextForm(jsonValue, text)) return false;
    const std::string trimmed = Engine::Text::Trim(text);
    if (Engine::Text::EqualsIgnoreCase(trimmed, "true")) {
        value = true;
        return true;
    }
    // `value` is already false, so this comparison only decides whether the conversion succeeded.
    return Engine::Text::EqualsIgnoreCase(trimmed, "false");
}

bool JsonValuesUtils::ConvertToDouble(const Engine::Any& jsonValue, double& value) {
    value = 0;
    // Besides saving work, this keeps the exact value: the text form has 15 significant digits, so
    // 0.30000000000000004 would come back as 0.3. A stored float does take the text route, so 0.1f
    // reads as the double 0.1, not 0.10000000149.
    if (const double* held = jsonValue.GetIf<double>()) {
        value = *held;
        return true;
    }
    std::string text;
    if (!TryGetTextForm(jsonValue, text)) return false;
    return Engine::Number::TryParse(text, value);
}

bool JsonValuesUtils::ConvertToInt64(const Engine::Any& jsonValue, int64_t& value) {
    value = 0;
    if (const int64_t* held = jsonValue.GetIf<int64_t>()) {
        value = *held;
        return true;
    }
    std::string text;
    if (!TryGetTextForm(jsonValue, text)) return false;
    // A double gets here as text and converts only if that text is plain digits; one written with
    // a fraction or an exponent is refused.
    return Engine::Number::TryParse(text, value);
}

bool JsonValuesUtils::ConvertToSingle(const Engine::Any& jsonValue, float& value) {
    double number = 0;
    const bool converted = ConvertToDouble(jsonValue, number);
    value = converted ? NarrowToFloat(number) : 0.0f;
    return converted;
}

bool JsonValuesUtils::ConvertToInt32(const Engine::Any& jsonValue, int32_t& value) {
    value = 0;
    int64_t number = 0;
    if (!ConvertToInt64(jsonValue, number)) return false;
    // Compared as int64, before the cast. 3000000000 is refused and leaves 0, where a bare cast
    // would wrap it to -1294967296.
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) return false;
    value = static_cast<int32_t>(number);
    return true;
}

bool JsonValuesUtils::ConvertToDateTime(const Engine::Any& jsonValue, Engine::DateTime& value) {
    value = Engine::DateTime();
    // A stored date-time is returned with its kind unchanged; the adjustment to UTC below applies
    // only to dates read from text.
    if (const Engine::DateTime* held = jsonValue.GetIf<Engine::DateTime>()) {
        value = *held;
        return true;
    }
    // Stored text is read in place: a profile reload reads many dates and copies none (a parsed
    // text too, which asking for a std::string would make and keep).
    if (const std::optional<std::string_view> stored = jsonValue.TextView())
        return Engine::DateTime::TryParse(*stored, value, Engine::DateTimeStyles::AdjustToUniversal);
    std::string text;
    if (!TryGetTextForm(jsonValue, text)) return false;
    return Engine::DateTime::TryParse(text, value, Engine::DateTimeStyles::AdjustToUniversal);
}

bool JsonValuesUtils::ConvertToBytes(const Engine::Any& jsonValue, std::vector<uint8_t>& value) {
    value.clear();
    std::string text;
    if (!TryGetTextForm(jsonValue, text)) return false;
    // `value` was cleared above, so it is left empty when the decoding raises. The false return
    // covers only null.
    value = Engine::Text::FromBase64(text);
    return true;
}

bool JsonValuesUtils::ConvertToColor(const Engine::Any& jsonValue, Engine::Color& value) {
    value = Engine::Color();
    std::string text;
    if (TryGetTextForm(jsonValue, text) && Utils::ColorUtils::TryParse(text, value)) return true;
    // The parse writes straight into `value`, so it is reset here in case a failed parse left
    // something in it.
    value = Engine::Color();
    return false;
}

bool JsonValuesUtils::ConvertToVector3(const Engine::Any& jsonValue, Engine::Vector3& value) {
    value = Engine::Vector3();
    // Coordinates are gathered in a local array, so `value` stays the zero vector when the read
    // fails or raises halfway.
    float xyz[3] = {0, 0, 0};
    if (!ReadCoordinates(jsonValue, xyz)) return false;
    value = Engine::Vector3(xyz[0], xyz[1], xyz[2]);
    return true;
}

bool JsonValuesUtils::ConvertToVector2(const Engine::Any& jsonValue, Engine::Vector2& value) {
    value = Engine::Vector2();
    float xyz[3] = {0, 0, 0};
    // The third coordinate is converted too, although it is dropped: [1, 2, "x"] raises here just
    // as it does for a Vector3.
    if (!ReadCoordinates(jsonValue, xyz)) return false;
    value = Engine::Vector2(xyz[0], xyz[1]);
    return true;
}

// This and the converters below return true throughout; the result exists for the shared converter
// form, in which false means that the value is refused.
bool JsonValuesUtils::ConvertFromDateTime(const Engine::DateTime& value, Engine::Any& jsonValue) {
    jsonValue = value.ToString("O");
    return true;
}

bool JsonValuesUtils::ConvertFromBytes(const std::vector<uint8_t>& value, Engine::Any& jsonValue) {
    jsonValue = Engine::Text::ToBase64(value);
    return true;
}

bool JsonValuesUtils::ConvertFromColor(const Engine::Color& value, Engine::Any& jsonValue) {
    jsonValue = Utils::ColorUtils::ColorToString(value);
    return true;
}

bool JsonValuesUtils::ConvertFromVector3(const Engine::Vector3& value, Engine::Any& jsonValue) {
    jsonValue = std::array<float, 3>{value.x, value.y, value.z};
    return true;
}

bool JsonValuesUtils::ConvertFromVector2(const Engine::Vector2& value, Engine::Any& jsonValue) {
    // The trailing 0 is needed for reading back: ReadCoordinates refuses a list of fewer than
    // three items, so {x, y} alone would not convert to a Vector2 again.
    jsonValue = std::array<float, 3>{value.x, value.y, 0.0f};
    return true;
}

}  // namespace Corvel::Json
