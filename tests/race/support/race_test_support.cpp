/*
 * Gives the race tests their common ground: a fixture that resets the ride's static state around
 * each test, helpers that write small item files for rides, modules and units, and probes that
 * record what happens to them. A test adds modules or a unit first, then writes the item list,
 * then makes a ride that looks its info up there. Probes and wrapped scene routines append lines
 * to one shared Journal, so a test can check the order of events across objects.
 */
#include "race/support/race_test_support.h"

#include "app/db/db_resources.h"
#include "app/scenes/scene_info.h"
#include "engine/core/component_factory.h"
#include "engine/core/yield.h"
#include "engine/lang/format.h"
#include "engine/reflect/registry.h"
#include "engine/resources/data_asset.h"
#include "race/ride_info.h"
#include "race/ride_unit.h"
#include "utility/reflection/corvel_types.h"

namespace RaceTests {

using Corvel::Brolt::Ride;

// A function-local static is built on first use, so it exists whenever a probe first writes. It
// outlives single tests, which is why the fixture clears it.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

namespace {

// Static: the hand-over runs on after the race scene and its controller are gone.
Engine::Routine Noted(std::string label, Engine::Routine inner) {
    Journal().push_back(label + " begins");
    // The inner routine is handed on as a nested one, so the line below runs only after it has
    // finished.
    co_yield std::move(inner);
    Journal().push_back(label + " ends");
}

}  // namespace

// The name is read right away, before the routine runs. The qualified call reaches the base
// version; an unqualified one would call this override again.
Engine::Routine TestRide::C_ScenePreHide(Engine::Ref<Corvel::SceneInfo> sceneInfo) {
    return Noted("preHide " + sceneInfo->name(), Ride::C_ScenePreHide(sceneInfo));
}

Engine::Routine TestRide::C_ScenePreReady(Engine::Ref<Corvel::SceneInfo> sceneInfo) {
    return Noted("preReady " + sceneInfo->name(), Ride::C_ScenePreReady(sceneInfo));
}

void ModuleProbe::Awake() { Journal().push_back("module " + sceneNode().name()); }

// Records how far the unit was wired up at the moment it woke. A unit without a player gives "unit
// - owned no linked no".
void UnitProbe::Awake() {
    const bool owned = ridePlayer() != nullptr;
    const bool linked = owned && ridePlayer()->unit() == this;
    Journal().push_back(Engine::Format("unit {0} owned {1} linked {2}", owned ? ridePlayer()->playerId() : "-",
                                       owned ? "yes" : "no", linked ? "yes" : "no"));
}

// Joins the ids with commas and in the given order: players "a" and "b" give "cameras a,b".
void CameraProbe::SetPlayers(const std::vector<std::shared_ptr<Corvel::Brolt::IRidePlayer>>& players) {
    std::string ids;
    for (const auto& player : players) ids += (ids.empty() ? "" : ",") + player->playerId();
    Journal().push_back("cameras " + ids);
}

void ParamsProbe::HandleCustomParams(const std::shared_ptr<Corvel::Brolt::RideCustomParams>& customParams) {
    (void)customParams;
    ++calls;
}

// The Corvel types go first because several test classes name them as their base, and BaseLevel
// precedes RankedLevel for the same reason. The registered names must match the type strings in
// the prefab files, such as "RaceTests.UnitProbe,RaceTests".
void RegisterTestTypes() {
    Corvel::RegisterCorvelTypes();
    Engine::Reflect::Registry::RegisterLibrary("race tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("RaceTests");
        Engine::ComponentClass<ModuleProbe>(module, "RaceTests.ModuleProbe").Base<Engine::Behaviour>();
        Engine::ComponentClass<SlowModule>(module, "RaceTests.SlowModule").Base<Engine::Behaviour>();
        Engine::ComponentClass<UnitProbe>(module, "RaceTests.UnitProbe").Base<Corvel::Brolt::RideUnit>();
        Engine::ComponentClass<CameraProbe>(module, "RaceTests.CameraProbe").Base<Corvel::Brolt::RideCameraModule>();
        Engine::ComponentClass<ParamsProbe>(module, "RaceTests.ParamsProbe").Base<Engine::Behaviour>();
        Engine::ComponentClass<RespawnProbe>(module, "RaceTests.RespawnProbe").Base<Engine::Behaviour>();
        Engine::ComponentClass<DynamicProbe>(module, "RaceTests.DynamicProbe").Base<Engine::Behaviour>();
        Engine::AssetClass<BaseLevel>(module, "RaceTests.BaseLevel").Base<Corvel::DB::DBItem>();
        Engine::AssetClass<RankedLevel>(module, "RaceTests.RankedLevel").Base<BaseLevel>();
        Engine::ComponentClass<CountingAction>(module, "RaceTests.CountingAction").Base<Corvel::Brolt::AppAction>();
    });
}

