/*
 * Tests the loading screen's model, the racer previews in its slots and the views that read them.
 * Activating the model builds the slots; UpdatePlayers then fills them in order with the local
 * player, the users and the bots and reports changes through static events, while Show and Hide
 * switch the slots' cameras. The first fixture builds the model by hand with records that carry no
 * bike or rider, so slot handling is tested alone; the second uses real bike and rider data. The
 * model is reached through a static instance, so both fixtures reset that state around each test.
 */
#include "screens/race/ride_loading.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/bike_data.h"
#include "bike/layer.h"
#include "bike/rider/rider.h"
#include "bike/rider/rider_data.h"
#include "bike/support/assembly_fixture.h"
#include "engine/core/animator.h"
#include "engine/core/log_entry.h"
#include "engine/core/object.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/any.h"
#include "engine/render/camera.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_world.h"
#include "engine/render/texture.h"
#include "engine/resources/resources.h"
#include "online/room_data.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_player_data.h"
#include "race/ride_unit.h"
#include "race/support/race_test_support.h"
#include "server/profile_cosmetics.h"

namespace RideLoadingTests {

using Corvel::Brolt::GUIItemViewLoadingPlayer;
using Corvel::Brolt::GUIViewRideLoading;
using Corvel::Brolt::RideLoading;
using Corvel::Brolt::RidePlayerData;
using Corvel::Brolt::RidePlayerType;
using Corvel::Brolt::RideUnitLoading;
using Corvel::Brolt::RoomLoadingData;
using Engine::LogType;

using Names = std::vector<std::string>;

class RideLoadingTest : public RaceTests::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        RideLoading::ResetState();
    }
    void TearDown() override {
        // Handlers added by a test capture its locals, and the static instance is that test's
        // model, so the reset comes before the base tears down.
        RideLoading::ResetState();
        RaceTest::TearDown();
    }

    // Sets no bike or rider data. The id is what matters: UpdatePlayers matches records by it and
    // Slots lists it.
    static std::shared_ptr<RidePlayerData> Record(std::string id) {
        auto record = std::make_shared<RidePlayerData>();
        record->id_ = id;
        record->userName = "name-" + id;
        return record;
    }

    // The preview template: a unit, the two points on the preview layer and a camera.
    Engine::SceneNode& Template() {
        Engine::SceneNode& prototype = Engine::SceneNode::Create("Preview");
        Corvel::Brolt::RideUnit& unit = prototype.AddComponent<Corvel::Brolt::RideUnit>();
        RideUnitLoading& preview = prototype.AddComponent<RideUnitLoading>();
        preview.unit = Engine::Ref<Corvel::Brolt::RideUnit>(&unit);
        // The order of the names fixes the child indexes: GetChild(0), GetChild(1) and GetChild(2)
        // below depend on it.
        for (const char* name : {"BikePoint", "RiderPoint", "Camera"}) {
            Engine::SceneNode& child = Engine::SceneNode::Create(name);
            child.transform().SetParent(&prototype.transform(), false);
            child.set_layer(Corvel::Brolt::Layer::Preview);
        }
        preview.bikePoint = Engine::Ref<Engine::SceneNode>(&prototype.transform().GetChild(0).sceneNode());
        preview.riderPoint = Engine::Ref<Engine::SceneNode>(&prototype.transform().GetChild(1).sceneNode());
        Engine::Camera& camera = prototype.transform().GetChild(2).sceneNode().AddComponent<Engine::Camera>();
        // Slots must start with their cameras off; Show turns them on.
        camera.set_enabled(false);
        preview.camera = Engine::Ref<Engine::Camera>(&camera);
        return prototype;
    }

    // The model with `slots` slots and `textures` textures of 256 x 128.
    RideLoading& Model(int32_t slots = 4, int32_t textures = 4, bool withTemplate = true) {
        Engine::SceneNode& root = Engine::SceneNode::Create("PlayersRoot");
        root.transform().set_position({0.0f, -1000.0f, 0.0f});
        Engine::SceneNode& node = Engine::SceneNode::Create("Loading");
        // The slots are built when the node becomes active, so the fields below must be set first;
        // a template given after SetActive(true) would come too late.
        node.SetActive(false);
        RideLoading& model = node.AddComponent<RideLoading>();
        model.maxPlayers = slots;
        if (withTemplate) model.playerTemplate = Engine::Ref<Engine::SceneNode>(&Template());
        model.playersRoot = Engine::Ref<Engine::SceneNode>(&root);
        model.distanceBetween = {3.0f, 0.0f, 0.0f};
        for (int32_t i = 0; i < textures; ++i) {
            // There may be fewer textures than slots; slots past the end get none.
            model.cameraTextures.emplace_back(&Engine::RenderTexture::Create(256, 128));
        }
        node.SetActive(true);
        return model;
    }

    static Names Slots(const RideLoading& model) {
        Names ids;
        for (const auto& slot : model.players()) {
            // An empty slot is listed as "-", so a model with one player reads as {"me", "-", "-",
            // "-"}.
            const auto& data = slot->unitLoading->playerData();
            ids.push_back(data != nullptr ? data->id() : "-");
        }
        return ids;
    }
};

