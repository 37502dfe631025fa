#include "app/extended/text/custom_localization.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/db/db_text.h"
#include "app/db/db_text_utils.h"
#include "app/text/text_fixture.h"
#include "engine/lang/time_span.h"
#include "engine/resources/resource_store.h"

namespace CustomLocalizationTests {

using Corvel::DB::DBList;
using Corvel::DB::DBText;
using Corvel::DB::DBTextUtils;
using Corvel::Extended::Text::CustomLocalization;
using Corvel::Extended::Text::CustomLocalizationModuleInfo;
using Corvel::Extended::Text::CustomLocalizationTime;
using Engine::TimeSpan;

constexpr const char* kModuleInfo = "Corvel.Extended.Text.CustomLocalizationModuleInfo,Corvel.Brolt";

// Three time modules and two text modules that generate the same key ("Alpha@Generated")
// at priorities 1 (GenLow) and 5 (GenHigh), listed high first.
class CustomLocalizationTest : public TextTests::TextDataTest {
protected:
    void SetUp() override {
        TextDataTest::SetUp();
        WriteLanguages(R"({"Compact@Day": "{0} d", "Compact@Hour": "{0} h", "Compact@Minute": "{0} min",
                          "Compact@Second": "{0} s", "Mixed@Day": "{0} days",
                          "GenLow@Title": "low {0}", "GenHigh@Title": "high {0}"})",
                       R"({"Compact@Day": "{0} д", "GenHigh@Title": "высокий {0}"})",
                       R"({"name": "Alpha", "path": "Items/Alpha", "guid": "a1"},
                          {"name": "GenHigh", "path": "Texts/GenHigh", "guid": "t5"},
                          {"name": "GenLow", "path": "Texts/GenLow", "guid": "t4"},
                          {"name": "Compact", "path": "Texts/Compact", "guid": "t1"},
                          {"name": "HMS", "path": "Texts/HMS", "guid": "t2"},
                          {"name": "Mixed", "path": "Texts/Mixed", "guid": "t3"},)");
        WriteItem("Items/Alpha", "AppTests.AlphaInfo,AppTests", "Alpha");
        Module("GenHigh", "TextTests.AlphaTitleModule,TextTests", 5);
        Module("GenLow", "TextTests.AlphaTitleModule,TextTests", 1);
        Module("Compact", "Corvel.Extended.Text.CompactLocalizationTime,Corvel.Brolt", 0);
        Module("HMS", "Corvel.Extended.Text.HMSLocalizationTime,Corvel.Brolt", 0);
        Module("Mixed", "Corvel.Extended.Text.MixedLocalizationTime,Corvel.Brolt", 0);
    }
    void Module(const std::string& name, const std::string& component, int32_t priority) {
        WriteItem("Texts/" + name, kModuleInfo, name, "{\"priority\": " + std::to_string(priority) + "}");
        Write("Texts/" + name + "@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": ")" + name +
                                                    R"(", "components": [{"type": ")" + component + "\"}]}]");
    }
    CustomLocalization& Start() {
        Engine::SceneNode& node = Engine::SceneNode::Create("Texts");
        return node.AddComponent<CustomLocalization>();
    }
    CustomLocalizationTime& Time(CustomLocalization& owner, const char* name) {
        auto module = owner.GetModule(DBList::GetItem<CustomLocalizationModuleInfo>(name).get());
        auto* time = dynamic_cast<CustomLocalizationTime*>(module.get());
        EXPECT_NE(time, nullptr) << name;
        return *time;
    }
};

TEST_F(CustomLocalizationTest, TimeFormats) {
    CustomLocalization& owner = Start();
    struct Case {
        const char* module;
        TimeSpan span;
        const char* text;
    };
    const Case cases[] = {
        {"Compact", TimeSpan(1, 5, 0, 0), "1 d"},
        {"Compact", TimeSpan(0, 0, 0, 45), "45 s"},
        {"Compact", TimeSpan(0, 1, 0, 0), "1 h"},
        {"Compact", TimeSpan(0, 0, 3, 10), "3 min"},
        {"Compact", TimeSpan(), "0 s"},
        {"HMS", TimeSpan(100, 5, 7), "100:05:07"},
        {"HMS", TimeSpan(0, 0, 59), "00:00:59"},
        {"Mixed", TimeSpan(2, 0, 0, 0), "48:00:00"},
        {"Mixed", TimeSpan(2, 0, 0, 1), "2 days"},
        {"Mixed", TimeSpan(0, 1, 2, 3), "01:02:03"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Time(owner, c.module).GetTimeTitle(c.span), c.text) << c.module << " " << c.span.Ticks();
    }
    // Russian lacks the hour text: English shows under it; a text no table has shows its key.
    DBText::SetCurrentLanguage(DBText::GetLanguage("Russian"));
    EXPECT_EQ(Time(owner, "Compact").GetTimeTitle(TimeSpan(1, 5, 0, 0)), "1 д");
    EXPECT_EQ(Time(owner, "Compact").GetTimeTitle(TimeSpan(0, 2, 0, 0)), "2 h");
    DBText::SetCurrentLanguage(DBText::GetLanguage("English"));
    DBText::SetText("Compact@Second", "");
    EXPECT_EQ(Time(owner, "Compact").GetTimeTitle(TimeSpan(0, 0, 0, 4)), "");
}

TEST_F(CustomLocalizationTest, GeneratedTextsArePresentBeforeScreensRefresh) {
    CustomLocalization& owner = Start();
    EXPECT_EQ(DBTextUtils::Localize("Alpha@Generated"), "high Alpha");  // the higher priority wins

    std::vector<std::string> trace;
    auto loaded = DBText::textLoaded.Add([&trace] { trace.push_back("loaded"); });
    auto changed =
        DBText::textChanged.Add([&trace] { trace.push_back("changed:" + DBTextUtils::Localize("Alpha@Generated")); });
    DBText::SetCurrentLanguage(DBText::GetLanguage("Russian"));
    EXPECT_EQ(trace, (std::vector<std::string>{"loaded", "changed:высокий Alpha"}));

    // A disabled owner no longer regenerates.
    owner.set_enabled(false);
    DBText::SetCurrentLanguage(DBText::GetLanguage("English"));
    EXPECT_EQ(DBTextUtils::Localize("Alpha@Generated"), "Alpha@Generated");
    owner.set_enabled(true);
    DBText::ReloadText();
    EXPECT_EQ(DBTextUtils::Localize("Alpha@Generated"), "high Alpha");
    DBText::textLoaded.Remove(loaded);
    DBText::textChanged.Remove(changed);
}

}  // namespace CustomLocalizationTests

