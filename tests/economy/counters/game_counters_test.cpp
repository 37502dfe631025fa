/*
 * Builds counter items and a server profile from JSON, then checks what the counters read out of
 * them. The fixture sets the server clock to a constant time and writes the item files. Start
 * lists those items in the loader and loads the module, and the tests then find counters by item
 * name. Items must therefore be added before Start, and the profile values a test relies on must
 * be in place by then too. The clock, the reported errors and the change event are shared between
 * tests, so each is set or undone around its use.
 */
#include "economy/counters/game_counters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/json/hash.h"
#include "core/json/json_values_utils.h"
#include "core/security/sync_time.h"
#include "economy/counters/game_counter_info.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/lang/date_time.h"
#include "engine/lang/errors.h"
#include "server/profile_data.h"
#include "support/item_data_test.h"

namespace GameCountersTests {

using namespace Corvel::Brolt;
using Corvel::Json::Hash;

// Every elapsed time below is measured from this instant, so expected waits can be worked out by
// hand. It is UTC to agree with the "Z" dates in the profiles.
const Engine::DateTime kNow(2030, 1, 2, 3, 4, 5, Engine::DateTimeKind::Utc);

// Counter items with their templates; `extra` adds more before the loader is written.
class GameCountersTest : public TestSupport::ItemDataTest {
protected:
    // The lookup error is expected once per item however often it is asked for. What was reported
    // is therefore forgotten before and after a test, or an earlier test could swallow an error
    // that a later one counts.
    void SetUp() override {
        ItemDataTest::SetUp();
        Corvel::SyncTime::serverTimer().Sync(kNow);
        GameCountersUtils::ResetReported();
    }
    void TearDown() override {
        GameCountersUtils::ResetReported();
        ItemDataTest::TearDown();
    }

    // Both field arguments are spliced into the files as they are, so each must be a complete JSON
    // object. An empty componentType writes no prefab, which leaves an item that has no counter
    // behind it.
    void Add(const std::string& name, const std::string& itemType, const std::string& componentType,
             const std::string& fields = "{}", const std::string& componentFields = "{}") {
        WriteItem("Items/" + name, "Corvel.Brolt." + itemType + ",Corvel.Brolt", name, fields);
        if (!componentType.empty()) {
            Write("Items/" + name + "@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": ")" + name +
                                                        R"(", "components": [{"type": "Corvel.Brolt.)" + componentType +
                                                        R"(,Corvel.Brolt", "fields": )" + componentFields + "}]}]");
        }
        names_.push_back(name);
    }
    // Writes the loader and makes the counters module, loaded from `profile`.
    GameCounters& Start(const Corvel::Json::HashPtr& profile) {
        // The list starts with its bracket, so a size above 1 means an entry is already there and
        // a comma is due. Guids are "g" plus the name, hence names must differ within a test.
        std::string list = "[";
        for (const std::string& name : names_) {
            if (list.size() > 1) list += ",";
            list += R"({"name": ")" + name + R"(", "path": "Items/)" + name + R"(", "guid": "g)" + name + "\"}";
        }
        WriteLoader(list + "]");
        GameCounters& counters = Engine::SceneNode::Create("Counters").AddComponent<GameCounters>();
        // The first argument asks for a full load. With false, a time counter keeps its own
        // running value instead of taking the profile's.
        counters.Reload(true, ServerProfileData(profile, "p"));
        return counters;
    }
    // Five attempts, 30 s between uses and 3600 s for a refill. The JSON object is left open here
    // so that customMax can be appended, and the closing brace is added in the call to Add.
    void AddAttempts(const std::string& name, const std::string& customMax = "") {
        std::string fields = R"({"max": 5, "usageCooldown": 30, "refreshCooldown": 3600)";
        if (!customMax.empty()) fields += R"(, "customMax": "Items/)" + customMax + "\"";
        Add(name, "RefreshableGameCounterInfo", "RefreshableGameCounter", fields + "}");
    }
    template <typename T>
    Engine::Ref<T> Counter(const std::string& name) {
        // A counter of another type than T makes this throw InvalidCastException rather than
        // return an empty reference.
        return GameCountersUtils::GetCounter<T>(Corvel::DB::DBList::GetItem<GameCounterInfo>(name).get());
    }
    static Corvel::Json::HashPtr Profile(const std::string& json = "{}") { return Hash::FromString(json); }
    static void SetAgo(const Corvel::Json::HashPtr& profile, const std::string& key, double seconds) {
        // A tick is 100 ns, so 10 s ago is 100,000,000 ticks before kNow.
        Corvel::Json::JsonValuesUtils::Set(profile, key, kNow.AddTicks(-static_cast<int64_t>(seconds * 10'000'000.0)));
    }

    std::vector<std::string> names_;
};