TEST_F(RideLoadingTest, SlotsSitApartUnderTheRootWithTheirTextures) {
    // Four slots but three textures: slot 3 has to do without one and must still be built.
    RideLoading& model = Model(4, 3);
    ASSERT_EQ(model.players().size(), 4u);
    EXPECT_EQ(RideLoading::instance(), &model);
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto& slot = model.players()[static_cast<size_t>(i)];
        EXPECT_EQ(slot->index, i);
        RideUnitLoading& preview = *slot->unitLoading;
        EXPECT_EQ(preview.transform().parent(), &model.playersRoot->transform());
        // Slot i sits at i times distanceBetween from the root: slot 2 is at x = 6.
        EXPECT_EQ(preview.transform().localPosition(), Engine::Vector3(3.0f * static_cast<float>(i), 0, 0));
        EXPECT_FALSE(preview.camera->enabled());
        if (i < 3) {
            EXPECT_EQ(preview.cameraTexture(), model.cameraTextures[static_cast<size_t>(i)]);
            EXPECT_EQ(preview.camera->targetTexture(), model.cameraTextures[static_cast<size_t>(i)]);
            // The aspect follows the texture, 256 / 128 = 2, not the window.
            EXPECT_FLOAT_EQ(preview.camera->aspect(), 2.0f);
        } else {
            EXPECT_FALSE(preview.cameraTexture());
            EXPECT_FALSE(preview.camera->targetTexture());
        }
    }
}

TEST_F(RideLoadingTest, NoTemplateOrNoSlotCountBuildsNothing) {
    RideLoading& untemplated = Model(4, 4, false);
    EXPECT_TRUE(untemplated.players().empty());
    EXPECT_EQ(Count(LogType::Error, "No player template"), 1);
    // A count of 0 or below gives no slots and logs nothing, so the error count stays at the 1
    // from the missing template.
    for (const int32_t slots : {0, -2}) {
        // The previous model may still be the static instance, so the state is reset before
        // another one is made.
        RideLoading::ResetState();
        EXPECT_TRUE(Model(slots).players().empty()) << slots;
    }
    EXPECT_EQ(Count(LogType::Error, "No player template"), 1);
}

