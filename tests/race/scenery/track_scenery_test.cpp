/*
 * Checks the scenery of a race in small scenes built by hand: background strips, the sky, the sun
 * and the trigger volumes. The background tests build a 120-long track and count the clones
 * through the shared Journal, which the templates' probes write to as they wake. The sky and sun
 * tests step the player and compare what was copied from cameras and lights. The trigger tests
 * switch gravity off, put bodies outside a volume, move them in and step physics so that the
 * overlaps are noticed. Components that need their fields at wake-up are added to inactive nodes,
 * which are activated afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bike/bike_rider_body.h"
#include "bike/dynamics/bike_wheel_cmp.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "race/camera/ride_camera.h"
#include "race/ride.h"
#include "race/ride_camera_module.h"
#include "race/scenery/sky.h"
#include "race/scenery/track_background.h"
#include "race/scenery/track_sun.h"
#include "race/scenery/track_triggers.h"
#include "race/support/race_test_support.h"
#include "race/track/track_item_base.h"
#include "race/track/track_model.h"
#include "race/track/track_scene_items.h"

namespace TrackSceneryTests {

using Corvel::Brolt::TrackBackgroundGroup;
using Corvel::Brolt::TrackBackgroundSceneItems;
using Engine::Ref;
using Engine::SceneNode;
using Engine::Vector3;
using RaceTests::Journal;

// A scene track of three 40-long pieces and background templates of length 100 and 0,
// each noting its clones' wake-ups ("module <name>").
class BackgroundTest : public RaceTests::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        SceneNode& node = SceneNode::Create("Track");
        node.SetActive(false);
        track = &node.AddComponent<Corvel::Brolt::TrackSceneItems>();
        track->playerLines = {0};
        // The node names double as the piece names in the "a|b|c" string that Build passes to
        // CreateTrack. Each piece ends 40 along z, so the three make a track of 120.
        for (const char* name : {"a", "b", "c"}) {
            SceneNode& piece = SceneNode::Create(name);
            piece.AddComponent<Corvel::Brolt::TrackItemCustom>().endPoint = Vector3(0, 0, 40);
            track->items_.emplace_back(piece.GetComponent<Corvel::Brolt::TrackItemCustom>());
        }
        // Activated only now, so the track wakes with its lines and pieces already filled in.
        node.SetActive(true);
        // Created on active nodes, the templates' own probes write to the Journal here. Tests that
        // count clones therefore clear it first.
        hill = &Group("Hill", 100);
        flat = &Group("Flat", 0);
    }
    // Makes a template whose start point is not its node's origin, and whose node is not at the
    // world origin. A strip that placed clones by their node position, or kept the template's
    // position, would miss the expected x.
    static TrackBackgroundGroup& Group(const std::string& name, float length) {
        SceneNode& node = SceneNode::Create(name);
        node.transform().set_position(Vector3(50, 0, 50));
        Corvel::Brolt::TrackModel& model = node.AddComponent<Corvel::Brolt::TrackModel>();
        model.startPoint = Vector3(2, 0, 0);
        // With a length of 0 the end differs from the start in height only, so such a piece never
        // moves a strip forward along z.
        model.endPoint = Vector3(2, 1, length);
        node.AddComponent<RaceTests::ModuleProbe>();
        TrackBackgroundGroup& group = node.AddComponent<TrackBackgroundGroup>();
        group.model = Ref<Corvel::Brolt::TrackModel>(&model);
        return group;
    }
    // Returns an already awake strip. Its items are set while the node is inactive, so activation
    // is the moment it first sees them; if a track exists by then, it builds its background before
    // this returns.
    TrackBackgroundSceneItems& Strip(const std::string& name) {
        SceneNode& node = SceneNode::Create(name);
        node.SetActive(false);
        // The strip stands 30 to the side of the track, which shows whether clones start from the
        // strip's origin or from the track's.
        node.transform().set_position(Vector3(-30, 0, 0));
        TrackBackgroundSceneItems& strip = node.AddComponent<TrackBackgroundSceneItems>();
        strip.items = {Ref<TrackBackgroundGroup>(hill), Ref<TrackBackgroundGroup>(flat)};
        node.SetActive(true);
        return strip;
    }
    // Can be called repeatedly; each call creates the track anew. A failed assertion here leaves
    // only this helper, not the calling test.
    void Build() {
        ASSERT_NE(track->CreateTrack("a|b|c", true), nullptr);
        player.Step();  // the replaced clones go at the end of the frame
    }
    // Counts wake-ups since the Journal was last cleared, not the clones alive now. It matches the
    // exact name "Hill", so a clone must already bear its template's name when it wakes, and Flat
    // clones are not counted.
    static size_t Clones() {
        size_t n = 0;
        for (const std::string& entry : Journal()) n += entry == "module Hill";
        return n;
    }

    Corvel::Brolt::TrackSceneItems* track = nullptr;
    TrackBackgroundGroup* hill = nullptr;
    TrackBackgroundGroup* flat = nullptr;
};

TEST_F(BackgroundTest, AStripCoversTheTrackAndItsBonusFromItsOrigin) {
    TrackBackgroundSceneItems& strip = Strip("Strip");
    EXPECT_FALSE(hill->sceneNode().activeSelf());  // templates are hidden
    EXPECT_FALSE(flat->sceneNode().activeSelf());
    EXPECT_TRUE(strip.generatedItems().empty());
    // Drops the entry the Hill template wrote when it was created, which would make the count six.
    Journal().clear();
    Build();
    // 120 + 350 = 470: five pieces of 100, never the empty one.
    ASSERT_EQ(strip.generatedItems().size(), 5u);
    // Four pieces would reach only 400 of the 470, and the fifth brings the cover to 500. Five
    // wake-ups also show that no piece was cloned and then thrown away.
    EXPECT_EQ(Clones(), 5u);
    EXPECT_EQ(strip.transform().childCount(), 5);
    for (size_t i = 0; i < 5; ++i) {
        const Corvel::Brolt::ITrackItem& piece = *strip.generatedItems()[i];
        EXPECT_EQ(piece.itemName(), "Hill");
        EXPECT_EQ(&piece.transform().parent()->sceneNode(), &strip.sceneNode());
        EXPECT_TRUE(piece.sceneNode().activeInHierarchy());
        // Takes the piece's own start point into world space. As that point lies 2 along the
        // piece's x, the clone's node has to sit 2 short of the strip's origin for the result to
        // be -30.
        const Vector3 start = piece.transform().TransformPoint(piece.deltaStart());
        EXPECT_NEAR(start.x, -30.0f, 1e-4f) << i;
        EXPECT_NEAR(start.z, 100.0f * static_cast<float>(i), 1e-3f) << i;
    }
}

TEST_F(BackgroundTest, EnabledStripsRebuildOnceADisabledOneKeepsItsClonesALateOneBuildsAtOnce) {
    TrackBackgroundSceneItems& kept = Strip("Kept");
    TrackBackgroundSceneItems& rebuilt = Strip("Rebuilt");
    Build();
    // A copy of the references, not of the pieces, so the later comparison tells whether the strip
    // still holds the very same clones.
    const std::vector<Ref<Corvel::Brolt::ITrackItem>> before = kept.generatedItems();
    Journal().clear();
    kept.set_enabled(false);
    Build();
    EXPECT_EQ(Clones(), 5u);  // the enabled strip only, once
    EXPECT_EQ(kept.generatedItems(), before);
    // A reference to a destroyed object tests false, so equal lists alone would not prove that the
    // clones are still alive.
    for (const auto& piece : before) EXPECT_TRUE(piece);
    // Five and not ten: the first build's clones have left by the end of the frame stepped in
    // Build.
    EXPECT_EQ(rebuilt.transform().childCount(), 5);

    Journal().clear();
    // No Build follows. The track is already there, so the strip fills itself while Strip
    // activates it.
    TrackBackgroundSceneItems& late = Strip("Late");
    EXPECT_EQ(late.generatedItems().size(), 5u);
    EXPECT_EQ(Clones(), 5u);
}

TEST_F(BackgroundTest, WithoutPiecesOfLengthTheStripIsEmpty) {
    TrackBackgroundSceneItems& strip = Strip("Strip");
    // Replaced before any track exists, so the strip has not yet generated anything from the
    // default templates.
    strip.items = {Ref<TrackBackgroundGroup>(flat)};
    Build();
    EXPECT_TRUE(strip.generatedItems().empty());
    size_t generated = 0;
    // Asks for the cover directly, without a track. Pieces of length 0 can never add up to 1000,
    // so the call has to give up on them instead of looping until the length is reached.
    for (const auto& piece : strip.GenerateBackground(1000.0f)) generated += piece ? 1 : 0;
    EXPECT_EQ(generated, 0u);
}

class SkyAndSunTest : public RaceTests::RaceTest {};

TEST_F(SkyAndSunTest, TheSkyFollowsTheMainAndRaceCamerasOnly) {
    // The module has to be added before WriteItems, which lists only what has been added so far.
    AddModule("Cameras", "Corvel.Brolt.RideCameraModule,Corvel.Brolt");
    WriteItems();
    RaceTests::TestRide& ride = MakeRide();
    ride.InitModules(true);
    ASSERT_NE(ride.rideCameraModule(), nullptr);

    auto camera = [](const char* name, const Vector3& at, float depth) -> Engine::Camera& {
        SceneNode& node = SceneNode::Create(name);
        node.transform().set_position(at);
        Engine::Camera& c = node.AddComponent<Engine::Camera>();
        // The depths 0, 1 and 2 fix the drawing order as Main, Other, Race, and with it the order
        // of the entries in seen.
        c.set_depth(depth);
        return c;
    };
    Engine::Camera& main = camera("Main", Vector3(1, 5, 2), 0);
    main.sceneNode().set_tag("MainCamera");
    Engine::Camera& other = camera("Other", Vector3(9, 9, 9), 1);
    Engine::Camera& race = camera("Race", Vector3(4, 7, 3), 2);
    SceneNode& skyNode = SceneNode::Create("Sky");
    Corvel::Brolt::Sky& sky = skyNode.AddComponent<Corvel::Brolt::Sky>();

    // Where the sky is as each camera is drawn (after the sky's own callback).
    std::vector<Vector3> seen;
    // Added after the sky component so that it runs after the sky's own callback and records the
    // position already adjusted for that camera.
    Engine::Camera::onPreCull().Add([&](Engine::Camera*) { seen.push_back(skyNode.transform().position()); });
    player.Step();
    // Main moves the sky to its x and z while y stays 0. Other does not move it, and neither does
    // Race, which is not yet a race camera, so both see it where Main left it.
    EXPECT_EQ(seen, (std::vector<Vector3>{Vector3(1, 0, 2), Vector3(1, 0, 2), Vector3(1, 0, 2)}));

    // The race camera becomes the camera of a rig of the race's camera module.
    Corvel::Brolt::RideCameraModule& module = *ride.rideCameraModule();
    module.rideCameras.emplace_back(&race.sceneNode().AddComponent<Corvel::Brolt::RideCameraViaRaycast>());
    module.RefreshCameras();
    sky.useY = true;
    seen.clear();
    player.Step();
    // With useY the height follows too, giving 5 for Main. Other still sees Main's position, while
    // Race now pulls the sky to its own (4, 7, 3).
    EXPECT_EQ(seen, (std::vector<Vector3>{Vector3(1, 5, 2), Vector3(1, 5, 2), Vector3(4, 7, 3)}));
    EXPECT_FALSE(Corvel::Brolt::Sky::IsRideCamera(&other));

    sky.set_enabled(false);
    // Moved away from the cameras by hand, so a callback that still ran would show up as a changed
    // position.
    skyNode.transform().set_position(Vector3::zero);
    player.Step();
    EXPECT_EQ(skyNode.transform().position(), Vector3::zero);
}

TEST_F(SkyAndSunTest, TheSunTakesTheRuntimeLightsLookButNotItsEnabledFlag) {
    SceneNode& source = SceneNode::Create("Runtime");
    Engine::Light& runtime = source.AddComponent<Engine::Light>();
    runtime.set_color(Engine::Color::red);
    runtime.set_intensity(2.5f);
    runtime.set_shadows(Engine::LightShadows::Soft);
    // Disabled on purpose: the sun's own light has to stay on while it takes the other values from
    // this one.
    runtime.set_enabled(false);
    SceneNode& node = SceneNode::Create("Sun");
    Engine::Light& own = node.AddComponent<Engine::Light>();
    Corvel::Brolt::TrackSun& sun = node.AddComponent<Corvel::Brolt::TrackSun>();
    sun.runtimeLight = Ref<Engine::Light>(&runtime);
    // Makes the sun log the fields it changes. The log can then show that color was copied and
    // that the enabled flag was not touched.
    sun.debug = true;
    player.Step();
    EXPECT_EQ(own.color(), Engine::Color::red);
    EXPECT_FLOAT_EQ(own.intensity(), 2.5f);
    EXPECT_EQ(own.shadows(), Engine::LightShadows::Soft);
    EXPECT_TRUE(own.enabled());
    EXPECT_EQ(sun.currentLight.get(), &runtime);
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Log, "Change field color value from"));
    EXPECT_FALSE(player.log().Contains(Engine::LogType::Log, " enabled value"));
}

// Trigger volumes with bodies moved into them.
class TriggerTest : public RaceTests::RaceTest {
protected:
    // Without gravity the bodies stay where the tests put them, and a change in velocity can come
    // only from the volume under test.
    void SetUp() override {
        RaceTest::SetUp();
        Engine::Physics::set_gravity(Vector3::zero);
    }
    static SceneNode& Volume(const char* name, const Vector3& at, const Vector3& size) {
        SceneNode& node = SceneNode::Create(name);
        node.transform().set_position(at);
        Engine::BoxCollider& box = node.AddComponent<Engine::BoxCollider>();
        box.set_size(size);
        box.set_isTrigger(true);
        return node;
    }
    // The parent is set without keeping the world position, so the position given is relative to
    // the parent.
    static SceneNode& Child(SceneNode& parent, const char* name, const Vector3& at) {
        SceneNode& child = SceneNode::Create(name);
        child.transform().SetParent(&parent.transform(), false);
        child.transform().set_localPosition(at);
        return child;
    }
    static Engine::Rigidbody& Body(SceneNode& node) {
        Engine::Rigidbody& body = node.AddComponent<Engine::Rigidbody>();
        body.set_useGravity(false);
        return body;
    }
};

TEST_F(TriggerTest, APuddleSlowsBikeBodiesOnceEachAndNeverARidersBody) {
    Corvel::Brolt::Puddle& puddle =
        Volume("Puddle", Vector3(0, 0, 0), Vector3(10, 10, 10)).AddComponent<Corvel::Brolt::Puddle>();
    SceneNode& bike = SceneNode::Create("Bike");
    bike.transform().set_position(Vector3(0, 0, 20));
    bike.AddComponent<RaceTests::DynamicProbe>();
    Engine::Rigidbody& bikeBody = Body(bike);
    // Both wheel colliders belong to the one body on the bike, so the puddle is entered twice by
    // the same body and must list it once.
    Child(bike, "Front", Vector3(0, 0, 0.5f)).AddComponent<Engine::SphereCollider>().set_radius(0.3f);
    Child(bike, "Rear", Vector3(0, 0, -0.5f)).AddComponent<Engine::SphereCollider>().set_radius(0.3f);
    SceneNode& rider = SceneNode::Create("Rider");
    rider.transform().set_position(Vector3(0, 3, 20));  // apart: its own body
    rider.AddComponent<RaceTests::DynamicProbe>();
    SceneNode& riderBody = Child(rider, "Body", Vector3::zero);
    riderBody.AddComponent<Corvel::Brolt::BikeRiderBody>();
    Engine::Rigidbody& riderRigidbody = Body(riderBody);
    riderBody.AddComponent<Engine::SphereCollider>().set_radius(0.3f);

    // A step with both bodies outside the box, which reaches 5 from its centre, so that the move
    // afterwards counts as an entry.
    player.Step(0.02f);
    bike.transform().set_position(Vector3(0, 0, 0));
    rider.transform().set_position(Vector3(0, 3, 0));
    player.Step(0.02f);
    ASSERT_EQ(puddle.rigidbodies.size(), 1u);
    EXPECT_EQ(puddle.rigidbodies[0].get(), &bikeBody);

    // Each step: velocity × 15 × -0.5, a force on a body of mass 2.
    bikeBody.set_mass(2.0f);
    bikeBody.set_velocity(Vector3(0, 0, 2));
    riderRigidbody.set_velocity(Vector3(0, 0, 2));
    player.Step(0.02f);
    // The force is 2 × 15 × -0.5 = -15. Divided by the mass of 2 and applied for 0.02 it takes off
    // 0.15, leaving 1.85. Ignoring the mass would leave 1.7.
    EXPECT_NEAR(bikeBody.velocity().z, 2.0f - 2.0f * 15.0f * 0.5f / 2.0f * 0.02f, 1e-4f);
    EXPECT_FLOAT_EQ(riderRigidbody.velocity().z, 2.0f);

    // A destroyed body in the list is skipped.
    SceneNode& gone = SceneNode::Create("Gone");
    // Put into the list by hand and destroyed at once, so the puddle gets no exit for it and meets
    // a dead reference in its next step.
    puddle.rigidbodies.emplace_back(&Body(gone));
    Engine::Object::DestroyImmediate(Ref<Engine::Object>(&gone));
    bikeBody.set_velocity(Vector3::zero);
    player.Step(0.02f);
    EXPECT_EQ(player.log().Count(Engine::LogType::Exception), 0u);

    bike.transform().set_position(Vector3(0, 0, 30));
    player.Frames(2, 0.02f);
    EXPECT_EQ(puddle.rigidbodies.size(), 1u);  // the bike left; the dead entry stays inert
}

// First covers z from -2 to 2 and Second from 1 to 5, so they overlap between 1 and 2.
TEST_F(TriggerTest, OverlappingSlideAreasDoNotStackTheLastWins) {
    Corvel::Brolt::WheelSlideArea& first =
        Volume("First", Vector3(0, 0, 0), Vector3(4, 4, 4)).AddComponent<Corvel::Brolt::WheelSlideArea>();
    first.slideForce = 3.0f;
    Corvel::Brolt::WheelSlideArea& second =
        Volume("Second", Vector3(0, 0, 3), Vector3(4, 4, 4)).AddComponent<Corvel::Brolt::WheelSlideArea>();
    second.slideForce = 5.0f;
    SceneNode& wheelNode = SceneNode::Create("Wheel");
    wheelNode.transform().set_position(Vector3(0, 0, -10));
    Body(wheelNode).set_isKinematic(true);
    Corvel::Brolt::BikeWheelCMP& wheel = wheelNode.AddComponent<Corvel::Brolt::BikeWheelCMP>();
    wheelNode.AddComponent<Engine::SphereCollider>().set_radius(0.2f);
    SceneNode& plain = SceneNode::Create("Plain");  // a body without a wheel
    plain.transform().set_position(Vector3(0, 0, -10));
    Body(plain).set_isKinematic(true);
    plain.AddComponent<Engine::SphereCollider>().set_radius(0.2f);

    // Moves both bodies together. The plain one passes through the same areas 1 higher, still
    // inside them, so an area that took each body for a wheel would log an exception.
    auto moveTo = [&](float z) {
        wheelNode.transform().set_position(Vector3(0, 0, z));
        plain.transform().set_position(Vector3(0, 1, z));
        player.Frames(2, 0.02f);
    };
    moveTo(0.0f);  // in the first
    EXPECT_FLOAT_EQ(wheel.slideForce, 3.0f);
    moveTo(1.5f);  // in both
    EXPECT_FLOAT_EQ(wheel.slideForce, 5.0f);
    moveTo(4.0f);  // left the first, still in the second
    // Leaving the first area clears the force even though the wheel is still inside the second,
    // which does not set it again while the wheel stays.
    EXPECT_FLOAT_EQ(wheel.slideForce, 0.0f);
    EXPECT_EQ(player.log().Count(Engine::LogType::Exception), 0u);
}

// The ball carries no bike component, so being a body with a collider is enough to cross the line.
TEST_F(TriggerTest, AFinishLineAnnouncesAnythingEntering) {
    Corvel::Brolt::FinishLine& line =
        Volume("Finish", Vector3(0, 0, 50), Vector3(10, 10, 1)).AddComponent<Corvel::Brolt::FinishLine>();
    // The distance is the line's position along z.
    EXPECT_FLOAT_EQ(line.distance(), 50.0f);
    int32_t crossed = 0;
    auto handler = Corvel::Brolt::FinishLine::crossed.Add([&] { ++crossed; });
    SceneNode& ball = SceneNode::Create("Ball");
    ball.transform().set_position(Vector3(0, 0, 40));
    Body(ball).set_isKinematic(true);
    ball.AddComponent<Engine::SphereCollider>().set_radius(0.2f);
    player.Step(0.02f);
    ball.transform().set_position(Vector3(0, 0, 50));
    player.Frames(2, 0.02f);
    // Two frames inside the volume still count as one crossing: it is the entry that is announced,
    // not the stay.
    EXPECT_EQ(crossed, 1);
    // The event is static and the handler refers to a local counter, so it has to be removed
    // before the test returns.
    Corvel::Brolt::FinishLine::crossed.Remove(handler);
}

}  // namespace TrackSceneryTests
