/*
 * Checks the arithmetic on bike parts: part values, power, stat and perk lookups, comparisons and
 * the repair of incomplete parts. Entries builds a part from name and value pairs, and Bike joins
 * parts and sums their entries into the bike's own stats and perks. Names resolve through the
 * loaded catalogue, and a name it lacks gives an entry without item, which some calculations count
 * and others skip.
 */
#include "bike/bike_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "bike/support/bike_fixture.h"
#include "core/json/hash.h"
#include "engine/core/log_sink.h"

namespace BikeUtilsTests {

using namespace Corvel::Brolt;

class BikeUtilsTest : public BikeTests::BikeTest {
protected:
    void SetUp() override {
        BikeTest::SetUp();
        Load();
    }

    // A part whose entries are (item name, value) pairs; perks are the items named in
    // `perkNames`.
    std::shared_ptr<BikePartData> Entries(std::string_view type,
                                          const std::vector<std::pair<std::string, float>>& stats,
                                          const std::vector<std::pair<std::string, float>>& perks = {}) {
        auto part = std::make_shared<BikePartData>();
        part->partType = Corvel::DB::DBList::GetItem<BikePartType>(type);
        for (const auto& [name, value] : stats) {
            part->stats.push_back(std::make_shared<BikePartStatData>(
                part, std::make_shared<StatData>(Corvel::DB::DBList::GetItem<StatInfo>(name), value)));
        }
        for (const auto& [name, value] : perks) {
            part->perks.push_back(std::make_shared<BikePartPerkData>(
                part, std::make_shared<PerkData>(Corvel::DB::DBList::GetItem<PerkInfo>(name), value)));
        }
        return part;
    }
    // The sums are built here once, so a later change to the parts shows in them only after
    // another update.
    BikeData Bike(std::vector<std::shared_ptr<BikePartData>> parts) {
        BikeData bike;
        bike.parts = std::move(parts);
        bike.UpdateStatsAndPerks();
        return bike;
    }
};

TEST_F(BikeUtilsTest, PartValueRoundsHalvesToEvenAndSaturates) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::vector<std::pair<std::string, float>> stats;
        std::vector<std::pair<std::string, float>> perks;
        int32_t value;
    };
    // Perks are weighted: Nitro 4 adds 6 and Armor -2 takes off 1.5. Both 19.5 and 18.5 lie midway
    // and go to the even neighbour, 20 and 18. 3e9 is beyond int32_t and stops at its limit;
    // infinity plus minus infinity is NaN, which gives 0.
    const std::vector<Case> cases = {
        {{{"Speed", 10}, {"Grip", 5}}, {{"Nitro", 4}, {"Armor", -2}}, 20},  // 15 + 6 - 1.5 = 19.5
        {{{"Speed", 18.5f}}, {}, 18},
        {{{"Speed", -2.5f}}, {}, -2},
        {{{"Speed", 20.5f}}, {}, 20},
        {{{"Unknown", 7}}, {{"Nitro", 0}}, 7},  // an entry without item still counts
        {{{"Speed", 3e9f}}, {}, std::numeric_limits<int32_t>::max()},
        {{{"Speed", -3e9f}}, {}, std::numeric_limits<int32_t>::min()},
        {{{"Speed", inf}, {"Grip", -inf}}, {}, 0},  // NaN total
    };
    for (const Case& c : cases) {
        const auto part = Entries("Frame", c.stats, c.perks);
        EXPECT_EQ(BikeUtils::GetBikePartValue(*part), c.value) << c.stats[0].second;
    }
}

TEST_F(BikeUtilsTest, PowerIsTheFlooredMeanOfWeightedStats) {
    // Without parts the mean has no divisor, so this case has to give 0 on its own.
    EXPECT_EQ(BikeUtils::CalculateBikePower(BikeData()), 0);
    struct Case {
        std::vector<std::vector<std::pair<std::string, float>>> parts;
        int32_t power;
    };
    // 201 over two parts is 100.5, floored to 100; -0.5 floors to -1, where truncation would give
    // 0. Grip 10 counts as 20, and the part without stats still counts in the divisor, so 20 / 2 =
    // 10.
    const std::vector<Case> cases = {
        {{{{"Speed", 101}}, {{"Speed", 100}}}, 100},
        {{{{"Speed", -0.5f}}}, -1},
        {{{{"Grip", 10}, {"Unknown", 1000}}, {}}, 10},  // Grip weighs 2; no item, no weight
        {{{{"Speed", 3e38f}, {"Speed", 3e38f}}}, std::numeric_limits<int32_t>::max()},
    };
    for (const Case& c : cases) {
        std::vector<std::shared_ptr<BikePartData>> parts;
        for (const auto& stats : c.parts) parts.push_back(Entries("Frame", stats));
        EXPECT_EQ(BikeUtils::CalculateBikePower(Bike(parts)), c.power);
    }
}

