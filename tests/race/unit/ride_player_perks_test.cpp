// The race perks on racer units with stand-in bikes: the container, durability, the nitro's
// recharge and the respawn delay, with the bike's perk bonuses from its part records.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/bike_data.h"
#include "bike/bike_items.h"
#include "bike/bike_part_data.h"
#include "bike/crash_handler.h"
#include "bike/dynamics/bike_dynamic_nitro.h"
#include "bike/layer.h"
#include "bike/stat_data.h"
#include "engine/core/log_entry.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "race/ride.h"
#include "race/ride_info.h"
#include "race/ride_player_data.h"
#include "race/ride_unit.h"
#include "race/support/race_test_support.h"
#include "race/unit/player_durability.h"
#include "race/unit/player_nitro.h"
#include "race/unit/player_respawn_cooldown.h"
#include "race/unit/ride_player_perk.h"
#include "race/unit/ride_player_perks.h"

namespace RacePerkTests {

using Corvel::Brolt::BikeDynamicNitro;
using Corvel::Brolt::PlayerDurability;
using Corvel::Brolt::PlayerNitro;
using Corvel::Brolt::PlayerRespawnCooldown;
using Corvel::Brolt::Ride;
using Corvel::Brolt::RidePlayerPerk;
using Corvel::Brolt::RidePlayerPerks;
using Corvel::Brolt::RidePlayerType;
using Corvel::DB::DBList;
using Engine::LogType;
using Engine::SceneNode;
using RaceTests::TestRidePlayer;

// Race perks run inside a real race built from JSON items, and the tests check their numbers,
// timing and events. A test may first replace an entry of the tuning map, then MakeRace writes
// items and prefabs, creates a local and a remote racer, initialises their units and hands out
// bikes. After that the tests push the perks through contacts, the dead flag or StartRide and step
// the player frame by frame to read the results. Perk lookups need the units MakeRace creates, so
// they come after it. The contact event and the nitro's static state are shared by all racers.
constexpr const char* kPerkInfo = "Corvel.Brolt.PerkInfo,Corvel.Brolt";
constexpr const char* kRacePerk = "Corvel.Brolt.RidePlayerPerkInfo,Corvel.Brolt";

// Three race perks whose tuning a test may change before the items are written, a unit
// template carrying the container, and racers whose bikes carry perk values (in percent).
class RidePlayerPerksTest : public RaceTests::RaceTest {
protected:
    // The perk items and default tunings are prepared here, but the race is not built yet. That
    // leaves a test room to replace an entry of the tuning map before MakeRace turns it into
    // prefabs.
    void SetUp() override {
        RaceTest::SetUp();
        for (const char* perk : {"Power", "Regen", "NitroPower", "NitroCooldown", "Respawn"}) {
            WriteItem(std::string("Perks/") + perk, kPerkInfo, perk);
            listed_.push_back(std::string("Perks/") + perk);
        }
        // These are the bases the tests calculate with: 100 durability, 10 regenerated per second,
        // and 2 durability lost per unit of impulse at power 1.
        fields["Durability"] = R"("durabilityDefaultPower": 100, "durabilityPowerPerkInfo": "Perks/Power",
            "durabilityDefaultRegen": 10, "durabilityRegenPerkInfo": "Perks/Regen", "contactRatio": 2)";
        fields["Nitro"] =
            R"("nitroEffectLength": 2.5, "nitroDefaultPower": 20, "nitroPowerPerkInfo": "Perks/NitroPower",
            "nitroDefaultCooldown": 5, "nitroCooldownPerkInfo": "Perks/NitroCooldown")";
        fields["Respawn"] = R"("respawnCooldownPerkInfo": "Perks/Respawn")";
        AddModule("Clock", "Corvel.Brolt.LocalRideTimer,Corvel.Brolt");
    }
    void TearDown() override {
        // The nitro's static state outlives a single test, so it is cleared here before the base
        // fixture tears the scene down.
        BikeDynamicNitro::Reset();
        RaceTest::TearDown();
    }

    // Writes the items and makes the race with `me` (local) and `remote` (driven elsewhere),
    // their units initialised with bikes whose parts carry `perks`.
    void MakeRace(const std::map<std::string, float>& perks = {}) {
        const std::map<std::string, const char*> types = {{"Durability", "Corvel.Brolt.PlayerDurability"},
                                                          {"Nitro", "Corvel.Brolt.PlayerNitro"},
                                                          {"Respawn", "Corvel.Brolt.PlayerRespawnCooldown"}};
        // This order is also the one the container test expects: durability at index 0, nitro at
        // 1, respawn at 2.
        for (const char* perk : {"Durability", "Nitro", "Respawn"}) {
            // The loader names items after their file.
            const std::string path = std::string("RacePerks/") + perk + "Perk";
            WriteItem(path, kRacePerk, std::string(perk) + "Perk");
            // The tuning is spliced in as the component's fields, so an entry must be a bare list
            // of JSON members without outer braces. For Nitro the node is named "Nitro" and its
            // component type becomes Corvel.Brolt.PlayerNitro.
            Write(path + "@Prefab.json", std::string(R"([{"type": "Engine.SceneNode,Engine", "name": ")") + perk +
                                             R"(", "components": [{"type": ")" + types.at(perk) +
                                             R"(,Corvel.Brolt", "fields": {)" + fields[perk] + "}}]}]");
            listed_.push_back(path);
        }
        WriteItem("Units/PerkUnit", "Corvel.Brolt.RideUnitInfo,Corvel.Brolt", "PerkUnit");
        Write("Units/PerkUnit@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "PerkUnit",
            "components": [{"type": "Corvel.Brolt.RideUnit,Corvel.Brolt"},
                           {"type": "Corvel.Brolt.RidePlayerPerks,Corvel.Brolt"}]}])");
        listed_.push_back("Units/PerkUnit");
        // Writing comes before the unit info and the racers, because both look their items up in
        // the database by name.
        WriteItems();
        ride = &MakeRide();
        ride->InitModules(true);
        ride->set_unitInfo(DBList::GetItem<Corvel::Brolt::RideUnitInfo>("PerkUnit"));
        ride->agreeAtOnce = true;
        // Both racers get the same bonuses, so a difference between them in a test comes from who
        // drives them and not from their bikes.
        me = Racer("me", RidePlayerType::LocalPlayer, perks);
        remote = Racer("remote", RidePlayerType::OtherPlayer, perks);
        ride->participants = {me, remote};
        ride->CreateUnits();
        ride->InitUnits();
        // GiveBike goes through the racer's unit, so it has to follow CreateUnits.
        for (const auto& racer : {me, remote}) GiveBike(*racer);
        // One frame runs before a test looks at anything; tests then expect a living local racer
        // to hold full durability.
        player.Step();
    }
    static std::shared_ptr<TestRidePlayer> Racer(const std::string& id, RidePlayerType type,
                                                 const std::map<std::string, float>& perks) {
        // The bonuses hang on the racer's own bike data, which is complete before MakeRace creates
        // the units. With an empty map the two parts still exist but carry no perks.
        auto racer = Player(id, type);
        racer->data = std::make_shared<Corvel::Brolt::RidePlayerData>();
        racer->data->bikeData_ = std::make_shared<Corvel::Brolt::BikeData>();
        // The values are split over two parts: the bonus is their sum.
        for (int32_t i = 0; i < 2; ++i) {
            auto part = std::make_shared<Corvel::Brolt::BikePartData>();
            for (const auto& [perk, value] : perks) {
                // A bonus of 25 is stored as 12.5 on each part; the sum of 25 percent then acts as
                // 0.25. A perk that read a single part would give 112.5 instead of 125 on a base
                // of 100.
                auto data = std::make_shared<Corvel::Brolt::PerkData>(
                    DBList::GetItem<Corvel::Brolt::PerkInfo>(perk, true), value / 2.0f);
                part->perks.push_back(std::make_shared<Corvel::Brolt::BikePartPerkData>(part, data));
            }
            racer->data->bikeData_->parts.push_back(part);
        }
        return racer;
    }
    // A bike with a nitro, or without one.
    static BikeDynamicNitro* GiveBike(TestRidePlayer& racer, bool withNitro = true) {
        // Each call builds a new bike and makes it the unit's current one, so calling it again for
        // the same racer stands for a rebuilt bike. The result is null when no nitro was asked
        // for.
        SceneNode& node = SceneNode::Create("Bike " + racer.id);
        racer.unit()->set_bike(&node.AddComponent<Corvel::Brolt::BikeConstructor>());
        if (!withNitro) return nullptr;
        // The nitro sits on a child node and not on the bike itself, so it has to be found by
        // searching the bike's children.
        SceneNode& child = SceneNode::Create("Nitro");
        child.transform().SetParent(&node.transform());
        return &child.AddComponent<BikeDynamicNitro>();
    }
    // The racer must already have a unit that carries the container, since neither pointer is
    // checked.
    static RidePlayerPerks& Perks(const TestRidePlayer& racer) {
        return *racer.unit()->GetComponent<RidePlayerPerks>();
    }
    // The lookup starts from the unit's current bike, so after a rebuild it gives the new nitro.
    // It must not be used for a racer whose bike was made without one.
    static BikeDynamicNitro& Nitro(const TestRidePlayer& racer) {
        return *racer.unit()->bike()->sceneNode().GetComponentInChildren<BikeDynamicNitro>(true);
    }
    // Frames of `seconds` of game and real time, one physics step each.
    void Run(float seconds) {
        // The half added before the cast rounds to the nearest frame count: 0.3 s gives 15 frames
        // even if the float division lands just under 15. Plain truncation could lose a frame and
        // shift the timing checks.
        for (int32_t i = 0, n = static_cast<int32_t>(seconds / 0.02f + 0.5f); i < n; ++i) player.Step(0.02f);
    }
    // The report goes out on the shared static event, so the perks of both racers hear it and must
    // compare the racer in it with their own. The collision stays at its default, which takes no
    // durability: the regeneration test sees 51 remain 51.
    void Contact(const std::shared_ptr<TestRidePlayer>& racer, float power = 1.0f) {
        Corvel::Brolt::CrashHandler::ContactData data;
        data.player = racer;
        data.power = power;
        Corvel::Brolt::CrashHandler::contact.Invoke(data);
    }

    // JSON field lists keyed by "Durability", "Nitro" and "Respawn". MakeRace reads them once, so
    // a later change has no effect on the race already made.
    std::map<std::string, std::string> fields;
    // Null until MakeRace has run; it points at the ride MakeRide returned and does not own it.
    RaceTests::TestRide* ride = nullptr;
    std::shared_ptr<TestRidePlayer> me;
    std::shared_ptr<TestRidePlayer> remote;
};

