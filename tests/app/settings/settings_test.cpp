/*
 * Checks the stored settings, the components that apply them to music, effects and lights, and the
 * quality test that may turn shadows off. Values are written through SettingInfo, whose static
 * settingChanged event tells of real changes; the components apply the value in their first frame
 * and again on each change. The quality tester measures the frame rate over simulated frames and
 * records its run in the Tested setting. Stored values outlive a loop pass, so the loops reset the
 * registry before each case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/audio/music.h"
#include "app/audio/sfx.h"
#include "app/game_data_test_support.h"
#include "app/scenes/scenes.h"
#include "app/settings/app_setting.h"
#include "app/settings/quality_tester.h"
#include "app/settings/setting_info.h"
#include "app/stores/registry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/render/light.h"

namespace AppTests {
namespace SettingsTests {

using Corvel::Brolt::AppSetting;
using Corvel::Brolt::AppSettingInfo;
using Corvel::Brolt::AppSettings;
using Corvel::Brolt::Music;
using Corvel::Brolt::QualityTester;
using Corvel::Brolt::SettingInfo;
using Corvel::Brolt::Sfx;
using Corvel::DB::DBList;
using Corvel::DB::DBSettingsUtils;

constexpr const char* kSetting = "Corvel.Brolt.SettingInfo,Corvel.Brolt";
constexpr const char* kAppSetting = "Corvel.Brolt.AppSettingInfo,Corvel.Brolt";

class SettingsTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        // One item with a numeric default of 1 and a default item, so it can be read as a number,
        // a flag, a text and an item.
        WriteItem("Settings/Flag", kSetting, "Flag", R"({"_defaultValue": 1, "_defaultItem": "Settings/Volume"})");
        WriteItem("Settings/Music", kAppSetting, "MusicOn", R"({"_defaultValue": 1})");
        WriteTemplate("Settings/Music", "MusicOn", "m1", "Corvel.Brolt.MusicSetting");
        WriteItem("Settings/Sfx", kAppSetting, "SfxOn", R"({"_defaultValue": 1})");
        WriteTemplate("Settings/Sfx", "SfxOn", "x1", "Corvel.Brolt.SfxSetting");
        WriteItem("Settings/Shadows", kAppSetting, "Shadows", R"({"_defaultValue": 1})");
        WriteTemplate("Settings/Shadows", "Shadows", "h1", "Corvel.Brolt.ShadowSetting");
        // Has no default, so it reads false until a quality test has run.
        WriteItem("Settings/Tested", kSetting, "Tested");
        WriteStoreItems(R"(, {"name": "Flag", "path": "Settings/Flag", "guid": "f1"},
                             {"name": "MusicOn", "path": "Settings/Music", "guid": "m1"},
                             {"name": "SfxOn", "path": "Settings/Sfx", "guid": "x1"},
                             {"name": "Shadows", "path": "Settings/Shadows", "guid": "h1"},
                             {"name": "Tested", "path": "Settings/Tested", "guid": "q1"})");
    }

    // Writes a prefab of one node with two components: a reference to the item and the setting
    // component itself. The name and guid must agree with the item's entry in the store list. The
    // assembly part of the type is added here, so "Corvel.Brolt.MusicSetting" becomes
    // "Corvel.Brolt.MusicSetting,Corvel.Brolt".
    void WriteTemplate(std::string_view path, std::string_view name, std::string_view guid, std::string_view type) {
        Write(std::string(path) + "@Prefab.json",
              std::string(R"([{"type": "Engine.SceneNode,Engine", "name": "Setting", "components": [
                  {"type": "Corvel.DB.DBResource,Corvel.Brolt", "fields": {"_itemReference": {"itemName": ")") +
                  std::string(name) + R"(", "itemGuid": ")" + std::string(guid) + R"("}}},
                  {"type": ")" +
                  std::string(type) + R"(,Corvel.Brolt"}]}])");
    }

    SettingInfo& Setting(std::string_view name) { return *DBList::GetItem<SettingInfo>(name, true); }
};

// Each setter asked for what the setting already reads (stored or only the default)
// writes nothing and raises nothing; a real change writes and raises once.
TEST_F(SettingsTest, SettersWriteAndAnnounceOnlyRealChanges) {
    struct Case {
        const char* name;
        std::function<void(SettingInfo&)> same;
        std::function<void(SettingInfo&)> changed;
    };
    // The "same" values match what Flag reads with nothing stored: 1.0, true and 1 all come from
    // the default of 1, the text is empty and the item is the default Volume.
    const std::vector<Case> cases = {
        {"single", [](SettingInfo& s) { s.set_single(1.0f); }, [](SettingInfo& s) { s.set_single(2.5f); }},
        {"boolean", [](SettingInfo& s) { s.set_boolean(true); }, [](SettingInfo& s) { s.set_boolean(false); }},
        {"int32", [](SettingInfo& s) { s.set_int32(1); }, [](SettingInfo& s) { s.set_int32(-3); }},
        {"text", [](SettingInfo& s) { s.set_text(""); }, [](SettingInfo& s) { s.set_text("Volume"); }},
        {"item", [](SettingInfo& s) { s.set_item(DBList::GetItem<Corvel::DB::DBItem>("Volume")); },
         [](SettingInfo& s) { s.set_item(DBList::GetItem<Corvel::DB::DBItem>("Token")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Corvel::Private::Registry::ResetState();
        SettingInfo& flag = Setting("Flag");
        std::vector<SettingInfo*> raised;
        // The handler holds a reference to the local vector while the event is static, so it must
        // be removed before the pass ends.
        auto handler = SettingInfo::settingChanged.Add([&raised](SettingInfo* s) { raised.push_back(s); });
        c.same(flag);
        EXPECT_TRUE(raised.empty());
        // Asking for the default value does not even create a stored entry.
        EXPECT_FALSE(flag.writed());
        c.same(flag);  // twice: the second one reads what the first left
        c.changed(flag);
        c.changed(flag);
        // The setter ran twice with the same new value, yet only the first call raised the event.
        EXPECT_EQ(raised, std::vector<SettingInfo*>{&flag});
        EXPECT_TRUE(flag.writed());
        SettingInfo::settingChanged.Remove(handler);
    }
}

TEST_F(SettingsTest, TypedReadsTruncateAndFallBack) {
    SettingInfo& flag = Setting("Flag");
    EXPECT_EQ(flag.item()->name(), "Volume");  // the default item while nothing names one
    flag.set_single(2.9f);
    EXPECT_EQ(flag.int32(), 2);
    // Truncation goes toward zero: -2.9 reads as -2, where rounding down would give -3.
    flag.set_single(-2.9f);
    EXPECT_EQ(flag.int32(), -2);
    // The stored value is still -2.9, so being other than zero is not enough to read as true.
    EXPECT_FALSE(flag.boolean());
    // Puts a string where the number belongs and a number where the text belongs. Reads do not
    // convert: the number falls back to the default 1 and the text to empty.
    DBSettingsUtils::GetSettings(&flag)->SetValue("value", Engine::Any(std::string("7")));
    DBSettingsUtils::GetSettings(&flag)->SetValue("text", Engine::Any(int64_t{7}));
    EXPECT_FLOAT_EQ(flag.single(), 1.0f);
    EXPECT_EQ(flag.text(), "");
    // A text that names no item is kept as it is, but reading the item gives the default one.
    flag.set_text("NoSuchItem");
    EXPECT_EQ(flag.item()->name(), "Volume");
    flag.set_item({});
    EXPECT_EQ(flag.text(), "");
    // Emptying the text does not remove the entry, so the setting still counts as written.
    EXPECT_TRUE(flag.writed());
}

TEST_F(SettingsTest, SettingComponentsApplyAtStartAndOnEveryChange) {
    Engine::SceneNode& lit = Engine::SceneNode::Create("Lamp");
    Engine::Light& light = lit.AddComponent<Engine::Light>();
    Engine::SceneNode& node = Engine::SceneNode::Create("AppSettings");
    AppSettings& settings = node.AddComponent<AppSettings>();
    SettingInfo& music = Setting("MusicOn");
    // The component is created here, before any frame has run, which is why the change below can
    // already reach it.
    Engine::Ref<AppSetting> musicSetting = settings.GetSetting(DBList::GetItem<AppSettingInfo>("MusicOn").get());
    ASSERT_TRUE(musicSetting);
    EXPECT_EQ(musicSetting->info().get(), &music);
    EXPECT_FALSE(settings.GetSetting(nullptr));

    music.set_boolean(false);  // before the first frame: applied by the change
    EXPECT_TRUE(Music::mute());
    player.Step();
    EXPECT_TRUE(Music::mute());
    EXPECT_FALSE(Sfx::mute());
    // The light had no part in the change above; the Shadows default of 1 was applied to it in the
    // first frame.
    EXPECT_EQ(light.shadows(), Engine::LightShadows::Soft);

    // No frame runs between these changes and the checks, so the components must apply them within
    // the setter call.
    Setting("SfxOn").set_boolean(false);
    Setting("Shadows").set_boolean(false);
    EXPECT_TRUE(Sfx::mute());
    EXPECT_EQ(light.shadows(), Engine::LightShadows::None);
    music.set_boolean(true);
    EXPECT_FALSE(Music::mute());

    // A scene shown later has its lights set too.
    light.set_shadows(Engine::LightShadows::Hard);
    Corvel::Scenes::SceneShow.Invoke();
    EXPECT_EQ(light.shadows(), Engine::LightShadows::None);
}

class QualityTesterTest : public SettingsTest {
protected:
    // Shortens the test to one second and leaves minFps as the component has it. The tester is not
    // started here, so a test can set its stored values first.
    QualityTester& MakeTester() {
        QualityTester& tester = Engine::SceneNode::Create("Quality").AddComponent<QualityTester>();
        tester.testSettings = DBList::GetItem<SettingInfo>("Tested");
        tester.shadowsSettings = DBList::GetItem<SettingInfo>("Shadows");
        tester.testTime = 1.0f;
        return tester;
    }
};

// The rule is average >= minFps: a device that runs exactly at the limit keeps shadows.
TEST_F(QualityTesterTest, ExactlyTheMinimumFrameRateKeepsShadows) {
    struct Case {
        float delta;
        bool shadows;
    };
    // The limit is 40 frames a second: 1/40 meets it exactly and keeps shadows, 1/39 gives 39 and
    // loses them, 1/60 is well above.
    for (const Case c : {Case{1.0f / 40.0f, true}, Case{1.0f / 39.0f, false}, Case{1.0f / 60.0f, true}}) {
        SCOPED_TRACE(c.delta);
        // Without this, the Tested mark left by the previous pass would stop the unforced
        // StartTest.
        Corvel::Private::Registry::ResetState();
        QualityTester& tester = MakeTester();
        tester.StartTest(false);
        // Even at the shortest delta, 100 frames of 1/60 second make about 1.67 seconds, more than
        // the one second the test lasts.
        player.Frames(100, c.delta);
        EXPECT_EQ(Setting("Shadows").boolean(), c.shadows);
        EXPECT_TRUE(Setting("Tested").boolean());
        // Removes this pass's tester so that only the next one is present in the next pass.
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::SceneNode>(&tester.sceneNode()));
    }
}

TEST_F(QualityTesterTest, RunsOncePerDeviceAndNeverWithShadowsOff) {
    QualityTester& tester = MakeTester();
    Setting("Shadows").set_boolean(false);
    // Forcing a test skips the "already tested" mark but not the shadows check: with shadows off
    // there is nothing to turn off.
    tester.StartTest(true);
    EXPECT_EQ(Count(Engine::LogType::Log, "Start quality test"), 0);

    Setting("Shadows").set_boolean(true);
    Setting("Tested").set_boolean(true);
    tester.StartTest(false);
    EXPECT_EQ(Count(Engine::LogType::Log, "Start quality test"), 0);
    tester.StartTest(true);
    // The log is not cleared in this test, so the counts 0, 0 and 1 are running totals.
    EXPECT_EQ(Count(Engine::LogType::Log, "Start quality test"), 1);
    // 80 frames of 1/20 second make 4 seconds at 20 frames a second, long enough to finish and
    // below the limit, so shadows go off.
    player.Frames(80, 1.0f / 20.0f);
    EXPECT_FALSE(Setting("Shadows").boolean());
}

// The flow step finds the tester among the modules and is finished at once.
TEST_F(QualityTesterTest, FlowStepStartsTheModulesTest) {
    Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
    root.AddComponent<Corvel::Brolt::AppModules>();
    QualityTester& tester = MakeTester();
    // The step is given no tester, so it has to find this one below the AppModules node.
    tester.transform().SetParent(&root.transform(), false);
    Setting("Tested").set_boolean(true);
    // Tested is already true, so the unforced step starts nothing and only the forced one logs.
    // That gives the single message counted at the end.
    for (const bool force : {false, true}) {
        auto& step = Engine::SceneNode::Create("Step").AddComponent<Corvel::Brolt::AppActionStartQualityTest>();
        step.force = force;
        EXPECT_TRUE(step.StartAction());
        // No frame has run, so a started test is still going on; the step does not wait for it.
        EXPECT_FALSE(step.executing());
    }
    EXPECT_EQ(Count(Engine::LogType::Log, "Start quality test"), 1);
}

}  // namespace SettingsTests
}  // namespace AppTests
