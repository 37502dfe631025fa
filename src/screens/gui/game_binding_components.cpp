/*
 * Implements small binding components that read values through property references and either
 * drive a widget or offer a derived value to other bindings. Init binds the references to the type
 * they are read as, and GetDataSources hands their targets to the applier. PrepareData then
 * recomputes a cached result, which the registered properties expose, and raises changed; most
 * translators raise it only when the result differs, the two smooth lerps on each call. The
 * DescribeType functions at the end register the components with their fields and properties by
 * name.
 */
#include "screens/gui/game_binding_components.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "app/app_modules.h"
#include "app/db/db_text.h"
#include "app/extended/text/custom_localization.h"
#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/format.h"
#include "engine/lang/number_text.h"
#include "engine/lang/text.h"
#include "engine/lang/time_span.h"
#include "engine/lang/type_id.h"
#include "engine/math/mathf.h"
#include "engine/reflect/module.h"
#include "widgets/components/gui_discrete_progress_bar.h"
#include "widgets/effects/gui_effect_player.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;
using Delegates::PropertyDelegateUtils;
// Flags for the registered fields whose names start with an underscore; the other fields are
// registered without them.
constexpr auto kStored = Reflect::Private | Reflect::Stored;

// ---- DataReceiverGUIProgressBar

bool DataReceiverGUIProgressBar::Init() {
    _bar = Engine::Ref<GUIDiscreteProgressBar>(GetComponent<GUIDiscreteProgressBar>());
    // The chain stops at the first failure, so without a progress bar on the same node neither
    // property is initialised and Init fails.
    return _bar.get() != nullptr && _currentValueProperty.Initialize<int32_t>() &&
           _targetValueProperty.Initialize<int32_t>();
}

void DataReceiverGUIProgressBar::GetDataSources(IDataSourceApplier& applier) {
    applier.ApplyDataSource(_currentValueProperty.GetTarget());
    applier.ApplyDataSource(_targetValueProperty.GetTarget());
}

void DataReceiverGUIProgressBar::OnUpdateReceiver() {
    GUIDiscreteProgressBar* bar = _bar.get();
    // The bar is fetched through its reference on each update, and the update is dropped when
    // there is none any more.
    if (bar == nullptr) return;
    bar->UpdateProgress(PropertyDelegateUtils::Get<int32_t>(_currentValueProperty),
                        PropertyDelegateUtils::Get<int32_t>(_targetValueProperty));
}

// ---- DataSourceActiveScale

bool DataSourceActiveScale::Measure() const {
    const Engine::Vector3 scale = useLossyScale ? transform().lossyScale() : transform().localScale();
    // All three axes must reach their minimum, and reaching it exactly counts. With a minimum of
    // 0.5 on each axis, (1, 1, 0.4) fails on z, and a mirrored axis of -1 fails too because the
    // sign is kept.
    return scale.x >= minScale.x && scale.y >= minScale.y && scale.z >= minScale.z;
}

void DataSourceActiveScale::Update() {
    const bool active = Measure();
    // The scale is polled, but dependants hear of it only when the answer flips. The new state is
    // stored before the notification, so whoever reads it in response gets the current value.
    if (active == _isActiveScale) return;
    _isActiveScale = active;
    MarkAsChanged();
}

// ---- DataTranslatorCompareValues

namespace {

// A number of any of the language's integer and floating kinds.
bool TryNumber(const Engine::Any& value, long double& out) {
    // Widening to one type lets mixed kinds be compared, such as an Int32 with a Double. Where
    // long double is no wider than double, 64-bit integers beyond 2^53 may be rounded, so close
    // neighbours can come out equal. A kind not listed leaves out untouched.
    switch (value.Kind()) {
        case Engine::AnyKind::Int8:
            out = value.As<int8_t>();
            return true;
        case Engine::AnyKind::UInt8:
            out = value.As<uint8_t>();
            return true;
        case Engine::AnyKind::Int16:
            out = value.As<int16_t>();
            return true;
        case Engine::AnyKind::UInt16:
            out = value.As<uint16_t>();
            return true;
        case Engine::AnyKind::Int32:
            out = value.As<int32_t>();
            return true;
        case Engine::AnyKind::UInt32:
            out = value.As<uint32_t>();
            return true;
        case Engine::AnyKind::Int64:
            out = static_cast<long double>(value.As<int64_t>());
            return true;
        case Engine::AnyKind::UInt64:
            out = static_cast<long double>(value.As<uint64_t>());
            return true;
        case Engine::AnyKind::Float:
            out = value.As<float>();
            return true;
        case Engine::AnyKind::Double:
            out = value.As<double>();
            return true;
        default:
            return false;
    }
}

std::string TypeName(const Engine::Any& value) {
    // Used for the warning text only; a value without a type is shown as "null".
    const Engine::TypeIdentity* type = value.Type();
    return type != nullptr ? std::string(type->name) : std::string("null");
}

}  // namespace

