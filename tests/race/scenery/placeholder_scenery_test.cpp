// The dressed placeholder track: its scenery, props and race modules load from the game
// data and take their places when the default level is built.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "app/scenes/scene_info.h"
#include "app/scenes/scenes.h"
#include "bike/bike_utils.h"
#include "bike/dynamics/bike_dynamic_nitro.h"
#include "bike/support/dynamics_track.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/physics/rigidbody.h"
#include "race/mechanics/ride_check_player_bounds.h"
#include "race/mechanics/ride_events.h"
#include "race/mechanics/ride_module_unit_template.h"
#include "race/mechanics/start_blocker_mechanism.h"
#include "race/props/track_props.h"
#include "race/ride.h"
#include "race/scenery/sky.h"
#include "race/scenery/track_background.h"
#include "race/scenery/track_sun.h"
#include "race/scenery/track_triggers.h"
#include "race/support/race_test_support.h"
#include "race/track/track_base.h"

namespace PlaceholderSceneryTests {

using Corvel::Brolt::Ride;
using Engine::SceneNode;

// The fixture works on the game's own data instead of files written by the test. SetUp drives a
// real load of the TestRace scene and creates the ride only once that load has ended, so modules
// start in a complete scene.
class PlaceholderSceneryTest : public RaceTests::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        BikeTests::DynamicsTrackTest::UseGameData(player);
        // Emptied after the switch to the game data, so that items listed before it do not answer
        // the lookups below.
        Corvel::DB::DBList::Clear();
        Corvel::Scenes::Reset();
        SceneNode& node = SceneNode::Create("Scenes");
        // Adding the component to an inactive node holds back its Awake until _mainScene is set.
        node.SetActive(false);
        Corvel::Scenes& scenes = node.AddComponent<Corvel::Scenes>();
        scenes._mainScene = Corvel::DB::DBList::GetItem<Corvel::SceneInfo>("Main");
        node.SetActive(true);
        // The node has to outlive the scene change it is about to start, or the loader would go
        // away with the old scene.
        Engine::Object::DontDestroyOnLoad(Engine::Ref<Engine::Object>(&node));
        scenes.LoadScene(Corvel::DB::DBList::GetItem<Corvel::SceneInfo>("TestRace"));
        // Loading spreads over frames, so they are stepped by hand. The cap of 500 turns a load
        // that never ends into a failed assertion instead of a hang; GoogleTest then skips the
        // test body, which would otherwise use a null ride.
        for (int32_t frames = 0; scenes.sceneLoading() && frames < 500; ++frames) player.Step();
        ASSERT_FALSE(scenes.sceneLoading());
        // With an empty name MakeRide adds no DBResource, so the test itself binds no RideInfo to
        // the ride.
        ride = &MakeRide("");
        ride->InitModules(true);
    }
    // These classes keep state outside the fixture, so it is reset here before the base fixture
    // takes down the rest.
    void TearDown() override {
        Corvel::Scenes::Reset();
        Corvel::Brolt::BikeDynamicNitro::Reset();
        Corvel::Brolt::BikeUtils::Reset();
        RaceTest::TearDown();
    }
    // Passing true includes components on inactive nodes, so a prop that is switched off still
    // counts.
    template <typename T>
    static std::vector<T*> Under(const Corvel::Brolt::TrackBase& track) {
        return track.sceneNode().GetComponentsInChildren<T>(true);
    }

    RaceTests::TestRide* ride = nullptr;
};