TEST_F(RidePlayerPerksTest, EveryPerkItemGivesEveryUnitOnePerkInRegistryOrder) {
    MakeRace();
    for (const TestRidePlayer* racer : {me.get(), remote.get()}) {
        SCOPED_TRACE(racer->id);
        const RidePlayerPerks& perks = Perks(*racer);
        EXPECT_EQ(perks.rideUnit(), racer->unit());
        ASSERT_EQ(perks.perks.size(), 3u);
        EXPECT_NE(dynamic_cast<PlayerDurability*>(perks.perks[0].get()), nullptr);
        EXPECT_NE(dynamic_cast<PlayerNitro*>(perks.perks[1].get()), nullptr);
        EXPECT_NE(dynamic_cast<PlayerRespawnCooldown*>(perks.perks[2].get()), nullptr);
        for (const auto& perk : perks.perks) {
            // The link is checked twice, as the perk's own field and as its place in the scene
            // tree.
            EXPECT_EQ(perk->parent.get(), &perks);
            EXPECT_EQ(perk->transform().parent(), &perks.transform());
        }
        EXPECT_EQ(perks.GetPerk<PlayerNitro>(), perks.perks[1].get());
        // Asking for the base type matches any perk, so the first in the list comes back.
        EXPECT_EQ(perks.GetPerk<RidePlayerPerk>(), perks.perks[0].get());
    }
}

