/*
 * Asks for a random clan record against two item registries, one without a clan logo and one with
 * a single logo. Each test parameter is a list of logo names, which Load turns into item files and
 * a loader list before the record is created. The record has to take the logo if there is one and
 * leave its other checked fields at their defaults.
 */
#include "social/clans/clan_creator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "social/clans/clan_data.h"
#include "social/clans/clan_logo_info.h"
#include "support/item_data_test.h"

namespace ClanCreatorTests {

// An item registry with the given clan logos and one other item.
class ClanCreatorTest : public TestSupport::ItemDataTest {
protected:
    void Load(const std::vector<std::string>& logos) {
        std::string loader = "[";
        const auto add = [&](const char* type, const std::string& name) {
            WriteItem("Items/" + name, type, name);
            // The length tells whether an entry has been written: the bare opening bracket has
            // size 1, so the first entry gets no comma.
            loader += std::string(loader.size() > 1 ? ", " : "") + R"({"name": ")" + name + R"(", "path": "Items/)" +
                      name + R"(", "guid": "g)" + name + R"("})";
        };
        // Both registries hold this item, so the case without logos still offers an item of
        // another type that must not end up as the logo.
        add("Corvel.Brolt.CountryInfo,Corvel.Brolt", "XX");
        for (const std::string& logo : logos) add("Corvel.Brolt.ClanLogoInfo,Corvel.Brolt", logo);
        WriteLoader(loader + "]");
    }
};

// The registry is read once per test, so each registry is a test of its own.
class ClanCreatorLogos : public ClanCreatorTest, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(ClanCreatorLogos, ARandomRecordTakesALogoOnlyWhenThereIsOne) {
    const std::vector<std::string>& logos = GetParam();
    Load(logos);
    const std::shared_ptr<Corvel::Brolt::ClanData> clan = Corvel::Brolt::ClanCreator::CreateRandomClanData();
    ASSERT_NE(clan, nullptr);
    if (logos.empty()) {
        EXPECT_FALSE(clan->logo_);
    } else {
        ASSERT_TRUE(clan->logo_);
        // With one logo a random choice has one possible result, so the name can be compared
        // exactly.
        EXPECT_EQ(clan->logo_->name(), logos.front());
    }
    EXPECT_EQ(clan->name_, "");
    EXPECT_EQ(clan->description_, "");
    EXPECT_EQ(clan->ratingRestriction_, 0);
    EXPECT_FALSE(clan->privateMode_);
}

INSTANTIATE_TEST_SUITE_P(NoneOrOne, ClanCreatorLogos,
                         ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"OnlyLogo"}));

}  // namespace ClanCreatorTests