namespace CustomLocalizationTests {

// The shipped text modules: every module item has its module, and the time texts exist.
TEST_F(CustomLocalizationTest, ShippedTimeModulesPrintInBothLanguages) {
    player.context().resources().set_dataRoot(Engine::ResourceStore::DefaultDataRoot());
    CustomLocalization& owner = Start();
    for (const auto& info : DBList::GetItems<CustomLocalizationModuleInfo>()) {
        EXPECT_TRUE(owner.GetModule(info.get())) << info->name();
    }
    EXPECT_EQ(Time(owner, "CompactTime").GetTimeTitle(TimeSpan(0, 0, 7, 0)), "7 min");
    EXPECT_EQ(Time(owner, "MixedTime").GetTimeTitle(TimeSpan(3, 1, 0, 0)), "3 days");
    EXPECT_EQ(Time(owner, "HMSTime").GetTimeTitle(TimeSpan(26, 0, 1)), "26:00:01");
    DBText::SetCurrentLanguage(DBText::GetLanguage("Russian"));
    EXPECT_EQ(Time(owner, "CompactTime").GetTimeTitle(TimeSpan(1, 5, 0, 0)), "1 д");
    EXPECT_EQ(Time(owner, "MixedTime").GetTimeTitle(TimeSpan(3, 1, 0, 0)), "3 дн.");
}

}  // namespace CustomLocalizationTests
