/*
 * Turns stored settings into their effect on the running game. The module at the end creates the
 * setting components from the setting items; a component finds its item in Awake, applies it in
 * Start and applies it again when the shared change event names that item. These paths meet in
 * UpdateSetting, which calls the subclass's OnUpdateSetting under a re-entry guard. The guard
 * matters because the language and input-mode components write a resolved value back to the item
 * they have just read.
 */
#include "app/settings/app_setting.h"

#include <algorithm>

#include "app/app.h"
#include "app/audio/music.h"
#include "app/audio/sfx.h"
#include "app/db/db_resources.h"
#include "app/db/db_text.h"
#include "app/scenes/scenes.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/device/device.h"
#include "engine/lang/format.h"
#include "engine/render/light.h"

namespace Corvel::Brolt {

// The item is looked up before Init, so an Init override can already read `_info`. The appliers
// below test `_info` for null before using it.
void AppSetting::Awake() {
    _info = DB::DBUtils::GetDBItem<AppSettingInfo>(this);
    Init();
}

void AppSetting::Start() { UpdateSetting(); }

void AppSetting::OnEnable() { SettingInfo::settingChanged.Add(this, &AppSetting::OnSettingChanged); }

void AppSetting::OnDisable() { SettingInfo::settingChanged.Remove(this, &AppSetting::OnSettingChanged); }

// The event is shared by all settings, so the sender is compared by identity with this component's
// own item. A null sender is ignored, and a component without an item matches nothing.
void AppSetting::OnSettingChanged(SettingInfo* info) {
    if (info != nullptr && info == _info.get()) UpdateSetting();
}

// Example of the guard at work: LanguageSetting calls set_item while applying, that raises
// settingChanged, OnSettingChanged calls back in here, and the set flag ends the second call at
// once.
void AppSetting::UpdateSetting() {
    if (_updating) return;
    _updating = true;
    try {
        OnUpdateSetting();
    } catch (...) {
        // Without this reset, one exception would leave the flag set and make each later update
        // return without applying anything.
        _updating = false;
        throw;
    }
    _updating = false;
}

// The setting says "on" while Music takes a mute flag, hence the negation: a stored 1 gives mute
// false, a stored 0 gives mute true.
void MusicSetting::OnUpdateSetting() {
    if (_info.get() != nullptr) Music::set_mute(!_info->boolean());
}

void SfxSetting::OnUpdateSetting() {
    if (_info.get() != nullptr) Sfx::set_mute(!_info->boolean());
}

// The base call must stay: it subscribes to the setting's own changes, and the line after it adds
// only the scene event.
void ShadowSetting::OnEnable() {
    AppSetting::OnEnable();
    Scenes::SceneShow.Add(this, &ShadowSetting::OnSceneShow);
}

void ShadowSetting::OnDisable() {
    Scenes::SceneShow.Remove(this, &ShadowSetting::OnSceneShow);
    AppSetting::OnDisable();
}

// Lights brought in by a new scene were not there during the last pass, so the mode has to be set
// again.
void ShadowSetting::OnSceneShow() { UpdateSetting(); }

void ShadowSetting::OnUpdateSetting() {
    if (_info.get() == nullptr) return;
    const Engine::LightShadows mode = _info->boolean() ? enabledMode : Engine::LightShadows::None;
    for (Engine::Light* light : Engine::SceneManager::FindObjectsOfType<Engine::Light>()) light->set_shadows(mode);
}

Engine::SystemLanguage LanguageSetting::systemLanguage() { return Engine::Device::systemLanguage(); }

// Languages are found by the name of the enum value. If the device reports a language whose item
// is missing or not enabled, the item named after `defaultLanguage` is returned, or null when
// there is none; `enabled` is tested for the system language only.
Engine::Ref<DB::LanguageInfo> LanguageSetting::GetDefaultLanguage() const {
    Engine::Ref<DB::LanguageInfo> system =
        DB::DBList::GetItem<DB::LanguageInfo>(Engine::SystemLanguageName(systemLanguage()));
    if (system.get() != nullptr && system->enabled) return system;
    return DB::DBList::GetItem<DB::LanguageInfo>(Engine::SystemLanguageName(defaultLanguage));
}

// GetItem already falls back to the setting's `_defaultItem`, so GetDefaultLanguage is asked only
// when neither the stored name nor that default yields a language.
Engine::Ref<DB::LanguageInfo> LanguageSetting::currentLanguage() const {
    Engine::Ref<DB::LanguageInfo> stored =
        _info.get() != nullptr ? _info->GetItem<DB::LanguageInfo>() : Engine::Ref<DB::LanguageInfo>();
    return stored.get() != nullptr ? stored : GetDefaultLanguage();
}

void LanguageSetting::OnUpdateSetting() {
    Engine::Ref<DB::LanguageInfo> language = currentLanguage();
    if (language.get() == nullptr) Engine::Log::Error("Current language is null");
    DB::DBText::set_currentLanguage(language);
    if (_info.get() != nullptr) _info->set_item(Engine::Ref<DB::DBItem>(language.get()));
}

// Resolved once, when the component wakes; OnUpdateSetting takes the allowed modes and the build's
// default from it.
void AppRideInputSetting::Init() { _buildInfo = App::FindBuild(App::FindCurrentPlatform().get()); }

void AppRideInputSetting::OnUpdateSetting() {
    if (_info.get() == nullptr) return;
    const PlatformInputModeInfo* modes = _buildInfo.get() != nullptr ? _buildInfo->inputMode.get() : nullptr;
    Engine::Ref<RideInputModeInfo> current = _info->GetItem<RideInputModeInfo>();
    // Modes are compared by identity. Without build info or input-mode data no mode counts as
    // allowed, so the code goes on to the reset.
    if (current.get() != nullptr && modes != nullptr &&
        std::any_of(modes->rideInputModes.begin(), modes->rideInputModes.end(),
                    [&current](const Engine::Ref<RideInputModeInfo>& mode) { return mode.get() == current.get(); })) {
        return;
    }
    // A default that is already set wins; the build's own fills only an empty field and then stays
    // there for later resets.
    if (_defaultMode.get() == nullptr && modes != nullptr) _defaultMode = modes->defaultRideInput;
    Engine::Log::Info(Engine::Format("Reset input mode: {0}", _defaultMode.get() != nullptr
                                                                  ? std::string_view(_defaultMode->name())
                                                                  : std::string_view("null")));
    _info->set_item(Engine::Ref<DB::DBItem>(_defaultMode.get()));
}

// The field is set before the item because set_item can lead straight into OnUpdateSetting. If the
// build does not list the mode, the reset there picks `_defaultMode`, which is this same mode, so
// it stays selected.
void AppRideInputSetting::SetDefaultInputMode(const Engine::Ref<RideInputModeInfo>& mode) {
    _defaultMode = mode;
    if (_info.get() != nullptr) _info->set_item(Engine::Ref<DB::DBItem>(mode.get()));
}

void AppSettings::Awake() {
    for (const Engine::Ref<AppSettingInfo>& info : DB::DBList::GetItems<AppSettingInfo>()) {
        if (info.get() == nullptr) continue;
        Engine::Ref<AppSetting> setting = DB::DBUtils::InstantiateTemplate<AppSetting>(info.get(), &transform());
        // The pair is kept whatever the template produced, so GetSetting can also return none for
        // a listed item.
        _settings.emplace_back(info, setting);
    }
}

// Linear search by identity. A null `info` finds nothing, since Awake skips null items.
Engine::Ref<AppSetting> AppSettings::GetSetting(const AppSettingInfo* info) const {
    for (const auto& [item, setting] : _settings) {
        if (item.get() == info) return setting;
    }
    return {};
}

void AppSetting::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppSetting>(module, "Corvel.Brolt.AppSetting")
        .Base<Engine::Behaviour>()
        .Method("UpdateSetting", &AppSetting::UpdateSetting);
}