bool DataTranslatorCompareValues::TryCompare(const Engine::Any& value, const Engine::Any& other, int32_t& result) {
    // Set before anything can fail, so a failed comparison leaves 0, the same result that equal
    // values give. Callers must use the return value to tell the two apart.
    result = 0;
    long double a = 0;
    long double b = 0;
    if (TryNumber(value, a) && TryNumber(other, b)) {
        // Not a number compares as nothing.
        if (std::isnan(a) || std::isnan(b)) return false;
        // Reduced to -1, 0 or 1: Int32 2 against Double 2.5 gives -1.
        result = a < b ? -1 : (a > b ? 1 : 0);
        return true;
    }
    // Reached unless both sides are numbers. The text comparison is ordinal, so "10" sorts before
    // "9" because its first character is lower.
    const std::optional<std::string_view> left = value.TextView();
    const std::optional<std::string_view> right = other.TextView();
    if (left.has_value() && right.has_value()) {
        const int c = Engine::Text::CompareOrdinal(*left, *right);
        result = c < 0 ? -1 : (c > 0 ? 1 : 0);
        return true;
    }
    return false;
}

bool DataTranslatorCompareValues::Init() {
    return property.Initialize<Engine::Any>() && compareProperty.Initialize<Engine::Any>();
}

void DataTranslatorCompareValues::GetDataSources(IDataSourceApplier& applier) {
    applier.ApplyDataSource(property.GetTarget());
    applier.ApplyDataSource(compareProperty.GetTarget());
}

void DataTranslatorCompareValues::PrepareData(bool& changed) {
    const Engine::Any value = PropertyDelegateUtils::Get<Engine::Any>(property);
    const Engine::Any other = PropertyDelegateUtils::Get<Engine::Any>(compareProperty);
    int32_t c = 0;
    // The flag limits the warning to one for the component's lifetime, whichever types fail later.
    // The failed comparison still goes on below with c at 0, so it can replace an earlier -1 or 1
    // and count as a change.
    if (!TryCompare(value, other, c) && !_warned) {
        _warned = true;
        Engine::Log::Warning(Engine::Format("Values cant be compared: {0} and {1}", TypeName(value), TypeName(other)));
    }
    if (c != _compare) {
        _compare = c;
        changed = true;
    }
}

// ---- DataTranslatorFormatProgressPercent

void DataTranslatorFormatProgressPercent::GetDataSources(IDataSourceApplier& applier) {
    applier.ApplyDataSource(_progressProperty.GetTarget());
}

void DataTranslatorFormatProgressPercent::PrepareData(bool& changed) {
    // Rounded down, so 0.999 gives 99 and 100 appears only once the scaled progress reaches it.
    // Negative progress also goes down: -0.005 gives -1.
    const float scaled = std::floor(PropertyDelegateUtils::Get<float>(_progressProperty) * 100.0f);
    // A progress beyond the integer range (or not a number) cannot overflow the cast.
    const int32_t value =
        std::isnan(scaled) ? 0 : static_cast<int32_t>(std::clamp(scaled, -2147483648.0f, 2147483520.0f));
    // Compared as whole percents, so progress moving from 0.501 to 0.509 stays at 50 and raises no
    // change.
    if (value != _value) {
        _value = value;
        changed = true;
    }
}

// ---- DataTranslatorInverseLerpInt