TEST_F(RidePlayerPerksTest, BonusesScaleValuesAndShortenCooldownsAndABonusOfMinusOneOrLessIsIgnored) {
    struct Case {
        float percent;
        float power;    // of a base of 100
        float respawn;  // of a base of 3 s
    };
    // Values are multiplied by 1 + bonus and cooldowns divided by it: 25 percent gives 100 * 1.25
    // = 125 and 3 / 1.25 = 2.4, while -50 percent gives 50 and 3 / 0.5 = 6. At -150 percent the
    // division would give -6 s, so the base of 3 stays, yet the value still scales to -50.
    for (const Case& c : std::vector<Case>{{25, 125, 2.4f}, {0, 100, 3}, {-50, 50, 6}, {-100, 0, 3}, {-150, -50, 3}}) {
        SCOPED_TRACE(c.percent);
        EXPECT_FLOAT_EQ(RidePlayerPerk::GetPerkValue(100, c.percent / 100), c.power);
        EXPECT_FLOAT_EQ(RidePlayerPerk::GetPerkCooldownValue(3, c.percent / 100), c.respawn);
    }
    // Regen is left out on purpose of the bonuses, so its base of 10 must come through unchanged.
    // The nitro figures follow from 20 * 1.25 = 25 and 5 / 1.25 = 4.
    MakeRace({{"Power", 25}, {"NitroPower", 25}, {"NitroCooldown", 25}, {"Respawn", -100}});
    const auto& durability = *Perks(*me).GetPerk<PlayerDurability>();
    EXPECT_FLOAT_EQ(durability.durabilityPower, 125.0f);
    EXPECT_FLOAT_EQ(durability.durabilityRegen, 10.0f);
    const auto& nitro = *Perks(*me).GetPerk<PlayerNitro>();
    EXPECT_FLOAT_EQ(nitro.nitroPower, 25.0f);
    EXPECT_FLOAT_EQ(nitro.nitroCooldown, 4.0f);
    // A bonus of -1 would divide by zero: the race's delay stands, with one warning per racer.
    EXPECT_FLOAT_EQ(me->stateData().respawnCooldown, 3.0f);
    // Two warnings, because both racers carry the same -100.
    EXPECT_EQ(Count(LogType::Warning, "Perk Respawn: a bonus of -1 is ignored, the cooldown keeps its base value"), 2);
}

