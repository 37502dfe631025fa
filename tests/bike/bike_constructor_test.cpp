#include "bike/assembly/bike_constructor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scenes/material_instance.h"
#include "bike/assembly/bike_followers.h"
#include "bike/assembly/bike_part_model.h"
#include "bike/support/assembly_fixture.h"
#include "bike/support/part_items_fixture.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace BikeConstructorTests {

using namespace Corvel::Brolt;
using BikeTests::GameBikeTest;
using Engine::Ref;
using Engine::Transform;
using Engine::Vector3;

void ExpectNear(const Vector3& actual, const Vector3& expected, const std::string& what) {
    EXPECT_LT(Vector3::Distance(actual, expected), 1e-4f)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

int32_t ErrorCount(Engine::TestPlayer& player) {
    return static_cast<int32_t>(player.log().Count(Engine::LogType::Error));
}

// Each part model of the fixture: the point it hangs from (a path under the bike, "" for
// the bike node itself) and the placement its template authors.
TEST_F(GameBikeTest, PartModelsHangFromTheirPointsWithTheirLocalPlacement) {
    BikeConstructor& constructor = NewBike();
    Transform& bike = constructor.transform();
    constructor.Reconstruct(FullBike());

    struct Case {
        const char* model;
        const char* parent;
        Vector3 position, angles, scale;
    };
    const Case cases[] = {
        {"@Frame", "Body", {0, 0.1f, 0}, {0, 90, 0}, {1, 1, 1}},
        {"@Engine", "Body/EnginePoint", {0, 0, 0.05f}, {0, 0, 0}, {1, 1, 1}},
        {"@Fork", "FrontPoint", {0, 0.2f, 0}, {-20, 0, 0}, {1, 1, 1}},
        {"@Swingarm", "RearPoint", {0, 0, -0.2f}, {0, 0, 0}, {1, 1, 1}},
        {"@FrontWheelModel", "FrontPoint", {0, -0.3f, 0.2f}, {0, 0, 0}, {1, 1, 1}},
        {"@RearWheelModel", "RearPoint", {0, -0.3f, -0.3f}, {0, 0, 0}, {1, 1, 1}},
        // "ExhaustMount" names no point: the model hangs from the bike node.
        {"@Exhaust", "", {0.2f, 0.3f, -0.4f}, {0, 0, 10}, {1, 1, 1.5f}},
        // Two nodes are named "Mount": the later in hierarchy order is the point.
        {"@Seat", "Rear/Mount", {0, 0.05f, 0}, {0, 0, 0}, {1, 1, 1}},
    };
    const std::vector<Ref<BikePartModel>>& models = constructor.models();
    ASSERT_EQ(models.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.model);
        ASSERT_TRUE(models[i]);
        Transform& model = models[i]->modelTransform();
        EXPECT_EQ(model.name(), c.model);
        Transform& parent = std::string(c.parent).empty() ? bike : At(bike, c.parent);
        EXPECT_EQ(model.parent(), &parent);
        ExpectNear(model.localPosition(), c.position, "position");
        EXPECT_LT(Engine::Quaternion::Angle(model.localRotation(), Engine::Quaternion::Euler(c.angles)), 0.01f);
        ExpectNear(model.localScale(), c.scale, "scale");
        // The model takes the bike's layer, not its template's.
        EXPECT_EQ(model.sceneNode().layer(), 8);
        EXPECT_TRUE(models[i]->hasRenderer());
    }
    EXPECT_EQ(ErrorCount(player), 0);
}

TEST_F(GameBikeTest, PointsKeepTheLaterOfTwoNamesAndRootIsTheBike) {
    BikeConstructor& constructor = NewBike();
    Transform& bike = constructor.transform();
    constructor.Reconstruct(FullBike());
    const BikePoints& points = constructor.points();
    ASSERT_NE(points.Find("Mount"), nullptr);
    EXPECT_EQ(points.Find("Mount")->get(), &At(bike, "Rear/Mount"));
    ASSERT_NE(points.Find("Root"), nullptr);
    EXPECT_EQ(points.Find("Root")->get(), &bike);
    EXPECT_EQ(points.Find("FixtureBike")->get(), &bike);
    // Nodes of the models count as points; what the templates held beside them is gone
    // from the bike before the points are taken.
    EXPECT_NE(points.Find("@Seat"), nullptr);
    EXPECT_EQ(points.Find("TemplateOnly"), nullptr);
    EXPECT_EQ(points.Find("FrameTemplate"), nullptr);
    for (int32_t i = 0; i < bike.childCount(); ++i) EXPECT_NE(bike.GetChild(i).name(), "FrameTemplate");
}