TEST_F(RideLoadingTest, SlotsFollowTheLoadingData) {
    RideLoading& model = Model();
    // Collects the events as text in the order they fire, so that a single comparison checks which
    // came, how many and when.
    Names events;
    RideLoading::gotPlayer.Add(
        [&](const RideLoading::PlayerPtr& slot) { events.push_back("got " + std::to_string(slot->index)); });
    RideLoading::lostPlayer.Add(
        [&](const RideLoading::PlayerPtr& slot) { events.push_back("lost " + std::to_string(slot->index)); });
    RideLoading::playersChanged.Add([&] { events.push_back("changed"); });

    RoomLoadingData loading;
    loading.localPlayer = Record("me");
    model.UpdatePlayers(&loading);
    EXPECT_EQ(Slots(model), (Names{"me", "-", "-", "-"}));
    // Slot events come first; playersChanged follows once per update.
    EXPECT_EQ(events, (Names{"got 0", "changed"}));

    // The id "me" is in both localPlayer and users but gets one slot. That leaves three for A, B1,
    // B2 and B3, so B3 is left out.
    loading.users = {Record("me"), Record("A")};
    loading.bots = {Record("B1"), Record("B2"), Record("B3")};
    const std::shared_ptr<RidePlayerData> kept = model.players()[0]->unitLoading->playerData();
    events.clear();
    model.UpdatePlayers(&loading);
    EXPECT_EQ(Slots(model), (Names{"me", "A", "B1", "B2"}));
    EXPECT_EQ(events, (Names{"got 1", "got 2", "got 3", "changed"}));

    // The server's record of the local player has the same id: nothing changes.
    loading.localPlayer = Record("me");
    loading.users = {loading.localPlayer, Record("A")};
    events.clear();
    model.UpdatePlayers(&loading);
    // Compared by pointer: a new record with the same id does not replace the one already in the
    // slot, though playersChanged still fires.
    EXPECT_EQ(model.players()[0]->unitLoading->playerData(), kept);
    EXPECT_EQ(events, (Names{"changed"}));

    // A leaves: the bots move up one slot and the last slot empties.
    loading.users = {loading.localPlayer};
    events.clear();
    model.UpdatePlayers(&loading);
    // With A gone there is room for B3, which takes the last slot.
    EXPECT_EQ(Slots(model), (Names{"me", "B1", "B2", "B3"}));
    loading.bots.clear();
    events.clear();
    model.UpdatePlayers(&loading);
    EXPECT_EQ(Slots(model), (Names{"me", "-", "-", "-"}));
    // Slots empty in index order, and slot 0 raises nothing as its player is still there.
    EXPECT_EQ(events, (Names{"lost 1", "lost 2", "lost 3", "changed"}));

    // No current request: every slot empties.
    events.clear();
    model.UpdatePlayers();
    EXPECT_EQ(Slots(model), (Names{"-", "-", "-", "-"}));
    EXPECT_EQ(events, (Names{"lost 0", "changed"}));

    // Refilled first so that Clear has something to remove. Unlike UpdatePlayers, Clear raises no
    // event, not even playersChanged.
    model.UpdatePlayers(&loading);
    events.clear();
    model.Clear();
    EXPECT_EQ(Slots(model), (Names{"-", "-", "-", "-"}));
    EXPECT_TRUE(events.empty());
}

TEST_F(RideLoadingTest, ShowAnimatesFilledSlotsAndTurnsTheCamerasOn) {
    RideLoading& model = Model();
    RoomLoadingData loading;
    loading.localPlayer = Record("me");
    // Two filled and two empty slots, to tell apart what Show does for players and what it does
    // for all slots.
    loading.bots = {Record("B1")};
    model.UpdatePlayers(&loading);
    Names events;
    RideLoading::rideLoadingShowed.Add([&] { events.push_back("showed"); });
    RideLoading::rideLoadingHided.Add([&] { events.push_back("hided"); });
    const Engine::RecordingRenderBackend& recording = *player.context().render().recording();
    // Counts the cameras that drew into a texture in the last frame; a camera without a target is
    // left out.
    const auto targetDraws = [&] {
        int32_t draws = 0;
        for (const Engine::CameraDraw& draw : recording.lastFrame().cameras) {
            if (draw.target != nullptr) ++draws;
        }
        return draws;
    };

    // The second round checks that Show works again after Hide. Warnings add up over the rounds: 2
    // after the first Show, 4 after the second.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        model.Show();
        EXPECT_TRUE(model._showed);
        // Records without bike or rider data build nothing, so there is no rider to animate.
        EXPECT_EQ(Count(LogType::Warning, "No rider"), 2 * (round + 1));
        player.Step();
        // All four cameras draw, those of the empty slots too.
        EXPECT_EQ(targetDraws(), 4);
        player.Step();
        // The cameras stay on until Hide rather than drawing a single frame.
        EXPECT_EQ(targetDraws(), 4);
        model.Hide();
        EXPECT_FALSE(model._showed);
        player.Step();
        EXPECT_EQ(targetDraws(), 0);
    }
    EXPECT_EQ(events, (Names{"showed", "hided", "showed", "hided"}));
    // Hide leaves the players in their slots.
    EXPECT_EQ(Slots(model), (Names{"me", "B1", "-", "-"}));
}

