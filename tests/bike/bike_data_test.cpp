/*
 * Checks how part and bike records travel between JSON and memory: decoding, encoding, list
 * limits, bad numbers and the totals derived from the result. Tests feed JSON text to a part or a
 * bike, then read its fields, its encoded text or the number of warnings logged. A part's value
 * and a bike's merged stats are computed rather than read from the record, so they are checked
 * again after a second decode, a round trip or a SetPart. The bike suite inherits the part suite's
 * fixture, which runs the base set-up and then Load before a test body starts.
 */
#include "bike/bike_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "bike/support/bike_fixture.h"
#include "core/json/hash.h"
#include "core/json/json_text.h"
#include "core/json/json_values_utils.h"
#include "engine/core/log_sink.h"
#include "utility/values/color_utils.h"

namespace BikeDataTests {

using namespace Corvel::Brolt;
using Corvel::Json::Hash;
using Corvel::Json::JsonValuesUtils;

class BikePartDataTest : public BikeTests::BikeTest {
protected:
    void SetUp() override {
        BikeTest::SetUp();
        Load();
    }

    // Encode fills a Hash handed in by the caller, so one is made here and turned into text. The
    // text is compared as a whole, which makes key order, nulls and omitted keys part of the
    // check.
    static std::string Encoded(const Corvel::Json::IJsonCoding& record) {
        auto json = std::make_shared<Hash>();
        record.Encode(json);
        return json->ToString();
    }
};

// A null item becomes "none", so a case table can expect a missing or unresolved item in the same
// column as a found one.
std::string Name(const Corvel::DB::IDBItem* item) { return item ? item->name() : "none"; }

TEST_F(BikePartDataTest, ReloadReadsEveryKeyAndDefaultsWhatIsMissing) {
    struct Case {
        const char* label;
        const char* json;
        const char* partType;
        const char* style;
        std::vector<std::string> colors;  // six hex digits each, then the alpha in percent
        std::vector<int> alphas;
        // `level` and `value` must come out as 0 when the record lacks what they are made from;
        // `upgrade` and `disassemble` say whether the optional blocks exist, not what they hold.
        int32_t level;
        size_t stats;
        bool upgrade;
        bool disassemble;
        int32_t value;
    };
    // In the full case value is 20 although the stats sum to 10 + 5 = 15, so it is not the stat
    // sum alone; the last case has no perks and expects just its stat, 7. That case also shows two
    // treatments of bad entries: the number 12 among the colours is dropped, leaving one colour,
    // while the unknown stat keeps its place and its value.
    const std::vector<Case> cases = {
        {"full",
         R"({"id": "p1", "division": "Bronze", "rarity": "Common", "partType": "Frame", "part": "FrameModel",
                    "style": "Red", "colors": ["FF0000", "00FF0080"], "level": 3,
                    "stats": [{"stat": "Speed", "value": 10}, {"stat": "Grip", "value": 5}],
                    "perks": [{"perk": "Nitro", "value": 4}, {"perk": "Armor", "value": -2}],
                    "disassembleData": {"hasReward": true},
                    "upgradeData": {"hasUpgrade": true, "level": 4}})",
         "Frame",
         "Red",
         {"FF0000", "00FF00"},
         {100, 50},
         3,
         2,
         true,
         true,
         20},
        {"empty", R"({"id": "p2"})", "none", "none", {}, {}, 0, 0, false, false, 0},
        {"unknown names and odd colours",
         R"({"id": "p3", "partType": "Saddle", "style": "Chrome", "colors": [12, "0000FF"],
             "stats": [{"stat": "Unknown", "value": 7}]})",
         "none",
         "none",
         {"0000FF"},
         {100},
         0,
         1,
         false,
         false,
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto part = Part(c.json);
        EXPECT_EQ(Name(part->partType.get()), c.partType);
        EXPECT_EQ(Name(part->styleInfo.get()), c.style);
        // The loop below indexes both lists by this size, so a mismatch has to stop the test here.
        // `alphas` needs one entry per colour.
        ASSERT_EQ(part->styleColors.size(), c.colors.size());
        for (size_t i = 0; i < c.colors.size(); ++i) {
            EXPECT_EQ(Corvel::Utils::ColorUtils::ColorToString(part->styleColors[i]), c.colors[i]);
            // Alpha is a byte scaled to 0..1: hex 80 is 128 / 255 = 0.502, which rounds to 50
            // percent. Six digits without alpha give 100.
            EXPECT_EQ(std::lround(part->styleColors[i].a * 100), c.alphas[i]);
        }
        EXPECT_EQ(part->level, c.level);
        EXPECT_EQ(part->stats.size(), c.stats);
        EXPECT_EQ(part->upgradeData != nullptr, c.upgrade);
        EXPECT_EQ(part->disassembleData != nullptr, c.disassemble);
        EXPECT_EQ(part->value, c.value);
        // A stat refers back to its part through a weak reference, so the two do not keep each
        // other alive; decoding must have set it to the owning part.
        for (const auto& entry : part->stats) EXPECT_EQ(entry->part.lock(), part);
    }
}

