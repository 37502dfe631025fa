/*
 * Loads an item catalogue from a folder of JSON files and checks what its lookups answer
 * afterwards. Two tests read the game's own data tree, found through CORVEL_SOURCE_DIR, so their
 * expected values move with that data; the third builds a small folder of its own. Load has to
 * succeed before the pointers from the Find methods are looked at, and a refused load is judged by
 * the item name in its error text.
 */
#include "tools/game_server/item_catalogue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "tools/game_server/game_server_fixture.h"

namespace GameServerTest {
namespace ItemCatalogueTests {

using Tools::GameServer::ItemCatalogue;

TEST(ItemCatalogue, TheGamesOwnDataGivesItsCurrenciesAndCounters) {
    const char* source = std::getenv("CORVEL_SOURCE_DIR");
    // A path cannot be built from a null pointer, so the test has to stop here when the variable
    // is unset.
    ASSERT_NE(source, nullptr) << "CORVEL_SOURCE_DIR names the source tree";
    ItemCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.Load((std::filesystem::path(source) / "data").string(), error)) << error;
    const auto* coins = catalogue.FindCurrency("Coins");
    const auto* gems = catalogue.FindCurrency("Gems");
    ASSERT_NE(coins, nullptr);
    ASSERT_NE(gems, nullptr);
    EXPECT_DOUBLE_EQ(coins->absoluteRatio, 1);
    // The reference field held a resource path; it stands for the item stored there.
    EXPECT_EQ(coins->convertResource, "Gems");
    EXPECT_NEAR(gems->absoluteRatio, 0.01, 1e-9);
    EXPECT_EQ(gems->convertResource, "");
    const auto* attempts = catalogue.FindAttempts("AdsAttempts");
    ASSERT_NE(attempts, nullptr);
    EXPECT_EQ(attempts->max, 5);
    EXPECT_DOUBLE_EQ(attempts->usageCooldown, 30);
    EXPECT_DOUBLE_EQ(attempts->refreshCooldown, 3600);
}

TEST(ItemCatalogue, BothFormsReadPricesAndBadPricesStopTheLoad) {
    TempFolder folder;
    folder.Write("DB/Gold.json",
                 R"([{"type": "Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", "name": "Gold",
                      "fields": {"absoluteRatio": 2}}])");
    // The two prices name their currency under different keys, gameResource and item, and both by
    // the path "DB/Gold"; the checks below want the plain name Gold.
    folder.Write("DB/Hat.json", R"([{"type": "Corvel.Brolt.AvatarInfo,Corvel.Brolt", "name": "Hat",
                                     "fields": {"prices": [{"gameResource": "DB/Gold", "count": 30},
                                                           {"item": "DB/Gold", "count": 10}]}}])");
    // The flat form has a bare type and keeps its values beside the name, without a "fields"
    // object. Its only price has count 0, which makes Sky free.
    folder.Write("flat.json", R"([{"type": "ProfileBackgroundInfo", "name": "Sky",
                                   "prices": [{"item": "Gold", "count": 0}]}])");
    ItemCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.Load(folder.path().string(), error)) << error;
    const auto* hat = catalogue.Find("Hat");
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->type, "AvatarInfo");
    EXPECT_FALSE(hat->free);
    ASSERT_EQ(hat->prices.size(), 2u);
    EXPECT_EQ(hat->prices[1].currency, "Gold");
    EXPECT_EQ(hat->prices[1].count, 10);
    ASSERT_NE(catalogue.Find("Sky"), nullptr);
    EXPECT_TRUE(catalogue.Find("Sky")->free);

    // Glod matches no currency in the folder, and the error has to name the item that holds the
    // price.
    folder.Write("typo.json", R"([{"type": "AvatarInfo", "name": "Scarf", "prices": [{"item": "Glod", "count": 5}]}])");
    EXPECT_FALSE(catalogue.Load(folder.path().string(), error));
    EXPECT_NE(error.find("Scarf"), std::string::npos) << error;

    // The bad price has to go first, or its own failure would hide whether a currency with a ratio
    // of 0 is refused.
    std::filesystem::remove(folder.path() / "typo.json");
    folder.Write("DB/Lead.json", R"([{"type": "Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", "name": "Lead",
                                      "fields": {"absoluteRatio": 0}}])");
    EXPECT_FALSE(catalogue.Load(folder.path().string(), error));
    EXPECT_NE(error.find("Lead"), std::string::npos) << error;
}

TEST(ItemCatalogue, TheGamesOwnDataGivesWhatRewardsName) {
    const char* source = std::getenv("CORVEL_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    ItemCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.Load((std::filesystem::path(source) / "data").string(), error)) << error;
    using Kind = ItemCatalogue::RewardKind;
    const std::pair<const char*, Kind> kinds[] = {{"Coins", Kind::Currency},
                                                  {"FixtureFrameBlueprint", Kind::Blueprint},
                                                  {"RarePart", Kind::BikePartRarity},
                                                  {"WoodenCase", Kind::Case}};
    for (const auto& [name, kind] : kinds) {
        SCOPED_TRACE(name);
        const auto* reward = catalogue.FindReward(name);
        ASSERT_NE(reward, nullptr);
        EXPECT_EQ(reward->kind, kind);
    }
    // The rarity reference held a resource path.
    EXPECT_EQ(catalogue.FindReward("EpicPart")->rarity, "Epic");
    EXPECT_EQ(catalogue.RarityIndex("Epic"), 2);
    EXPECT_FALSE(catalogue.RarityIndex("Coins").has_value());
    EXPECT_EQ(catalogue.blueprintNames().size(), 8u);
    // Only the blueprint is a reward: FixtureFrameBlueprint is found above, while the bare
    // FixtureFrame gives null.
    EXPECT_EQ(catalogue.FindReward("FixtureFrame"), nullptr);
}

}  // namespace ItemCatalogueTests
}  // namespace GameServerTest