float DataTranslatorInverseLerpInt::Compute(int32_t from, int32_t to, int32_t value) {
    // An empty range answers 0, even for a value above it, instead of dividing by zero.
    if (from == to) return 0.0f;
    // In floating point before subtracting: extreme integers cannot overflow.
    const float f = static_cast<float>(from);
    // A reversed range works as well: from 10 to 0 with value 4 gives -6 / -10 = 0.6. Values
    // outside the range stop at its ends, so 25 in 10 to 20 gives 1 and not 1.5.
    return Engine::Mathf::Clamp01((static_cast<float>(value) - f) / (static_cast<float>(to) - f));
}

bool DataTranslatorInverseLerpInt::Init() {
    return _fromProperty.Initialize<int32_t>() && _toProperty.Initialize<int32_t>() &&
           _valueProperty.Initialize<int32_t>();
}

void DataTranslatorInverseLerpInt::GetDataSources(IDataSourceApplier& applier) {
    applier.ApplyDataSource(_fromProperty.GetTarget());
    applier.ApplyDataSource(_toProperty.GetTarget());
    applier.ApplyDataSource(_valueProperty.GetTarget());
}

void DataTranslatorInverseLerpInt::PrepareData(bool& changed) {
    const float value =
        Compute(PropertyDelegateUtils::Get<int32_t>(_fromProperty), PropertyDelegateUtils::Get<int32_t>(_toProperty),
                PropertyDelegateUtils::Get<int32_t>(_valueProperty));
    // Exact float comparison is enough here, since the same three integers produce the same result
    // again.
    if (value != _value) {
        _value = value;
        changed = true;
    }
}

// ---- DataTranslatorIsSameObjects

bool DataTranslatorIsSameObjects::Init() {
    for (auto& reference : properties) {
        // One reference that fails makes the whole component fail, and those after it are left
        // uninitialised. An empty list passes.
        if (!reference.Initialize<Engine::Any>()) return false;
    }
    return true;
}

void DataTranslatorIsSameObjects::GetDataSources(IDataSourceApplier& applier) {
    for (const auto& reference : properties) applier.ApplyDataSource(reference.GetTarget());
}

void DataTranslatorIsSameObjects::PrepareData(bool& changed) {
    // Starts as true, so an empty list or a single property counts as same. Each later value is
    // compared with the first one, and the loop stops at the first difference: for A, A, B, C the
    // fourth property is not read.
    bool same = true;
    Engine::Any first;
    for (size_t i = 0; i < properties.size() && same; ++i) {
        Engine::Any value = PropertyDelegateUtils::Get<Engine::Any>(properties[i]);
        if (i == 0) {
            first = std::move(value);
        } else {
            // Two nulls match and a null never matches a value. Equals is called only when both
            // sides hold something.
            same = first.IsNull() ? value.IsNull() : (!value.IsNull() && first.Equals(value));
        }
    }
    if (same != _same) {
        _same = same;
        changed = true;
    }
}

// ---- DataTranslatorPropertyValueIsNull

void DataTranslatorPropertyValueIsNull::GetDataSources(IDataSourceApplier& applier) {
    applier.ApplyDataSource(property.GetTarget());
}

void DataTranslatorPropertyValueIsNull::PrepareData(bool& changed) {
    const bool isNull = PropertyDelegateUtils::Get<Engine::Any>(property).IsNull();
    // Only the switch between null and not null is reported. Replacing one value by another raises
    // no change here, so a binding that needs the value itself must follow the property directly.
    if (isNull != _isNull) {
        _isNull = isNull;
        changed = true;
    }
}

// ---- DataTranslatorSmoothLerpFloat

float DataTranslatorSmoothLerpFloat::Compute() const {
    // The progress is limited here and not where it is stored, so a progress of 1.5 is kept as
    // given but counts as 1. From 10 to 20, a progress of 0.25 gives 12.5.
    return _from + (_to - _from) * Engine::Mathf::Clamp01(_progress);
}

void DataTranslatorSmoothLerpFloat::set_progress(float value) {
    _progress = value;
    // Uses the ends kept by the last PrepareData and does not read the properties again. Setting
    // the progress on each frame therefore costs only the arithmetic, plus a notification when the
    // result moved.
    const float current = Compute();
    if (current == _current) return;
    _current = current;
    OnDataChanged();
}