TEST_F(RideLoadingTest, ViewsReadTheSlots) {
    RideLoading& model = Model();
    Engine::SceneNode& node = Engine::SceneNode::Create("Screen");
    GUIViewRideLoading& screen = node.AddComponent<GUIViewRideLoading>();
    screen.Show();
    // Nothing hands the model over: the view finds it by itself.
    EXPECT_EQ(screen.loading.get(), &model);
    EXPECT_EQ(screen.players().size(), 4u);

    GUIItemViewLoadingPlayer& first = node.AddComponent<GUIItemViewLoadingPlayer>();
    GUIItemViewLoadingPlayer& second = node.AddComponent<GUIItemViewLoadingPlayer>();
    first.Show();
    second.Show();
    first.SetItem(Engine::Any(model.players()[0]));
    second.SetItem(Engine::Any(model.players()[1]));
    int32_t gotFirst = 0, gotSecond = 0;
    // The handlers are added after SetItem, so the counts cover just the later update.
    first.gotPlayer.Add([&] { ++gotFirst; });
    second.gotPlayer.Add([&] { ++gotSecond; });
    // The view's index counts from 1, while the slot's own index counts from 0.
    EXPECT_EQ(first.index(), 1);
    EXPECT_EQ(second.index(), 2);
    EXPECT_FALSE(first.hasPlayer());

    RoomLoadingData loading;
    loading.localPlayer = Record("me");
    model.UpdatePlayers(&loading);
    EXPECT_EQ(gotFirst, 1);
    // Slot 1 stays empty, so its view hears nothing.
    EXPECT_EQ(gotSecond, 0);
    EXPECT_TRUE(first.hasPlayer());
    EXPECT_EQ(first.cameraTexture(), model.cameraTextures[0]);

    // Ready only once the race has that racer and its state says so.
    EXPECT_FALSE(first.playerReady());
    AddUnit();
    WriteItems();
    RaceTests::TestRide& ride = MakeRide();
    // The race's racer and the record in slot 0 are different objects that share the id "me".
    auto me = Player("me", RidePlayerType::LocalPlayer);
    ride.participants = {me};
    ride.CreateUnits();
    // The racer is in the race now, but its state is not ready yet.
    EXPECT_FALSE(first.playerReady());
    EXPECT_FALSE(second.playerReady());
    me->state.ready = true;
    EXPECT_TRUE(first.playerReady());
    EXPECT_FALSE(second.playerReady());
}

// The preview of a racer with the fixture bike (no bodies) and the placeholder rider.
class RideLoadingPreviewTest : public BikeTests::GameBikeTest {
protected:
    void SetUp() override {
        GameBikeTest::SetUp();
        RideLoading::ResetState();
    }
    void TearDown() override { RideLoading::ResetState(); }
};

