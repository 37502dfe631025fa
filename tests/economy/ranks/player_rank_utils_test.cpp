/*
 * Runs PlayerRankUtils against a small set of league and division items and checks what it answers
 * about ratings. The fixture writes the item files and a loader list, and each test passes season
 * JSON through Season() to ReloadDivisions, which replaces the tables that the static lookups
 * read. Expected values come from the season's elements, not from the fields stored in the
 * division items. Those tables are shared by the whole process, so the fixture resets them before
 * and after each test. The last test drives the two item views over the same season.
 */
#include "economy/ranks/player_rank_utils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "core/json/hash.h"
#include "core/json/json_values_utils.h"
#include "economy/ranks/game_league_info.h"
#include "economy/ranks/gui_item_view_rank_infos.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/log_entry.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/lang/any.h"
#include "support/item_data_test.h"

namespace PlayerRankUtilsTests {

using Corvel::Brolt::GameDivisionInfo;
using Corvel::Brolt::GameLeagueInfo;
using Corvel::Brolt::PlayerRankUtils;
using Corvel::Brolt::SeasonDivisionData;
using Corvel::Brolt::SeasonDivisions;
using Division = Engine::Ref<GameDivisionInfo>;
using League = Engine::Ref<GameLeagueInfo>;

// Leagues Low (index 0), Mid (index 1), Equal and Same (both index 2, in that registry order),
// Empty (index 3, no divisions in any season); divisions A, B, C and D.
class PlayerRankUtilsTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        // The lookups are static, so a season loaded by an earlier test would still answer here
        // without this.
        PlayerRankUtils::Reset();
        constexpr const char* kLeague = "Corvel.Brolt.GameLeagueInfo,Corvel.Brolt";
        constexpr const char* kDivision = "Corvel.Brolt.GameDivisionInfo,Corvel.Brolt";
        // Registry order differs from index order on purpose.
        WriteItem("Items/Mid", kLeague, "Mid", R"({"index": 1})");
        // Equal is written and listed before Same with the same index 2, which lets the sorting
        // test tell a stable sort from an unstable one.
        WriteItem("Items/Equal", kLeague, "Equal", R"({"index": 2})");
        WriteItem("Items/Low", kLeague, "Low", R"({"index": 0, "ratingPerPlace": [3, 2, 1]})");
        WriteItem("Items/Same", kLeague, "Same", R"({"index": 2})");
        WriteItem("Items/Empty", kLeague, "Empty", R"({"index": 3})");
        // The item's own fields load and are not what the lookups answer.
        WriteItem("Items/A", kDivision, "A",
                  R"({"leagueInfo": "Items/Mid", "index": 7, "localIndex": 7, "rating": 777, "dropRating": 7,
                      "seasonRewards": [{"item": "Items/Coins", "count": 5}], "minBot": 0.5, "maxBot": 1.5})");
        WriteItem("Items/B", kDivision, "B");
        WriteItem("Items/C", kDivision, "C");
        WriteItem("Items/D", kDivision, "D");
        WriteItem("Items/Coins", "Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", "Coins", R"({"absoluteRatio": 1})");
        // The order of names in this list is the registry order. guid is still 0 for the first
        // name, so no comma precedes it, and it is raised while the entry is built, giving g1 for
        // Mid up to g10 for Coins.
        std::string list = "[";
        int32_t guid = 0;
        for (const char* name : {"Mid", "Equal", "Low", "Same", "Empty", "A", "B", "C", "D", "Coins"}) {
            if (guid > 0) list += ",";
            list += std::string(R"({"name": ")") + name + R"(", "path": "Items/)" + name + R"(", "guid": "g)" +
                    std::to_string(++guid) + "\"}";
        }
        WriteLoader(list + "]");
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the tables hold references to items, so they are emptied before
        // the base fixture is torn down.
        PlayerRankUtils::Reset();
        ItemDataTest::TearDown();
    }
    template <typename T>
    static Engine::Ref<T> Item(const char* name) {
        // Looks the item up by the "name" of its loader entry, not by its path.
        return Corvel::DB::DBList::GetItem<T>(name);
    }
    static Division Div(const char* name) { return Item<GameDivisionInfo>(name); }
    static League Lg(const char* name) { return Item<GameLeagueInfo>(name); }
    // The season's "divisions" array, decoded as the season module does.
    static SeasonDivisions Season(const char* json) {
        // The array is wrapped in an object under the key "d" because GetChildren reads a named
        // child of a hash.
        const Corvel::Json::HashPtr root = Corvel::Json::Hash::FromString(std::string(R"({"d": )") + json + "}");
        SeasonDivisions divisions;
        for (const Corvel::Json::JsonObjectPtr& object :
             Corvel::Json::JsonValuesUtils::GetChildren<Corvel::Json::JsonObjectPtr>(root, "d")) {
            auto division = std::make_shared<SeasonDivisionData>();
            division->Decode(object);
            divisions.push_back(std::move(division));
        }
        return divisions;
    }
    // A (0), B (100) and C (250) in Low, indexes 0, 1 and 2; D (600) in Mid, index 3, local 0.
    static constexpr const char* kSeason = R"([
        {"name": "A", "league": "Low", "rating": 0, "dropRating": 0, "index": 0, "localIindex": 0,
         "rewards": [{"item": "Coins", "count": 30}]},
        {"name": "B", "league": "Low", "rating": 100, "dropRating": 0, "index": 1, "localIindex": 1},
        {"name": "C", "league": "Low", "rating": 250, "dropRating": 0, "index": 2, "localIindex": 2},
        {"name": "Nobody", "league": "Low", "rating": 5, "index": 9},
        {"name": "D", "league": "Mid", "rating": 600, "dropRating": 600, "index": 3, "localIindex": 0}])";
    // A null reference becomes "none", so a missing answer can stand in the expectation tables as
    // plain text.
    static std::string Name(const Engine::Ref<Corvel::DB::DBItem>& item) { return item ? item->name() : "none"; }
    static std::vector<std::string> Names(const std::vector<Engine::Ref<Corvel::DB::DBItem>>& items) {
        std::vector<std::string> names;
        for (const auto& item : items) names.push_back(Name(item));
        return names;
    }
};