void DataTranslatorSmoothLerpFloat::GetDataSources(IDataSourceApplier& applier) {
    applier.ApplyDataSource(_fromProperty.GetTarget());
    applier.ApplyDataSource(_toProperty.GetTarget());
}

void DataTranslatorSmoothLerpFloat::PrepareData(bool& changed) {
    _from = PropertyDelegateUtils::Get<float>(_fromProperty);
    _to = PropertyDelegateUtils::Get<float>(_toProperty);
    // Must follow the two reads above, because Compute works on the stored ends.
    _current = Compute();
    // Raised even when the current value is the same as before, unlike in the translators that
    // compare first.
    changed = true;
}

// ---- DataTranslatorSmoothLerpInt

int32_t DataTranslatorSmoothLerpInt::Compute(int32_t from, int32_t to, float progress) {
    // The arithmetic is in float, so ends beyond 2^24 may be rounded: 16777217 becomes 16777216
    // even at progress 0.
    const float f = static_cast<float>(from);
    const float value = f + (static_cast<float>(to) - f) * Engine::Mathf::Clamp01(progress);
    // Converting a NaN to an integer is undefined, so the start value stands in for it.
    if (std::isnan(value)) return from;
    // Clamped to the 32-bit range before truncating (the largest float below 2^31).
    return static_cast<int32_t>(std::clamp(value, -2147483648.0f, 2147483520.0f));
}

void DataTranslatorSmoothLerpInt::set_progress(float value) {
    _progress = value;
    const int32_t current = Compute(_from, _to, _progress);
    // Compared after truncation, so steps within one whole number stay silent: from 0 to 10,
    // moving the progress from 0.51 to 0.58 keeps 5.
    if (current == _current) return;
    _current = current;
    OnDataChanged();
}

void DataTranslatorSmoothLerpInt::GetDataSources(IDataSourceApplier& applier) {
    applier.ApplyDataSource(_fromProperty.GetTarget());
    applier.ApplyDataSource(_toProperty.GetTarget());
}

void DataTranslatorSmoothLerpInt::PrepareData(bool& changed) {
    _from = PropertyDelegateUtils::Get<int32_t>(_fromProperty);
    _to = PropertyDelegateUtils::Get<int32_t>(_toProperty);
    // Takes the progress set so far, so new ends apply at the point already reached and do not
    // restart from the beginning.
    _current = Compute(_from, _to, _progress);
    changed = true;
}

// ---- DataTranslatorStringToInt

bool DataTranslatorStringToInt::Init() {
    // Both directions are required, because PrepareData reads the source and set_text writes to
    // it. A read-only property makes Init fail.
    return _sourceProperty.Initialize<int32_t>() && _sourceProperty.canRead() && _sourceProperty.canWrite();
}

void DataTranslatorStringToInt::GetDataSources(IDataSourceApplier& applier) {
    applier.ApplyDataSource(_sourceProperty.GetTarget());
}

std::string DataTranslatorStringToInt::text() const { return Engine::Number::ToString(_value); }

void DataTranslatorStringToInt::set_text(const std::string& value) {
    int32_t parsed = 0;
    // Text that does not parse is dropped: the source and the last number stay as they were, and
    // text() goes on giving that number. The same holds for text set before initialisation.
    if (!initialized() || !Engine::Number::TryParse(value, parsed)) return;
    // Stored before the write, so a PrepareData that reads the same number back raises no change.
    // If the source ends up with another number, say 100 after 150 was written, the difference is
    // noticed there and the text follows the source.
    _value = parsed;
    PropertyDelegateUtils::Set<int32_t>(_sourceProperty, parsed);
}

void DataTranslatorStringToInt::PrepareData(bool& changed) {
    const int32_t value = PropertyDelegateUtils::Get<int32_t>(_sourceProperty);
    if (value != _value) {
        _value = value;
        changed = true;
    }
}

// ---- DataTranslatorTimerText

void DataTranslatorTimerText::Format(Extended::Text::CustomLocalizationTime& module, float seconds, std::string& out) {
    // Infinity and NaN have no time to show and give an empty text. They are sorted out first
    // because the clamp below would let a NaN through.
    if (!std::isfinite(seconds)) {
        out.clear();
        return;
    }
    // A tick short of the span's ends, so that the conversion never overflows.
    static const double kLimit = Engine::TimeSpan::MaxValue.TotalSeconds() - 1.0;
    const double clamped = std::clamp(static_cast<double>(seconds), -kLimit, kLimit);
    out = module.GetTimeTitle(Engine::TimeSpan::FromSeconds(clamped));
}