// The input carries a name, an alpha and the upgrade and disassembly blocks, and none of them may
// reach the output. Keys absent from the input (rarity, part, style) are written as null rather
// than left out.
TEST_F(BikePartDataTest, EncodeWritesTheServerFieldsOnlyWithSixDigitColours) {
    const auto part = Part(R"({"id": "p1", "name": "Shiny", "division": "Bronze", "partType": "Frame",
                               "colors": ["11223380"], "level": 2, "stats": [{"stat": "Speed", "value": 1.5}],
                               "perks": [{"perk": "Nitro", "value": 3}], "disassembleData": {},
                               "upgradeData": {"hasUpgrade": true}})");
    EXPECT_EQ(part->name(), "Shiny");
    EXPECT_EQ(Encoded(*part),
              R"({"id":"p1","division":"Bronze","rarity":null,"partType":"Frame","part":null,"style":null,)"
              R"("colors":["112233"],"level":2,"stats":[{"stat":"Speed","value":1.5}],)"
              R"("perks":[{"perk":"Nitro","value":3}]})");
}

// Decoding twice into one object must not mix the records. The id is the exception: once "first"
// is set, a later "second" is ignored. The id is accepted under "_id" as well as "id", and it
// stands in for a missing name.
TEST_F(BikePartDataTest, ReloadReplacesEveryFieldAndReadsTheIdOnlyOnce) {
    const auto part = Part(R"({"_id": "first", "partType": "Frame", "stats": [{"stat": "Speed", "value": 1},
                               {"stat": "Grip", "value": 2}, {"stat": "Speed", "value": 3}],
                               "upgradeData": {"hasUpgrade": true}})");
    EXPECT_EQ(part->id(), "first");
    EXPECT_EQ(part->name(), "first");
    // This record has no partType or upgradeData, so both must fall back to null. Its single stat
    // replaces the earlier three instead of joining them, and value is recomputed to 9.
    part->Decode(Hash::FromString(R"({"id": "second", "stats": [{"stat": "Grip", "value": 9}]})"));
    EXPECT_EQ(part->id(), "first");
    ASSERT_EQ(part->stats.size(), 1u);
    EXPECT_EQ(part->stats[0]->statValue(), 9);
    EXPECT_EQ(part->partType.get(), nullptr);
    EXPECT_EQ(part->upgradeData, nullptr);
    EXPECT_EQ(part->value, 9);
}

