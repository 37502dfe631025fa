/*
 * Drives the race screen's views with a small race built from JSON items and checks what they
 * show, announce and log. The fixture writes a unit prefab, an emote and its key, then builds a
 * ride whose clock reads a plain static number. Tests show a view on its own node, raise race
 * events or step frames, and read the view's getters, its redraw count or the counted log
 * messages. Two times run side by side: the race clock moves only when a test assigns it, while
 * stepped frames move engine time. Both the clock and the time scale are static, so the fixture
 * resets them around tests.
 */
#include "screens/race/gui_view_ride.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "core/json/hash.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_entry.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/lang/any.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_info.h"
#include "race/ride_player_data.h"
#include "race/ride_timer.h"
#include "race/ride_unit.h"
#include "race/smile_pack_info.h"
#include "race/support/race_test_support.h"
#include "race/unit/player_durability.h"
#include "race/unit/player_nitro.h"
#include "race/unit/ride_player_perks.h"
#include "race/unit/ride_unit_smiles.h"

namespace RaceHudTests {

using Corvel::Brolt::GUI3DRide;
using Corvel::Brolt::GUI3DRidePlayer;
using Corvel::Brolt::GUIItemViewPlayerDurability;
using Corvel::Brolt::GUIItemViewPlayerNitro;
using Corvel::Brolt::GUIItemViewRidePlayer;
using Corvel::Brolt::GUIItemViewRidePlayerProgressTable;
using Corvel::Brolt::GUIItemViewRidePlayerSmiles;
using Corvel::Brolt::GUIItemViewRideSmileInfo;
using Corvel::Brolt::GUIViewRide;
using Corvel::Brolt::GUIViewRideDelay;
using Corvel::Brolt::GUIViewRideLocalPlayerPerks;
using Corvel::Brolt::GUIViewRideTimers;
using Corvel::Brolt::IRidePlayer;
using Corvel::Brolt::Ride;
using Corvel::Brolt::RidePlayerType;
using Corvel::Brolt::RideUnitSmiles;
using Corvel::Brolt::SmileInfo;
using Engine::LogType;
using RaceTests::TestRide;
using RaceTests::TestRidePlayer;

// A race clock the test sets.
class ManualClock : public Corvel::Brolt::RideTimer {
public:
    // Static because the ride makes its clock from a type name, so tests have no instance to hold;
    // they assign the class's value and the clock reads it on the next call.
    static inline double now = 0.0;
    double timer() const override { return now; }
};

// Views that count their redraws.
class CountingTable : public GUIItemViewRidePlayerProgressTable {
public:
    int32_t redraws = 0;

protected:
    // Counts first, then forwards to the base, so the view still redraws as usual and the count
    // covers redraws from SetItem as well as timed ones. Tests zero the counter after setup for
    // that reason.
    void OnDataChanged() override {
        ++redraws;
        GUIItemViewRidePlayerProgressTable::OnDataChanged();
    }
};

class CountingRow : public GUIItemViewRidePlayer {
public:
    int32_t redraws = 0;

protected:
    // Same pattern as the table: the base still does its work, so getters read after a counted
    // redraw reflect a real one.
    void OnDataChanged() override {
        ++redraws;
        GUIItemViewRidePlayer::OnDataChanged();
    }
};

class CountingRide : public GUIViewRide {
public:
    int32_t redraws = 0;

protected:
    void OnDataChanged() override {
        ++redraws;
        GUIViewRide::OnDataChanged();
    }
};

// A race that can restart, and counts the restarts.
class RestartableRide : public TestRide {
public:
    // Answers true without looking at race state, so a restart request reaches the counter below
    // instead of ending in the frame's warning.
    bool canRestart() const override { return true; }
    void Restart() override { ++restarts; }
    int32_t restarts = 0;
};

// Makes the test components known to reflection by name. ClockedRide names ManualClock only as a
// string, so this has to run before a race is built. Each entry also names its base type, through
// which the component can be found as a RideTimer, a view or a Ride.
void RegisterTypes() {
    RaceTests::RegisterTestTypes();
    Engine::Reflect::Registry::RegisterLibrary("race hud tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("RaceHudTests");
        Engine::ComponentClass<ManualClock>(module, "RaceHudTests.ManualClock").Base<Corvel::Brolt::RideTimer>();
        Engine::ComponentClass<CountingTable>(module, "RaceHudTests.CountingTable")
            .Base<GUIItemViewRidePlayerProgressTable>();
        Engine::ComponentClass<CountingRow>(module, "RaceHudTests.CountingRow").Base<GUIItemViewRidePlayer>();
        Engine::ComponentClass<CountingRide>(module, "RaceHudTests.CountingRide").Base<GUIViewRide>();
        // The reflected base is Ride, although the C++ base is TestRide, which itself stands
        // between the two.
        Engine::ComponentClass<RestartableRide>(module, "RaceHudTests.RestartableRide").Base<Ride>();
    });
}

