/*
 * Checks two flow steps that write a setting: one stores the name of a given item, the other
 * stores the default ride input of the app's build. The fixture writes a setting and a set of
 * builds that are complete to different degrees. MakeStep wires a step to the shared setting,
 * StartAction runs it at once without a frame, and the outcome is read from the setting's text and
 * the log.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app/build_info.h"
#include "app/db/db_item.h"
#include "app/game_data_test_support.h"
#include "app/settings/setting_info.h"
#include "core/i_debuggable.h"
#include "engine/core/log_entry.h"
#include "engine/core/scene_node.h"
#include "race/ride_input_mode_info.h"
#include "screens/flow/screen_steps.h"

namespace SettingStepsTests {

using Corvel::Brolt::App;
using Corvel::Brolt::AppSettingInfo;
using Corvel::DB::DBList;
namespace Actions = Corvel::Brolt::Actions;

// A gate with every switch on.
class Gate : public Corvel::IDebuggable {
public:
    Corvel::DebugSettings debugSettings() const override { return Corvel::DebugSettings{true, true, true}; }
};

// The setting RideInput (default text "Buttons"), the modes Buttons and Auto, a desktop
// platform input whose default is Auto, and a build with it.
class SettingStepsTest : public AppTests::GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        // The app instance is static, and the first case of the reset test needs there to be none.
        App::Reset();
        // Buttons is what the setting reads whenever its own entry is empty, so storing nothing
        // still yields a text.
        WriteItem("Settings/RideInput", "Corvel.Brolt.AppSettingInfo,Corvel.Brolt", "RideInput",
                  R"({"_defaultText": "Buttons"})");
        WriteItem("Items/Buttons", "Corvel.Brolt.RideInputModeInfo,Corvel.Brolt", "Buttons");
        WriteItem("Items/Auto", "Corvel.Brolt.RideInputModeInfo,Corvel.Brolt", "Auto", R"({"autoTorque": true})");
        WriteItem("Items/Desktop", "Corvel.Brolt.PlatformInputModeInfo,Corvel.Brolt", "Desktop",
                  R"({"defaultRideInput": "Items/Auto"})");
        // Bare, NoModes and NoDefault each break the path from build to input modes to default
        // mode at a different place: NoModes has no inputMode, while NoDefault reaches Bare, which
        // has no defaultRideInput.
        WriteItem("Items/Bare", "Corvel.Brolt.PlatformInputModeInfo,Corvel.Brolt", "Bare");
        WriteItem("Items/NoModes", "Corvel.Brolt.BuildInfo,Corvel.Brolt", "NoModes");
        WriteItem("Items/NoDefault", "Corvel.Brolt.BuildInfo,Corvel.Brolt", "NoDefault",
                  R"({"inputMode": "Items/Bare"})");
        WriteItem("Items/Build", "Corvel.Brolt.BuildInfo,Corvel.Brolt", "Build", R"({"inputMode": "Items/Desktop"})");
        WriteStoreItems(R"(, {"name": "RideInput", "path": "Settings/RideInput", "guid": "r1"},
                           {"name": "Buttons", "path": "Items/Buttons", "guid": "r2"},
                           {"name": "Auto", "path": "Items/Auto", "guid": "r3"},
                           {"name": "Desktop", "path": "Items/Desktop", "guid": "r4"},
                           {"name": "Bare", "path": "Items/Bare", "guid": "r5"},
                           {"name": "NoModes", "path": "Items/NoModes", "guid": "r6"},
                           {"name": "NoDefault", "path": "Items/NoDefault", "guid": "r7"},
                           {"name": "Build", "path": "Items/Build", "guid": "r8"})");
        // Fetched only after the store list is written, since the lookup goes by the names in it.
        setting = DBList::GetItem<AppSettingInfo>("RideInput");
        ASSERT_TRUE(setting);
    }
    void TearDown() override {
        App::Reset();
        GameDataTest::TearDown();
    }
    // Gives any step type the same gate and setting, so a test adds only what is special to its
    // step.
    template <typename T>
    T& MakeStep() {
        T& step = Engine::SceneNode::Create("Step").AddComponent<T>();
        step.SetDebug(&gate);
        step.settingInfo = setting;
        return step;
    }

    Gate gate;
    Engine::Ref<AppSettingInfo> setting;
};

TEST_F(SettingStepsTest, SetSettingsItemStoresTheItemsNameAndNoneStoresTheEmptyText) {
    auto& step = MakeStep<Actions::AppActionSetSettingsItem>();
    step.valueItem = DBList::GetItem<Corvel::DB::DBItem>("Auto");
    ASSERT_TRUE(step.StartAction());
    EXPECT_EQ(setting->text(), "Auto");
    // Reading the item back resolves the stored name to the same object that was handed to the
    // step.
    EXPECT_EQ(setting->item().get(), step.valueItem.get());

    step.valueItem = {};
    ASSERT_TRUE(step.StartAction());
    EXPECT_EQ(setting->text(), "Buttons") << "an empty entry reads the default";
}

TEST_F(SettingStepsTest, ResetRideInputStoresTheBuildsDefaultOrWarnsAndChangesNothing) {
    auto& step = MakeStep<Actions::AppActionResetRideInput>();
    setting->set_text("Buttons");
    // A false app means that no App exists yet, a null build means an App without a build, and
    // expected is the setting's text after the step.
    struct Case {
        const char* name;
        bool app;
        const char* build;
        const char* expected;
    };
    // The order matters. "no app" has to come first because the App, once created, stays for the
    // later cases. The working build comes last because the setting's text is not restored between
    // cases, and a stored Auto would spoil the checks for Buttons.
    const Case cases[] = {
        {"no app", false, nullptr, "Buttons"},
        {"no build", true, nullptr, "Buttons"},
        {"a build without input modes", true, "NoModes", "Buttons"},
        {"input modes without a default", true, "NoDefault", "Buttons"},
        {"the build's default", true, "Build", "Auto"},
    };
    Engine::SceneNode* appNode = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Creates the App at the first case that needs one and reuses it, changing only its build.
        if (c.app && appNode == nullptr) {
            appNode = &Engine::SceneNode::Create("App");
            appNode->AddComponent<App>();
            ASSERT_NE(App::instance(), nullptr);
        }
        if (c.app) {
            App::instance()->set_buildInfo(c.build != nullptr ? DBList::GetItem<Corvel::Brolt::BuildInfo>(c.build)
                                                              : Engine::Ref<Corvel::Brolt::BuildInfo>());
        }
        // The count below covers the whole log, so a warning from the previous case has to be
        // removed.
        player.log().Clear();
        // The step reports success even when it finds no default; the warning and the unchanged
        // text are the only signs.
        ASSERT_TRUE(step.StartAction());
        EXPECT_EQ(setting->text(), c.expected);
        const bool warned = Count(Engine::LogType::Warning, "No default ride input") == 1;
        // The warning and the change exclude each other: every case that leaves Buttons warns
        // once, and the one that stores Auto does not.
        EXPECT_EQ(warned, std::string(c.expected) != "Auto");
    }
}

}  // namespace SettingStepsTests