TEST_F(BikePartDataTest, UpgradeAndDisassemblyDataAreRead) {
    const auto part = Part(R"({"id": "p", "upgradeData": {"hasUpgrade": true, "level": 5,
        "stats": [{"stat": "Speed", "value": 12, "currentLevelValue": 10}],
        "perks": [{"perk": "Nitro", "value": 2, "currentLevelValue": 1}],
        "blueprints": [{"blueprint": "BP_Frame", "count": 4}, {"blueprint": "Nope"}],
        "price": {"count": 30}}, "disassembleData": {"hasReward": true, "reward": {}}})");
    ASSERT_TRUE(part->upgradeData);
    const BikePartUpgradeData& upgrade = *part->upgradeData;
    EXPECT_TRUE(upgrade.hasUpgrade);
    EXPECT_EQ(upgrade.level, 5);
    ASSERT_EQ(upgrade.stats.size(), 1u);
    // An upgrade stat carries its new value and the current one; the gain is 12 - 10 = 2.
    EXPECT_EQ(upgrade.stats[0]->statValue() - upgrade.stats[0]->currentValue, 2);
    EXPECT_EQ(Name(upgrade.perks[0]->statInfo().get()), "Nitro");
    // The unknown blueprint "Nope" still takes a place in the list with a null info, so code that
    // walks the list must check for null.
    ASSERT_EQ(upgrade.blueprints.size(), 2u);
    EXPECT_EQ(Name(upgrade.blueprints[0].blueprintInfo.get()), "BP_Frame");
    EXPECT_EQ(upgrade.blueprints[0].count, 4);
    EXPECT_EQ(upgrade.blueprints[1].blueprintInfo.get(), nullptr);
    ASSERT_TRUE(upgrade.price);
    EXPECT_EQ(upgrade.price->count, 30);
    ASSERT_TRUE(part->disassembleData);
    EXPECT_TRUE(part->disassembleData->hasReward);
    // An empty reward object still yields both reward objects, with empty item lists, so they can
    // be read without a null check here.
    EXPECT_TRUE(part->disassembleData->rewardData->items.empty());
    EXPECT_TRUE(part->disassembleData->rewardDescription->items.empty());
    // An empty upgrade block still creates the upgrade data; just the price stays unset when its
    // key is missing.
    EXPECT_FALSE(Part(R"({"id": "q", "upgradeData": {}})")->upgradeData->price.has_value());
}

TEST_F(BikePartDataTest, OversizedListsAreCutWithOneWarningAndNonFiniteValuesReadAsZero) {
    std::string stats, colors, blueprints;
    // A comma goes before each entry except the first, which keeps the joined text a valid JSON
    // list.
    for (int i = 0; i < 70; ++i) {
        stats += std::string(i ? "," : "") + R"({"stat": "Speed", "value": 1})";
        blueprints += std::string(i ? "," : "") + R"({"blueprint": "BP_Frame", "count": 1})";
    }
    for (int i = 0; i < 20; ++i) colors += std::string(i ? "," : "") + R"("FFFFFF")";
    // The perks list reuses the stat text, whose entries have no "perk" key. They still fill the
    // list up to MaxPerks, so the cut goes by position and not by whether a name was found. Three
    // lists overflow at once, yet one warning covers the part.
    const auto part =
        Part(R"({"id": "big", "stats": [)" + stats + R"(], "perks": [)" + stats + R"(], "colors": [)" + colors + "]}");
    EXPECT_EQ(part->stats.size(), BikePartData::MaxStats);
    EXPECT_EQ(part->perks.size(), BikePartData::MaxPerks);
    EXPECT_EQ(part->styleColors.size(), BikePartData::MaxColors);
    EXPECT_EQ(Count(Engine::LogType::Warning, "Bike part big: entries past the limits dropped"), 1);
    const auto upgraded = Part(R"({"id": "up", "upgradeData": {"blueprints": [)" + blueprints + "]}}");
    EXPECT_EQ(upgraded->upgradeData->blueprints.size(), BikePartData::MaxBlueprints);

    // 1e39 overflows a float; NaN is a number text the reader accepts.
    const auto odd = Part(R"({"id": "odd", "stats": [{"stat": "Speed", "value": 1e39}, {"stat": "Grip", "value": 2}],
                              "perks": [{"perk": "Nitro", "value": "NaN"}]})");
    EXPECT_EQ(odd->stats[0]->statValue(), 0);
    EXPECT_EQ(odd->perks[0]->statValue(), 0);
    // Zeroing the bad numbers keeps the total finite: 0 + 2 from the stats and 0 from the perk.
    EXPECT_EQ(odd->value, 2);
    EXPECT_EQ(Count(Engine::LogType::Warning, "Non-finite stat value of Speed read as 0"), 1);
    EXPECT_EQ(Count(Engine::LogType::Warning, "Non-finite perk value of Nitro read as 0"), 1);
}

class BikeDataTest : public BikePartDataTest {};