TEST_F(RidePlayerPerksTest, TheRespawnPerkGivesTheRacerItsOwnDelay) {
    MakeRace({{"Respawn", 25}});
    EXPECT_FLOAT_EQ(me->stateData().respawnCooldown, 2.4f);
    // The delay is also set for the racer driven elsewhere, unlike durability, whose value is left
    // alone there.
    EXPECT_FLOAT_EQ(remote->stateData().respawnCooldown, 2.4f);
}

TEST_F(RidePlayerPerksTest, DurabilityIsFullAtEverySpawnZeroWhileDeadAndUntouchedForOtherClients) {
    MakeRace();
    auto& mine = *Perks(*me).GetPerk<PlayerDurability>();
    auto& theirs = *Perks(*remote).GetPerk<PlayerDurability>();
    EXPECT_FLOAT_EQ(mine.durabilityValue, 100.0f);
    EXPECT_FLOAT_EQ(mine.durabilityProgress(), 1.0f);
    mine.ChangeDurabilityValue(-30);
    EXPECT_FLOAT_EQ(mine.durabilityProgress(), 0.7f);
    // 70 + 500 is cut back to the maximum of 100.
    mine.ChangeDurabilityValue(500);
    EXPECT_FLOAT_EQ(mine.durabilityValue, 100.0f);
    // The flag is set directly, without the race's own way of killing a racer, so the perk has to
    // notice the change while stepping.
    me->state.dead = true;
    player.Step();
    EXPECT_FLOAT_EQ(mine.durabilityValue, 0.0f);
    // The second dead frame shows that regeneration does not lift the value from zero.
    player.Step();
    EXPECT_FLOAT_EQ(mine.durabilityValue, 0.0f);
    me->state.dead = false;
    player.Step();
    EXPECT_FLOAT_EQ(mine.durabilityValue, 100.0f);
    // The other client's racer: power computed, value never touched, contacts or not.
    EXPECT_FLOAT_EQ(theirs.durabilityPower, 100.0f);
    // The remote racer is alive, dead and alive again over the three frames, so coming back to
    // life must not fill its value either.
    for (int32_t i = 0; i < 3; ++i) {
        Contact(remote);
        remote->state.dead = i == 1;
        player.Step();
        EXPECT_FLOAT_EQ(theirs.durabilityValue, 0.0f);
    }
    // No power: no progress (and no division).
    theirs.durabilityPower = 0.0f;
    EXPECT_EQ(theirs.durabilityProgress(), 0.0f);
}

