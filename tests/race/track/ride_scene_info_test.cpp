/*
 * Tests how a race scene's lists of starts, middle pieces and finishes become a level, how a level
 * string is measured, and how the enabled race scenes are listed. Most tests build a scene in
 * memory through Scene and Items and compare the names it generates. The generator draws from the
 * engine's global random state, which the fixture seeds, so runs repeat. The scene list is cached
 * in static state and has to be reset around each test.
 */
#include "race/track/ride_scene_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/db/db_item.h"
#include "engine/core/log_entry.h"
#include "engine/core/random.h"
#include "race/support/race_test_support.h"
#include "race/track/track_base.h"

namespace RideSceneInfoTests {

using Corvel::Brolt::RideSceneInfo;
using Corvel::Brolt::RideSceneInfoUtils;
using Corvel::Brolt::TrackBase;
using Engine::LogType;
using Names = std::vector<std::string>;
using Item = RideSceneInfo::TrackItemInfo;

class RideSceneInfoTest : public RaceTests::RaceTest {
protected:
    // The cached scene list is dropped so that this test's items are the ones read, and the fixed
    // seed makes every shuffle repeatable.
    void SetUp() override {
        RaceTest::SetUp();
        RideSceneInfoUtils::Reset();
        Engine::Random::InitState(1234);
    }
    void TearDown() override {
        RideSceneInfoUtils::Reset();
        RaceTest::TearDown();
    }
    static std::vector<Item> Items(std::initializer_list<std::pair<const char*, float>> entries) {
        std::vector<Item> items;
        for (const auto& [name, length] : entries) {
            Item item;
            item.name = name;
            item.length = length;
            items.push_back(item);
        }
        return items;
    }
    // By default one start "S" and one finish "F", each 5 long. Passing {} for either leaves that
    // end without pieces. The name "Desert" is what the logged errors show.
    static std::unique_ptr<RideSceneInfo> Scene(std::vector<Item> middle, std::vector<Item> starts = Items({{"S", 5}}),
                                                std::vector<Item> finishes = Items({{"F", 5}})) {
        auto scene = std::make_unique<RideSceneInfo>();
        scene->set_name("Desert");
        scene->starts = std::move(starts);
        scene->items = std::move(middle);
        scene->finishes = std::move(finishes);
        return scene;
    }
    // Adds up all but the first and last name, so the list must have both its ends. Every item of
    // a matching name counts, so the scene's middle names must be unique. Writing i + 1 < size()
    // avoids the unsigned wrap of size() - 1 on an empty list.
    static float MiddleLength(const RideSceneInfo& scene, const Names& names) {
        float length = 0;
        for (size_t i = 1; i + 1 < names.size(); ++i) {
            for (const Item& item : scene.items) {
                if (item.name == names[i]) length += item.length;
            }
        }
        return length;
    }
};

TEST_F(RideSceneInfoTest, AGeneratedLevelIsAStartMiddlePiecesUpToTheLengthAndAFinish) {
    std::unique_ptr<RideSceneInfo> owned = Scene(Items({{"M30", 30}, {"M50", 50}}));
    const RideSceneInfo& scene = *owned;
    for (int32_t run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        const Names names = scene.GetRandomItems(100).ToVector();
        // Both ends and at least two pieces, since the longest is 50. One round gives 30 + 50 =
        // 80, so a third piece follows and the middle ends at 110 or 130.
        ASSERT_GE(names.size(), 4u);
        EXPECT_EQ(names.front(), "S");
        EXPECT_EQ(names.back(), "F");
        const float middle = MiddleLength(scene, names);
        // The middle stops as soon as the lengths reach 100, so the last piece overshoots by
        // less than its own length.
        EXPECT_GE(middle, 100.0f);
        Names beforeLast = names;
        // The last middle piece is the second name from the end, just before the finish.
        beforeLast.erase(beforeLast.end() - 2);
        EXPECT_LT(MiddleLength(scene, beforeLast), 100.0f);
        // Within one round of the shuffled queue every piece comes once.
        EXPECT_NE(names[1], names[2]);
    }
    // The level string is the same walk joined by bars.
    Engine::Random::InitState(7);
    const Names walked = scene.GetRandomItems(100).ToVector();
    // Both calls draw from the same global state, so it has to be put back for the second walk to
    // match the first.
    Engine::Random::InitState(7);
    std::string joined;
    for (const std::string& name : walked) joined += (joined.empty() ? "" : "|") + name;
    EXPECT_EQ(scene.GenerateLevel(100), joined);
}

TEST_F(RideSceneInfoTest, PiecesWithoutLengthNeverShortenTheRemainder) {
    // Pieces of length 0 could never reach 500, so the walk has to end without using them.
    EXPECT_EQ(Scene(Items({{"Z", 0}, {"Z2", 0}}))->GetRandomItems(500).ToVector(), (Names{"S", "F"}));
    EXPECT_EQ(Scene(Items({{"M", 10}}))->GetRandomItems(0).ToVector(), (Names{"S", "F"}));
    // A negative length must not lengthen it: with 5 and -10 the walk still ends (walked
    // with a cap, so that a walk that never ends fails instead of hanging).
    const std::unique_ptr<RideSceneInfo> scene = Scene(Items({{"P", 5}, {"N", -10}}));
    Names names;
    // Names are taken one at a time, so breaking off also stops the walk; ToVector would first run
    // it to its end.
    for (const std::string& name : scene->GetRandomItems(20)) {
        names.push_back(name);
        if (names.size() > 100) break;
    }
    // Four pieces of 5 reach 20. "N" comes at most once in a round beside "P", so four rounds give
    // at most 8 middle names plus the two ends.
    ASSERT_LE(names.size(), 2u + 8u);
    EXPECT_EQ(std::count(names.begin(), names.end(), "P"), 4);
    EXPECT_EQ(names.back(), "F");
}

TEST_F(RideSceneInfoTest, AMissingStartOrFinishIsLoggedAndThatEndIsLeftOut) {
    // No bar is left where the missing piece would have stood.
    EXPECT_EQ(Scene(Items({{"M", 10}}), {}, Items({{"F", 1}}))->GenerateLevel(10), "M|F");
    EXPECT_EQ(Count(LogType::Error, "No track starts in Desert"), 1);
    EXPECT_EQ(Scene(Items({{"M", 10}}), Items({{"S", 1}}), {})->GenerateLevel(10), "S|M");
    EXPECT_EQ(Count(LogType::Error, "No track finishes in Desert"), 1);
    // Comes last because it logs both errors again, which would upset the counts above.
    EXPECT_EQ(Scene({}, {}, {})->GenerateLevel(10), "");
}

TEST_F(RideSceneInfoTest, MeasuringSumsTheNamedMiddlePiecesRoundedHalfToEven) {
    const std::unique_ptr<RideSceneInfo> owned = Scene(Items({{"A", 12.5f}, {"B", 2.5f}, {"C", 0.5f}, {"A", 99}}));
    const RideSceneInfo& scene = *owned;
    struct Row {
        const char* track;
        int32_t length;
    };
    // Only names among the middle pieces count, so "S" and "F" add nothing, and of the two "A"
    // items the first one does: 12.5 + 12.5 = 25. Halves go to the even number: 2.5 gives 2, 1.5
    // gives 2 and 12.5 gives 12. Case matters, and empty names are skipped.
    const Row rows[] = {
        {"S|A|A|F", 25}, {"B", 2}, {"C|C|C", 2}, {"S|F|X", 0}, {"", 0}, {"a|b", 0}, {"|A||", 12},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.track);
        EXPECT_EQ(scene.GetTrackLength(row.track), row.length);
    }
}