TEST_F(GameBikeTest, ABikeWithoutPartsStillRunsItsOwnSteps) {
    BikeConstructor& constructor = NewBike();
    Transform& bike = constructor.transform();
    int32_t raised = 0;
    constructor.reconstructed.Add([&] { ++raised; });
    constructor.Reconstruct(Corvel::Brolt::BikeData());
    EXPECT_TRUE(constructor.models().empty());
    EXPECT_EQ(raised, 1);
    Transform& marker = At(bike, "Marker");
    ExpectNear(marker.position(), At(bike, "MarkerSource").position(), "marker");
    ExpectNear(marker.localScale(), {2, 2, 2}, "marker scale");
    EXPECT_EQ(ErrorCount(player), 0);
}

// The capsule and joint steps are flagged physics: a display bike leaves the collider and
// the joint as authored.
TEST_F(GameBikeTest, PhysicsStepsRunOnlyWhenAsked) {
    for (const bool initPhysics : {false, true}) {
        SCOPED_TRACE(initPhysics);
        BikeConstructor& constructor = NewBike(initPhysics);
        Transform& bike = constructor.transform();
        constructor.Reconstruct(FullBike());
        Transform& body = At(bike, "Body");
        const auto* capsule = body.sceneNode().GetComponent<Engine::CapsuleCollider>();
        ASSERT_NE(capsule, nullptr);
        Transform& rear = At(bike, "RearPoint");
        const auto* joint = rear.sceneNode().GetComponent<Engine::Joint>();
        ASSERT_NE(joint, nullptr);
        if (!initPhysics) {
            EXPECT_FLOAT_EQ(capsule->radius(), 0.5f);
            EXPECT_FLOAT_EQ(capsule->height(), 2.0f);
            ExpectNear(capsule->center(), Vector3::zero, "centre");
            ExpectNear(body.localPosition(), {0, 0.5f, 0}, "body");
            EXPECT_TRUE(joint->autoConfigureConnectedAnchor());
        } else {
            EXPECT_FLOAT_EQ(capsule->radius(), 0.2f);
            EXPECT_NEAR(capsule->height(), 0.8f, 1e-6f);
            ExpectNear(capsule->center(), {0, 0.1f, 0}, "centre");
            ExpectNear(body.position(), At(bike, "CapsuleStep").position(), "body");
            // "NoSuchBody" names no point: the anchor is taken against the step's own node.
            EXPECT_FALSE(joint->autoConfigureConnectedAnchor());
            Transform& pivot = At(bike, "RearPoint/@Swingarm/Pivot");
            ExpectNear(joint->connectedAnchor(), pivot.InverseTransformPoint(rear.position() + Vector3(0, 0, 0.1f)),
                       "connected anchor");
        }
        Engine::Object::DestroyImmediate(Ref<Engine::Object>(&constructor.sceneNode()));
    }
    EXPECT_EQ(ErrorCount(player), 0);
}

TEST_F(GameBikeTest, StepsBindTheFollowersAndSizeTheWheels) {
    BikeConstructor& constructor = NewBike();
    Transform& bike = constructor.transform();
    bike.set_position({1, 2, 3});
    constructor.Reconstruct(FullBike());

    Transform& aim = At(bike, "FrontPoint/@Fork/ForkAim");
    const LookAt* look = aim.sceneNode().GetComponent<LookAt>();
    ASSERT_NE(look, nullptr);
    Transform& axle = At(bike, "FrontAxle");
    EXPECT_EQ(look->point.get(), &axle);
    EXPECT_EQ(look->relativeTo.get(), &bike);

    for (const char* wheel : {"FrontAxle", "RearAxle"}) {
        SCOPED_TRACE(wheel);
        Transform& point = At(bike, wheel);
        EXPECT_FLOAT_EQ(point.sceneNode().GetComponent<Engine::SphereCollider>()->radius(), 0.35f);
    }
    ExpectNear(At(bike, "RearAxle").position(), At(bike, "RearPoint/@RearWheelModel").position(), "rear axle");

    // The authoring aid on the seat removes itself when it starts.
    Engine::SceneNode& seat = At(bike, "Rear/Mount/@Seat").sceneNode();
    EXPECT_NE(seat.GetComponent<BikeModelPointFollower>(), nullptr);
    player.Step();
    EXPECT_EQ(seat.GetComponent<BikeModelPointFollower>(), nullptr);
    // The front wheel's step moved the axle after the fork aimed at it; the frame's update
    // follows it.
    ExpectNear(aim.forward(), (axle.position() - aim.position()).normalized(), "aim");
}