class RaceHudTest : public RaceTests::RaceTest {
protected:
    // Types are registered before the base fixture starts. The clock, the emote statics and the
    // time scale live outside the fixture object, so they are put back to known values here rather
    // than relying on the test that ran before.
    void SetUp() override {
        RegisterTypes();
        RaceTest::SetUp();
        ManualClock::now = 0.0;
        RideUnitSmiles::ResetStatics();
        Engine::Time::set_timeScale(1.0f);
    }
    // Restores the time scale and emote statics even when a test stops on a fatal assertion. The
    // strip test leaves the scale at 0, which would otherwise freeze scaled time for whatever runs
    // next in the process.
    void TearDown() override {
        Engine::Time::set_timeScale(1.0f);
        RideUnitSmiles::ResetStatics();
        RaceTest::TearDown();
    }

    // A race on the test's clock, with emotes on every unit, set up at once; its racers are
    // the given ones.
    TestRide& ClockedRide(const std::vector<std::shared_ptr<TestRidePlayer>>& racers = {}) {
        // The string is a reflected type name followed by its module name, matching the
        // registration in RegisterTypes.
        AddModule("Clock", "RaceHudTests.ManualClock,RaceHudTests");
        WriteItem("Units/Unit", "Corvel.Brolt.RideUnitInfo,Corvel.Brolt", "Unit");
        // The prefab carries emotes and perks beside the unit, so tests can fetch both with
        // GetComponent from a racer's unit without adding them.
        Write("Units/Unit@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "UnitTemplate",
            "components": [{"type": "Corvel.Brolt.RideUnit,Corvel.Brolt"},
                           {"type": "Corvel.Brolt.RideUnitSmiles,Corvel.Brolt"},
                           {"type": "Corvel.Brolt.RidePlayerPerks,Corvel.Brolt"}]}])");
        listed_.push_back("Units/Unit");
        WriteItem("Smiles/WaveKey", "Corvel.Brolt.KeyboardInputKeyInfo,Corvel.Brolt", "WaveKey",
                  R"({"keys": ["Alpha1"]})");
        listed_.push_back("Smiles/WaveKey");
        // The emote points at its key item by path, while tests look both up by short name, "Wave"
        // and "WaveKey".
        WriteItem("Smiles/Wave", "Corvel.Brolt.SmileInfo,Corvel.Brolt", "Wave",
                  R"({"keyCode": "Alpha1", "keyboardKey": "Smiles/WaveKey"})");
        listed_.push_back("Smiles/Wave");
        // Paths are pushed to listed_ first, so an item added to this helper must also be listed
        // above this call to be part of what is written.
        WriteItems();
        TestRide& ride = MakeRide();
        ride.InitModules(true);
        // The unit item is set before CreateUnits, since the units are built from it.
        ride.set_unitInfo(Corvel::DB::DBList::GetItem<Corvel::Brolt::RideUnitInfo>("Unit"));
        for (const auto& racer : racers) ride.participants.push_back(racer);
        // With no racers given, no units are made. Such a test can fill participants later and
        // must then call CreateUnits itself.
        if (!racers.empty()) ride.CreateUnits();
        return ride;
    }
    // A shown view of type T on a node of its own.
    template <typename T>
    T& Shown() {
        // The view is shown before it is returned, so handlers a test adds afterwards do not hear
        // events raised during Show. The node owns the component; the caller only borrows the
        // reference.
        Engine::SceneNode& node = Engine::SceneNode::Create("View");
        T& view = node.AddComponent<T>();
        view.Show();
        return view;
    }
    static Engine::Any Item(const std::shared_ptr<TestRidePlayer>& racer) {
        // Converts to the interface pointer before wrapping, so the Any holds a
        // shared_ptr<IRidePlayer> and not a pointer to the test class.
        return Engine::Any(std::shared_ptr<IRidePlayer>(racer));
    }
    static std::shared_ptr<TestRidePlayer> Racer(std::string id, RidePlayerType type = RidePlayerType::Bot) {
        return Player(std::move(id), type);
    }
};