TEST_F(GameCountersTest, ARefreshableCounterDerivesCountAndWaitFromTheServerClock) {
    struct Case {
        const char* label;
        // An empty optional leaves the key out of the profile, which is a different case from a
        // stored 0.
        std::optional<int32_t> count;
        std::optional<double> usedAgo;
        std::optional<double> refilledAgo;
        bool customMax;
        int32_t expectedCount;
        float expectedWait;
        bool expectedRefreshed;
    };
    // With attempts left, only the usage cooldown counts: 30 - 10 = 20 s. At 0 the refill decides:
    // 3600 - 3000 = 600 s, although the usage cooldown has just 20 s to go. An age of exactly 3600
    // s already counts as refilled, so the stored 0 reads as 5. In the last row the count of
    // Bonus, 8, replaces the item's own maximum of 5.
    const std::vector<Case> cases = {
        {"none of the keys", {}, {}, {}, false, 5, 0, true},
        {"count 2, used 10 s ago", 2, 10, 100, false, 2, 20, false},
        {"used down to 0", 0, 10, 3000, false, 0, 600, false},
        {"refill exactly due", 0, 3600, 3600, false, 5, 0, true},
        {"custom maximum", {}, {}, {}, true, 8, 0, true},
    };
    // One counter item per row: the resources keep what they loaded by path.
    Add("Bonus", "ScoreCounterInfo", "ScoreCounter");
    // This score serves as the maximum for the row that names Bonus as its customMax.
    Corvel::Json::HashPtr profile = Profile(R"({"Bonus@count": 8})");
    for (size_t row = 0; row < cases.size(); ++row) {
        const Case& c = cases[row];
        const std::string name = "Attempts" + std::to_string(row);
        AddAttempts(name, c.customMax ? "Bonus" : "");
        // Profile keys are the item name, "@" and the field. They are filled in through the shared
        // pointer before Start hands the profile to the module.
        if (c.count) profile->SetValue(name + "@count", Engine::Any(*c.count));
        if (c.usedAgo) SetAgo(profile, name + "@lastUsage", *c.usedAgo);
        if (c.refilledAgo) SetAgo(profile, name + "@refreshTime", *c.refilledAgo);
    }
    Start(profile);
    for (size_t row = 0; row < cases.size(); ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.label);
        const auto counter = Counter<RefreshableGameCounter>("Attempts" + std::to_string(row));
        // Stops here if the lookup gave nothing, since the checks below dereference it.
        ASSERT_TRUE(counter);
        EXPECT_EQ(counter->count(), c.expectedCount);
        EXPECT_EQ(counter->empty(), c.expectedCount <= 0);
        EXPECT_NEAR(counter->secondsToNextAttempt(), c.expectedWait, 0.01);
        EXPECT_EQ(counter->refreshed(), c.expectedRefreshed);
    }
}