TEST_F(RideSceneInfoTest, ScenesListsTheEnabledRaceScenesByIndexOnce) {
    WriteItem("Scenes/C", "Corvel.Brolt.RideSceneInfo,Corvel.Brolt", "C", R"({"index": 3})");
    WriteItem("Scenes/A", "Corvel.Brolt.RideSceneInfo,Corvel.Brolt", "A", R"({"index": 1})");
    WriteItem("Scenes/Off", "Corvel.Brolt.RideSceneInfo,Corvel.Brolt", "Off", R"({"index": 0, "enabled": false})");
    WriteItem("Scenes/B", "Corvel.Brolt.RideSceneInfo,Corvel.Brolt", "B",
              R"({"index": 2, "starts": [{"name": "S", "length": 4}]})");
    // WriteItems covers just the items listed here. The order is deliberately not that of the
    // indexes, and "Off" has the lowest index, so sorting and filtering both show.
    listed_ = {"Scenes/C", "Scenes/A", "Scenes/Off", "Scenes/B"};
    WriteItems();
    Names names;
    for (const auto& scene : RideSceneInfoUtils::scenes()) names.push_back(scene->name());
    EXPECT_EQ(names, (Names{"A", "B", "C"}));
    ASSERT_EQ(RideSceneInfoUtils::scenes()[1]->starts.size(), 1u);
    EXPECT_FLOAT_EQ(RideSceneInfoUtils::scenes()[1]->starts[0].length, 4.0f);
    // Kept: a later change is not seen.
    Corvel::DB::DBList::GetItem<RideSceneInfo>("C")->enabled = false;
    EXPECT_EQ(RideSceneInfoUtils::scenes().size(), 3u);
}

}  // namespace RideSceneInfoTests
