// The placeholder race scene's marker node: the race frame to open, and one marker per racer
// with the racer's name over the rider and its emote mark.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/db/db_item.h"
#include "app/scenes/scene_info.h"
#include "app/scenes/scenes.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/widgets/widget_label.h"
#include "forms/gui_form_info.h"
#include "forms/gui_start_frame.h"
#include "race/i_ride_player.h"
#include "race/ride_player_data.h"
#include "race/support/race_test_support.h"
#include "screens/race/gui_view_ride.h"
#include "screens/shipped_gui_support.h"
#include "utility/reflection/corvel_types.h"
#include "widgets/components/set_screen_position_from_3d.h"

namespace RaceSceneMarkersTests {

namespace Brolt = Corvel::Brolt;
using Engine::Ref;
using Engine::SceneNode;

// Loads a real scene from the shipped data instead of building nodes by hand, so the tests check
// how the scene is wired together.
class RaceSceneMarkersTest : public RaceTests::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        Corvel::RegisterCorvelTypes();
        // The data root is switched before the item list is cleared, so the lookups of "Main" and
        // "TestRace" below read from the shipped data.
        player.context().resources().set_dataRoot(ShippedGUISupport::DataRoot());
        Corvel::DB::DBList::Clear();
        Corvel::Scenes::Reset();
        SceneNode& node = SceneNode::Create("Scenes");
        // Kept inactive until the main scene is set, so the component does not start without it.
        node.SetActive(false);
        Corvel::Scenes& scenes = node.AddComponent<Corvel::Scenes>();
        scenes._mainScene = Corvel::DB::DBList::GetItem<Corvel::SceneInfo>("Main");
        node.SetActive(true);
        // Loading a scene replaces the current one; this keeps the Scenes node alive so its
        // loading state can still be polled.
        Engine::Object::DontDestroyOnLoad(Ref<Engine::Object>(&node));
        scenes.LoadScene(Corvel::DB::DBList::GetItem<Corvel::SceneInfo>("TestRace"));
        // Loading advances with the stepped frames. The limit of 500 turns a load that does not
        // finish into a failed assertion instead of an endless loop, and a fatal failure here
        // keeps the test body from running.
        for (int32_t frames = 0; scenes.sceneLoading() && frames < 500; ++frames) player.Step();
        ASSERT_FALSE(scenes.sceneLoading());
    }
    void TearDown() override {
        // Scenes keeps static state, so it is reset before the base fixture shuts down.
        Corvel::Scenes::Reset();
        RaceTest::TearDown();
    }
};

TEST_F(RaceSceneMarkersTest, TheSceneNamesTheRaceFrameAndMarksEachRacerByName) {
    auto* markers = Engine::SceneManager::FindObjectOfType<Brolt::GUI3DRide>();
    ASSERT_NE(markers, nullptr);
    // The race opens its frame at the countdown; the start-frame component only names it, so
    // it must not open the frame while the scene loads, before the race exists.
    const auto* start = markers->sceneNode().GetComponent<Corvel::GUIStartFrame>();
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(start->frameInfo);
    EXPECT_EQ(start->frameInfo->name(), "Ride");
    EXPECT_FALSE(start->enabled());
    ASSERT_TRUE(markers->_playerTemplate);
    EXPECT_FALSE(markers->_playerTemplate->activeSelf());

    auto racer = std::make_shared<RaceTests::TestRidePlayer>("ann", Brolt::RidePlayerType::Bot);
    // The id is "ann" and the user name "Ann", so the label check below can tell which of the two
    // the marker shows.
    racer->data = std::make_shared<Brolt::RidePlayerData>();
    racer->data->userName = "Ann";
    ASSERT_TRUE(markers->AddPlayer(racer));
    // One frame lets the new marker fill in its label before the text is read.
    player.Step();
    const Ref<SceneNode> marker = markers->_players.at(racer);
    ASSERT_TRUE(marker);
    ASSERT_TRUE(marker->activeSelf());

    const Engine::Transform* name = marker->transform().Find("Screen/Name");
    ASSERT_NE(name, nullptr);
    const auto* label = name->sceneNode().GetComponent<Engine::WidgetLabel>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Ann");
    const Engine::Transform* smile = marker->transform().Find("Screen/Smile");
    ASSERT_NE(smile, nullptr);
    EXPECT_FALSE(smile->sceneNode().activeSelf()) << "no emote shown yet";

    // The marker's parts point into the marker itself, not into the template.
    const auto* view = marker->GetComponent<Brolt::GUI3DRidePlayer>();
    ASSERT_NE(view, nullptr);
    // Compares addresses, not names: a copy whose reference still led to the template would find a
    // node with the same name but a different address.
    EXPECT_EQ(view->_followRoot.get(), &marker->transform().Find("Follow")->sceneNode());
    const auto* screen = marker->transform().Find("Screen")->sceneNode().GetComponent<Brolt::SetScreenPositionFrom3D>();
    ASSERT_NE(screen, nullptr);
    // The name and emote sit under Screen, which follows this marker's own head point; a shared
    // target would put the labels of all racers in one place.
    EXPECT_EQ(screen->target().get(), marker->transform().Find("Follow/Head"));
}

}  // namespace RaceSceneMarkersTests
