/*
 * Builds the small world the bot tests run in: a ride whose units come from a bare template,
 * racers with a two-emote pack, and bikes put together from fake parts. A test makes the ride
 * first, because adding bots, creating units and starting the race all go through the pointer that
 * call sets. Units must exist before a bike can be hung under them. The race is then started
 * without its wait and moved on in fixed frames, so a test decides exactly how much time passes.
 */
#include "race/bots/bots_test_support.h"

#include "app/db/db_item.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/dynamics/bike_dynamic_nitro.h"
#include "engine/core/component_factory.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/registry.h"
#include "race/ride_info.h"
#include "race/ride_player_data.h"
#include "race/ride_timer.h"
#include "race/ride_unit.h"
#include "race/smile_pack_info.h"
#include "race/unit/ride_unit_smiles.h"

namespace BotsTests {

// Has to bear repeated calls: set-up makes one for each test, and RunRace one for each race.
void RegisterBotsTestTypes() {
    RaceTests::RegisterTestTypes();
    Engine::Reflect::Registry::RegisterLibrary("bots tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("BotsTests");
        Engine::ComponentClass<FakeWheel>(module, "BotsTests.FakeWheel").Base<Engine::Behaviour>();
        Engine::ComponentClass<FakeBike>(module, "BotsTests.FakeBike").Base<Engine::Behaviour>();
        Engine::ComponentClass<BotsRide>(module, "BotsTests.BotsRide").Base<Corvel::Brolt::Ride>();
    });
}

void BotsTest::SetUp() {
    RegisterBotsTestTypes();
    RaceTest::SetUp();
    Corvel::Brolt::RideUnitSmiles::ResetStatics();
    WriteItem("Units/BotUnit", "Corvel.Brolt.RideUnitInfo,Corvel.Brolt", "BotUnit");
    // The template has the unit and its emotes but no bike, which is why GiveBike adds one by
    // hand.
    Write("Units/BotUnit@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "BotUnitTemplate",
        "components": [{"type": "Corvel.Brolt.RideUnit,Corvel.Brolt"},
                       {"type": "Corvel.Brolt.RideUnitSmiles,Corvel.Brolt"}]}])");
    // Appended rather than assigned, so paths listed by the base set-up stay. WriteItems runs
    // after the last of them.
    listed_.push_back("Units/BotUnit");
    WriteItem("Smiles/Wave", "Corvel.Brolt.SmileInfo,Corvel.Brolt", "Wave");
    WriteItem("Smiles/Grin", "Corvel.Brolt.SmileInfo,Corvel.Brolt", "Grin");
    WriteItem("Smiles/Pack", "Corvel.Brolt.SmilePackInfo,Corvel.Brolt", "Pack",
              R"({"smiles": ["Smiles/Wave", "Smiles/Grin"]})");
    listed_.push_back("Smiles/Wave");
    listed_.push_back("Smiles/Grin");
    listed_.push_back("Smiles/Pack");
    WriteItems();
}

// The bot statics are reset first, and the base fixture takes down the rest.
void BotsTest::TearDown() {
    Corvel::Brolt::RideUnitSmiles::ResetStatics();
    Corvel::Brolt::BikeDynamicNitro::Reset();
    RaceTest::TearDown();
}

BotsRide& BotsTest::MakeBotsRide() {
    Engine::SceneNode& node = Engine::SceneNode::Create("Ride");
    node.SetActive(false);
    // The pointer doesn't own the ride, its node does. A second call points the fixture at the
    // newer ride.
    ride = &node.AddComponent<BotsRide>();
    node.AddComponent<Corvel::Brolt::LocalRideTimer>();
    node.SetActive(true);
    ride->set_unitInfo(Corvel::DB::DBList::GetItem<Corvel::Brolt::RideUnitInfo>("BotUnit"));
    ride->agreeAtOnce = true;
    // No respawn within a test: a death stays a death.
    ride->set_respawnTime(1000.0f);
    return *ride;
}

