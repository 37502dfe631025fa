/*
 * Tests the base behaviour of the race controller: its registration as the single instance, the
 * set-up and lookup of modules, the clock, units with their ids and lanes, the countdown, the
 * result order and the exit. Modules and items are written first, then MakeRide() creates the
 * controller and InitModules() clones the modules under it. The instance and the events are
 * static, so a test that needs a second controller calls ResetStatics() first. Most checks read
 * the journal, into which both the event handlers and the probe modules write.
 */
#include "race/ride.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log_entry.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/time_source.h"
#include "engine/core/transform.h"
#include "engine/lang/errors.h"
#include "engine/lang/format.h"
#include "race/ride_custom_params.h"
#include "race/ride_info.h"
#include "race/ride_timer.h"
#include "race/ride_unit.h"
#include "race/support/race_test_support.h"

namespace RideTests {

using Corvel::Brolt::IRidePlayer;
using Corvel::Brolt::LocalRideTimer;
using Corvel::Brolt::Ride;
using Corvel::Brolt::RidePlayerType;
using Corvel::Brolt::RideTimer;
using Engine::LogType;
using Engine::Ref;
using Engine::SceneNode;
using RaceTests::Journal;
using RaceTests::TestRide;
using RaceTests::TestRidePlayer;

using Names = std::vector<std::string>;

constexpr const char* kProbe = "RaceTests.ModuleProbe,RaceTests";

class RideTest : public RaceTests::RaceTest {
protected:
    // The names of the controller's children, in child order.
    static Names Children(const TestRide& ride) {
        Names names;
        for (int32_t i = 0; i < ride.transform().childCount(); ++i) {
            names.push_back(ride.transform().GetChild(i).sceneNode().name());
        }
        return names;
    }
    // Checks local values, so it holds wherever the controller itself stands.
    static void ExpectResetUnder(const Engine::Transform& child, const TestRide& ride) {
        EXPECT_EQ(child.parent(), &ride.transform());
        EXPECT_EQ(child.localPosition(), Engine::Vector3(0, 0, 0));
        EXPECT_EQ(child.localRotation(), Engine::Quaternion::identity);
        EXPECT_EQ(child.localScale(), Engine::Vector3(1, 1, 1));
    }
    // A race with a clock module, set up at once.
    TestRide& ClockedRide() {
        // The clock must be among the modules before InitModules(); until that is done, timer()
        // answers 0.
        AddModule("Clock", "Corvel.Brolt.LocalRideTimer,Corvel.Brolt");
        AddUnit();
        WriteItems();
        TestRide& ride = MakeRide();
        ride.InitModules(true);
        return ride;
    }
    // The ride ids of the participants, in participant order.
    static std::vector<int32_t> RideIds(const Ride::PlayerList& players) {
        std::vector<int32_t> ids;
        for (const auto& p : players) ids.push_back(p->stateData().playerRideId);
        return ids;
    }
    static std::vector<int32_t> Lanes(const Ride::PlayerList& players) {
        std::vector<int32_t> lanes;
        for (const auto& p : players) lanes.push_back(p->stateData().wayIndex);
        return lanes;
    }
    // Marks every raise of the race's no-argument events in the journal.
    static void JournalEvents() {
        // Call it once per test, as each call subscribes again. The "OnStartRide" entries seen in
        // some tests do not come from here but from the test controller itself.
        Ride::ridePreStart.Add([] { Journal().push_back("ridePreStart"); });
        Ride::rideStart.Add([] { Journal().push_back("rideStart"); });
        Ride::unitsCreated.Add([] { Journal().push_back("unitsCreated"); });
        Ride::clearState.Add([] { Journal().push_back("clearState"); });
        Ride::rideReady.Add([] { Journal().push_back("rideReady"); });
        Ride::rideQuit.Add([] { Journal().push_back("rideQuit"); });
    }
};

// ---- registration

TEST_F(RideTest, TheFirstControllerRegistersAndASecondOneDestroysItself) {
    WriteItems();
    TestRide& first = MakeRide();
    EXPECT_EQ(Ride::instance(), &first);
    EXPECT_EQ(first.initializeCalls, 1);

    TestRide& second = MakeRide();
    // A Ref turns false when its object is destroyed, so it can be asked after the node is gone.
    const Ref<SceneNode> secondNode(&second.sceneNode());
    EXPECT_EQ(second.initializeCalls, 0);
    EXPECT_EQ(Count(LogType::Error, "Ride object duplicated"), 1);
    // The second controller is switched off at once, but its node lasts until the end of the
    // frame. It is never initialized.
    EXPECT_FALSE(secondNode->activeSelf());
    EXPECT_EQ(Ride::instance(), &first);
    player.Step();
    EXPECT_FALSE(secondNode);
    // The destruction of the duplicate must not clear the registration of the first controller.
    EXPECT_EQ(Ride::instance(), &first);

    // Destroying the registered controller does clear it, so the next one can register without
    // ResetStatics().
    Engine::Object::Destroy(Ref<Engine::Object>(&first.sceneNode()));
    player.Step();
    EXPECT_EQ(Ride::instance(), nullptr);
    // The place is free again.
    TestRide& third = MakeRide();
    EXPECT_EQ(Ride::instance(), &third);
    EXPECT_EQ(third.initializeCalls, 1);
}

// ---- module set-up

TEST_F(RideTest, ModulesServingThisRaceAreClonedByPriorityThenRegistryOrder) {
    struct Case {
        const char* name;
        const char* fields;
        bool created;
    };
    // An empty "rides" list serves every race, as does leaving it out; otherwise the race must be
    // in the list. Lower priorities come first, and without one a module counts as 0, so "Open",
    // "Mine" and "Tie" are equal and keep the order in which they were added.
    const Case cases[] = {
        {"Late", R"("priority": 5)", true},
        {"Open", R"("rides": [])", true},
        {"Mine", R"("rides": ["Rides/Other", "Rides/Race"])", true},
        {"Foreign", R"("rides": ["Rides/Other"])", false},
        {"Off", R"("enabled": false)", false},
        {"Early", R"("priority": -3)", true},
        {"Tie", R"("priority": 0)", true},
    };
    for (const Case& c : cases) AddModule(c.name, kProbe, c.fields);
    // Enough ties that an unstable sort would reorder them.
    Names expected{"Early", "Open", "Mine", "Tie"};
    for (int i = 0; i < 20; ++i) {
        AddModule("Same" + std::to_string(i), kProbe);
        expected.push_back("Same" + std::to_string(i));
    }
    // Priority 5 puts it behind all the ties, although it was added first.
    expected.push_back("Late");
    WriteItems();
    TestRide& ride = MakeRide();
    // Moved away from the origin, so a clone that kept its world position would show a local
    // offset.
    ride.transform().set_position({10, 0, 0});
    ride.InitModules(true);
    EXPECT_TRUE(ride.hasRideModules());
    EXPECT_EQ(Children(ride), expected);
    // Each probe leaves one entry when it is created. An extra clone that was made and then
    // dropped would be counted here, though not among the children.
    EXPECT_EQ(Journal().size(), expected.size());
    for (int32_t i = 0; i < ride.transform().childCount(); ++i) {
        SCOPED_TRACE(i);
        ExpectResetUnder(ride.transform().GetChild(i), ride);
    }
    // A race kind the module is not for: only the open ones.
    Ride::ResetStatics();
    TestRide& other = MakeRide("Other");
    other.InitModules(true);
    // For the race "Other", "Foreign" joins. It was added between "Mine" and "Tie", so it lands at
    // index 3, after "Early", "Open" and "Mine". "Mine" lists both races and stays.
    expected.insert(expected.begin() + 3, "Foreign");
    EXPECT_EQ(Children(other), expected);
}

TEST_F(RideTest, ModulesSpreadOverFramesWithinTheBudget) {
    for (int i = 0; i < 7; ++i) AddModule("Slow" + std::to_string(i), "RaceTests.SlowModule,RaceTests");
    // The highest priority number makes the clock the last module, so finding it at the end shows
    // that the whole list was worked through.
    AddModule("Clock", "Corvel.Brolt.LocalRideTimer,Corvel.Brolt", R"("priority": 9)");
    WriteItems();
    TestRide& ride = MakeRide();
    const std::shared_ptr<Engine::WaitInstruction> wait = ride.InitModules(false);
    ASSERT_NE(wait, nullptr);
    // Each clone costs 10 ms of real time against a 1/30 s frame: three fit in a frame.
    std::vector<int32_t> counts{ride.transform().childCount()};
    std::vector<bool> ready{ride.hasRideModules()};
    // The limit on the number of entries ends the loop if the set-up never completes.
    while (wait->keepWaiting() && counts.size() < 10) {
        player.Step(0.02f);
        counts.push_back(ride.transform().childCount());
        ready.push_back(ride.hasRideModules());
    }
    // Three clones are made within the InitModules() call itself, three in the next frame, then
    // the seventh slow one together with the clock.
    EXPECT_EQ(counts, (std::vector<int32_t>{3, 6, 8}));
    // The modules count as ready only when the last one exists, not when the first ones can be
    // found.
    EXPECT_EQ(ready, (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(wait->keepWaiting());
    EXPECT_NE(dynamic_cast<LocalRideTimer*>(Ride::GetModule<RideTimer>()), nullptr);
}

// ---- module lookup

TEST_F(RideTest, LookupWaitsForTheSetUpAndThenServesTheCache) {
    EXPECT_EQ(Ride::GetModule<RideTimer>(), nullptr);
    EXPECT_EQ(Count(LogType::Warning, "No ride"), 1);

    AddModule("Clock", "Corvel.Brolt.LocalRideTimer,Corvel.Brolt");
    AddModule("Params", "RaceTests.ParamsProbe,RaceTests");
    AddModule("Respawn", "RaceTests.RespawnProbe,RaceTests");
    for (int i = 0; i < 4; ++i) AddModule("Slow" + std::to_string(i), "RaceTests.SlowModule,RaceTests");
    WriteItems();
    TestRide& ride = MakeRide();
    // During the set-up: nothing, and nothing is remembered, though the clock already exists.
    ride.InitModules(false);
    EXPECT_FALSE(ride.hasRideModules());
    // The clock is already there on a child node, so the empty answers below come from the
    // unfinished set-up and not from a missing component.
    ASSERT_NE(ride.sceneNode().GetComponentInChildren<LocalRideTimer>(), nullptr);
    EXPECT_EQ(Ride::GetModule<LocalRideTimer>(), nullptr);
    EXPECT_EQ(ride.timer(), 0.0);
    for (int i = 0; i < 5 && !ride.hasRideModules(); ++i) player.Step();
    ASSERT_TRUE(ride.hasRideModules());
    // Still the one warning from before the ride existed: a lookup during the set-up returns null
    // without a message.
    EXPECT_EQ(Count(LogType::Warning, "No ride"), 1);
    LocalRideTimer* clock = Ride::GetModule<LocalRideTimer>();
    ASSERT_NE(clock, nullptr);
    // What is found is the clone below the controller.
    EXPECT_EQ(&clock->sceneNode().transform().parent()->sceneNode(), &ride.sceneNode());
    // Interfaces are found too; the respawn provider was taken when the set-up ended.
    EXPECT_NE(Ride::GetModule<Corvel::Brolt::IRideCustomParamsHandler>(), nullptr);
    EXPECT_NE(ride.spawnProvider(), nullptr);

    // A missing kind is answered from the cache, even once such a component appears.
    EXPECT_EQ(Ride::GetModule<Corvel::Brolt::RideCameraModule>(), nullptr);
    SceneNode& late = SceneNode::Create("Late");
    late.transform().SetParent(&ride.transform(), false);
    // This component could be found now, but the earlier miss was remembered. Whoever adds a
    // module after the first lookup must run the set-up again for it to be seen.
    late.AddComponent<Corvel::Brolt::RideCameraModule>();
    EXPECT_EQ(Ride::GetModule<Corvel::Brolt::RideCameraModule>(), nullptr);
    // A component on an inactive node is not found.
    SceneNode& hidden = SceneNode::Create("Hidden");
    hidden.transform().SetParent(&ride.transform(), false);
    hidden.SetActive(false);
    hidden.AddComponent<RaceTests::CameraProbe>();
    EXPECT_EQ(Ride::GetModule<RaceTests::CameraProbe>(), nullptr);
    // A new set-up searches afresh.
    ride.InitModules(true);
    EXPECT_NE(Ride::GetModule<Corvel::Brolt::RideCameraModule>(), nullptr);
}

TEST_F(RideTest, RespawnProviderOnAnInactiveNodeIsNotTaken) {
    AddModule("Respawn", "RaceTests.RespawnProbe,RaceTests");
    WriteItems();
    TestRide& ride = MakeRide();
    ride.InitModules(true);
    ASSERT_NE(ride.spawnProvider(), nullptr);
    ride.transform().GetChild(0).sceneNode().SetActive(false);
    // Clones the modules again beside the old ones, so there are now two providers, of which the
    // first is hidden.
    ride.InitModules(true);
    // The new clone is active: it is the one taken, not the hidden first one.
    ASSERT_NE(ride.spawnProvider(), nullptr);
    // The provider is known only by its interface; the cast leads to the component, whose node can
    // be asked whether it is active.
    EXPECT_TRUE(dynamic_cast<Engine::Component*>(ride.spawnProvider())->sceneNode().activeInHierarchy());
}

// ---- clock

TEST_F(RideTest, LocalClockReadsScaledGameTimeAndStopsInAPause) {
    AddModule("Clock", "Corvel.Brolt.LocalRideTimer,Corvel.Brolt");
    WriteItems();
    TestRide& ride = MakeRide();
    // No clock module yet.
    player.Step(0.25f);
    EXPECT_EQ(ride.timer(), 0.0);
    ride.InitModules(true);
    player.Step(0.25f);
    // The clock gives the game time itself, not the time since the module was made: the 0.25 s
    // that passed before the set-up is included.
    EXPECT_EQ(ride.timer(), Engine::Time::timeAsDouble());
    EXPECT_GT(ride.timer(), 0.4);
    const double before = ride.timer();
    // Frames go on at a time scale of 0, but scaled time does not, and the clock must follow the
    // latter.
    Engine::Time::set_timeScale(0.0f);
    player.Frames(3, 0.25f);
    EXPECT_EQ(ride.timer(), before);
    Engine::Time::set_timeScale(1.0f);
    player.Step(0.25f);
    EXPECT_DOUBLE_EQ(ride.timer(), before + 0.25);
}

// ---- units

TEST_F(RideTest, RideIdsFollowTheOrdinalOrderOfTheIds) {
    struct Case {
        const char* name;
        std::vector<std::string> ids;
        std::vector<int32_t> rideIds;
    };
    AddUnit();
    WriteItems();
    // Each list gives the ride ids in participant order. For "b", "a", "c" the sorted order is a,
    // b, c, so they get 2, 1, 3. An empty id sorts first, equal ids are numbered as they are
    // listed, and upper case comes before lower case. The order is by UTF-16 units: a character
    // above the BMP begins with a surrogate, so it comes before the other id, although its first
    // UTF-8 byte (F0) is the higher one.
    for (const Case& c : {Case{"plain", {"b", "a", "c"}, {2, 1, 3}}, Case{"ties", {"a", "a", ""}, {2, 3, 1}},
                          Case{"ordinal", {"Z", "a"}, {1, 2}}, Case{"UTF-16 ordinal", {"\xC3\xA9", "z"}, {2, 1}},
                          Case{"above the BMP", {"\xEF\xBD\x81", "\xF0\x9F\x98\x80"}, {2, 1}}}) {
        SCOPED_TRACE(c.name);
        Ride::ResetStatics();
        TestRide& ride = MakeRide();
        for (const std::string& id : c.ids) ride.participants.push_back(Player(id));
        ride.CreateUnits();
        EXPECT_EQ(RideIds(ride.players()), c.rideIds);
    }
    // Many equal ids (bots of one name): still numbered in participant order, as an
    // unstable sort of this size would not.
    Ride::ResetStatics();
    TestRide& ride = MakeRide();
    std::vector<int32_t> expected;
    for (int32_t i = 0; i < 40; ++i) {
        // Every even index is a "bot", which makes 20 equal ids; the odd ones are spread over
        // "b0", "b1" and "b2".
        ride.participants.push_back(Player(i % 2 == 0 ? "bot" : "b" + std::to_string(i % 3)));
    }
    ride.CreateUnits();
    // "b0" < "b1" < "b2" < "bot"; within each id, participant order.
    for (const char* id : {"b0", "b1", "b2", "bot"}) {
        for (const auto& p : ride.participants) {
            if (p->playerId() == id) expected.push_back(p->stateData().playerRideId);
        }
    }
    std::vector<int32_t> ascending(expected.size());
    for (size_t i = 0; i < ascending.size(); ++i) ascending[i] = static_cast<int32_t>(i + 1);
    // Read out in sorted order, the ride ids must be 1, 2, up to 40. Equal sizes with this content
    // also prove that no id was given twice or left out.
    EXPECT_EQ(expected, ascending);
}

TEST_F(RideTest, LocalPlayerTakesLaneZeroAndTheOthersFollowInOrder) {
    struct Case {
        const char* name;
        int32_t localAt;  // -1: none
        int32_t count;
        std::vector<int32_t> lanes;
    };
    AddUnit();
    WriteItems();
    for (const Case& c :
         {Case{"first", 0, 3, {0, 1, 2}}, Case{"third", 2, 4, {1, 2, 0, 3}}, Case{"none", -1, 3, {1, 2, 3}}}) {
        SCOPED_TRACE(c.name);
        Ride::ResetStatics();
        TestRide& ride = MakeRide();
        for (int32_t i = 0; i < c.count; ++i) {
            // With the local player third of four, the others take lanes 1, 2 and 3 in their
            // order, which gives 1, 2, 0, 3. Without a local player lane 0 stays empty and
            // counting still begins at 1.
            ride.participants.push_back(Player(
                "p" + std::to_string(i), i == c.localAt ? RidePlayerType::LocalPlayer : RidePlayerType::OtherPlayer));
        }
        ride.CreateUnits();
        EXPECT_EQ(Lanes(ride.players()), c.lanes);
        EXPECT_EQ(ride.localPlayer(), c.localAt < 0 ? nullptr : ride.participants[static_cast<size_t>(c.localAt)]);
    }
}

TEST_F(RideTest, UnitsWakeOwnedAndARecreationReplacesThem) {
    AddModule("Cameras", "RaceTests.CameraProbe,RaceTests");
    AddUnit();
    WriteItems();
    TestRide& ride = MakeRide();
    // Needed before CreateUnits(), which builds each unit from this item.
    ride.set_unitInfo(Corvel::DB::DBList::GetItem<Corvel::Brolt::RideUnitInfo>("Unit"));
    ride.InitModules(true);
    Journal().clear();
    JournalEvents();
    const auto bot = Player("bot", RidePlayerType::Bot);
    const auto me = Player("me", RidePlayerType::LocalPlayer);
    const auto twin = Player("twin", RidePlayerType::LocalPlayer);
    ride.participants = {bot, me, twin};
    ride.CreateUnits();
    // The units report as they wake, and each already has its racer then. The cameras get the
    // local player after all units exist and before unitsCreated is raised, so handlers of that
    // event find everything in place.
    EXPECT_EQ(Journal(), (Names{"unit bot owned yes linked yes", "unit me owned yes linked yes",
                                "unit twin owned yes linked yes", "cameras me", "unitsCreated"}));
    // Two racers are marked local; the first in the list is taken.
    EXPECT_EQ(ride.localPlayer(), me);
    EXPECT_EQ(ride.players(), ride.participants);
    ride.ResetCamera();
    EXPECT_EQ(Journal().back(), "ResetCameras");
    EXPECT_EQ(ride.playersByPosition().size(), 3u);
    for (const auto& p : ride.participants) {
        // Only membership is checked, as the order by position is not settled before a result
        // pass.
        EXPECT_NE(std::find(ride.playersByPosition().begin(), ride.playersByPosition().end(), p),
                  ride.playersByPosition().end());
    }
    std::vector<Ref<Corvel::Brolt::RideUnit>> first;
    for (const auto& p : ride.participants) {
        ASSERT_NE(p->unit(), nullptr);
        EXPECT_EQ(p->unit()->ridePlayer(), p);
        ExpectResetUnder(p->unit()->transform(), ride);
        // Held as Ref, since these units are destroyed further down and must then read as gone.
        first.emplace_back(p->unit());
    }

    // A second creation: the old units go by the end of the frame, new ones replace them.
    ride.participants = {me, bot};
    ride.CreateUnits();
    EXPECT_EQ(ride.players().size(), 2u);
    // first[1] was the unit of "me". The new one is in place at once, while the old one still
    // lives until the end of the frame.
    EXPECT_NE(me->unit(), first[1].get());
    player.Step();
    for (const auto& unit : first) EXPECT_FALSE(unit);
    EXPECT_NE(me->unit(), nullptr);
    EXPECT_NE(bot->unit(), nullptr);
    // The camera module and two units. The old units are gone, and the module was left alone by
    // the second creation.
    EXPECT_EQ(ride.transform().childCount(), 3);
    EXPECT_EQ(Children(ride).front(), "Cameras");
}

TEST_F(RideTest, CustomParamsReachEveryActiveHandlerOnce) {
    AddModule("Params", "RaceTests.ParamsProbe,RaceTests");
    WriteItems();
    TestRide& ride = MakeRide();
    ride.InitModules(true);
    // Added after the set-up and on the controller's own node, yet it is reached: handlers are
    // searched for when the parameters arrive, not remembered from the set-up.
    auto& own = ride.sceneNode().AddComponent<RaceTests::ParamsProbe>();
    SceneNode& hidden = SceneNode::Create("Hidden");
    hidden.transform().SetParent(&ride.transform(), false);
    auto& off = hidden.AddComponent<RaceTests::ParamsProbe>();
    // A handler on an inactive node is passed over.
    hidden.SetActive(false);
    auto* module = ride.transform().GetChild(0).sceneNode().GetComponent<RaceTests::ParamsProbe>();
    ASSERT_NE(module, nullptr);
    ride.SetCustomParams(std::make_shared<Corvel::Brolt::RideCustomParams>());
    EXPECT_EQ(own.calls, 1);
    EXPECT_EQ(module->calls, 1);
    EXPECT_EQ(off.calls, 0);
}

// ---- countdown and start

TEST_F(RideTest, CountdownStartsTheRaceOnTheFirstFrameAtItsEnd) {
    TestRide& ride = ClockedRide();
    // Some time on the clock first, so that t is not 0 and differs from an unset value.
    player.Frames(3, 0.02f);
    JournalEvents();
    const double t = ride.timer();
    ride.StartRide(t);
    // ridePreStart is raised within the call; the race itself begins only after the countdown.
    EXPECT_EQ(Journal(), (Names{"ridePreStart"}));
    EXPECT_TRUE(ride.isRideStarted());
    EXPECT_EQ(ride.rideStartedTime(), t);
    EXPECT_EQ(Count(LogType::Log, Engine::Format("Ride started at {0}; current time {0}", t)), 1);
    EXPECT_FLOAT_EQ(ride.timeBeforeStart(), 5.0f);

    int32_t frames = 0;
    // The second entry in the journal marks the start. 400 frames of 0.02 make 8 s, enough for the
    // 5 s countdown, and keep a race that never starts from looping for ever.
    while (Journal().size() == 1 && frames < 400) {
        player.Step(0.02f);
        ++frames;
        if (Journal().size() == 1) {
            EXPECT_LT(ride.timer(), t + 5.0);
        }
    }
    // The controller's own start step runs before the event, so rideStart handlers see its result.
    EXPECT_EQ(Journal(), (Names{"ridePreStart", "OnStartRide", "rideStart"}));
    EXPECT_GE(ride.timer(), t + 5.0 - 1e-5);  // within the clock's rounding, never a step early
    EXPECT_NEAR(ride.rideTime(), 0.0f, 0.02f);
    EXPECT_EQ(ride.timeBeforeStart(), 0.0f);

    // Once started, a second start changes nothing.
    ride.StartRide(t + 100);
    EXPECT_EQ(Count(LogType::Warning, "Ride already started"), 1);
    // The refused call must not replace the start time with its own t + 100.
    EXPECT_EQ(ride.rideStartedTime(), t);
    player.Frames(3, 0.02f);
    EXPECT_EQ(Journal().size(), 3u);
}

TEST_F(RideTest, AStartAheadHoldsTheCountdownAndOneLongPastStartsAtOnce) {
    TestRide& ride = ClockedRide();
    // 8 s on the clock, so the start dated 6 s back further down is still later than zero.
    player.Frames(400, 0.02f);
    const double t = ride.timer();
    ride.StartRide(t + 2);
    while (ride.timer() < t + 2) {
        // The start lies 2 s ahead, but the countdown shows its full 5 s and not 7; it begins to
        // fall only when the start time is reached.
        EXPECT_FLOAT_EQ(ride.timeBeforeStart(), 5.0f);
        player.Step(0.02f);
    }
    player.Step(0.02f);
    EXPECT_LT(ride.timeBeforeStart(), 5.0f);

    JournalEvents();
    ride.ClearRideState();
    // 6 s back is more than the 5 s countdown, so the start happens within the call.
    ride.StartRide(ride.timer() - 6);
    EXPECT_EQ(Journal(), (Names{"clearState", "ridePreStart", "OnStartRide", "rideStart"}));

    // A countdown cleared before its end and begun again starts the race once.
    Journal().clear();
    ride.ClearRideState();
    // 4 s back leaves 1 s of countdown, which the next call clears before it ends.
    ride.StartRide(ride.timer() - 4);
    ride.ClearRideState();
    ride.StartRide(ride.timer() - 4);
    // 60 frames make 1.2 s, past the end of both countdowns. Had the first one survived the
    // clearing, the start would appear twice.
    player.Frames(60, 0.02f);
    EXPECT_EQ(Journal(),
              (Names{"clearState", "ridePreStart", "clearState", "ridePreStart", "OnStartRide", "rideStart"}));
}

TEST_F(RideTest, ReadyOnceAndClearingTheStateKeepsQuitAndReady) {
    TestRide& ride = ClockedRide();
    JournalEvents();
    ride.OnRideReady();
    // The second call raises no event and logs nothing the test looks for; being ready is reached
    // once.
    ride.OnRideReady();
    EXPECT_EQ(Journal(), (Names{"rideReady"}));
    ride.StartRide(ride.timer() - 10);
    ride.set_isRideFinished(true);
    ride.set_isRiderRestarted(true);
    ride.set_isRideQuited(true);
    Journal().clear();
    ride.ClearRideState();
    EXPECT_EQ(Journal(), (Names{"clearState"}));
    EXPECT_FALSE(ride.isRideStarted());
    EXPECT_FALSE(ride.isRideFinished());
    EXPECT_FALSE(ride.isRiderRestarted());
    // -1 stands for "has not happened", for the start as for the finish.
    EXPECT_EQ(ride.rideStartedTime(), -1.0);
    EXPECT_EQ(ride.rideFinishedTime(), -1.0);
    EXPECT_TRUE(ride.isRideQuited());
    EXPECT_TRUE(ride.isRideReady());
}

// ---- result order

TEST_F(RideTest, ResultOrderRanksFinishersByTimeThenProgressThenPreviousPlace) {
    TestRide& ride = ClockedRide();
    const auto a = Player("a");
    const auto b = Player("b");
    const auto c = Player("c");
    const auto d = Player("d");
    ride.participants = {a, b, c, d};
    ride.CreateUnits();
    auto places = [&] {
        return std::vector<int32_t>{a->state.rideResultPosition, b->state.rideResultPosition,
                                    c->state.rideResultPosition, d->state.rideResultPosition};
    };
    // Equal progress: the previous order holds, pass after pass.
    for (const auto& p : {a, b, c, d}) p->state.rideProgress = 0.5f;
    ride.UpdatePlayersResultPosition();
    EXPECT_EQ(places(), (std::vector<int32_t>{1, 2, 3, 4}));
    // One racer gains progress and moves to the front; a, b and c each drop a place but keep their
    // order among themselves.
    d->state.rideProgress = 0.6f;
    ride.UpdatePlayersResultPosition();
    EXPECT_EQ(places(), (std::vector<int32_t>{2, 3, 4, 1}));
    // A pass without any change must leave the places as they are, so equal racers do not swap
    // from pass to pass.
    ride.UpdatePlayersResultPosition();
    EXPECT_EQ(places(), (std::vector<int32_t>{2, 3, 4, 1}));
    // A finisher ranks before more progress; finishers rank by time.
    c->state.finished = true;
    c->state.set_rideTime(40.0f);
    b->state.finished = true;
    b->state.set_rideTime(39.5f);
    // Almost at the finish, but still behind both finishers. b leads c with 39.5 against 40 s,
    // then come d with 0.99 and a with 0.5, so a, b, c, d get 4, 1, 2, 3.
    d->state.rideProgress = 0.99f;
    ride.UpdatePlayersResultPosition();
    EXPECT_EQ(places(), (std::vector<int32_t>{4, 1, 2, 3}));
    EXPECT_EQ(ride.playersByPosition(), (Ride::PlayerList{b, c, d, a}));
}

TEST_F(RideTest, ResultOrderRoutineRunsEveryHalfSecondUntilAllFinish) {
    TestRide& ride = ClockedRide();
    const auto a = Player("a");
    const auto b = Player("b");
    ride.participants = {a, b};
    ride.CreateUnits();
    a->state.rideProgress = b->state.rideProgress = 0.0f;
    ride.StartRide(ride.timer() - 5);
    // The start dated 5 s back runs at once, and the first pass with it, before any frame. At
    // equal progress a stays ahead, being listed first.
    EXPECT_EQ(a->state.rideResultPosition, 1);
    b->state.rideProgress = 0.5f;
    player.Frames(20, 0.02f);  // 0.4 s: not yet
    EXPECT_EQ(b->state.rideResultPosition, 2);
    // Now 0.52 s since the start, so the pass due at 0.5 s has run.
    player.Frames(6, 0.02f);
    EXPECT_EQ(b->state.rideResultPosition, 1);
    // After everyone has finished, one last pass and then no more.
    a->state.finished = b->state.finished = true;
    a->state.set_rideTime(1.0f);
    b->state.set_rideTime(2.0f);
    // 0.52 s again, enough for the one pass still due after the last finish.
    player.Frames(26, 0.02f);
    EXPECT_EQ(a->state.rideResultPosition, 1);
    // With 3 s against 2 s, a would fall to second place in any further pass. 1.2 s go by, room
    // for two, and the place must hold.
    a->state.set_rideTime(3.0f);
    player.Frames(60, 0.02f);
    EXPECT_EQ(a->state.rideResultPosition, 1);
}

// ---- exit and the base's answers

TEST_F(RideTest, ExitOnceAndTheBaseAnswers) {
    TestRide& ride = ClockedRide();
    JournalEvents();
    ride.Exit();
    // The repeat only logs a warning; rideQuit is raised a single time.
    ride.Exit();
    EXPECT_EQ(Journal(), (Names{"rideQuit"}));
    EXPECT_TRUE(ride.isRideQuited());
    EXPECT_EQ(Count(LogType::Warning, "Already quited"), 1);

    EXPECT_FALSE(ride.canRestart());
    // The base offers no restart: canRestart() says so, and calling Restart() regardless throws.
    EXPECT_THROW(ride.Restart(), Engine::NotImplementedException);
    EXPECT_EQ(ride.levelInfo(), nullptr);
    EXPECT_EQ(ride.GetRideInfo(), Corvel::DB::DBList::GetItem<Corvel::Brolt::RideInfo>("Race"));
    // The difficulty is drawn from the engine's random numbers, so the same seed has to give the
    // same 20 values again. Both 0 and 1 are allowed.
    Engine::Random::InitState(7);
    std::vector<float> first;
    for (int i = 0; i < 20; ++i) {
        first.push_back(ride.GetBotDifficult(nullptr));
        EXPECT_GE(first.back(), 0.0f);
        EXPECT_LE(first.back(), 1.0f);
    }
    Engine::Random::InitState(7);
    for (float value : first) EXPECT_EQ(ride.GetBotDifficult(nullptr), value);
}

TEST_F(RideTest, EventsCallSubscribersInOrderFromASnapshot) {
    std::vector<std::string> calls;
    // Kept in a variable because Remove() needs the same action that was added.
    Engine::Action<> second([&] { calls.push_back("second"); });
    Ride::rideQuit.Add([&] {
        calls.push_back("first");
        // Removes the other handler while the event is being raised. That raise works on a
        // snapshot and still calls "second"; only the next one leaves it out.
        Ride::rideQuit.Remove(second);
    });
    Ride::rideQuit.Add(second);
    Ride::rideQuit.Invoke();
    Ride::rideQuit.Invoke();
    EXPECT_EQ(calls, (Names{"first", "second", "first"}));

    // The participant events carry the participant.
    const std::shared_ptr<IRidePlayer> racer = Player("r");
    std::shared_ptr<IRidePlayer> seen;
    for (Engine::Event<const Ride::PlayerPtr&>* event :
         {&Ride::playerDie, &Ride::playerRespawn, &Ride::playerFinished, &Ride::playerBikeCreated,
          &Ride::playerRiderCreated, &Ride::playerRagdollCreated}) {
        // Emptied for each event, so the racer left by the one before cannot make the check pass.
        seen = nullptr;
        event->Add([&](const Ride::PlayerPtr& p) { seen = p; });
        event->Invoke(racer);
        EXPECT_EQ(seen, racer);
    }
    for (Engine::Event<>* event : {&Ride::unitsInited, &Ride::unitsCreated, &Ride::playersChanged, &Ride::clearState,
                                   &Ride::ridePreStart, &Ride::rideStart, &Ride::trackCreated, &Ride::ridePreFinish,
                                   &Ride::rideFinish, &Ride::localPlayerRespawn, &Ride::rideReady, &Ride::rideQuit}) {
        // Raising an event must do no harm when nobody has subscribed; of these, this test has
        // given only rideQuit a handler.
        EXPECT_NO_THROW(event->Invoke());
    }
    int32_t place = 0;
    // This event carries the state record instead of the racer, so a handler can read the place
    // without looking the player up.
    Ride::localPlayerFinished.Add([&](const Corvel::Brolt::RidePlayerStateData& s) { place = s.rideResultPosition; });
    Corvel::Brolt::RidePlayerStateData state;
    state.rideResultPosition = 2;
    Ride::localPlayerFinished.Invoke(state);
    EXPECT_EQ(place, 2);
}

}  // namespace RideTests
