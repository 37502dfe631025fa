/*
 * Checks the texts that title an item by its reward kind, on the shipped data instead of written
 * item files. One test reads them through DBTextUtils with a CustomLocalization component in the
 * scene, in two languages. The other sets up a RewardItemViaTypeLocalizationModule by hand and
 * looks at the texts it generates.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "app/db/db_text.h"
#include "app/db/db_text_utils.h"
#include "app/extended/text/custom_localization.h"
#include "app/extended/text/custom_localization_module.h"
#include "economy/rewards/reward_data.h"
#include "economy/rewards/reward_item_via_type_localization_module.h"
#include "engine/core/scene_node.h"
#include "engine/resources/resource_store.h"
#include "support/item_data_test.h"

namespace RewardTextsTests {

using Corvel::Brolt::RewardItemType;
using Corvel::DB::DBList;
using Corvel::DB::DBText;
using Corvel::DB::DBTextUtils;

// The shipped data and its text modules.
class RewardTextsTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        DBText::Reset();
        // Points the resources at the shipped data before a test asks for its first item, so the
        // names below are those of shipped items.
        player.context().resources().set_dataRoot(Engine::ResourceStore::DefaultDataRoot());
    }
    // The language chosen is process-wide.
    void TearDown() override {
        DBText::Reset();
        ItemDataTest::TearDown();
    }
};

TEST_F(RewardTextsTest, ListedKindsTitleTheirItemsInEveryLanguage) {
    // The component is created once and stays in the scene while the language changes, so the
    // titles have to follow each switch.
    Engine::SceneNode::Create("Texts").AddComponent<Corvel::Extended::Text::CustomLocalization>();
    struct Case {
        const char* language;
        const char* currency;
        const char* blueprints;
        const char* box;
    };
    // Each row gives a language and the title expected in it for currencies, blueprints and cases.
    for (const Case& c :
         {Case{"English", "Currency", "Blueprints", "Case"}, Case{"Russian", "Валюта", "Чертежи", "Кейс"}}) {
        SCOPED_TRACE(c.language);
        DBText::SetCurrentLanguage(DBText::GetLanguage(c.language));
        for (const char* coin : {"Coins", "Gems"}) {
            EXPECT_EQ(DBTextUtils::GetText(DBList::GetItem(coin).get(), "KindTitle"), c.currency) << coin;
        }
        for (const char* blueprint : {"FixtureFrameBlueprint", "FixtureSeatBlueprint"}) {
            EXPECT_EQ(DBTextUtils::GetText(DBList::GetItem(blueprint).get(), "KindTitle"), c.blueprints) << blueprint;
        }
        EXPECT_EQ(DBTextUtils::GetText(DBList::GetItem("WoodenCase").get(), "KindTitle"), c.box);
        // A kind the module does not list: no text.
        EXPECT_FALSE(DBTextUtils::HasLocale(DBList::GetItem("RarePart").get(), "KindTitle"));
    }
}

// The module takes the text of a kind, such as BlueprintReward@Title, and gives it to the items of
// that kind under the same key, as in FixtureEngineBlueprint@Title.
TEST_F(RewardTextsTest, AModuleWithTheTitleKeyTitlesItemsWithTheirKinds) {
    auto& module =
        Engine::SceneNode::Create("Module").AddComponent<Corvel::Extended::Text::RewardItemViaTypeLocalizationModule>();
    module.textKey = "Title";
    module.types = {DBList::GetItem<RewardItemType>("BlueprintReward"),
                    DBList::GetItem<RewardItemType>("BikePartReward")};
    // One key per listed kind, in the order of types.
    EXPECT_EQ(module.GetRequiredKeys(), (std::vector<std::string>{"BlueprintReward@Title", "BikePartReward@Title"}));
    // Chosen before LoadText, because the expected titles are the English ones.
    DBText::SetCurrentLanguage(DBText::GetLanguage("English"));
    Corvel::Extended::Text::GeneratedTexts texts;
    module.LoadText(texts);
    EXPECT_EQ(texts["FixtureEngineBlueprint@Title"], "Blueprints");
    EXPECT_EQ(texts["EpicPart@Title"], "Bike part");
    // The currency kind is not in types, so Coins gets no entry at all.
    EXPECT_EQ(texts.count("Coins@Title"), 0u);
}

}  // namespace RewardTextsTests
