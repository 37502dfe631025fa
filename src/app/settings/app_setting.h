#pragma once

#include <utility>
#include <vector>

#include "app/build_info.h"
#include "app/db/language_info.h"
#include "app/settings/setting_info.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/device/device_info.h"
#include "engine/render/render_enums.h"
#include "race/ride_input_mode_info.h"

namespace Corvel::Brolt {

// Applies one application setting to the running game: in its first frame, on
// UpdateSetting, and whenever its own setting changes while it is enabled. A change that
// applying causes (a setting writing itself) is swallowed by the `_updating` guard.
class AppSetting : public Engine::Behaviour {
public:
    void UpdateSetting();
    const Engine::Ref<AppSettingInfo>& info() const { return _info; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    virtual void Init() {}
    virtual void OnUpdateSetting() = 0;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    Engine::Ref<AppSettingInfo> _info;

private:
    void OnSettingChanged(SettingInfo* info);

    bool _updating = false;
};

// Music on while the setting reads true.
class MusicSetting : public AppSetting {
public:
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnUpdateSetting() override;
};

// Sound effects on while the setting reads true.
class SfxSetting : public AppSetting {
public:
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnUpdateSetting() override;
};

// Shadows of every active light: `enabledMode` while the setting reads true, none while
// false; applied again each time a scene has been shown.
class ShadowSetting : public AppSetting {
public:
    Engine::LightShadows enabledMode = Engine::LightShadows::Soft;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdateSetting() override;

private:
    void OnSceneShow();
};

// The game's language: the stored language item, else (on first start) the device's
// system language when the data has it enabled, else `defaultLanguage`. Applying it
// sets the text table's language and stores the choice, so the first start's pick stays
// when the device's language changes later.
class LanguageSetting : public AppSetting {
public:
    Engine::SystemLanguage defaultLanguage = Engine::SystemLanguage::English;

    Engine::Ref<DB::LanguageInfo> currentLanguage() const;
    static Engine::SystemLanguage systemLanguage();
    virtual Engine::Ref<DB::LanguageInfo> GetDefaultLanguage() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnUpdateSetting() override;
};

// Keeps the stored ride input mode while the build allows it, else falls back to the
// default mode (the server's choice when it gave one, else the build's).
class AppRideInputSetting : public AppSetting {
public:
    void SetDefaultInputMode(const Engine::Ref<RideInputModeInfo>& mode);

    static void DescribeType(Engine::Reflect::Module& module);

    Engine::Ref<BuildInfo> _buildInfo;
    Engine::Ref<RideInputModeInfo> _defaultMode;

protected:
    void Init() override;
    void OnUpdateSetting() override;
};

// The module that makes one setting component per application setting item, from the
// item's template, when it is created.
class AppSettings : public Engine::Behaviour {
public:
    // None when the item has no component.
    Engine::Ref<AppSetting> GetSetting(const AppSettingInfo* info) const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;

private:
    std::vector<std::pair<Engine::Ref<AppSettingInfo>, Engine::Ref<AppSetting>>> _settings;
};

}  // namespace Corvel::Brolt