// ---- countdown

TEST_F(RaceHudTest, CountdownAnnouncesEachSecondOnceAndTheFullStartOnce) {
    // Steps the clock in tenths through a five second countdown. Shown seconds are the remaining
    // time rounded up, so 3.8 left reads 4 and 0.3 left still reads 1.
    TestRide& ride = ClockedRide();
    GUIViewRideTimers& timers = Shown<GUIViewRideTimers>();
    std::vector<int32_t> announced;
    int32_t fullStarts = 0;
    timers.ridePreStartTimeChanged.Add([&] { announced.push_back(timers.secondsBeforeStart()); });
    timers.rideFullyStarted.Add([&] { ++fullStarts; });
    ManualClock::now = 10.0;
    player.Step();
    // A moving clock alone announces nothing; the countdown begins with StartRide.
    EXPECT_TRUE(announced.empty());
    ride.StartRide(10.0);

    struct Row {
        // Clock readings are kept as whole tenths so the loop can match a row with ==, which would
        // be fragile on doubles.
        int tenths;
        float timeBeforeStart;
        int32_t seconds;
    };
    // Worked row: the race starts at 10.0, so at tenths 112 the clock is 11.2, 1.2 seconds have
    // gone, 5 - 1.2 = 3.8 remain, and that rounds up to 4.
    const Row rows[] = {{100, 5.0f, 5}, {112, 3.8f, 4}, {147, 0.3f, 1}, {150, 0.0f, 0}};
    size_t next = 0;
    // Runs to 16.0, a full second past the end of the countdown, so a second full-start event
    // would be caught by the count below.
    for (int tenths = 100; tenths <= 160; ++tenths) {
        ManualClock::now = tenths / 10.0;
        player.Step();
        if (next < std::size(rows) && rows[next].tenths == tenths) {
            SCOPED_TRACE(tenths);
            EXPECT_NEAR(timers.timeBeforeStart(), rows[next].timeBeforeStart, 1e-5);
            EXPECT_EQ(timers.secondsBeforeStart(), rows[next].seconds);
            EXPECT_EQ(timers.fullyStarted(), rows[next].seconds == 0);
            ++next;
        }
    }
    // Rows are consumed in order, so reaching the end proves that no row was skipped and left
    // unchecked.
    EXPECT_EQ(next, std::size(rows));
    // Zero is absent from the list: reaching it is reported by rideFullyStarted, not as another
    // second.
    EXPECT_EQ(announced, (std::vector<int32_t>{5, 4, 3, 2, 1}));
    EXPECT_EQ(fullStarts, 1);
}

TEST_F(RaceHudTest, CountdownWaitsForAStartTimeAheadOfTheClock) {
    TestRide& ride = ClockedRide();
    GUIViewRideTimers& timers = Shown<GUIViewRideTimers>();
    ManualClock::now = 10.0;
    ride.StartRide(12.0);
    // Until the clock reaches the start time the remaining time is held at 5. Without that limit,
    // clock 10.0 with start 12.0 would give 5 + 2 = 7.
    for (const double clock : {10.0, 11.0, 11.9, 12.0}) {
        ManualClock::now = clock;
        player.Step();
        EXPECT_EQ(timers.secondsBeforeStart(), 5) << clock;
        EXPECT_FLOAT_EQ(timers.timeBeforeStart(), 5.0f) << clock;
    }
    // 1.5 seconds after the start, 3.5 remain, which rounds up to 4.
    ManualClock::now = 13.5;
    player.Step();
    EXPECT_EQ(timers.secondsBeforeStart(), 4);
}

TEST_F(RaceHudTest, TimersShownAfterTheFullStartStayQuiet) {
    TestRide& ride = ClockedRide();
    ManualClock::now = 10.0;
    ride.StartRide(10.0);
    // Six seconds after the start, so the five second countdown is over before the view exists.
    ManualClock::now = 16.0;
    player.Step();
    GUIViewRideTimers& timers = Shown<GUIViewRideTimers>();
    int32_t raised = 0;
    timers.ridePreStartTimeChanged.Add([&] { ++raised; });
    timers.rideFullyStarted.Add([&] { ++raised; });
    // Several frames run so that an event raised late, on a first or second update, would also be
    // counted.
    player.Frames(5);
    EXPECT_TRUE(timers.fullyStarted());
    EXPECT_EQ(raised, 0);
}