// A division holds from its own rating up to one below the next division's rating, and the league
// follows from the division found.
TEST_F(PlayerRankUtilsTest, RatingsFallInTheLastDivisionTheyReach) {
    PlayerRankUtils::ReloadDivisions(Season(kSeason));
    struct Case {
        int32_t rating;
        const char* division;
        const char* league;
    };
    // Each threshold is tried from both sides: 99 and 100, 249 and 250, 599 and 600. -1 lies below
    // the first division and finds nothing, while 1000 stays in D because no division follows it.
    const Case cases[] = {{-1, "none", "none"}, {0, "A", "Low"},   {99, "A", "Low"},
                          {100, "B", "Low"},    {249, "B", "Low"}, {250, "C", "Low"},
                          {599, "C", "Low"},    {600, "D", "Mid"}, {1000, "D", "Mid"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rating);
        // Goes through the raw pointer to get a reference to the base item type, which is what
        // Name takes.
        EXPECT_EQ(Name(Engine::Ref<Corvel::DB::DBItem>(PlayerRankUtils::GetDivision(c.rating).get())), c.division);
        EXPECT_EQ(Name(Engine::Ref<Corvel::DB::DBItem>(PlayerRankUtils::GetLeague(c.rating).get())), c.league);
    }
    // The element naming no item takes no part.
    EXPECT_EQ(PlayerRankUtils::divisions().size(), 4u);
}