TEST_F(BikeUtilsTest, PhysicalValueNormalisesByTheParentAndStaysInRange) {
    struct Case {
        const char* label;
        const char* stat;
        std::vector<std::pair<std::string, float>> stats;
        float value;
    };
    // Derived runs from 10 to 20 and takes its position from its parent Speed: 30 + 20 = 50 lies
    // halfway and gives 15, as does 25 of Speed with 25 of Derived itself. Totals outside the
    // parent's range stop at 10 or 20. Equal parent bounds would mean a division by zero, hence
    // the fixed position 0.
    const std::vector<Case> cases = {
        {"half way", "Derived", {{"Speed", 30}, {"Speed", 20}}, 15},
        {"below the range", "Derived", {{"Speed", -40}}, 10},
        {"above the range", "Derived", {{"Speed", 400}}, 20},
        {"parent and stat both counted", "Derived", {{"Speed", 25}, {"Derived", 25}}, 15},
        {"equal parent bounds use the curve at 0", "OnFlat", {{"Flat", 1000}}, 0},
        {"curve below 0 is clamped", "Wild", {{"Speed", 0}}, 0},
        {"curve above 1 is clamped", "Wild", {{"Speed", 100}}, 10},
        {"overflowing sum", "Derived", {{"Speed", 3e38f}, {"Speed", 3e38f}}, 20},
        {"NaN total counts as 0",
         "Derived",
         {{"Speed", std::numeric_limits<float>::infinity()}, {"Speed", -std::numeric_limits<float>::infinity()}},
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const BikeData bike = Bike({Entries("Frame", c.stats)});
        EXPECT_FLOAT_EQ(BikeUtils::GetStatValue(Get<StatInfo>(c.stat).get(), bike), c.value);
    }
    EXPECT_EQ(BikeUtils::GetStatValue(nullptr, Bike({Entries("Frame", {{"Speed", 5}})})), 0);
}

TEST_F(BikeUtilsTest, AStatWithoutParentIsItsOwnParentReportedOnce) {
    // The 50 of Speed must not leak into Orphan's result, which stays 4. The lookup is made twice
    // to show that the error is logged once.
    const BikeData bike = Bike({Entries("Frame", {{"Orphan", 4}, {"Speed", 50}})});
    EXPECT_FLOAT_EQ(BikeUtils::GetStatValue(Get<StatInfo>("Orphan").get(), bike), 4);
    EXPECT_FLOAT_EQ(BikeUtils::GetStatValue(Get<StatInfo>("Orphan").get(), bike), 4);
    EXPECT_EQ(Count(Engine::LogType::Error, "Stat Orphan has no parent: its own range is used"), 1);
}

TEST_F(BikeUtilsTest, SumsKeepFirstMetOrderAndSkipEntriesWithoutItem) {
    // Speed is in both parts, 2 + 3 = 5, and keeps its place behind Grip; Derived first appears in
    // the second part and goes last. Unknown has no item to be summed under, so it is left out.
    const BikeData bike = Bike({Entries("Frame", {{"Grip", 1}, {"Speed", 2}, {"Unknown", 9}}, {{"Nitro", 10}}),
                                Entries("Wheel", {{"Speed", 3}, {"Derived", 4}}, {{"Armor", 5}, {"Nitro", 15}})});
    std::vector<std::pair<std::string, float>> stats;
    for (const auto& stat : bike.stats) stats.emplace_back(stat->statInfo()->name(), stat->value);
    EXPECT_EQ(stats, (std::vector<std::pair<std::string, float>>{{"Grip", 1}, {"Speed", 5}, {"Derived", 4}}));
    std::vector<std::pair<std::string, float>> perks;
    for (const auto& perk : bike.perks) perks.emplace_back(perk->statInfo()->name(), perk->value);
    EXPECT_EQ(perks, (std::vector<std::pair<std::string, float>>{{"Nitro", 25}, {"Armor", 5}}));
    EXPECT_FLOAT_EQ(BikeUtils::GetPerkValue(Get<PerkInfo>("Nitro").get(), bike), 0.25f);
    // This overload reads the list it is given: 3 for the second part, not the bike's sum of 5.
    EXPECT_FLOAT_EQ(BikeUtils::GetStatValue(bike.parts[1]->stats, Get<StatInfo>("Speed").get()), 3);
    EXPECT_FLOAT_EQ(BikeUtils::GetStatValue(bike.parts[1]->stats, nullptr), 0);
}

TEST_F(BikeUtilsTest, ComparisonsOrderPartsByValueAndBySums) {
    const auto a = Entries("Frame", {{"Speed", 5}, {"Grip", 5}}, {{"Nitro", 10}});
    const auto b = Entries("Frame", {{"Speed", 10}});
    // Entries does not fill in the value, so it is set before parts are compared by it. Both stat
    // sums are 10, but the Nitro perk lifts the first part's value above the second's.
    a->value = BikeUtils::GetBikePartValue(*a);
    b->value = BikeUtils::GetBikePartValue(*b);
    EXPECT_FALSE(BikeUtils::IsBetterPart(*a, *b));  // equal stat sums, perks not counted
    EXPECT_FALSE(BikeUtils::IsBetterPart(*b, *a));
    EXPECT_EQ(BikeUtils::CompareBikeParts(*a, *b), 1);
    EXPECT_EQ(BikeUtils::InverseCompareBikeParts(*a, *b), -1);
    EXPECT_EQ(BikeUtils::CompareBikeParts(*a, *a), 0);
    EXPECT_EQ(BikeUtils::CompareBikePartStats(*a, *b, Get<StatInfo>("Speed").get()), -1);
    EXPECT_EQ(BikeUtils::CompareBikePartPerks(*a, *b, Get<PerkInfo>("Nitro").get()), 1);
}

TEST_F(BikeUtilsTest, FixBikeDataRepairsLooksAndAddsDefaultParts) {
    auto untyped = Entries("Frame", {{"Speed", 1}});
    // A part without a type is dropped by the repair, which leaves the bike without a frame and
    // makes it add a default one.
    untyped->partType = {};
    // No model is named here, so the wheel gets its type's default model and, with it, the plain
    // style without colours in place of Red.
    auto wheel = Part(R"({"id": "w", "partType": "Wheel", "style": "Red", "colors": ["FF0000"],
                          "stats": [{"stat": "Speed", "value": 7}]})");
    BikeData bike = Bike({untyped, wheel});
    BikeUtils::FixBikeData(bike);
    ASSERT_EQ(bike.parts.size(), 2u);
    EXPECT_EQ(bike.parts[0], wheel);
    EXPECT_EQ(wheel->partInfo.get(), Get<BikePartInfo>("WheelModel").get());
    EXPECT_EQ(wheel->styleInfo.get(), Get<BikePartStyleInfo>("Plain").get());
    EXPECT_TRUE(wheel->styleColors.empty());
    const auto& added = bike.parts[1];
    EXPECT_EQ(added->partType.get(), Get<BikePartType>("Frame").get());
    EXPECT_EQ(added->partInfo.get(), Get<BikePartInfo>("FrameModel").get());
    EXPECT_EQ(added->level, 1);
    EXPECT_TRUE(added->stats.empty());
    EXPECT_TRUE(added->id().empty());
    EXPECT_EQ(added->divisionInfo->name(), "Bronze");
    EXPECT_EQ(added->rarityInfo->name(), "Common");
    EXPECT_EQ(added->value, 0);
    // The sums are rebuilt by the repair: Speed was 1 + 7 = 8 before, and is 7 without the dropped
    // part.
    ASSERT_EQ(bike.stats.size(), 1u);
    EXPECT_EQ(bike.stats[0]->value, 7);

    // A complete look stays as it is.
    auto complete =
        Part(R"({"id": "c", "partType": "Frame", "part": "WheelModel", "style": "Red", "colors": ["00FF00"]})");
    // The model is not matched against the type: a Frame part keeps WheelModel because it names
    // one.
    BikeUtils::FixBikePartData(*complete);
    EXPECT_EQ(complete->partInfo->name(), "WheelModel");
    EXPECT_EQ(complete->styleColors.size(), 1u);
}

}  // namespace BikeUtilsTests
