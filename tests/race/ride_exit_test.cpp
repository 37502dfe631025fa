/*
 * Checks that leaving a race returns to the scene it was entered from, and that the ride stays
 * where it is when there is none. The fixture writes scene items to the test data and builds a
 * Scenes loader over them. The tests load scenes through Finish before a ride calls Exit, since
 * the loader's previous scene decides where Exit goes. Static loader state is reset on both sides
 * of each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scenes/scene_info.h"
#include "app/scenes/scenes.h"
#include "engine/core/log_entry.h"
#include "engine/core/scene_manager.h"
#include "race/ride.h"
#include "race/support/race_test_support.h"

namespace RideExitTests {

using Corvel::SceneInfo;
using Corvel::Scenes;
using Names = std::vector<std::string>;
using RaceTests::Journal;

// A stacked game scene "Main" with a loading popup, a race scene that is not stacked, and
// the scene loader over them.
class RideExitTest : public RaceTests::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        Scenes::Reset();
        Corvel::SceneObject::Reset();
        WriteItem("Forms/Loading", "Corvel.GUIPopupInfo,Corvel.Brolt", "Loading");
        WriteItem("Scenes/Items/Main", "Corvel.GameSceneInfo,Corvel.Brolt", "Main",
                  R"({"loadingPopup": "Forms/Loading"})");
        Write("Scenes/Main.json", R"([{"name": "MainRoot"}])");
        WriteItem("Scenes/Items/Track", "Corvel.SceneInfo,Corvel.Brolt", "Track", R"({"stack": false})");
        Write("Scenes/Track.json", R"([{"name": "TrackRoot"}])");
        listed_ = {"Forms/Loading", "Scenes/Items/Main", "Scenes/Items/Track"};
        WriteItems();

        Engine::SceneNode& node = Engine::SceneNode::Create("Scenes");
        // Kept inactive while _mainScene is assigned, so the component first wakes with its main
        // scene in place.
        node.SetActive(false);
        Scenes& scenes = node.AddComponent<Scenes>();
        scenes._mainScene = Item("Main");
        node.SetActive(true);
        loader = Engine::Ref<Scenes>(&scenes);
    }
    void TearDown() override {
        Scenes::Reset();
        Corvel::SceneObject::Reset();
        RaceTest::TearDown();
    }
    static Engine::Ref<SceneInfo> Item(const char* name) { return Corvel::DB::DBList::GetItem<SceneInfo>(name); }
    // The 200-frame cap turns a load that never ends into a failure instead of a hang. A failed
    // ASSERT here leaves only this helper, not the calling test.
    void Finish(const Engine::RoutineHandle& load) {
        ASSERT_TRUE(load);
        for (int i = 0; i < 200 && loader->sceneLoading(); ++i) player.Step();
        ASSERT_FALSE(loader->sceneLoading());
    }

    Engine::Ref<Scenes> loader;
};

TEST_F(RideExitTest, ExitGoesBackToTheSceneTheRaceCameFromUnderItsLoadingScreen) {
    Finish(loader->LoadScene(Item("Main")));
    Finish(loader->LoadScene(Item("Track")));
    ASSERT_EQ(loader->prevScene(), Item("Main"));
    RaceTests::TestRide& ride = MakeRide();
    // Turns false once the ride is destroyed, which the check after the load relies on.
    const Engine::Ref<RaceTests::TestRide> alive(&ride);
    ride.Exit();
    EXPECT_TRUE(loader->sceneLoading());
    for (int i = 0; i < 200 && loader->sceneLoading(); ++i) player.Step();
    EXPECT_EQ(loader->currentScene(), Item("Main"));
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "Main");
    EXPECT_FALSE(alive);
    // The list is compared whole, so preHide must finish before preReady begins and nothing else
    // may be recorded.
    EXPECT_EQ(Journal(),
              (Names{"preHide Main begins", "preHide Main ends", "preReady Main begins", "preReady Main ends"}));
}

TEST_F(RideExitTest, WithoutAPreviousSceneExitStaysPut) {
    Finish(loader->LoadScene(Item("Main")));
    ASSERT_FALSE(loader->prevScene());
    RaceTests::TestRide& ride = MakeRide();
    ride.Exit();
    // The ride counts as quit even though no load starts and no error is logged.
    EXPECT_TRUE(ride.isRideQuited());
    EXPECT_FALSE(loader->sceneLoading());
    EXPECT_EQ(Count(Engine::LogType::Error, "No prev scene"), 0);
    EXPECT_TRUE(Journal().empty());
}

}  // namespace RideExitTests
