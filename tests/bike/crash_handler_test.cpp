#include "bike/crash_handler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bike/layer.h"
#include "bike/support/fake_race.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "utility/reflection/corvel_types.h"

namespace CrashHandlerTests {

using namespace Corvel::Brolt;
using BikeTests::FakeRace;
using BikeTests::FakeRidePlayer;
using Engine::Ref;
using Engine::SceneNode;
using Engine::Vector3;

// What the two static events delivered, subscribed for one test.
class EventLog {
public:
    struct Contact {
        Ref<CrashHandler> handler;
        std::shared_ptr<IRidePlayer> player;
        float power;
        Vector3 impulse;
        int32_t points;
    };

    EventLog() {
        onContact_ = CrashHandler::contact.Add([this](const CrashHandler::ContactData& data) {
            contacts.push_back({data.handler, data.player, data.power, data.coll.impulse(), data.coll.contactCount()});
            if (whileContact) whileContact(data);
        });
        onCrashed_ = CrashHandler::crashed.Add([this](const Ref<CrashHandler>& handler) {
            crashed.push_back(handler);
            if (whileCrashed) whileCrashed(handler);
        });
    }
    ~EventLog() {
        CrashHandler::contact.Remove(onContact_);
        CrashHandler::crashed.Remove(onCrashed_);
    }
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    std::vector<Contact> contacts;
    std::vector<Ref<CrashHandler>> crashed;
    std::function<void(const CrashHandler::ContactData&)> whileContact;
    std::function<void(const Ref<CrashHandler>&)> whileCrashed;

private:
    Engine::Event<const CrashHandler::ContactData&>::Handler onContact_;
    Engine::Event<const Ref<CrashHandler>&>::Handler onCrashed_;
};

// A bike resting on a slab: the root "Bike" (bike layer) holds the body, its wheels "Front"
// and "Rear" are sphere colliders with handlers of power 1 and 3.
class CrashHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Corvel::RegisterCorvelTypes();
        Ride::ResetStatics();
    }
    void TearDown() override { Ride::ResetStatics(); }

    SceneNode& Slab(int32_t layer = 0) {
        SceneNode& slab = SceneNode::Create("Ground");
        slab.set_layer(layer);
        slab.transform().set_position({0, -0.5f, 0});
        slab.AddComponent<Engine::BoxCollider>().set_size({40, 1, 40});
        return slab;
    }
    static SceneNode& Child(SceneNode& parent, const char* name, const Vector3& at) {
        SceneNode& child = SceneNode::Create(name);
        child.set_layer(Layer::Bike);
        child.transform().SetParent(&parent.transform(), false);
        child.transform().set_localPosition(at);
        return child;
    }
    static CrashHandler& Wheel(SceneNode& bike, const char* name, float x, float power) {
        SceneNode& wheel = Child(bike, name, {x, 0, 0});
        wheel.AddComponent<Engine::SphereCollider>().set_radius(0.3f);
        CrashHandler& handler = wheel.AddComponent<CrashHandler>();
        handler.power = power;
        return handler;
    }
    SceneNode& Bike(float height = 0.29f) {
        SceneNode& bike = SceneNode::Create("Bike");
        bike.set_layer(Layer::Bike);
        bike.transform().set_position({0, height, 0});
        bike.AddComponent<Engine::Rigidbody>();
        Wheel(bike, "Front", 0.6f, 1.0f);
        Wheel(bike, "Rear", -0.6f, 3.0f);
        return bike;
    }
    void Steps(int32_t count) {
        for (int32_t i = 0; i < count; ++i) Engine::PhysicsWorld::Of(player->context()).Step();
    }
    // A new world for the next case of a table.
    void Fresh() {
        player.reset();
        player = std::make_unique<Engine::TestPlayer>();
        Ride::ResetStatics();
    }

    std::unique_ptr<Engine::TestPlayer> player = std::make_unique<Engine::TestPlayer>();
};

TEST_F(CrashHandlerTest, ABikeTouchingAnotherBikeRaisesNothing) {
    FakeRace& race = FakeRace::Begin();
    SceneNode& bike = Bike();
    race.Add(true, &bike);
    Slab(Layer::Bike);
    EventLog log;
    Steps(5);
    EXPECT_TRUE(log.contacts.empty());
    EXPECT_TRUE(log.crashed.empty());
    EXPECT_FALSE(bike.transform().Find("Front")->sceneNode().GetComponent<CrashHandler>()->lastContact());
}

