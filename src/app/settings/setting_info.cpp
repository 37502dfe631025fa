/*
 * Reads and writes a setting's number and text in the hash that DBSettingsUtils returns for the
 * item. The boolean, integer and item forms are views over those two entries: getters convert and
 * fall back to defaults, while setters compare with the current reading, write, and then raise the
 * shared change event.
 */
#include "app/settings/setting_info.h"

#include <cmath>
#include <limits>

#include "core/jobs/common_utils.h"
#include "core/json/json_values_utils.h"
#include "engine/reflect/registry.h"

namespace Corvel::Brolt {

using Json::JsonValuesUtils;

// The default is returned in three cases: no entry, an entry that is not a number, or a failed
// conversion.
float SettingInfo::single() const {
    std::shared_ptr<Json::Hash> settings = DB::DBSettingsUtils::GetSettings(this);
    float value = _defaultValue;
    if (const Engine::Any* stored = settings->Get(ValueKey)) {
        const Engine::AnyKind kind = stored->Kind();
        // Only a number counts: a stored text that happens to read as one is not a value.
        if (kind >= Engine::AnyKind::Int8 && kind <= Engine::AnyKind::Double) {
            float read = 0.0f;
            if (JsonValuesUtils::ConvertToSingle(*stored, read)) value = read;
        }
    }
    return value;
}

void SettingInfo::set_single(float value) {
    // The comparison is with the effective value, so setting the default while nothing is stored
    // writes nothing and `writed` stays false.
    if (single() == value) return;
    DB::DBSettingsUtils::GetSettings(this)->SetValue(ValueKey, Engine::Any(value));
    Changed();
}

std::string SettingInfo::text() const {
    std::shared_ptr<Json::Hash> settings = DB::DBSettingsUtils::GetSettings(this);
    if (const Engine::Any* stored = settings->Get(TextKey)) {
        // The empty entry left by set_item is not a string, so it falls through to the default
        // text.
        if (stored->Kind() == Engine::AnyKind::String) {
            std::string value;
            if (JsonValuesUtils::ConvertToString(*stored, value)) return value;
        }
    }
    return _defaultText;
}

void SettingInfo::set_text(std::string_view value) {
    if (text() == value) return;
    DB::DBSettingsUtils::GetSettings(this)->SetValue(TextKey, Engine::Any(std::string(value)));
    Changed();
}

void SettingInfo::set_boolean(bool value) {
    // Compared as on or off: a stored 5 already reads true, so setting true leaves the 5 in place.
    if (boolean() == value) return;
    set_single(value ? 1.0f : 0.0f);
}

int32_t SettingInfo::int32() const {
    const float value = single();
    if (std::isnan(value)) return 0;
    // The bound is 2^31, since the largest int32 has no exact float form. Casting an out-of-range
    // float is undefined, so the limits are handled first: 3e9 gives the maximum, 2.7 gives 2 and
    // -2.7 gives -2.
    if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

void SettingInfo::set_int32(int32_t value) {
    // The truncated value is compared, so with 2.7 stored, setting 2 changes nothing.
    if (int32() == value) return;
    set_single(static_cast<float>(value));
}

void SettingInfo::set_item(const Engine::Ref<DB::DBItem>& value) {
    // Compares resolved items, so choosing the item that already applies by default stores
    // nothing.
    if (value.get() == item().get()) return;
    if (value.get() != nullptr) {
        set_text(value->name());
        return;
    }
    // An empty entry: present, but no text, so `text` reads its default again.
    DB::DBSettingsUtils::GetSettings(this)->SetValue(TextKey, Engine::Any());
    // set_text raises the event itself, which is why the branch above returns early; this direct
    // write has to raise it here.
    Changed();
}

// Only the presence of the keys is tested, so the empty entry from set_item counts as written.
bool SettingInfo::writed() const {
    std::shared_ptr<Json::Hash> settings = DB::DBSettingsUtils::GetSettings(this);
    return settings->ContainsKey(std::string(ValueKey)) || settings->ContainsKey(std::string(TextKey));
}

// Called after the write, so a listener that reads the setting back gets the new value.
void SettingInfo::Changed() { Utils::CommonUtils::SafeInvoke(settingChanged, this); }

void SettingInfo::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    Engine::AssetClass<SettingInfo>(module, "Corvel.Brolt.SettingInfo")
        .Base<DB::DBItemWithStorage>()
        .Field("_defaultValue", &SettingInfo::_defaultValue, Reflect::Private | Reflect::Stored)
        .Field("_defaultText", &SettingInfo::_defaultText, Reflect::Private | Reflect::Stored)
        .Field("_defaultItem", &SettingInfo::_defaultItem, Reflect::Private | Reflect::Stored)
        .Property("single", &SettingInfo::single, &SettingInfo::set_single)
        .Property("boolean", &SettingInfo::boolean, &SettingInfo::set_boolean)
        .Property("int32", &SettingInfo::int32, &SettingInfo::set_int32)
        .Property("text", &SettingInfo::text)
        .Property("writed", &SettingInfo::writed)
        .Event("settingChanged", &SettingInfo::settingChanged);
}

void AppSettingInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<AppSettingInfo>(module, "Corvel.Brolt.AppSettingInfo").Base<SettingInfo>();
}

void QualityInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<QualityInfo>(module, "Corvel.Brolt.QualityInfo")
        .Base<DB::DBItem>()
        .Field("key", &QualityInfo::key)
        .Field("id", &QualityInfo::id);
}

}  // namespace Corvel::Brolt