TEST_F(GameCountersTest, AfterAnAllowedUseTheCounterShowsWhatTheServerWillAllowNext) {
    // The values the game server writes after each allowed use, in its own date form
    // (milliseconds and "Z"): the count left, the use now, the refill now or 100 s ago.
    struct Case {
        const char* label;
        int32_t count;
        const char* refreshTime;
        int32_t expectedCount;
        float expectedWait;
    };
    // 03:02:25 is 100 s before kNow. While attempts remain, the wait is the whole usage cooldown
    // of 30 s, because the use is now. After the last one it is the rest of the refill, 3600 - 100
    // = 3500 s.
    const std::vector<Case> cases = {
        {"first use of a full counter", 4, "2030-01-02T03:04:05.000Z", 4, 30},
        {"a use within the refill", 1, "2030-01-02T03:02:25.000Z", 1, 30},
        {"the last use", 0, "2030-01-02T03:02:25.000Z", 0, 3500},
    };
    Corvel::Json::HashPtr profile = Profile();
    for (size_t row = 0; row < cases.size(); ++row) {
        const std::string name = "Used" + std::to_string(row);
        AddAttempts(name);
        profile->SetValue(name + "@count", Engine::Any(cases[row].count));
        // The dates go in as plain strings, so the counter has to understand the server's own
        // form. SetAgo would leave the form to JsonValuesUtils.
        profile->SetValue(name + "@lastUsage", Engine::Any(std::string("2030-01-02T03:04:05.000Z")));
        profile->SetValue(name + "@refreshTime", Engine::Any(std::string(cases[row].refreshTime)));
    }
    Start(profile);
    for (size_t row = 0; row < cases.size(); ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.label);
        const auto counter = Counter<RefreshableGameCounter>("Used" + std::to_string(row));
        // Even a refill time equal to now is not "refreshed": 0 of the 3600 s have passed, so the
        // stored count holds.
        EXPECT_FALSE(counter->refreshed());
        EXPECT_EQ(counter->count(), c.expectedCount);
        EXPECT_NEAR(counter->secondsToNextAttempt(), c.expectedWait, 0.01);
    }
}

// Two counters name each other as customMax, which would recurse without end if nothing cut it.
// The profile is empty, so the count equals the maximum, and the differing values 3 and 4 show
// whose maximum was used.
TEST_F(GameCountersTest, AMaximumThatComesBackToItselfIsCutWithOneError) {
    Add("Left", "RefreshableGameCounterInfo", "RefreshableGameCounter",
        R"({"max": 3, "refreshCooldown": 10, "customMax": "Items/Right"})");
    Add("Right", "RefreshableGameCounterInfo", "RefreshableGameCounter",
        R"({"max": 4, "refreshCooldown": 10, "customMax": "Items/Left"})");
    Start(Profile());
    // Left asks Right, which asks Left again: Left answers its own max.
    EXPECT_EQ(Counter<RefreshableGameCounter>("Left")->count(), 3);
    // One reading of the count goes round the loop once and leaves a single error, naming the
    // counter the question came back to.
    EXPECT_EQ(Count(Engine::LogType::Error, "The maximum of counter Left depends on itself"), 1);
}

TEST_F(GameCountersTest, ScoreTimeAndConstantCountersFollowTheirRules) {
    Add("Stars", "ScoreCounterInfo", "ScoreCounter");
    // The profile key belongs to the component here, not to the item, and it is read as "playTime"
    // without an item prefix.
    Add("Played", "GameCounterInfo", "GameTimeLengthCounter", "{}", R"({"key": "playTime"})");
    Add("Fixed", "GameCounterConstantInfo", "GameCounterConstant", R"({"count": 7})");
    GameCounters& counters = Start(Profile(R"({"Stars@count": 4, "playTime": 119})"));
    const auto stars = Counter<ScoreCounter>("Stars");
    const auto played = Counter<GameTimeLengthCounter>("Played");
    EXPECT_EQ(stars->count(), 4);
    EXPECT_EQ(played->seconds(), 119);
    // Units are cut, not rounded: 119 s is 1 whole minute and 0 hours.
    EXPECT_EQ(played->minutes(), 1);
    EXPECT_EQ(played->hours(), 0);
    EXPECT_EQ(Counter<GameCounterConstant>("Fixed")->count(), 7);

    // Time goes on; a reload follows the score but does not resynchronise the time.
    player.Step(1.0F);
    // The 7000 is ignored because this is not a full load. The counter goes from 119 to 120 by the
    // step alone, which also brings it to 2 minutes.
    counters.Reload(false, ServerProfileData(Profile(R"({"Stars@count": 9, "playTime": 7000})"), "p"));
    EXPECT_EQ(stars->count(), 9);
    EXPECT_EQ(played->seconds(), 120);
    EXPECT_EQ(played->minutes(), 2);

    // A full load does take the new time: 7199 s is one second short of two hours, so hours is 1.
    // Stars has no key in this profile and falls back to 0 instead of keeping 9.
    counters.Reload(true, ServerProfileData(Profile(R"({"playTime": 7199})"), "p"));
    EXPECT_EQ(stars->count(), 0);
    EXPECT_EQ(played->hours(), 1);
}

