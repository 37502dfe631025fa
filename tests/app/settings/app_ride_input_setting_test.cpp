/*
 * Covers the choice of the current platform and its build, and the ride input setting that holds
 * the player's stored mode to what that build allows. The fixture writes platforms, modes, a build
 * and the setting's prefab as data files, and the tests fetch them through DBList. AppSettings
 * creates the setting component from the prefab, and a frame lets it check the stored text. After
 * that the component answers changes to the item's text at once, so the tests read the result from
 * the item rather than from the component.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/game_data_test_support.h"
#include "app/settings/app_setting.h"
#include "app/settings/setting_info.h"
#include "app/stores/registry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "utility/collections/empty_list_exception.h"

namespace AppTests {
namespace AppRideInputSettingTests {

using Corvel::Brolt::App;
using Corvel::Brolt::AppRideInputSetting;
using Corvel::Brolt::AppSettingInfo;
using Corvel::Brolt::AppSettings;
using Corvel::Brolt::RideInputModeInfo;
using Corvel::DB::DBList;
using Corvel::DB::App::AppPlatformInfo;

constexpr const char* kPlatform = "Corvel.DB.App.AppPlatformInfo,Corvel.Brolt";
constexpr const char* kMode = "Corvel.Brolt.RideInputModeInfo,Corvel.Brolt";

class BuildTest : public GameDataTest {
protected:
    // Platforms: Phone (priority 5), Desktop (-1), Off (not enabled, -9); a build for
    // Desktop allowing Touch and Tilt, Touch its default; and the ride input setting.
    void SetUp() override {
        GameDataTest::SetUp();
        WriteItem("Platforms/Phone", kPlatform, "Phone", R"({"enabled": true, "priority": 5})");
        WriteItem("Platforms/Desktop", kPlatform, "Desktop", R"({"enabled": true, "priority": -1})");
        // Has the smallest priority of the three, so only the enabled check keeps it from being
        // chosen.
        WriteItem("Platforms/Off", kPlatform, "Off", R"({"enabled": false, "priority": -9})");
        // Auto is a real item that the platform's list below leaves out, so its refusal comes from
        // the list and not from a failed lookup.
        for (const char* mode : {"Touch", "Tilt", "Auto"}) WriteItem(std::string("Modes/") + mode, kMode, mode);
        WriteItem("Input/Desktop", "Corvel.Brolt.PlatformInputModeInfo,Corvel.Brolt", "DesktopInput",
                  R"({"defaultRideInput": "Modes/Touch", "rideInputModes": ["Modes/Touch", "Modes/Tilt"]})");
        WriteItem("Builds/Desktop", "Corvel.Brolt.BuildInfo,Corvel.Brolt", "DesktopBuild",
                  R"({"platformInfo": "Platforms/Desktop", "inputMode": "Input/Desktop"})");
        WriteItem("Settings/Ride", "Corvel.Brolt.AppSettingInfo,Corvel.Brolt", "RideInput");
        // The item name and guid here match the RideInput entry in the store list below, which
        // ties the prefab to its item.
        Write("Settings/Ride@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "Ride", "components": [
            {"type": "Corvel.DB.DBResource,Corvel.Brolt",
             "fields": {"_itemReference": {"itemName": "RideInput", "itemGuid": "r1"}}},
            {"type": "Corvel.Brolt.AppRideInputSetting,Corvel.Brolt"}]}])");
        // The text starts with a comma because it continues a list that WriteStoreItems has
        // already begun.
        WriteStoreItems(R"(, {"name": "Phone", "path": "Platforms/Phone", "guid": "p1"},
            {"name": "Off", "path": "Platforms/Off", "guid": "p3"},
            {"name": "Desktop", "path": "Platforms/Desktop", "guid": "p2"},
            {"name": "Touch", "path": "Modes/Touch", "guid": "i1"},
            {"name": "Tilt", "path": "Modes/Tilt", "guid": "i2"},
            {"name": "Auto", "path": "Modes/Auto", "guid": "i3"},
            {"name": "DesktopInput", "path": "Input/Desktop", "guid": "i4"},
            {"name": "DesktopBuild", "path": "Builds/Desktop", "guid": "b1"},
            {"name": "RideInput", "path": "Settings/Ride", "guid": "r1"})");
    }

    AppSettingInfo& Ride() { return *DBList::GetItem<AppSettingInfo>("RideInput", true); }
    // Every call creates its own AppSettings node, and the setting's node hangs below it.
    AppRideInputSetting& MakeSetting() {
        AppSettings& settings = Engine::SceneNode::Create("AppSettings").AddComponent<AppSettings>();
        auto setting = settings.GetSetting(&Ride()).As<AppRideInputSetting>();
        EXPECT_TRUE(setting);
        return *setting;
    }
};

TEST_F(BuildTest, CurrentPlatformIsTheSupportedOneOfSmallestPriorityAndItsBuildIsFound) {
    EXPECT_EQ(App::FindCurrentPlatform()->name(), "Desktop");
    EXPECT_EQ(App::FindBuild(App::FindCurrentPlatform().get())->name(), "DesktopBuild");
    // Phone is enabled, but no build names it as its platform, so the result is empty.
    EXPECT_FALSE(App::FindBuild(DBList::GetItem<AppPlatformInfo>("Phone").get()));
    // Changes the loaded items themselves; the next search reads the flags afresh.
    for (const auto& platform : DBList::GetItems<AppPlatformInfo>()) platform->enabled = false;
    // No supported item: none, with a logged error instead of the empty-sequence error.
    EXPECT_FALSE(App::FindCurrentPlatform());
    EXPECT_EQ(Count(Engine::LogType::Error, "No supported app platform item"), 1);
}

// A stored mode the build allows is kept; any other (or none) falls back to the default.
TEST_F(BuildTest, RideInputKeepsAnAllowedModeAndResetsAnyOther) {
    // The field resets is the number of reset messages expected in the log: 0 when the stored mode
    // is kept, 1 when it is replaced.
    struct Case {
        const char* stored;
        const char* expected;
        int32_t resets;
    };
    // Tilt is in the build's list and stays. Auto is not in the list and the empty text names no
    // mode, so both end as Touch with one message.
    for (const Case c : {Case{"Tilt", "Tilt", 0}, Case{"Auto", "Touch", 1}, Case{"", "Touch", 1}}) {
        SCOPED_TRACE(c.stored);
        Corvel::Private::Registry::ResetState();
        player.log().Clear();
        // Stored before the component exists, so the check made at start is what gets tested.
        Ride().set_text(c.stored);
        AppRideInputSetting& setting = MakeSetting();
        player.Step();
        EXPECT_EQ(Ride().text(), c.expected);
        EXPECT_EQ(Count(Engine::LogType::Log, "Reset input mode: Touch"), c.resets);
        // Removes the whole AppSettings node through the setting's parent. A component left over
        // from this pass could answer the next set_text and disturb the count.
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::SceneNode>(&setting.transform().parent()->sceneNode()));
    }
}

TEST_F(BuildTest, TheServersDefaultModeBecomesTheFallback) {
    AppRideInputSetting& setting = MakeSetting();
    player.Step();
    // Tilt replaces the Touch chosen at start without another frame, so the new default is applied
    // inside this call.
    setting.SetDefaultInputMode(DBList::GetItem<RideInputModeInfo>("Tilt"));
    EXPECT_EQ(Ride().text(), "Tilt");
    Ride().set_text("Auto");  // not allowed: back to the server's choice, not the build's
    EXPECT_EQ(Ride().text(), "Tilt");
}

}  // namespace AppRideInputSettingTests
}  // namespace AppTests