// Ratings in kSeason give the ranges A 0..99, B 100..249, C 250..599 and D 600..600; the progress
// values below are worked out on these.
TEST_F(PlayerRankUtilsTest, RangesAndProgressFollowTheSeason) {
    PlayerRankUtils::ReloadDivisions(Season(kSeason));
    const Division a = Div("A"), b = Div("B"), c = Div("C"), d = Div("D");
    // The end is the next division's rating less one: B starts at 100, so A ends at 99.
    EXPECT_EQ(PlayerRankUtils::GetEndRating(a), 99);
    EXPECT_EQ(PlayerRankUtils::GetEndRating(b), 249);
    // C's next by index is D, in another league.
    EXPECT_EQ(PlayerRankUtils::GetEndRating(c), 599);
    // D has no next division, so its end is its own rating and its range has no width.
    EXPECT_EQ(PlayerRankUtils::GetEndRating(d), 600);
    // Progress is the distance from the start over the width of the range: (50 - 0) / (99 - 0).
    EXPECT_FLOAT_EQ(PlayerRankUtils::GetDivisionProgress(a, 50), 50.0f / 99.0f);
    // Ratings outside the range are clamped: 500 is past A's end and gives 1, and 10 is below B's
    // start of 100 and gives 0.
    EXPECT_FLOAT_EQ(PlayerRankUtils::GetDivisionProgress(a, 500), 1.0f);
    EXPECT_FLOAT_EQ(PlayerRankUtils::GetDivisionProgress(b, 10), 0.0f);
    // With start and end both 600 there is no width to divide by, and the answer is 0 however high
    // the rating.
    EXPECT_FLOAT_EQ(PlayerRankUtils::GetDivisionProgress(d, 1000), 0.0f);
    EXPECT_EQ(PlayerRankUtils::GetStartRating(Lg("Low")), 0);
    // A league ends where its last division ends, so Low takes C's 599 and not C's own rating of
    // 250.
    EXPECT_EQ(PlayerRankUtils::GetEndRating(Lg("Low")), 599);
    // Here the league is found from the rating first. -1 has no league and gives 0, 299 falls in
    // Low with its range 0..599, and 700 falls in Mid, whose range 600..600 has no width.
    EXPECT_FLOAT_EQ(PlayerRankUtils::GetCurrentRankProgress(-1), 0.0f);
    EXPECT_FLOAT_EQ(PlayerRankUtils::GetCurrentRankProgress(299), 299.0f / 599.0f);
    EXPECT_FLOAT_EQ(PlayerRankUtils::GetCurrentRankProgress(700), 0.0f);
    EXPECT_EQ(PlayerRankUtils::GetIndex(d), 3);
    EXPECT_EQ(PlayerRankUtils::GetLocalIndex(d), 0);
    EXPECT_EQ(PlayerRankUtils::GetDropRating(d), 600);
    // Neighbours go by the season's index and cross leagues: D in Mid follows C in Low. Past
    // either end the answer is a null reference.
    EXPECT_EQ(PlayerRankUtils::GetNext(a), b);
    EXPECT_EQ(PlayerRankUtils::GetPrev(a), Division());
    EXPECT_EQ(PlayerRankUtils::GetPrev(d), c);
    EXPECT_EQ(PlayerRankUtils::GetNext(d), Division());
    const auto reward = PlayerRankUtils::GetDivisionReward(a);
    // Stops the test on a wrong size, since the lines below read element 0.
    ASSERT_EQ(reward->items.size(), 1u);
    EXPECT_EQ(reward->items[0].rewardItem()->name(), "Coins");
    // The season's "count" of 30 comes out as the maximum count of the reward item.
    EXPECT_EQ(reward->items[0].maxCount(), 30);
    EXPECT_TRUE(PlayerRankUtils::GetDivisionReward(b)->items.empty());
    // Only a division the season does not know gets the shared empty description.
    EXPECT_EQ(PlayerRankUtils::GetDivisionReward(Division()),
              Corvel::Brolt::RewardDescriptionUtils::GetEmptyDescription());
}