TEST_F(RidePlayerPerksTest, AFrameWithAContactDoesNotRegenerateAndTheNextOneDoes) {
    MakeRace();
    auto& mine = *Perks(*me).GetPerk<PlayerDurability>();
    mine.durabilityValue = 50.0f;
    // Another racer's contact is not ours.
    Contact(remote);
    // Regeneration is 10 per second, so a frame of 0.1 s adds 1 and takes 50 to 51.
    player.Step(0.1f);
    EXPECT_FLOAT_EQ(mine.durabilityValue, 51.0f);
    Contact(me);
    // The flag is raised while the event is being sent. The frame that follows skips its
    // regeneration and clears the flag, which lets the frame after it add 1 again.
    EXPECT_TRUE(mine.hasContact);
    player.Step(0.1f);
    EXPECT_FLOAT_EQ(mine.durabilityValue, 51.0f);
    EXPECT_FALSE(mine.hasContact);
    player.Step(0.1f);
    EXPECT_FLOAT_EQ(mine.durabilityValue, 52.0f);
}

// A real landing: every report of the racer's crash handler takes |impulse| x contactRatio x
// the report's power.
TEST_F(RidePlayerPerksTest, AContactTakesItsImpulseTimesTheRatioAndThePower) {
    // With no regeneration, contacts are the one thing that moves the value, so the sum kept below
    // can match it exactly.
    fields["Durability"] = R"("durabilityDefaultPower": 100, "durabilityDefaultRegen": 0, "contactRatio": 2)";
    MakeRace();
    // Starting the ride waitStartTime in the past leaves no countdown to wait for.
    ride->StartRide(ride->timer() - ride->waitStartTime);
    player.Step(0.02f);
    // The bike falls onto a slab; its one wheel counts at power 3.
    SceneNode& bike = me->unit()->bike()->sceneNode();
    bike.set_layer(Corvel::Brolt::Layer::Bike);
    bike.transform().set_position({0, 2, 0});
    bike.AddComponent<Engine::Rigidbody>();
    SceneNode& wheel = SceneNode::Create("Wheel");
    wheel.set_layer(Corvel::Brolt::Layer::Bike);
    // The wheel keeps its local position, zero, and so moves up to the bike at height 2. With a
    // radius of 0.3 its lowest point starts 1.7 above the slab.
    wheel.transform().SetParent(&bike.transform(), false);
    wheel.AddComponent<Engine::SphereCollider>().set_radius(0.3f);
    wheel.AddComponent<Corvel::Brolt::CrashHandler>().power = 3.0f;
    SceneNode& slab = SceneNode::Create("Ground");
    // The slab is 1 thick and centred at -0.5, which puts its top at height 0.
    slab.transform().set_position({0, -0.5f, 0});
    slab.AddComponent<Engine::BoxCollider>().set_size({40, 1, 40});
    // Subscribed after the perk: it sees each report once the perk has taken it.
    float expected = 100.0f;
    int32_t reports = 0;
    const auto& mine = *Perks(*me).GetPerk<PlayerDurability>();
    const auto handler =
        Corvel::Brolt::CrashHandler::contact.Add([&](const Corvel::Brolt::CrashHandler::ContactData& data) {
            // A failed assertion here leaves the handler and not the test, so later frames would
            // still run.
            ASSERT_EQ(data.player, me);
            ++reports;
            // An impulse of 4, for instance, costs 4 * 2 * 3 = 24 and takes 100 to 76. The floor
            // at zero mirrors the perk's own.
            expected = std::max(expected - data.coll.impulse().magnitude() * 2.0f * data.power, 0.0f);
            EXPECT_FLOAT_EQ(mine.durabilityValue, expected);
            EXPECT_TRUE(mine.hasContact);
        });
    // At most 2 s of falling and resting are simulated. One step may bring several reports, so the
    // count can pass ten.
    for (int32_t i = 0; i < 100 && reports < 10; ++i) player.Step(0.02f);
    // The handler refers to local variables and the event is static, so it is removed before they
    // go out of scope.
    Corvel::Brolt::CrashHandler::contact.Remove(handler);
    EXPECT_GE(reports, 10);
    // At least one report must have carried a real impulse; with zero impulses all the checks in
    // the handler would pass without proving anything.
    EXPECT_LT(expected, 100.0f);
    EXPECT_FALSE(me->stateData().dead);
}