bool DataTranslatorTimerText::Init() {
    // Without the localization info there is nothing to look a module up with, so Init fails
    // before touching the source.
    return _localizationInfo.get() != nullptr && _sourceProperty.Initialize<float>();
}

void DataTranslatorTimerText::GetDataSources(IDataSourceApplier& applier) {
    applier.ApplyDataSource(_sourceProperty.GetTarget());
}

Extended::Text::CustomLocalizationTime* DataTranslatorTimerText::Module() {
    Extended::Text::CustomLocalizationModule* live = _module.get();
    // The fast path avoids a dynamic_cast on each update. The raw _moduleTime is used only while
    // the reference still yields the very module it was cast from, so a pointer to a module that
    // is gone is not returned.
    if (live != nullptr && live == _moduleCastFrom && _moduleTime != nullptr) return _moduleTime;
    // A dynamic_cast of null gives null, so an absent module falls through to the lookup below
    // just like one of another type.
    if (auto* cached = dynamic_cast<Extended::Text::CustomLocalizationTime*>(live)) {
        _moduleCastFrom = live;
        _moduleTime = cached;
        return cached;
    }
    const auto* localization = AppModules::GetInstance<Extended::Text::CustomLocalization>();
    if (localization == nullptr) return nullptr;
    _module = localization->GetModule(_localizationInfo.get());
    _moduleCastFrom = _module.get();
    // A module of another type gives null here. That outcome is not remembered as final: the next
    // call casts and looks up again, so a suitable module that appears later is picked up.
    _moduleTime = dynamic_cast<Extended::Text::CustomLocalizationTime*>(_module.get());
    return _moduleTime;
}

void DataTranslatorTimerText::PrepareData(bool& changed) {
    Extended::Text::CustomLocalizationTime* module = Module();
    if (module == nullptr) {
        // Without a module the text becomes empty and does not keep showing an old time.
        _scratch.clear();
    } else {
        Format(*module, PropertyDelegateUtils::Get<float>(_sourceProperty), _scratch);
    }
    // The source may change on each frame, but dependants are told only when the formatted text
    // differs. Formatting into the kept scratch string also lets its storage be reused.
    if (_scratch != _text) {
        // A copy within the text's storage: a short text's swap moves three buffers.
        _text.assign(_scratch);
        changed = true;
    }
}

void DataTranslatorTimerText::OnTextChanged() {
    // The seconds may be unchanged while their wording is not, so the text is built again. A
    // disabled receiver skips this.
    if (receiverEnabled()) UpdateReceiver();
}

void DataTranslatorTimerText::HandleEnabled() {
    // The check on the handle keeps a repeated enable from subscribing twice, which would run each
    // update twice and leave one subscription without a handle to remove it by.
    if (!_textHandler) _textHandler = DB::DBText::textChanged.Add(this, &DataTranslatorTimerText::OnTextChanged);
    DataTranslator::HandleEnabled();
}

void DataTranslatorTimerText::HandleDisabled() {
    DataTranslator::HandleDisabled();
    DB::DBText::textChanged.Remove(_textHandler);
    // Clearing the handle is what lets the next HandleEnabled subscribe again; with a stale handle
    // left here, text changes would be missed after re-enabling.
    _textHandler = {};
}

void DataTranslatorTimerText::HandleDestroyed() {
    // The subscription holds a pointer to this component, and the event is not part of it. It is
    // therefore removed here too, before the base class tears down, in case no disable came first.
    DB::DBText::textChanged.Remove(_textHandler);
    _textHandler = {};
    DataTranslator::HandleDestroyed();
}

// ---- DataTranslatorColorTableObsolete

bool DataTranslatorColorTableObsolete::Init() {
    for (ColorState& state : _states) {
        // One row that fails to bind makes the whole table fail. A table without rows passes and
        // always yields the default color.
        if (!state.property.Initialize<bool>()) return false;
    }
    return true;
}

void DataTranslatorColorTableObsolete::GetDataSources(IDataSourceApplier& applier) {
    for (const ColorState& state : _states) applier.ApplyDataSource(state.property.GetTarget());
}