// The issue's own example: one league whose range is 0..250.
TEST_F(PlayerRankUtilsTest, OneLeagueOfThreeDivisions) {
    PlayerRankUtils::ReloadDivisions(Season(R"([
        {"name": "A", "league": "Low", "rating": 0, "index": 0},
        {"name": "B", "league": "Low", "rating": 100, "index": 1},
        {"name": "C", "league": "Low", "rating": 250, "index": 2}])"));
    // These elements leave out dropRating and localIindex, and the lookups by rating work without
    // them.
    EXPECT_EQ(PlayerRankUtils::GetDivision(99), Div("A"));
    EXPECT_EQ(PlayerRankUtils::GetDivision(100), Div("B"));
    EXPECT_EQ(PlayerRankUtils::GetDivision(1000), Div("C"));
    EXPECT_EQ(PlayerRankUtils::GetEndRating(Div("A")), 99);
    EXPECT_FLOAT_EQ(PlayerRankUtils::GetDivisionProgress(Div("A"), 50), 50.0f / 99.0f);
    EXPECT_FLOAT_EQ(PlayerRankUtils::GetDivisionProgress(Div("C"), 1000), 0.0f);
    EXPECT_EQ(PlayerRankUtils::GetStartRating(Lg("Low")), 0);
    // C is the last division of the whole season here, so its end is its own 250. In kSeason the
    // same league reaches 599 because D follows at 600.
    EXPECT_EQ(PlayerRankUtils::GetEndRating(Lg("Low")), 250);
}

// Sweeps from 0 to well past D's 600. Having a division and being in it differ: at 300 the player
// has A, B and C, but only C is current.
TEST_F(PlayerRankUtilsTest, ExactlyOneDivisionIsCurrentAtEveryRating) {
    PlayerRankUtils::ReloadDivisions(Season(kSeason));
    for (int32_t rating = 0; rating <= 2000; ++rating) {
        int32_t current = 0;
        for (const Division& division : PlayerRankUtils::divisions()) {
            const bool isCurrent = PlayerRankUtils::IsCurrentDivision(division, rating);
            current += isCurrent ? 1 : 0;
            if (isCurrent) {
                // ASSERT leaves the test at the first rating that fails instead of reporting the
                // same fault for up to 2000 more.
                ASSERT_EQ(division, PlayerRankUtils::GetDivision(rating)) << rating;
            }
            ASSERT_EQ(PlayerRankUtils::HasDivision(division, rating), rating >= PlayerRankUtils::GetRating(division));
        }
        // Together with the check inside the loop this shows that the ranges neither overlap nor
        // leave a gap from 0 upwards.
        ASSERT_EQ(current, 1) << rating;
    }
    // The lowest division starts at 0, so it does not stretch down to negative ratings.
    EXPECT_FALSE(PlayerRankUtils::IsCurrentDivision(Div("A"), -1));
}

TEST_F(PlayerRankUtilsTest, LeaguesAreSortedStablyAndListedWithTheirDivisions) {
    PlayerRankUtils::ReloadDivisions(Season(kSeason));
    std::vector<std::string> leagues;
    for (const League& league : PlayerRankUtils::sortedLeagues()) leagues.push_back(league->name());
    // Registry order is Mid, Equal, Low, Same, Empty. Sorting by index moves Low to the front and
    // keeps Equal ahead of Same.
    EXPECT_EQ(leagues, (std::vector<std::string>{"Low", "Mid", "Equal", "Same", "Empty"}));
    // The points are the sorted leagues, each followed by its own divisions; a league with no
    // division in the season still appears by itself.
    EXPECT_EQ(Names(PlayerRankUtils::seasonPoints()),
              (std::vector<std::string>{"Low", "A", "B", "C", "Mid", "D", "Equal", "Same", "Empty"}));
    EXPECT_EQ(PlayerRankUtils::GetPrev(Lg("Low")), League());
    EXPECT_EQ(PlayerRankUtils::GetNext(Lg("Low")), Lg("Mid"));
    // Equal indexes are neither before nor after each other.
    EXPECT_EQ(PlayerRankUtils::GetNext(Lg("Equal")), Lg("Empty"));
    EXPECT_EQ(PlayerRankUtils::GetPrev(Lg("Same")), Lg("Mid"));
    EXPECT_EQ(PlayerRankUtils::GetNext(Lg("Empty")), League());

    // A league without divisions: range 0..0, and every rating from 0 has its rank.
    const League empty = Lg("Empty");
    EXPECT_TRUE(PlayerRankUtils::GetDivisions(empty).empty());
    EXPECT_EQ(PlayerRankUtils::GetStartRating(empty), 0);
    EXPECT_EQ(PlayerRankUtils::GetEndRating(empty), 0);
    EXPECT_TRUE(PlayerRankUtils::HasRank(empty, 0));
    // HasRank compares only with the league's start rating, so 5000 counts although the range ends
    // at 0.
    EXPECT_TRUE(PlayerRankUtils::HasRank(empty, 5000));
    EXPECT_FALSE(PlayerRankUtils::HasRank(empty, -1));
    // Mid starts at D's 600, which makes 599 one short.
    EXPECT_FALSE(PlayerRankUtils::HasRank(Lg("Mid"), 599));
    EXPECT_TRUE(PlayerRankUtils::HasRank(Lg("Mid"), 600));
}