// ---- ranking strip

TEST_F(RaceHudTest, StripEntriesSitByPlace) {
    struct Case {
        int racers;
        int place;
        float progress;
    };
    // Progress is (racers - place) / (racers - 1): place 2 of 4 gives 2 / 3, the last place gives
    // 0 and the first gives 1. A lone racer would divide 0 by 0, so that case must yield 0.
    const Case cases[] = {{1, 1, 0.0f}, {4, 1, 1.0f}, {4, 2, 2.0f / 3.0f}, {4, 3, 1.0f / 3.0f}, {4, 4, 0.0f}};
    std::vector<std::shared_ptr<TestRidePlayer>> racers;
    for (int i = 0; i < 4; ++i) racers.push_back(Racer("r" + std::to_string(i)));
    TestRide& ride = ClockedRide();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.racers << " racers, place " << c.place);
        // The same racer objects are reused; each case takes the first few and rebuilds the units,
        // so the worst place follows the current number of participants.
        ride.participants.assign(racers.begin(), racers.begin() + c.racers);
        ride.CreateUnits();
        // The place is set after the units exist and before SetItem, so the view sees it when it
        // receives its racer.
        racers[0]->state.rideResultPosition = c.place;
        GUIItemViewRidePlayerProgressTable& entry = Shown<GUIItemViewRidePlayerProgressTable>();
        entry.from = {1.0f, 2.0f, 3.0f};
        entry.to = {5.0f, 10.0f, -3.0f};
        entry.SetItem(Item(racers[0]));
        EXPECT_EQ(entry.worstResultPosition(), c.racers);
        EXPECT_EQ(entry.bestResultPosition(), 1);
        EXPECT_NEAR(entry.resultPositionProgress(), c.progress, 1e-6);
        const Engine::Vector3 at = entry.position();
        // The position runs in a straight line between the two ends. For place 2 of 4, x is 1 + 4
        // * 2/3, about 3.67; first place lands on `to` and last place on `from`.
        EXPECT_NEAR(at.x, 1.0f + 4.0f * c.progress, 1e-5);
        EXPECT_NEAR(at.y, 2.0f + 8.0f * c.progress, 1e-5);
        EXPECT_NEAR(at.z, 3.0f - 6.0f * c.progress, 1e-5);
    }
}

TEST_F(RaceHudTest, StripRedrawsAtItsRateOfUnscaledTime) {
    auto racer = Racer("r");
    ClockedRide({racer});
    // The second pass stops scaled time. The same four redraws are expected, which shows that the
    // interval is measured in unscaled time.
    for (const float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE(scale);
        Engine::Time::set_timeScale(scale);
        CountingTable& entry = Shown<CountingTable>();
        entry.SetItem(Item(racer));
        // Drops the redraws caused by showing the view and giving it an item, leaving only the
        // timed ones.
        entry.redraws = 0;
        // 16 frames of 1/8 s: redraws on the first, then on the first past each half second.
        player.Frames(16, 0.125f);
        EXPECT_EQ(entry.redraws, 4);
        // Without an item the timer must not redraw, even over a full second, which is two
        // intervals.
        entry.ClearItem();
        entry.redraws = 0;
        player.Frames(8, 0.125f);
        EXPECT_EQ(entry.redraws, 0);
    }
}

// ---- rows and markers