void DataTranslatorColorTableObsolete::PrepareData(bool& changed) {
    Engine::Color color = _defaultColor;
    for (ColorState& state : _states) {
        // The first matching row wins, so the order of rows is their priority and later ones are
        // not read. The comparison acts as an exclusive or: a row with inverse set matches while
        // its property is false.
        if (PropertyDelegateUtils::Get<bool>(state.property) != state.inverse) {
            color = state.color;
            break;
        }
    }
    const float dr = color.r - _color.r;
    const float dg = color.g - _color.g;
    const float db = color.b - _color.b;
    const float da = color.a - _color.a;
    // Compares the squared distance over the four channels, which saves a square root; the limit
    // equals a distance of about 0.00001. One channel moving by 1/255 gives about 0.000015
    // squared, well above it. The _first flag reports the first color even if it equals the
    // initial _color.
    if (_first || dr * dr + dg * dg + db * db + da * da >= 9.99999944e-11f) {
        _first = false;
        // Stored only with a reported change, so tiny steps add up against the last reported color
        // until they pass the limit.
        _color = color;
        changed = true;
    }
}

// ---- GUIEffectBoolPropertyHandler

bool GUIEffectBoolPropertyHandler::Init() {
    // The effect player must sit on the same node; without it the property is not initialised and
    // Init fails.
    _player = Engine::Ref<GUIEffectPlayer>(GetComponent<GUIEffectPlayer>());
    return _player.get() != nullptr && _property.Initialize<bool>();
}

void GUIEffectBoolPropertyHandler::GetDataSources(IDataSourceApplier& applier) {
    applier.ApplyDataSource(_property.GetTarget());
}

void GUIEffectBoolPropertyHandler::OnUpdateReceiver() {
    GUIEffectPlayer* player = _player.get();
    if (player == nullptr) return;
    // With _inverse set, a false property plays in the direction that true would otherwise give.
    // The call is made on each update, even when the direction is the same as before.
    player->PlayWithDirection(PropertyDelegateUtils::Get<bool>(_property) != _inverse);
}

void GUIEffectBoolPropertyHandler::Clear() {
    if (GUIEffectPlayer* player = _player.get()) player->ResetEffect();
}

// ---- ExtraDBItemModel

std::string ExtraDBItemModel::itemName() const {
    // The reference is kept in a local while the raw pointer from it is in use. Without an item
    // the name is empty.
    const Engine::Ref<DB::IDBItem> item = dbItem();
    const DB::IDBItem* live = item.get();
    return live != nullptr ? live->name() : std::string();
}

// ---- Registration

void DataReceiverGUIProgressBar::DescribeType(Reflect::Module& module) {
    using T = DataReceiverGUIProgressBar;
    // The names are plain text, so renaming a C++ member does not rename its entry; whatever looks
    // it up by name depends on the text staying the same.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.DataReceiverGUIProgressBar")
        .Base<Binding::DataReceiver>()
        .Field("_currentValueProperty", &T::_currentValueProperty, kStored)
        .Field("_targetValueProperty", &T::_targetValueProperty, kStored);
}

void DataSourceSceneNodeIsActive::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<DataSourceSceneNodeIsActive>(module, "Corvel.Brolt.DataSourceSceneNodeIsActive")
        .Base<Binding::DataSource>();
}

void DataSourceActiveScale::DescribeType(Reflect::Module& module) {
    using T = DataSourceActiveScale;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.DataSourceActiveScale")
        .Base<Binding::DataSource>()
        .Field("useLossyScale", &T::useLossyScale)
        .Field("minScale", &T::minScale)
        .Property("isActiveScale", &T::isActiveScale);
}

void DataTranslatorCompareValues::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorCompareValues;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.DataTranslatorCompareValues")
        .Base<Binding::DataTranslator>()
        .Field("property", &T::property)
        .Field("compareProperty", &T::compareProperty)
        .Property("less", &T::less)
        .Property("greater", &T::greater)
        .Property("equal", &T::equal);
}

void DataTranslatorFormatProgressPercent::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorFormatProgressPercent;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.DataTranslatorFormatProgressPercent")
        .Base<Binding::DataTranslator>()
        .Field("_progressProperty", &T::_progressProperty, kStored)
        .Property("value", &T::value);
}