// The events are static, so handlers added by one test would otherwise still be called in the
// next, with captured locals that are gone. A new Ride event that tests subscribe to needs a line
// here.
void ClearRideEvents() {
    Ride::unitsInited.Clear();
    Ride::unitsCreated.Clear();
    Ride::playersChanged.Clear();
    Ride::clearState.Clear();
    Ride::ridePreStart.Clear();
    Ride::rideStart.Clear();
    Ride::trackCreated.Clear();
    Ride::ridePreFinish.Clear();
    Ride::rideFinish.Clear();
    Ride::localPlayerRespawn.Clear();
    Ride::localPlayerFinished.Clear();
    Ride::rideReady.Clear();
    Ride::playerDie.Clear();
    Ride::playerRespawn.Clear();
    Ride::playerFinished.Clear();
    Ride::rideQuit.Clear();
    Ride::playerBikeCreated.Clear();
    Ride::playerRiderCreated.Clear();
    Ride::playerRagdollCreated.Clear();
}

void RaceTest::SetUp() {
    RegisterTestTypes();
    ItemDataTest::SetUp();
    Ride::ResetStatics();
    ClearRideEvents();
    Journal().clear();
    // Shared through a static because the module is created from data and cannot be handed the
    // clock; TearDown clears it first, before the player is taken down.
    SlowModule::clock = &player.clock();
}

void RaceTest::TearDown() {
    SlowModule::clock = nullptr;
    Journal().clear();
    ClearRideEvents();
    Ride::ResetStatics();
    ItemDataTest::TearDown();
}

// The fields are the inside of a JSON object, without braces; an empty string gives "{}". The
// template's position and scale differ from the defaults, so a test can tell whether an instance
// keeps them.
void RaceTest::AddModule(std::string_view name, std::string_view componentType, std::string_view fields) {
    const std::string path = "Modules/" + std::string(name);
    WriteItem(path, "Corvel.Brolt.RideModuleInfo,Corvel.Brolt", name, "{" + std::string(fields) + "}");
    Write(path + "@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "Template",
        "localPosition": {"x": 4, "y": 5, "z": 6}, "localScale": {"x": 2, "y": 2, "z": 2},
        "components": [{"type": ")" + std::string(componentType) +
                                     R"("}]}])");
    listed_.push_back(path);
}

void RaceTest::AddUnit() {
    WriteItem("Units/Unit", "Corvel.Brolt.RideUnitInfo,Corvel.Brolt", "Unit");
    Write("Units/Unit@Prefab.json",
          R"([{"type": "Engine.SceneNode,Engine", "name": "UnitTemplate",
        "localPosition": {"x": 1, "y": 2, "z": 3}, "localScale": {"x": 3, "y": 3, "z": 3},
        "components": [{"type": "RaceTests.UnitProbe,RaceTests"}]}])");
    listed_.push_back("Units/Unit");
}

// Call it after the last AddModule or AddUnit, since the loader lists only the paths gathered by
// then.
void RaceTest::WriteItems() {
    WriteItem("Rides/Race", "Corvel.Brolt.RideInfo,Corvel.Brolt", "Race");
    WriteItem("Rides/Other", "Corvel.Brolt.RideInfo,Corvel.Brolt", "Other");
    std::string items = R"([{"name": "Race", "path": "Rides/Race", "guid": "g-race"},
                            {"name": "Other", "path": "Rides/Other", "guid": "g-other"})";
    for (const std::string& path : listed_) {
        // "Modules/Cameras" gives the name "Cameras" and the guid "g-Cameras". The folder is
        // dropped, so last parts must differ between folders, and from Race and Other.
        const std::string name = path.substr(path.rfind('/') + 1);
        items += R"(, {"name": ")" + name + R"(", "path": ")" + path + R"(", "guid": "g-)" + name + R"("})";
    }
    WriteLoader(items + "]");
}

// The node is inactive until the info is attached, so the ride finds its DBResource when it wakes.
TestRide& RaceTest::MakeRide(std::string_view rideInfo) {
    Engine::SceneNode& node = Engine::SceneNode::Create("Ride");
    node.SetActive(false);
    if (!rideInfo.empty()) {
        node.AddComponent<Corvel::DB::DBResource>().set_item(
            Corvel::DB::DBList::GetItem<Corvel::Brolt::RideInfo>(rideInfo).get());
    }
    TestRide& ride = node.AddComponent<TestRide>();
    node.SetActive(true);
    return ride;
}

std::shared_ptr<TestRidePlayer> RaceTest::Player(std::string id, Corvel::Brolt::RidePlayerType type) {
    return std::make_shared<TestRidePlayer>(std::move(id), type);
}

}  // namespace RaceTests