TEST_F(PlaceholderSceneryTest, TheDefaultLevelCarriesItsScenePropsAndModules) {
    ASSERT_NE(ride->CreateTrack("Start|Flat|Ramp|Bumps|Hill|Finish", true), nullptr);
    ride->OnTrackCreated();
    const Corvel::Brolt::TrackBase* track = ride->track();
    ASSERT_NE(track, nullptr);

    // The background strip covers the track's 230 and its 350 with both background pieces.
    const auto* strip = Engine::SceneManager::FindObjectOfType<Corvel::Brolt::TrackBackgroundDBItems>();
    ASSERT_NE(strip, nullptr);
    float covered = 0.0f;
    std::set<std::string> kinds;
    for (const auto& piece : strip->generatedItems()) {
        covered += piece->length();
        kinds.insert(piece->itemName());
    }
    // The lower bound is 230 + 350 = 580. The upper one leaves less than 100 of overshoot, so a
    // strip that goes on adding pieces after the track is covered fails.
    EXPECT_GE(covered, 580.0f);
    EXPECT_LT(covered, 680.0f);
    for (const std::string& kind : kinds) EXPECT_TRUE(kind == "BackHills" || kind == "BackRocks") << kind;
    EXPECT_NE(Engine::SceneManager::FindObjectOfType<Corvel::Brolt::Sky>(), nullptr);
    EXPECT_NE(Engine::SceneManager::FindObjectOfType<Corvel::Brolt::TrackSun>(), nullptr);

    // One of each prop and volume on the pieces; every volume on the ignore-raycast layer.
    EXPECT_EQ(Under<Corvel::Brolt::StartBlockerMechanism>(*track).size(), 1u);
    EXPECT_EQ(Under<Corvel::Brolt::Rotator>(*track).size(), 1u);
    EXPECT_EQ(Under<Corvel::Brolt::OscilatorMove>(*track).size(), 1u);
    EXPECT_EQ(Under<Corvel::Brolt::ScrollTexture>(*track).size(), 1u);
    EXPECT_EQ(Under<Corvel::Brolt::TimedEffect>(*track).size(), 1u);
    EXPECT_EQ(Under<Corvel::Brolt::SpeedUp>(*track).size(), 1u);
    std::vector<const Engine::Behaviour*> volumes;
    for (const auto* v : Under<Corvel::Brolt::Puddle>(*track)) volumes.push_back(v);
    for (const auto* v : Under<Corvel::Brolt::WheelSlideArea>(*track)) volumes.push_back(v);
    for (const auto* v : Under<Corvel::Brolt::DeathTrigger>(*track)) volumes.push_back(v);
    for (const auto* v : Under<Corvel::Brolt::FanController>(*track)) volumes.push_back(v);
    EXPECT_EQ(volumes.size(), 4u);
    for (const Engine::Behaviour* v : volumes) EXPECT_EQ(v->sceneNode().layer(), 2) << v->sceneNode().name();
    const auto* gate = Under<Corvel::Brolt::StartBlockerMechanism>(*track).front();
    // Forces and contacts do not move a kinematic body, so a bike leaning on the gate cannot push
    // it.
    EXPECT_TRUE(gate->GetComponent<Engine::Rigidbody>()->isKinematic());

    // The race modules.
    EXPECT_NE(Ride::GetModule<Corvel::Brolt::RideCheckPlayerBounds>(), nullptr);
    EXPECT_NE(Ride::GetModule<Corvel::Brolt::RideEvents>(), nullptr);
    const auto* botTag = Ride::GetModule<Corvel::Brolt::RideModuleUnitTemplate>();
    ASSERT_NE(botTag, nullptr);
    EXPECT_TRUE(botTag->template_);
    // Comparing the whole list also fails if a second player type is present beside Bot.
    EXPECT_EQ(botTag->playerTypes, std::vector<Corvel::Brolt::RidePlayerType>{Corvel::Brolt::RidePlayerType::Bot});

    // Ten frames let props and modules run their updates, so the counts below cover running as
    // well as loading.
    player.Frames(10);
    EXPECT_EQ(player.log().Count(Engine::LogType::Error), 0u);
    EXPECT_EQ(player.log().Count(Engine::LogType::Exception), 0u);
    EXPECT_EQ(player.log().Count(Engine::LogType::Warning), 0u);
}

}  // namespace PlaceholderSceneryTests