// Who may lose durability: only the live local player's own bike, with a handler below its root.
TEST_F(CrashHandlerTest, OnlyTheLiveLocalPlayersBikeRaisesContact) {
    enum class Owner { Local, Remote, DeadLocal, NoRace, OnRoot };
    struct Case {
        const char* name;
        Owner owner;
    };
    for (const Case& c :
         {Case{"local", Owner::Local}, Case{"remote or bot", Owner::Remote}, Case{"dead local", Owner::DeadLocal},
          Case{"outside a race", Owner::NoRace}, Case{"handler on the root", Owner::OnRoot}}) {
        SCOPED_TRACE(c.name);
        Fresh();
        SceneNode& bike = Bike();
        SceneNode& other = SceneNode::Create("OtherBike");
        other.transform().set_position({10, 5, 0});
        Slab();
        std::shared_ptr<FakeRidePlayer> owner;
        if (c.owner != Owner::NoRace) {
            FakeRace& race = FakeRace::Begin();
            // Participants that must never be taken: another local bike, and a remote or bot
            // player, both listed first.
            race.Add(true, &other);
            race.Add(false, &bike);
            if (c.owner == Owner::Local || c.owner == Owner::DeadLocal || c.owner == Owner::OnRoot) {
                owner = race.Add(true, &bike);
                owner->state.dead = c.owner == Owner::DeadLocal;
            }
        }
        if (c.owner == Owner::OnRoot) {
            for (const char* wheel : {"Front", "Rear"}) {
                Engine::Object::DestroyImmediate(
                    Ref<Engine::Object>(bike.transform().Find(wheel)->sceneNode().GetComponent<CrashHandler>()));
            }
            bike.AddComponent<CrashHandler>();
        }
        EventLog log;
        Steps(4);
        ASSERT_FALSE(log.crashed.empty());
        const size_t raises = log.crashed.size();
        if (c.owner == Owner::Local) {
            ASSERT_EQ(log.contacts.size(), raises);
            for (const EventLog::Contact& contact : log.contacts) EXPECT_EQ(contact.player, owner);
            // Every contact comes just before its handler's `crashed`.
            EXPECT_EQ(log.contacts.back().handler, log.crashed.back());
        } else {
            EXPECT_TRUE(log.contacts.empty());
        }
        CrashHandler& rear = *bike.GetComponentsInChildren<CrashHandler>(false).back();
        EXPECT_EQ(rear.lastContact()->name(), "Ground");
    }
}

TEST_F(CrashHandlerTest, TheHardestCountingHandlerOfTheContactGivesThePower) {
    FakeRace& race = FakeRace::Begin();
    SceneNode& bike = Bike();
    race.Add(true, &bike);
    Slab();
    EventLog log;
    Steps(4);
    ASSERT_FALSE(log.contacts.empty());
    std::vector<std::string> raisedBy;
    for (const EventLog::Contact& contact : log.contacts) {
        EXPECT_GE(contact.points, 2);
        EXPECT_FLOAT_EQ(contact.power, 3.0f) << contact.handler->sceneNode().name();
        raisedBy.push_back(contact.handler->sceneNode().name());
    }
    // Both wheels received the same record, the one of power 1 too.
    EXPECT_NE(std::find(raisedBy.begin(), raisedBy.end(), "Front"), raisedBy.end());
    EXPECT_NE(std::find(raisedBy.begin(), raisedBy.end(), "Rear"), raisedBy.end());
    CrashHandler& front = *bike.transform().Find("Front")->sceneNode().GetComponent<CrashHandler>();
    ASSERT_EQ(front.contactColliders().size(), static_cast<size_t>(log.contacts.back().points));
}

TEST_F(CrashHandlerTest, AHandlerWithoutHandlersOnTheTouchingCollidersUsesItsOwnPower) {
    // The unit's bike node holds a body node whose handler sees colliders without handlers.
    FakeRace& race = FakeRace::Begin();
    SceneNode& root = SceneNode::Create("BikeRoot");
    SceneNode& body = Child(root, "Body", {0, 0.29f, 0});
    body.AddComponent<Engine::Rigidbody>();
    body.AddComponent<CrashHandler>().power = 2.0f;
    Child(body, "Wheel", {0, 0, 0}).AddComponent<Engine::SphereCollider>().set_radius(0.3f);
    race.Add(true, &root);
    Slab();
    EventLog log;
    Steps(4);
    ASSERT_FALSE(log.contacts.empty());
    for (const EventLog::Contact& contact : log.contacts) EXPECT_FLOAT_EQ(contact.power, 2.0f);
}