TEST_F(RidePlayerPerksTest, UsedUpDurabilityCrashesTheRacerInTheNextFrameStep) {
    MakeRace();
    ride->StartRide(ride->timer() - ride->waitStartTime);
    player.Step();
    auto& mine = *Perks(*me).GetPerk<PlayerDurability>();
    std::vector<std::string> died;
    Ride::playerDie.Add([&](const Ride::PlayerPtr& racer) { died.push_back(racer->playerId()); });
    // The loss is far more than the 100 available and stops at zero. The call itself kills nobody:
    // the death is announced during the next step, once.
    mine.ChangeDurabilityValue(-1000);
    EXPECT_EQ(mine.durabilityValue, 0.0f);
    EXPECT_TRUE(died.empty());
    player.Step();
    EXPECT_EQ(died, std::vector<std::string>{"me"});
    EXPECT_TRUE(me->stateData().dead);
    EXPECT_EQ(mine.durabilityValue, 0.0f);
}

TEST_F(RidePlayerPerksTest, TheNitroIsReadyItsCooldownAfterTheCountdownAndEveryBoostRestartsTheRecharge) {
    MakeRace();
    auto& perk = *Perks(*me).GetPerk<PlayerNitro>();
    // Not racing yet: the recharge waits, however long.
    Run(3.0f);
    EXPECT_FALSE(perk.cooldownReady());
    EXPECT_FLOAT_EQ(perk.cooldownProgress(), 0.0f);
    // A countdown of 5 s from now, then 5 s of recharge.
    ride->StartRide(ride->timer());
    // The nitro is due at 5 + 5 = 10 s. The checks stand on both sides of that, at 9.8 s and at
    // 10.1 s.
    Run(9.8f);
    EXPECT_FALSE(perk.cooldownReady());
    EXPECT_FALSE(Nitro(*me).nitroAvailable);
    Run(0.3f);
    EXPECT_TRUE(perk.cooldownReady());
    EXPECT_TRUE(Nitro(*me).nitroAvailable);
    EXPECT_FLOAT_EQ(Nitro(*me).nitroPower, 20.0f);
    EXPECT_FLOAT_EQ(Nitro(*me).effectLength, 2.5f);
    // A boost starts the next recharge.
    Nitro(*me).UseNitro(1.0f);
    player.Step(0.02f);
    EXPECT_FALSE(Nitro(*me).nitroAvailable);
    // One frame after the boost the progress is about 0.02 / 5 = 0.004.
    EXPECT_LT(perk.cooldownProgress(), 0.01f);
    // A crash and a rebuilt bike keep the recharge going; the new nitro gets the values.
    Run(2.0f);
    me->state.dead = true;
    BikeDynamicNitro* rebuilt = GiveBike(*me);
    // The perk hands its values to the new nitro in this frame, although the racer is still dead.
    player.Step(0.02f);
    EXPECT_FLOAT_EQ(rebuilt->nitroPower, 20.0f);
    EXPECT_FLOAT_EQ(rebuilt->effectLength, 2.5f);
    EXPECT_FALSE(rebuilt->nitroAvailable);
    // The time since the boost is one frame, 2 s and one more frame, 2.04 s in all. A recharge
    // restarted by the crash or the rebuild would be close to zero here.
    EXPECT_NEAR(perk.cooldownProgress(), 2.04f / 5.0f, 0.01f);
    me->state.dead = false;
    // 2.04 + 3 = 5.04 s, just past the cooldown of 5 s.
    Run(3.0f);
    EXPECT_TRUE(rebuilt->nitroAvailable);
}

TEST_F(RidePlayerPerksTest, NoNitroComponentStopsThePerkAndACooldownOfZeroKeepsTheNitroUnavailable) {
    fields["Nitro"] = R"("nitroDefaultPower": 20, "nitroDefaultCooldown": 0)";
    MakeRace();
    // This replaces the bike MakeRace gave the remote racer, before the ride starts.
    GiveBike(*remote, false);
    ride->StartRide(ride->timer() - ride->waitStartTime);
    Run(10.0f);
    auto& mine = *Perks(*me).GetPerk<PlayerNitro>();
    EXPECT_FALSE(mine.cooldownReady());
    // A cooldown of zero reports no progress instead of dividing by it, and does not count as
    // ready.
    EXPECT_EQ(mine.cooldownProgress(), 0.0f);
    EXPECT_FALSE(Nitro(*me).nitroAvailable);
    // The local perk's routine is still running despite the zero cooldown, while the racer without
    // a nitro has none left.
    EXPECT_EQ(mine.runningRoutineCount(), 1);
    EXPECT_EQ(Perks(*remote).GetPerk<PlayerNitro>()->runningRoutineCount(), 0);
}

}  // namespace RacePerkTests