void DataTranslatorInverseLerpInt::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorInverseLerpInt;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.DataTranslatorInverseLerpInt")
        .Base<Binding::DataTranslator>()
        .Field("_fromProperty", &T::_fromProperty, kStored)
        .Field("_toProperty", &T::_toProperty, kStored)
        .Field("_valueProperty", &T::_valueProperty, kStored)
        .Property("inverseLerpValue", &T::inverseLerpValue);
}

void DataTranslatorIsSameObjects::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorIsSameObjects;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.DataTranslatorIsSameObjects")
        .Base<Binding::DataTranslator>()
        .Field("properties", &T::properties)
        .Property("same", &T::same);
}

void DataTranslatorPropertyValueIsNull::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorPropertyValueIsNull;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.DataTranslatorPropertyValueIsNull")
        .Base<Binding::DataTranslator>()
        .Field("property", &T::property)
        .Property("isNull", &T::isNull);
}

void DataTranslatorSmoothLerpFloat::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorSmoothLerpFloat;
    // Only progress has a setter, so it can be driven from outside, while current is read-only and
    // follows from it.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.DataTranslatorSmoothLerpFloat")
        .Base<Binding::DataTranslator>()
        .Field("_fromProperty", &T::_fromProperty, kStored)
        .Field("_toProperty", &T::_toProperty, kStored)
        .Property("current", &T::current)
        .Property("progress", &T::progress, &T::set_progress);
}

void DataTranslatorSmoothLerpInt::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorSmoothLerpInt;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.DataTranslatorSmoothLerpInt")
        .Base<Binding::DataTranslator>()
        .Field("_fromProperty", &T::_fromProperty, kStored)
        .Field("_toProperty", &T::_toProperty, kStored)
        .Property("current", &T::current)
        .Property("progress", &T::progress, &T::set_progress);
}

void DataTranslatorStringToInt::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorStringToInt;
    // The setter on text makes this binding two-way: text written through it reaches the source
    // property as a number.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.DataTranslatorStringToInt")
        .Base<Binding::DataTranslator>()
        .Field("_sourceProperty", &T::_sourceProperty, kStored)
        .Property("text", &T::text, &T::set_text);
}

void DataTranslatorTimerText::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorTimerText;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.DataTranslatorTimerText")
        .Base<Binding::DataTranslator>()
        .Field("_sourceProperty", &T::_sourceProperty, kStored)
        .Field("_localizationInfo", &T::_localizationInfo, kStored)
        .Property("text", &T::text);
}

void DataTranslatorColorTableObsolete::ColorState::DescribeType(Reflect::Module& module) {
    using T = ColorState;
    module.Struct<T>("Corvel.Brolt.DataTranslatorColorTableObsolete.ColorState")
        .Field("inverse", &T::inverse)
        .Field("property", &T::property)
        .Field("color", &T::color);
}

void DataTranslatorColorTableObsolete::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorColorTableObsolete;
    // The row type is registered along with the component that holds a list of it, and ahead of
    // it, so callers need only this one function.
    ColorState::DescribeType(module);
    Engine::ComponentClass<T>(module, "Corvel.Brolt.DataTranslatorColorTableObsolete")
        .Base<Binding::DataTranslator>()
        .Field("_states", &T::_states, kStored)
        .Field("_defaultColor", &T::_defaultColor, kStored)
        .Property("color", &T::color);
}

void GUIEffectBoolPropertyHandler::DescribeType(Reflect::Module& module) {
    using T = GUIEffectBoolPropertyHandler;
    // Clear is registered as a method, which makes it callable by name as well as from code.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIEffectBoolPropertyHandler")
        .Base<Binding::DataReceiver>()
        .Field("_property", &T::_property, kStored)
        .Field("_inverse", &T::_inverse, kStored)
        .Method("Clear", &T::Clear);
}

void ExtraDBItemModel::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<ExtraDBItemModel>(module, "Corvel.Brolt.ExtraDBItemModel")
        .Base<Forms::Binding::DBItemModel>()
        .Property("itemName", &ExtraDBItemModel::itemName);
}

}  // namespace Corvel::Brolt