// The durability perk: durability = clamp(durability − |impulse| × ratio × power, 0, maximum).
TEST_F(CrashHandlerTest, AHardLandingCostsTheSubscriberDurability) {
    struct Landing {
        float lost;     // over the steps up to the first report and the next 9
        float hardest;  // the largest impulse a report carried
    };
    auto land = [&](float height, float ratio) {
        Fresh();
        FakeRace& race = FakeRace::Begin();
        SceneNode& bike = Bike(height);
        const std::shared_ptr<FakeRidePlayer> me = race.Add(true, &bike);
        race.Add(true, nullptr);  // another local participant without a bike
        Slab();
        constexpr float kMaximum = 100.0f;
        float durability = kMaximum;
        Landing result{0, 0};
        EventLog log;
        log.whileContact = [&](const CrashHandler::ContactData& data) {
            ASSERT_EQ(data.player, me);
            const float impulse = data.coll.impulse().magnitude();
            result.hardest = std::max(result.hardest, impulse);
            durability = std::clamp(durability - impulse * ratio * data.power, 0.0f, kMaximum);
        };
        for (int32_t step = 0; step < 200 && log.contacts.empty(); ++step) Steps(1);
        Steps(9);  // ten steps of reports
        result.lost = kMaximum - durability;
        return result;
    };
    // Resting, each wheel carries about half of m·g·dt per step (1 kg: 0.1 N·s), counted at
    // power 3 by both wheels' reports.
    const Landing soft = land(0.29f, 1.0f);
    EXPECT_GT(soft.lost, 10 * 2 * 3 * 0.09f);
    EXPECT_LT(soft.hardest, 0.2f);
    // The step after touching down still carries the landing.
    const Landing hard = land(3.0f, 1.0f);
    EXPECT_GT(hard.hardest, 2.5f * soft.hardest);
    EXPECT_GT(hard.lost, soft.lost);
    // Never below zero.
    EXPECT_FLOAT_EQ(land(3.0f, 1000.0f).lost, 100.0f);
}

// The race's crash takes the whole bike down from inside the event.
TEST_F(CrashHandlerTest, ASubscriberDestroyingTheBikeFromTheEventEndsTheReports) {
    for (const bool immediate : {true, false}) {
        SCOPED_TRACE(immediate ? "destroyed at once" : "destroyed at the end of the frame");
        Fresh();
        FakeRace& race = FakeRace::Begin();
        SceneNode& bike = Bike();
        race.Add(true, &bike);
        Slab();
        const Ref<SceneNode> alive(&bike);
        EventLog log;
        log.whileContact = [&](const CrashHandler::ContactData& data) {
            // The record stays readable through the destruction.
            const Ref<Engine::Object> root(&data.handler->transform().root().sceneNode());
            if (immediate) {
                Engine::Object::DestroyImmediate(root);
            } else {
                Engine::Object::Destroy(root);
            }
            EXPECT_FLOAT_EQ(data.power, 3.0f);
            EXPECT_GE(data.coll.contactCount(), 1);
        };
        player->Frames(10, 0.02f);
        EXPECT_FALSE(alive);
        if (immediate) {
            // The first report took the bike: no `crashed` for a dead handler, no second report.
            EXPECT_EQ(log.contacts.size(), 1u);
            EXPECT_TRUE(log.crashed.empty());
        } else {
            // Both wheels of that one step report; nothing after the frame.
            EXPECT_EQ(log.contacts.size(), 2u);
            EXPECT_EQ(log.crashed.size(), 2u);
        }
    }
}

TEST_F(CrashHandlerTest, ACrashedSubscriberAfterOneThatDestroyedTheBikeSeesADeadHandler) {
    SceneNode& bike = Bike();
    Slab();
    EventLog first;
    first.whileCrashed = [](const Ref<CrashHandler>& handler) {
        if (handler) Engine::Object::DestroyImmediate(Ref<Engine::Object>(&handler->transform().root().sceneNode()));
    };
    std::vector<bool> seenAlive;
    const auto second = CrashHandler::crashed.Add(
        [&seenAlive](const Ref<CrashHandler>& handler) { seenAlive.push_back(static_cast<bool>(handler)); });
    const Ref<SceneNode> alive(&bike);
    Steps(4);
    CrashHandler::crashed.Remove(second);
    EXPECT_FALSE(alive);
    EXPECT_EQ(seenAlive, std::vector<bool>{false});
}

}  // namespace CrashHandlerTests