TEST_F(RideLoadingPreviewTest, ShowPlacesTheBikeAndRiderOnTheirPointsAndPlaysTheAnimation) {
    Engine::SceneNode& prototype = Engine::SceneNode::Create("Preview");
    prototype.SetActive(false);
    Corvel::Brolt::RideUnit& unit = prototype.AddComponent<Corvel::Brolt::RideUnit>();
    unit.bikeTemplate = Engine::Resources::Load<Engine::SceneNode>(kBikePath);
    RideUnitLoading& preview = prototype.AddComponent<RideUnitLoading>();
    preview.unit = Engine::Ref<Corvel::Brolt::RideUnit>(&unit);
    for (const char* name : {"BikePoint", "RiderPoint"}) {
        Engine::SceneNode& child = Engine::SceneNode::Create(name);
        child.transform().SetParent(&prototype.transform(), false);
        // The scale of 2 tells the ways of parenting apart: keeping a world scale of 1 would leave
        // the bike at 0.5 locally, while the test wants exactly 1.
        child.transform().set_localScale({2.0f, 2.0f, 2.0f});
        child.set_layer(Corvel::Brolt::Layer::Preview);
    }
    Engine::SceneNode& bikePoint = prototype.transform().GetChild(0).sceneNode();
    Engine::SceneNode& riderPoint = prototype.transform().GetChild(1).sceneNode();
    preview.bikePoint = Engine::Ref<Engine::SceneNode>(&bikePoint);
    preview.riderPoint = Engine::Ref<Engine::SceneNode>(&riderPoint);
    prototype.SetActive(true);

    auto record = std::make_shared<RidePlayerData>();
    record->id_ = "me";
    record->bikeData_ = std::make_shared<Corvel::Brolt::BikeData>(FullBike());
    record->riderData_ = std::make_shared<Corvel::Brolt::RiderData>(
        Corvel::DB::DBList::GetItem<Corvel::Brolt::RiderSuitInfo>("PlaceholderSuit"),
        Corvel::DB::DBList::GetItem<Corvel::Brolt::RiderSuitStyleInfo>("PlaceholderStyle"));
    record->profileAnimationInfo = Corvel::DB::DBList::GetItem<Corvel::Brolt::ProfileAnimationInfo>("DefaultAnimation");
    ASSERT_TRUE(record->profileAnimationInfo);
    // A known value, so that the animator's parameter can be traced back to this record's
    // animation.
    record->profileAnimationInfo->animationIndex = 3;
    preview.SetPlayerData(record);

    // Hide drops the bike and the rider, so the second round makes Show build them again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        preview.Show();
        Corvel::Brolt::BikeConstructor* bike = unit.bike();
        Corvel::Brolt::Rider* rider = unit.rider();
        ASSERT_NE(bike, nullptr);
        ASSERT_NE(rider, nullptr);
        EXPECT_EQ(bike->transform().parent(), &bikePoint.transform());
        EXPECT_EQ(bike->transform().localScale(), Engine::Vector3::one);
        // Walks the whole bike with an explicit stack. Every node needs the layer, not just the
        // root, because a camera culls each object by its own layer.
        std::vector<Engine::Transform*> pending{&bike->transform()};
        while (!pending.empty()) {
            Engine::Transform* next = pending.back();
            pending.pop_back();
            EXPECT_EQ(next->sceneNode().layer(), Corvel::Brolt::Layer::Preview) << next->sceneNode().name();
            for (int32_t i = 0; i < next->childCount(); ++i) pending.push_back(&next->GetChild(i));
        }
        EXPECT_EQ(rider->transform().parent(), &riderPoint.transform());
        EXPECT_EQ(rider->transform().localPosition(), Engine::Vector3::zero);
        EXPECT_EQ(rider->transform().localScale(), Engine::Vector3::one);
        Engine::Animator* animator = rider->sceneNode().GetComponentInChildren<Engine::Animator>(true);
        ASSERT_NE(animator, nullptr);
        // Show alone must not start the animation; PlayUnitAnimation does.
        EXPECT_FALSE(animator->IsTriggerSet("PlayProfileAnimation"));
        preview.PlayUnitAnimation();
        EXPECT_EQ(animator->GetInteger("ProfileAnimationIndex"), 3);
        EXPECT_TRUE(animator->IsTriggerSet("PlayProfileAnimation"));
        preview.Hide();
        EXPECT_EQ(unit.bike(), nullptr);
        EXPECT_EQ(unit.rider(), nullptr);
    }
}

TEST_F(RideLoadingPreviewTest, TheShippedModuleHasFourSlotsFarBelowTheWorld) {
    const Engine::Ref<Engine::SceneNode> prefab =
        Engine::Resources::Load<Engine::SceneNode>("DB/App/Modules/RideLoading@Prefab");
    ASSERT_TRUE(prefab);
    Engine::SceneNode& module = Engine::Object::Instantiate(*prefab);
    RideLoading* model = module.GetComponent<RideLoading>();
    ASSERT_NE(model, nullptr);
    // The slots exist straight after Instantiate, without a call to UpdatePlayers.
    ASSERT_EQ(model->players().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const RideUnitLoading& preview = *model->players()[i]->unitLoading;
        ASSERT_TRUE(preview.cameraTexture());
        EXPECT_EQ(preview.cameraTexture()->width(), 256);
        EXPECT_EQ(preview.cameraTexture()->height(), 256);
        EXPECT_EQ(preview.camera->targetTexture(), preview.cameraTexture());
        EXPECT_FALSE(preview.camera->enabled());
        // The mask has one bit per layer, so equality means the camera draws the Preview layer and
        // nothing else; a layer numbered 3 would give 8.
        EXPECT_EQ(preview.camera->cullingMask(), 1 << Corvel::Brolt::Layer::Preview);
        EXPECT_EQ(preview.bikePoint->layer(), Corvel::Brolt::Layer::Preview);
        // This is the world position, so it includes the offset of the node that the slots hang
        // under.
        EXPECT_LT(preview.transform().position().y, -999.0f);
        // The shipped module spaces its slots along z, not along x as the Model helper does: slot
        // 3 sits at z = 9.
        EXPECT_EQ(preview.transform().localPosition(), Engine::Vector3(0.0f, 0.0f, 3.0f * static_cast<float>(i)));
    }
    EXPECT_EQ(Count(LogType::Error, "No player template"), 0);
}

}  // namespace RideLoadingTests