// B appears twice with the same index. Lookups by division give the values of the later element,
// while the lists keep one entry per element.
TEST_F(PlayerRankUtilsTest, ALaterElementOfADivisionAnswersAndBothAreListed) {
    PlayerRankUtils::ReloadDivisions(Season(R"([
        {"name": "A", "league": "Low", "rating": 0, "index": 0},
        {"name": "B", "league": "Low", "rating": 100, "dropRating": 1, "index": 1},
        {"name": "B", "league": "Low", "rating": 150, "dropRating": 2, "index": 1}])"));
    EXPECT_EQ(PlayerRankUtils::GetRating(Div("B")), 150);
    EXPECT_EQ(PlayerRankUtils::GetDropRating(Div("B")), 2);
    // A's next division is B at its later rating, so A ends at 150 - 1 and not at 99.
    EXPECT_EQ(PlayerRankUtils::GetEndRating(Div("A")), 149);
    EXPECT_EQ(PlayerRankUtils::divisions(), (std::vector<Division>{Div("A"), Div("B"), Div("B")}));
    EXPECT_EQ(Names(PlayerRankUtils::seasonPoints()),
              (std::vector<std::string>{"Low", "A", "B", "B", "Mid", "Equal", "Same", "Empty"}));
}

// Covers the state before any season, then three reloads in a row, each of which must drop
// whatever the one before it had answered.
TEST_F(PlayerRankUtilsTest, NothingAnswersBeforeAReloadAndNoAnswerOutlivesOne) {
    const Division a = Div("A");
    EXPECT_EQ(PlayerRankUtils::GetDivision(0), Division());
    EXPECT_EQ(PlayerRankUtils::GetLeague(a), League());
    // The item's own rating is 777, so a 0 here shows that the lookup does not fall back to the
    // item.
    EXPECT_EQ(PlayerRankUtils::GetRating(a), 0);
    EXPECT_EQ(PlayerRankUtils::GetNext(a), Division());
    EXPECT_FALSE(PlayerRankUtils::IsCurrentDivision(a, 10));
    // GetRating gives 0 for an unknown division, yet a rating of 10 does not count as having
    // reached it.
    EXPECT_FALSE(PlayerRankUtils::HasDivision(a, 10));
    EXPECT_EQ(PlayerRankUtils::GetStartRating(Lg("Low")), 0);
    EXPECT_TRUE(PlayerRankUtils::seasonPoints().empty());
    EXPECT_TRUE(PlayerRankUtils::sortedLeagues().empty());

    PlayerRankUtils::ReloadDivisions(Season(R"([{"name": "A", "league": "Low", "rating": 10, "index": 0}])"));
    EXPECT_EQ(PlayerRankUtils::GetRating(a), 10);
    EXPECT_EQ(PlayerRankUtils::GetNext(a), Division());
    EXPECT_EQ(PlayerRankUtils::GetDivisions(Lg("Low")), std::vector<Division>{a});
    // A is both the first and the last division, so Low runs from 10 to 10.
    EXPECT_EQ(PlayerRankUtils::GetEndRating(Lg("Low")), 10);
    // A moves from Low to Mid and gains a neighbour. Its league, its rating, its next division and
    // Low's own list and range all have to change.
    PlayerRankUtils::ReloadDivisions(Season(R"([
        {"name": "A", "league": "Mid", "rating": 20, "index": 0},
        {"name": "B", "league": "Mid", "rating": 40, "index": 1}])"));
    EXPECT_EQ(PlayerRankUtils::GetRating(a), 20);
    EXPECT_EQ(PlayerRankUtils::GetNext(a), Div("B"));
    EXPECT_EQ(PlayerRankUtils::GetLeague(a), Lg("Mid"));
    EXPECT_TRUE(PlayerRankUtils::GetDivisions(Lg("Low")).empty());
    EXPECT_EQ(PlayerRankUtils::GetEndRating(Lg("Low")), 0);
    // An empty season is valid input and brings back the answers given before the first reload.
    PlayerRankUtils::ReloadDivisions({});
    EXPECT_EQ(PlayerRankUtils::GetRating(a), 0);
    EXPECT_EQ(PlayerRankUtils::GetDivision(100), Division());
}