// Needs MakeBotsRide first, as the ride is used unchecked. Track layers and nitro keep the
// module's defaults here, unlike in RunRace.
Corvel::Brolt::RideBots& BotsTest::AddBots(const std::string& controllerTypeName,
                                           std::vector<Corvel::Brolt::RidePlayerType> types) {
    Engine::SceneNode& node = Engine::SceneNode::Create("Bots");
    node.SetActive(false);
    node.transform().SetParent(&ride->transform(), false);
    Corvel::Brolt::RideBots& bots = node.AddComponent<Corvel::Brolt::RideBots>();
    bots.controllerTypeName = controllerTypeName;
    bots.playerTypes = std::move(types);
    bots.difficult = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    node.SetActive(true);
    return bots;
}

// Carries no bike or rider data, only the id and the emote pack.
std::shared_ptr<BotRacer> BotsTest::Racer(const std::string& id, Corvel::Brolt::RidePlayerType type) {
    auto racer = std::make_shared<BotRacer>(id, type);
    racer->data = std::make_shared<Corvel::Brolt::RidePlayerData>();
    racer->data->id_ = id;
    racer->data->smilesPackInfo = Corvel::DB::DBList::GetItem<Corvel::Brolt::SmilePackInfo>("Pack");
    return racer;
}

void BotsTest::CreateUnits(const std::vector<std::shared_ptr<BotRacer>>& racers) {
    // Replaces the whole list, so a second call drops the racers of the first.
    ride->participants.assign(racers.begin(), racers.end());
    ride->CreateUnits();
}

// Works only after CreateUnits, since the racer's unit is used unchecked. The bike stays inactive
// until its wheels are linked, and the unit receives the constructor, while the caller gets the
// fake bike to read and steer.
FakeBike& BotsTest::GiveBike(const std::shared_ptr<BotRacer>& racer, bool body) {
    Corvel::Brolt::RideUnit* unit = racer->unit();
    Engine::SceneNode& node = Engine::SceneNode::Create("Bike");
    node.SetActive(false);
    node.transform().SetParent(&unit->transform(), false);
    Corvel::Brolt::BikeConstructor& constructor = node.AddComponent<Corvel::Brolt::BikeConstructor>();
    if (body) {
        Engine::Rigidbody& rigidbody = node.AddComponent<Engine::Rigidbody>();
        // Kinematic and without gravity, the body stays where the test puts it instead of falling
        // or being pushed.
        rigidbody.set_isKinematic(true);
        rigidbody.set_useGravity(false);
    }
    FakeBike& bike = node.AddComponent<FakeBike>();
    for (const char* name : {"Front", "Rear"}) {
        Engine::SceneNode& wheelNode = Engine::SceneNode::Create(name);
        wheelNode.transform().SetParent(&node.transform(), false);
        // Front wheel 1 ahead and rear wheel 1 behind on the local z axis, so they stand 2 apart.
        wheelNode.transform().set_localPosition({0.0f, 0.0f, name[0] == 'F' ? 1.0f : -1.0f});
        FakeWheel& wheel = wheelNode.AddComponent<FakeWheel>();
        wheel.grounded = true;
        (name[0] == 'F' ? bike.front : bike.rear) = &wheel;
    }
    // Up to 4096 entries fit without the list being reallocated during a test.
    bike.inputs.reserve(4096);
    node.SetActive(true);
    unit->set_bike(&constructor);
    return bike;
}

// Dates the start back by the whole wait: at timer 8 with a wait of 3 it passes 5, so the wait is
// already over.
void BotsTest::StartNow() { ride->StartRide(ride->timer() - ride->waitStartTime); }

// Frames of 0.02 s: 50 steps make one second.
void BotsTest::Steps(int32_t steps) { player.Frames(steps, 0.02f); }

}  // namespace BotsTests