// Each model is dressed in its part's look at the constructor's level of detail: the
// style's own material when it has one, else the model's, always as a copy of its own.
TEST_F(GameBikeTest, ModelsAreDressedInTheirPartsLook) {
    struct Case {
        const char* style;
        int32_t materialIndex;
        const char* source;
        const char* texture;
    };
    const Case cases[] = {
        {"FixtureRed", 0, "RedPaint", "Red"},
        {"FixturePlain", 0, "Paint", "Plain"},
        {"FixturePlain", 1, "PaintLow", "Plain"},
    };
    const Engine::Color blue{0, 0, 1, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.style) + " " + std::to_string(c.materialIndex));
        BikeConstructor& constructor = NewBike();
        constructor.materialIndex = c.materialIndex;
        BikeData bike;
        bike.parts = {Part("Frame", c.style, {blue}), Part("Engine", c.style)};
        constructor.Reconstruct(bike);
        ASSERT_EQ(constructor.models().size(), 2u);
        std::vector<const Engine::Material*> dressed;
        for (const auto& model : constructor.models()) {
            const auto* instance = model->sceneNode().GetComponent<MaterialInstance>();
            ASSERT_NE(instance, nullptr);
            ASSERT_TRUE(instance->material());
            EXPECT_EQ(instance->sourceMaterial()->name(), c.source);
            EXPECT_NE(instance->material().get(), instance->sourceMaterial().get());
            EXPECT_EQ(instance->material()->mainTexture()->name(), c.texture);
            dressed.push_back(instance->material().get());
        }
        // The frame and the engine share one material asset; only the frame has colours.
        EXPECT_NE(dressed[0], dressed[1]);
        EXPECT_EQ(dressed[0]->GetColor("_Color1"), blue);
        EXPECT_FALSE(dressed[1]->HasProperty("_Color1"));
    }
    EXPECT_EQ(ErrorCount(player), 0);
}

TEST_F(GameBikeTest, TwoRebuildsInOneFrameLeaveOnlyTheSecondsModels) {
    BikeConstructor& constructor = NewBike();
    Transform& bike = constructor.transform();
    constructor.Reconstruct(FullBike());
    const std::vector<Ref<BikePartModel>> first = constructor.models();
    constructor.Reconstruct(FullBike("FixturePlain"));
    const std::vector<Ref<BikePartModel>> second = constructor.models();
    ASSERT_EQ(second.size(), 8u);

    // The first build's models left the bike at once, so the second's points are its own.
    EXPECT_EQ(bike.sceneNode().GetComponentsInChildren<BikePartModel>(true).size(), 8u);
    EXPECT_EQ(constructor.points().Find("@Seat")->get(), &second.back()->modelTransform());
    for (const auto& model : second) EXPECT_TRUE(model->modelTransform().IsChildOf(bike));
    for (const auto& model : first) {
        ASSERT_TRUE(model);
        EXPECT_FALSE(model->modelTransform().IsChildOf(bike));
    }
    player.Step();
    for (const auto& model : first) EXPECT_FALSE(model);
    for (const auto& model : second) EXPECT_TRUE(model);
}

}  // namespace BikeConstructorTests

namespace BikeConstructorTests {

using BikeTests::PartItemsTest;

constexpr const char* kModelA = R"([{"type": "Engine.SceneNode,Engine", "name": "ATemplate", "children": [
    {"name": "@A", "components": [{"type": "Corvel.Brolt.BikePartModel,Corvel.Brolt",
        "fields": {"bikePartInfo": "Items/AModel", "path": "Root", "position": {"x": 0, "y": 1, "z": 0}}}]}]}])";

class BikeConstructorTest : public PartItemsTest {
protected:
    BikeConstructor& NewBike(std::string_view name = "Bike") {
        Engine::SceneNode& node = Engine::SceneNode::Create(std::string(name));
        return node.AddComponent<BikeConstructor>();
    }
};

// A part the bike cannot show is left out with an error naming it; the others are built.
TEST_F(BikeConstructorTest, PartsWithoutModelOrTemplateAreLeftOut) {
    PartType("A", kModelA);
    PartType("B", "");
    Load();
    BikeConstructor& constructor = NewBike();
    int32_t raised = 0;
    constructor.reconstructed.Add([&] { ++raised; });
    BikeData bike;
    bike.parts = {Part("p1", "A", ""), Part("p2", "B", "BModel"), Part("p3", "A", "AModel")};
    constructor.Reconstruct(bike);
    EXPECT_EQ(Count(Engine::LogType::Error, "Bike part p1 has no part model: left out"), 1);
    EXPECT_EQ(Count(Engine::LogType::Error, "Bike part p2: the template of BModel does not load, left out"), 1);
    ASSERT_EQ(constructor.models().size(), 1u);
    EXPECT_EQ(constructor.models()[0]->name(), "@A");
    EXPECT_EQ(raised, 1);
}