// No season is loaded here, so these values can come only from A's item file.
TEST_F(PlayerRankUtilsTest, TheItemsOwnFieldsLoad) {
    const Division a = Div("A");
    ASSERT_TRUE(a);
    // The file holds the path "Items/Mid", which loading has turned into a reference to the league
    // item itself.
    EXPECT_EQ(a->leagueInfo, Lg("Mid"));
    EXPECT_EQ(a->rating, 777);
    EXPECT_EQ(a->localIndex, 7);
    ASSERT_EQ(a->seasonRewards.size(), 1u);
    EXPECT_EQ(a->seasonRewards[0].count, 5);
    EXPECT_EQ(a->seasonRewards[0].item->name(), "Coins");
    // 1.5 is above 1 and is kept as written.
    EXPECT_FLOAT_EQ(a->maxBot, 1.5f);
    EXPECT_EQ(Count(Engine::LogType::Error, "No item for path \"Items/A\""), 0);
    EXPECT_EQ(Lg("Low")->ratingPerPlace, (std::vector<int32_t>{3, 2, 1}));
}

TEST_F(PlayerRankUtilsTest, TheViewsShowTheSeasonsIndexesAndRanges) {
    PlayerRankUtils::ReloadDivisions(Season(kSeason));
    // One view serves all the cases, so each SetItem must replace everything the previous division
    // left in it.
    auto& division = Engine::SceneNode::Create("Division").AddComponent<Corvel::Brolt::GUIItemViewGameDivisionInfo>();
    struct Case {
        const char* name;
        int32_t index;
        int32_t localIndex;
        const char* league;
        bool isCurrent;
        bool earned;
        const char* next;
    };
    // Without a profile the rating is 0.
    const Case cases[] = {{"A", 0, 0, "Low", true, true, "B"},
                          {"C", 2, 2, "Low", false, false, "D"},
                          {"D", 3, 0, "Mid", false, false, "none"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        division.SetItem(Engine::Any(Div(c.name)));
        EXPECT_EQ(division.info(), Div(c.name));
        EXPECT_EQ(division.index(), c.index);
        // The season spells this key "localIindex"; C's 2 shows that it is read under that
        // spelling, as its item file sets no local index.
        EXPECT_EQ(division.localIndex(), c.localIndex);
        EXPECT_EQ(division.leagueInfo(), Lg(c.league));
        EXPECT_EQ(division.currentRating(), 0);
        EXPECT_EQ(division.isCurrent(), c.isCurrent);
        EXPECT_EQ(division.earned(), c.earned);
        EXPECT_EQ(Name(Engine::Ref<Corvel::DB::DBItem>(division.nextInfo().get())), c.next);
        // Compared as std::string because comparing two character pointers would not compare the
        // text.
        EXPECT_EQ(division.hasNext(), std::string(c.next) != "none");
    }
    auto& league = Engine::SceneNode::Create("League").AddComponent<Corvel::Brolt::GUIItemViewGameLeagueInfo>();
    league.SetItem(Engine::Any(Lg("Mid")));
    EXPECT_EQ(league.info(), Lg("Mid"));
    EXPECT_EQ(league.index(), 1);
    // D is Mid's only division and the last of the season, so both ends of the range are 600.
    EXPECT_EQ(league.startRating(), 600);
    EXPECT_EQ(league.endRating(), 600);
    EXPECT_EQ(league.prevRank(), Lg("Low"));
    // Equal and Same share index 2, and the first of them in sorted order is the next rank.
    EXPECT_EQ(league.nextRank(), Lg("Equal"));
}

}  // namespace PlayerRankUtilsTests
