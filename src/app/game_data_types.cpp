/*
 * Describes the local stores, settings, audio and a handful of application types to the engine's
 * reflection registry. RegisterGameDataTypes hands the registry one library, whose callback
 * obtains a module and passes it to each type's own DescribeType. Names and member pointers
 * therefore stay with the classes, and only the list is kept here. One description is defined in
 * this unit as well, that of the private registry component.
 */
#include "app/game_data_types.h"

#include "app/app.h"
#include "app/audio/music.h"
#include "app/audio/sfx.h"
#include "app/providers/music_init_provider.h"
#include "app/scenes/scenes.h"
#include "app/settings/app_setting.h"
#include "app/settings/quality_tester.h"
#include "app/settings/setting_info.h"
#include "app/stores/db_store.h"
#include "app/stores/registry.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/registry.h"
#include "race/ride_input_mode_info.h"
#include "screens/app_action.h"

namespace Corvel {

void Private::Registry::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    // The listed name debugSettings is a string apart from the member _debugSettings, so renaming
    // the member alone leaves the listed name as it was.
    Engine::ComponentClass<Registry>(module, "Corvel.Private.Registry")
        .Base<Engine::Behaviour>()
        .Interface<IDebuggable>()
        .Field("debugSettings", &Registry::_debugSettings, Reflect::Stored);
}

void RegisterGameDataTypes() {
    Engine::Reflect::Registry::RegisterLibrary("Corvel.GameData", [] {
        // Library and module names are separate: RegisterLocalizationTypes uses this same module
        // name under another library name.
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        DB::DBStore::DescribeType(brolt);
        DB::DBItemWithStorage::DescribeType(brolt);
        Private::Registry::DescribeType(brolt);
        Brolt::SettingInfo::DescribeType(brolt);
        // MusicInitProvider resolves its setting reference to this type.
        Brolt::AppSettingInfo::DescribeType(brolt);
        Brolt::QualityInfo::DescribeType(brolt);
        Brolt::RideInputModeInfo::DescribeType(brolt);
        Brolt::PlatformInputModeInfo::DescribeType(brolt);
        Brolt::BuildInfo::DescribeType(brolt);
        Brolt::App::DescribeType(brolt);
        Scenes::DescribeType(brolt);
        Brolt::AppAction::DescribeType(brolt);
        Brolt::AppSetting::DescribeType(brolt);
        Brolt::MusicSetting::DescribeType(brolt);
        Brolt::SfxSetting::DescribeType(brolt);
        Brolt::ShadowSetting::DescribeType(brolt);
        Brolt::LanguageSetting::DescribeType(brolt);
        Brolt::AppRideInputSetting::DescribeType(brolt);
        Brolt::AppSettings::DescribeType(brolt);
        Brolt::QualityTester::DescribeType(brolt);
        Brolt::AppActionStartQualityTest::DescribeType(brolt);
        Brolt::Music::DescribeType(brolt);
        Brolt::MusicStart::DescribeType(brolt);
        Brolt::SfxMute::DescribeType(brolt);
        Brolt::SfxQueue::DescribeType(brolt);
        Brolt::SfxOneShotLifetime::DescribeType(brolt);
        Brolt::SingleAudioListner::DescribeType(brolt);
        // The only start-up provider in this list; the DescribeType functions of the others are
        // not called from here.
        Brolt::Providers::MusicInitProvider::DescribeType(brolt);
    });
}

}  // namespace Corvel
