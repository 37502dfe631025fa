/*
 * Clears the static state that store, settings and audio tests share, and writes the items those
 * tests load. The base set-up runs before root_ and player are used here, and tear-down mirrors
 * that order by clearing the statics before the base fixture goes. SetUp writes no items of its
 * own, so a test or a derived fixture has to call WriteStoreItems.
 */
#include "game_data_test_support.h"

#include <memory>

#include "app/app_modules.h"
#include "app/audio/music.h"
#include "app/audio/sfx.h"
#include "app/stores/registry.h"
#include "engine/device/device_services.h"

namespace AppTests {

namespace {

void ResetStatics() {
    Corvel::Private::Registry::ResetState();
    Corvel::Brolt::AppModules::Reset();
    Corvel::Brolt::Music::ResetState();
    Corvel::Brolt::MusicUtils::ResetState();
    Corvel::Brolt::Sfx::ResetState();
    Corvel::Brolt::SfxQueue::ResetState();
}

}  // namespace

void GameDataTest::SetUp() {
    ItemDataTest::SetUp();
    ResetStatics();
    player.context().device().set_preferences(std::make_unique<Engine::PreferenceStore>(root_ / "prefs.db"));
}

void GameDataTest::TearDown() {
    ResetStatics();
    ItemDataTest::TearDown();
}

Engine::PreferenceStore& GameDataTest::preferences() { return player.context().device().preferences(); }

// Clears the registry but leaves the module, music and effects state alone, unlike SetUp. The new
// store opens the same prefs.db path, so the file is what carries values across.
void GameDataTest::Restart() {
    Corvel::Private::Registry::ResetState();
    player.context().device().set_preferences(std::make_unique<Engine::PreferenceStore>(root_ / "prefs.db"));
}

// Token names Stores/Secure while Volume names no store. Extra entries land between Token and the
// closing bracket.
void GameDataTest::WriteStoreItems(std::string_view extraItems) {
    WriteItem("Stores/Local", "Corvel.DB.DBStore,Corvel.Brolt", "Local", R"({"_isDefault": true})");
    WriteItem("Stores/Secure", "Corvel.DB.DBStore,Corvel.Brolt", "Secure",
              std::string(R"({"_encryptKey": ")") + std::string(kSecureKey) + "\"}");
    WriteItem("Settings/Volume", "Corvel.Brolt.SettingInfo,Corvel.Brolt", "Volume", R"({"_defaultValue": 0.5})");
    WriteItem("Settings/Token", "Corvel.Brolt.SettingInfo,Corvel.Brolt", "Token",
              R"({"_store": "Stores/Secure", "_defaultText": "none"})");
    WriteLoader(std::string(R"([{"name": "Local", "path": "Stores/Local", "guid": "s1"},
                    {"name": "Secure", "path": "Stores/Secure", "guid": "s2"},
                    {"name": "Volume", "path": "Settings/Volume", "guid": "v1"},
                    {"name": "Token", "path": "Settings/Token", "guid": "t1"})") +
                std::string(extraItems) + "]");
}

}  // namespace AppTests