TEST_F(GameCountersTest, LookupsOfMissingOrMistypedCountersAndTheChangedEvent) {
    Add("Stars", "ScoreCounterInfo", "ScoreCounter");
    Add("Orphan", "ScoreCounterInfo", "");
    Start(Profile(R"({"Stars@count": 4, "Orphan@count": 6})"));
    const auto orphan = Corvel::DB::DBList::GetItem<GameCounterInfo>("Orphan");
    // The profile holds 6 for Orphan, but without a prefab there is no counter to read it, so the
    // answer is 0. The second call checks that the error is not repeated.
    EXPECT_EQ(GameCountersUtils::GetCount(orphan.get()), 0);
    EXPECT_EQ(GameCountersUtils::GetCount(orphan.get()), 0);
    EXPECT_EQ(Count(Engine::LogType::Error, "No counter for item Orphan"), 1);
    EXPECT_THROW(Counter<RefreshableGameCounter>("Stars"), Engine::InvalidCastException);

    std::vector<std::string> raised;
    const auto token = GameCounter::counterChanged.Add(
        [&raised](Engine::Ref<GameCounterInfo> item) { raised.push_back(item ? item->name() : "(none)"); });
    const auto stars = Counter<ScoreCounter>("Stars");
    // Neither way of taking in new data raises the event; it takes an explicit Changed call, so
    // listeners hear nothing while a profile is being loaded.
    stars->Reload(ServerProfileData(Profile(R"({"Stars@count": 5})"), "p"));
    stars->Load(ServerProfileData(Profile(R"({"Stars@count": 6})"), "p"));
    EXPECT_TRUE(raised.empty());
    stars->Changed();
    EXPECT_EQ(raised, std::vector<std::string>{"Stars"});
    // The event is static while the handler refers to the local vector, so it must be removed
    // before that vector goes away.
    GameCounter::counterChanged.Remove(token);
}

TEST_F(GameCountersTest, TheValueScaleConvertsAndRefusesToDivideByNothing) {
    Add("One", "GameCurrencyInfo", "ScoreCounter", R"({"absoluteRatio": 1})");
    Add("Four", "GameCurrencyInfo", "ScoreCounter", R"({"absoluteRatio": 4})");
    Add("Ten", "GameCurrencyInfo", "ScoreCounter", R"({"absoluteRatio": 10})");
    Add("Broken", "GameCurrencyInfo", "ScoreCounter", R"({"absoluteRatio": 0})");
    Start(Profile());
    const auto get = [](const char* name) { return Corvel::DB::DBList::GetItem<GameCurrencyInfo>(name).get(); };
    // A count divided by its currency's ratio is the absolute value, and multiplying by the
    // target's ratio converts it: 100 / 1 * 10 = 1000.
    EXPECT_FLOAT_EQ(GameBalance::Convert(100, get("One"), get("Ten")), 1000);
    // The same division on its own: 10 / 4 = 2.5.
    EXPECT_FLOAT_EQ(GameBalance::GetAbsoluteCount(get("Four"), 10), 2.5F);
    EXPECT_EQ(GameBalance::GetBalance(nullptr), 0);

    // Without the guard these are infinite or undefined, and a whole-unit cast of them is
    // undefined behaviour.
    EXPECT_EQ(GameBalance::GetAbsoluteCount(nullptr, 10), 0);
    EXPECT_EQ(Count(Engine::LogType::Error, "No value ratio for currency (none)"), 1);
    // A ratio of 0 is treated like a missing currency: the result is 0 and an error names the
    // item.
    EXPECT_EQ(GameBalance::Convert(100, get("Broken"), get("Ten")), 0);
    EXPECT_EQ(Count(Engine::LogType::Error, "No value ratio for currency Broken"), 1);
    EXPECT_TRUE(std::isfinite(GameBalance::GetAbsoluteCount(get("Broken"), 5)));
}

}  // namespace GameCountersTests