// "Root" is the bike node's point: a bike node of that name is reported and its name means
// the bike.
TEST_F(BikeConstructorTest, ANodeNamedRootIsReportedAndRootMeansTheBike) {
    PartType("A", kModelA);
    Load();
    BikeConstructor& constructor = NewBike();
    Engine::SceneNode& root = Engine::SceneNode::Create("Root");
    root.transform().SetParent(&constructor.transform(), false);
    root.transform().set_localPosition({0, 5, 0});
    Engine::SceneNode::Create("Inner").transform().SetParent(&root.transform(), false);
    BikeData bike;
    bike.parts = {Part("p1", "A", "AModel")};
    constructor.Reconstruct(bike);
    EXPECT_EQ(Count(Engine::LogType::Error, "Bike setup has a node named \"Root\": Root (SceneNode)"), 1);
    EXPECT_EQ(constructor.points().Find("Root")->get(), &constructor.transform());
    EXPECT_EQ(constructor.points().Find("Inner")->get(), root.transform().Find("Inner"));
    ASSERT_EQ(constructor.models().size(), 1u);
    Transform& model = constructor.models()[0]->modelTransform();
    EXPECT_EQ(model.parent(), &constructor.transform());
    EXPECT_LT(Vector3::Distance(model.localPosition(), {0, 1, 0}), 1e-5f);
}

// Steps run by ascending priority, equal priorities in hierarchy order; physics steps only
// on a bike built with physics.
class RecordingStep : public BikeConstructorComponent {
public:
    std::vector<std::string>* order = nullptr;
    void Init(Transform&, const BikePoints&) override { order->push_back(name()); }
};

TEST_F(BikeConstructorTest, StepsRunByPriorityThenHierarchyOrder) {
    Load();
    for (const bool initPhysics : {false, true}) {
        BikeConstructor& constructor = NewBike();
        constructor.initPhysics = initPhysics;
        std::vector<std::string> order;
        struct Step {
            const char* name;
            int32_t priority;
            bool physics;
            bool active;
        };
        for (const Step& s : {Step{"b", 2, false, true}, Step{"a1", 1, false, true}, Step{"p", 0, true, true},
                              Step{"a2", 1, false, false}, Step{"c", -1, false, true}}) {
            Engine::SceneNode& node = Engine::SceneNode::Create(s.name);
            node.transform().SetParent(&constructor.transform(), false);
            RecordingStep& step = node.AddComponent<RecordingStep>();
            step.order = &order;
            step.priority = s.priority;
            step.physics = s.physics;
            node.SetActive(s.active);
        }
        constructor.Reconstruct(BikeData());
        const std::vector<std::string> expected = initPhysics ? std::vector<std::string>{"c", "p", "a1", "a2", "b"}
                                                              : std::vector<std::string>{"c", "a1", "a2", "b"};
        EXPECT_EQ(order, expected) << initPhysics;
    }
}

// A step may rebuild the bike from inside a build: the outer build stops where it is and
// the inner one stands.
class RebuildingStep : public BikeConstructorComponent {
public:
    BikeConstructor* constructor = nullptr;
    int32_t calls = 0;
    void Init(Transform&, const BikePoints&) override {
        if (++calls == 1) constructor->Reconstruct(BikeData());
    }
};

TEST_F(BikeConstructorTest, ABuildStartedFromAStepReplacesTheOuterOne) {
    PartType("A", kModelA);
    Load();
    BikeConstructor& constructor = NewBike();
    RebuildingStep& step = constructor.sceneNode().AddComponent<RebuildingStep>();
    step.constructor = &constructor;
    RebuildingStep& later = constructor.sceneNode().AddComponent<RebuildingStep>();
    later.constructor = &constructor;
    later.calls = 1;
    int32_t raised = 0;
    constructor.reconstructed.Add([&] { ++raised; });
    BikeData bike;
    bike.parts = {Part("p1", "A", "AModel")};
    constructor.Reconstruct(bike);
    EXPECT_TRUE(constructor.models().empty());
    EXPECT_EQ(raised, 1);
    // The later step ran once, in the inner build.
    EXPECT_EQ(later.calls, 2);
}

}  // namespace BikeConstructorTests