TEST_F(RaceHudTest, RowFinishNeedsARideTimeAndRedrawsForItsRacer) {
    auto racer = Racer("me", RidePlayerType::LocalPlayer);
    auto other = Racer("bot");
    // No race is built here: the row needs only its racer and the static Ride events.
    CountingRow& row = Shown<CountingRow>();
    row.SetItem(Item(racer));
    struct Case {
        bool finished;
        float rideTime;
        bool shown;
    };
    // Both conditions are needed: the finished flag and a ride time above zero. A racer flagged as
    // finished with time 0 or -1 is still shown as racing.
    for (const Case& c :
         {Case{false, 12.0f, false}, Case{true, 0.0f, false}, Case{true, -1.0f, false}, Case{true, 12.5f, true}}) {
        racer->state.finished = c.finished;
        // The state changes without a new SetItem, so finished() has to read the racer at the time
        // of the call.
        racer->state.set_rideTime(c.rideTime);
        EXPECT_EQ(row.finished(), c.shown) << c.finished << " " << c.rideTime;
    }
    EXPECT_TRUE(row.isMe());
    EXPECT_FALSE(row.isBot());
    row.redraws = 0;
    // The event is static and reaches rows of all racers, so the row must compare the racer it is
    // given with its own.
    Ride::playerFinished.Invoke(other);
    EXPECT_EQ(row.redraws, 0);
    Ride::playerFinished.Invoke(racer);
    EXPECT_EQ(row.redraws, 1);
}

TEST_F(RaceHudTest, MarkersAreMadeOncePerRacerAndKeepTheLastSeenPlace) {
    auto first = Racer("a");
    auto second = Racer("b");
    ClockedRide({first, second});
    Engine::SceneNode& prototype = Engine::SceneNode::Create("Marker");
    // The template stays inactive so that it is not itself a live marker in the scene.
    prototype.SetActive(false);
    Engine::SceneNode& follow = Engine::SceneNode::Create("Follow");
    // The follow node has to sit under the template: a copy then gets its own follow node, which
    // the check near the end of this test relies on.
    follow.transform().SetParent(&prototype.transform(), false);
    GUI3DRidePlayer& markerView = prototype.AddComponent<GUI3DRidePlayer>();
    markerView._followRoot = Engine::Ref<Engine::SceneNode>(&follow);

    Engine::SceneNode& node = Engine::SceneNode::Create("Ride3D");
    // Held inactive while the template is assigned, so the markers component first becomes active
    // with its template in place.
    node.SetActive(false);
    GUI3DRide& markers = node.AddComponent<GUI3DRide>();
    markers._playerTemplate = Engine::Ref<Engine::SceneNode>(&prototype);
    node.SetActive(true);
    player.Step();
    ASSERT_EQ(markers._players.size(), 2u);
    // A racer that already has a marker is refused. The respawn event below takes the same rule,
    // so two racers still give two children.
    EXPECT_FALSE(markers.AddPlayer(first));
    Ride::playerRespawn.Invoke(second);
    EXPECT_EQ(node.transform().childCount(), 2);
    const Engine::Ref<Engine::SceneNode> marker = markers._players.at(first);
    ASSERT_TRUE(marker);
    // The copy comes from an inactive template, so it is switched on here to make sure its
    // component updates.
    marker->SetActive(true);
    GUI3DRidePlayer* view = marker->GetComponent<GUI3DRidePlayer>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->player(), std::shared_ptr<IRidePlayer>(first));
    // The racer's unit has no rider: the marker stays at the place it last saw.
    view->_position = {7.0f, 8.0f, 9.0f};
    player.Step();
    // The marker moves its own copy of the follow node. If copies shared the template's node,
    // markers would drag each other around.
    EXPECT_NE(view->_followRoot.get(), &follow);
    EXPECT_EQ(view->_followRoot->transform().position(), Engine::Vector3(7.0f, 8.0f, 9.0f));
}

TEST_F(RaceHudTest, DelayViewShowsItsRootLaterUnlessRestored) {
    Engine::SceneNode& node = Engine::SceneNode::Create("Delay");
    GUIViewRideDelay& rootless = node.AddComponent<GUIViewRideDelay>();
    rootless.Show();
    // A view with no root reports one error and carries on, so Show must cope with an empty
    // reference.
    EXPECT_EQ(Count(LogType::Error, "No root"), 1);

    Engine::SceneNode& root = Engine::SceneNode::Create("Strip");
    Engine::SceneNode& viewNode = Engine::SceneNode::Create("DelayView");
    GUIViewRideDelay& delay = viewNode.AddComponent<GUIViewRideDelay>();
    delay._root = Engine::Ref<Engine::SceneNode>(&root);
    delay._time = 1.0f;
    delay.Show();
    // Show hides the root at once, even though it was active before; the delay then brings it
    // back.
    EXPECT_FALSE(root.activeSelf());
    // Three frames of 0.25 make 0.75, short of the 1.0 delay. Two more make 1.25, past it.
    player.Frames(3, 0.25f);
    EXPECT_FALSE(root.activeSelf());
    player.Frames(2, 0.25f);
    EXPECT_TRUE(root.activeSelf());
    delay.Hide();

    // Once load data has been handed over, even an empty hash, Show skips the delay.
    delay.OnLoadData(std::make_shared<Corvel::Json::Hash>());
    // Two rounds show that the skip lasts beyond the first Show. The root is turned off before
    // each one, so its active state can only come from that Show.
    for (int show = 0; show < 2; ++show) {
        root.SetActive(false);
        delay.Show();
        EXPECT_TRUE(root.activeSelf()) << show;
        delay.Hide();
    }
}