void MusicSetting::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<MusicSetting>(module, "Corvel.Brolt.MusicSetting").Base<AppSetting>();
}

void SfxSetting::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<SfxSetting>(module, "Corvel.Brolt.SfxSetting").Base<AppSetting>();
}

void ShadowSetting::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ShadowSetting>(module, "Corvel.Brolt.ShadowSetting")
        .Base<AppSetting>()
        .Field("enabledMode", &ShadowSetting::enabledMode);
}

void LanguageSetting::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<LanguageSetting>(module, "Corvel.Brolt.LanguageSetting")
        .Base<AppSetting>()
        .Field("defaultLanguage", &LanguageSetting::defaultLanguage)
        .Property("currentLanguage", &LanguageSetting::currentLanguage);
}

// `_defaultMode` is registered as stored, so a value loaded with the component takes precedence
// over the build's default. `_buildInfo` is left out because Init looks it up.
void AppRideInputSetting::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    Engine::ComponentClass<AppRideInputSetting>(module, "Corvel.Brolt.AppRideInputSetting")
        .Base<AppSetting>()
        .Field("_defaultMode", &AppRideInputSetting::_defaultMode, Reflect::Private | Reflect::Stored)
        .Method("SetDefaultInputMode", &AppRideInputSetting::SetDefaultInputMode);
}

void AppSettings::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppSettings>(module, "Corvel.Brolt.AppSettings").Base<Engine::Behaviour>();
}

}  // namespace Corvel::Brolt