TEST_F(BikeDataTest, DecodeKeepsWhatTheListHoldsAndEmptyFormsGiveAnEmptyBike) {
    for (const char* text : {"{}", R"({"parts": []})", R"({"parts": 5})"}) {
        SCOPED_TRACE(text);
        BikeData bike;
        bike.Decode(Hash::FromString(text));
        EXPECT_TRUE(bike.parts.empty());
        EXPECT_TRUE(bike.stats.empty());
        EXPECT_TRUE(bike.perks.empty());
    }
    BikeData bike;
    // The bare 7 is not a record and is skipped. The two frames both stay, and their Speed values
    // merge into one bike stat, 2 + 3 = 5.
    bike.Decode(
        Hash::FromString(R"({"parts": [{"id": "a", "partType": "Frame", "stats": [{"stat": "Speed", "value": 2}]},
        7, {"_id": "b", "partType": "Frame", "stats": [{"stat": "Speed", "value": 3}]}]})"));
    ASSERT_EQ(bike.parts.size(), 2u);  // two of one type: decoding does not de-duplicate
    EXPECT_EQ(bike.parts[1]->id(), "b");
    ASSERT_EQ(bike.stats.size(), 1u);
    EXPECT_EQ(bike.stats[0]->value, 5);

    std::string many;
    // Seventy parts, x0 to x69, overshoot the limit of 64 by six, and the surplus gives a single
    // warning.
    for (int i = 0; i < 70; ++i) many += std::string(i ? "," : "") + R"({"id": "x)" + std::to_string(i) + R"("})";
    BikeData big;
    big.Decode(Hash::FromString(R"({"parts": [)" + many + "]}"));
    EXPECT_EQ(big.parts.size(), BikeData::MaxParts);
    EXPECT_EQ(Count(Engine::LogType::Warning, "Bike data: parts past 64 dropped"), 1);
}

TEST_F(BikeDataTest, EncodeAndDecodeDropUpgradeAndDisassemblyAndRecomputeTheValue) {
    BikeData bike;
    auto part = Part(R"({"id": "a", "partType": "Frame", "colors": ["ABCDEF10"],
                         "stats": [{"stat": "Speed", "value": 10}], "perks": [{"perk": "Nitro", "value": 2}],
                         "upgradeData": {"hasUpgrade": true}, "disassembleData": {}})");
    // A deliberately wrong value: it must not survive the round trip, where decoding works out 13
    // afresh.
    part->value = 999;
    bike.SetPart(part);
    auto json = std::make_shared<Hash>();
    bike.Encode(json);
    BikeData copy;
    copy.Decode(json);
    ASSERT_EQ(copy.parts.size(), 1u);
    EXPECT_NE(copy.parts[0], part);
    EXPECT_EQ(copy.parts[0]->id(), "a");
    EXPECT_EQ(copy.parts[0]->upgradeData, nullptr);
    EXPECT_EQ(copy.parts[0]->disassembleData, nullptr);
    EXPECT_EQ(copy.parts[0]->value, 13);
    EXPECT_EQ(copy.parts[0]->styleColors[0].a, 1);  // written without alpha
}

// The older frame is removed and the new one appended, so [f1, w1] becomes [w1, f2]. The bike's
// stat follows: 10 + 1 becomes 1 + 20 = 21, with nothing left of f1. Asking for a null type gives
// null.
TEST_F(BikeDataTest, SetPartReplacesItsTypeAndMovesItLast) {
    BikeData bike;
    auto frame = Part(PartJson("f1", "Frame", {10}));
    auto wheel = Part(PartJson("w1", "Wheel", {1}));
    auto frame2 = Part(PartJson("f2", "Frame", {20}));
    bike.SetPart(frame);
    bike.SetPart(wheel);
    const auto* statsList = &bike.stats;
    bike.SetPart(frame2);
    ASSERT_EQ(bike.parts.size(), 2u);
    EXPECT_EQ(bike.parts[0], wheel);
    EXPECT_EQ(bike.parts[1], frame2);
    EXPECT_EQ(bike.GetPart(Get<BikePartType>("Frame").get()), frame2);
    EXPECT_EQ(&bike.stats, statsList);
    ASSERT_EQ(bike.stats.size(), 1u);
    EXPECT_EQ(bike.stats[0]->value, 21);
    EXPECT_EQ(bike.GetPart(nullptr), nullptr);
}

}  // namespace BikeDataTests