// ---- emotes and perks

TEST_F(RaceHudTest, EmoteButtonNeedsARaceAndTheLocalUnit) {
    auto me = Racer("me", RidePlayerType::LocalPlayer);
    GUIItemViewRideSmileInfo& button = Shown<GUIItemViewRideSmileInfo>();
    // The button is used before a race exists, so it must warn and return rather than reach for
    // the current ride.
    button.Use();
    EXPECT_EQ(Count(LogType::Warning, "No ride"), 1);
    TestRide& ride = ClockedRide();
    const Engine::Ref<SmileInfo> wave = Corvel::DB::DBList::GetItem<SmileInfo>("Wave");
    ASSERT_TRUE(wave);
    // Wrapped as the database item interface, so the view has to get from IDBItem to the emote
    // itself.
    button.SetItem(Engine::Any(Engine::Ref<Corvel::DB::IDBItem>(wave.get())));
    EXPECT_EQ(button.keyCode(), Engine::KeyCode::Alpha1);
    ASSERT_TRUE(button.keyboardKey());
    EXPECT_EQ(button.keyboardKey()->name(), "WaveKey");

    // A race without participants passes the first check and stops at the second, which is why the
    // message differs.
    button.Use();
    EXPECT_EQ(Count(LogType::Warning, "No local player unit"), 1);

    ride.participants = {me};
    ride.CreateUnits();
    ASSERT_NE(me->unit(), nullptr);
    button.Use();
    const RideUnitSmiles* smiles = me->unit()->GetComponent<RideUnitSmiles>();
    ASSERT_NE(smiles, nullptr);
    // Use goes through the local racer's unit, so the result is read from that unit's component
    // and not from the button.
    EXPECT_EQ(smiles->lastSmileUsage(), wave);
}

TEST_F(RaceHudTest, RacerEmotesFollowTheirUnitsEvents) {
    auto me = Racer("me", RidePlayerType::LocalPlayer);
    auto bot = Racer("bot");
    ClockedRide({me, bot});
    GUIItemViewRidePlayerSmiles& view = Shown<GUIItemViewRidePlayerSmiles>();
    view.SetItem(Item(bot));
    EXPECT_TRUE(view.smiles().empty());
    ASSERT_TRUE(view.unitSmiles());
    EXPECT_TRUE(view.sourceEnabled());
    EXPECT_TRUE(view.hasSmilesToUse());
    std::vector<std::string> seen;
    // Both handlers write to one list, so the final comparison checks the order of the events as
    // well as their number.
    view.usedSmile.Add([&] { seen.push_back("used"); });
    view.clearSmile.Add([&] { seen.push_back("clear"); });

    const Engine::Ref<SmileInfo> wave = Corvel::DB::DBList::GetItem<SmileInfo>("Wave");
    // Another racer's emote must leave this view silent, since it listens to the bot's unit only.
    me->unit()->GetComponent<RideUnitSmiles>()->UseSmile(wave);
    EXPECT_TRUE(seen.empty());
    RideUnitSmiles* smiles = bot->unit()->GetComponent<RideUnitSmiles>();
    smiles->UseSmile(wave);
    EXPECT_EQ(view.lastUsedSmile(), wave);
    EXPECT_TRUE(view.hasUsedSmile());
    // 30 frames of 0.25 make 7.5 seconds, enough for the emote to run out and be cleared.
    player.Frames(30, 0.25f);
    EXPECT_FALSE(view.hasUsedSmile());
    EXPECT_EQ(seen, (std::vector<std::string>{"used", "clear"}));
}

TEST_F(RaceHudTest, PerksViewReadsTheLocalUnitsGauges) {
    GUIViewRideLocalPlayerPerks& outside = Shown<GUIViewRideLocalPlayerPerks>();
    // Showing the view without a race logs an error but leaves it alive, and it picks up its
    // source later in the test.
    EXPECT_EQ(Count(LogType::Error, "No Ride.instance"), 1);
    EXPECT_FALSE(outside.sourceEnabled());
    EXPECT_FALSE(outside.playerNitro());

    auto me = Racer("me", RidePlayerType::LocalPlayer);
    ClockedRide({me});
    auto* perks = me->unit()->GetComponent<Corvel::Brolt::RidePlayerPerks>();
    ASSERT_NE(perks, nullptr);
    auto& nitro = me->unit()->sceneNode().AddComponent<Corvel::Brolt::PlayerNitro>();
    auto& durability = me->unit()->sceneNode().AddComponent<Corvel::Brolt::PlayerDurability>();
    // The perk list is filled by hand after the units were created, so the event is raised again
    // below to make the view look at it anew.
    perks->perks = {Engine::Ref<Corvel::Brolt::RidePlayerPerk>(&nitro),
                    Engine::Ref<Corvel::Brolt::RidePlayerPerk>(&durability)};
    Ride::unitsCreated.Invoke();
    EXPECT_TRUE(outside.sourceEnabled());
    EXPECT_EQ(outside.playerNitro().get(), &nitro);
    EXPECT_EQ(outside.playerDurability().get(), &durability);

    // A value of 1 out of a power of 4 gives the bar 1 / 4 = 0.25.
    durability.durabilityPower = 4.0f;
    durability.durabilityValue = 1.0f;
    nitro.nitroCooldown = 0.0f;
    GUIItemViewPlayerDurability& bar = Shown<GUIItemViewPlayerDurability>();
    bar.SetItem(Engine::Any(outside.playerDurability()));
    EXPECT_FLOAT_EQ(bar.durabilityProgress(), 0.25f);
    GUIItemViewPlayerNitro& gauge = Shown<GUIItemViewPlayerNitro>();
    gauge.SetItem(Engine::Any(outside.playerNitro()));
    // The gauge is compared with the perk's own answers, so this test checks the hand-over and
    // does not fix the cooldown formula.
    EXPECT_FLOAT_EQ(gauge.cooldownProgress(), nitro.cooldownProgress());
    EXPECT_EQ(gauge.cooldownReady(), nitro.cooldownReady());
}

// ---- the race frame

TEST_F(RaceHudTest, RaceFrameRedrawsOnTheRaceStepsAndLeavesOnBack) {
    GUIViewRide& outside = Shown<GUIViewRide>();
    // Three member calls with no race must each log one warning, hence the count of 3.
    for (auto call : {&GUIViewRide::G_Exit, &GUIViewRide::DefaultExit, &GUIViewRide::Restart}) (outside.*call)();
    EXPECT_EQ(Count(LogType::Warning, "No ride"), 3);

    TestRide& ride = ClockedRide();
    CountingRide& frame = Shown<CountingRide>();
    // The counter is cleared per event, so two redraws for one event cannot hide a step that
    // causes none.
    for (auto* event : {&Ride::ridePreStart, &Ride::rideStart, &Ride::unitsCreated}) {
        frame.redraws = 0;
        event->Invoke();
        EXPECT_EQ(frame.redraws, 1);
    }
    frame.Restart();
    EXPECT_EQ(Count(LogType::Warning, "Race cannot restart"), 1);
    // Checked between the refused restart and the back action, so the quit seen below can only
    // come from CustomBack. Its true result tells the caller that back was handled.
    EXPECT_FALSE(ride.isRideQuited());
    EXPECT_TRUE(frame.CustomBack());
    EXPECT_TRUE(ride.isRideQuited());
}

TEST_F(RaceHudTest, RestartAsksARaceThatCan) {
    WriteItems();
    Engine::SceneNode& node = Engine::SceneNode::Create("Ride");
    // The ride is added straight to a node, with no clock or units, because a restart request
    // needs only a current race that allows it.
    RestartableRide& ride = node.AddComponent<RestartableRide>();
    GUIViewRide& frame = Shown<GUIViewRide>();
    frame.Restart();
    EXPECT_EQ(ride.restarts, 1);
    EXPECT_EQ(Count(LogType::Warning, "Race cannot restart"), 0);
}

}  // namespace RaceHudTests
