/*
 * Checks what type registration makes possible: finding types and properties by name, adding
 * components by name, sending messages, starting routines, and copying stored fields when a node
 * is cloned. The Gauge and Needle components record what reaches them in a list named heard, which
 * the tests compare with the expected calls. The clone tests build a small template whose handles
 * point both inside and outside the tree, then check which of them were redirected to the copy.
 */
#include "engine/core/registered_members.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/reflect/field_info.h"
#include "engine/reflect/property_info.h"
#include "engine/reflect/registry.h"
#include "registered_types.h"

namespace RegisteredMembersTests {

using CoreTest::Gauge;
using CoreTest::Needle;
using Engine::Object;
using Engine::Ref;
using Engine::SceneNode;

// Registration runs again for each test in the process, and some tests below call it directly, so
// RegisterTestTypes has to tolerate being called repeatedly.
class RegisteredTest : public ::testing::Test {
protected:
    void SetUp() override { CoreTest::RegisterTestTypes(); }
    Engine::TestPlayer player;
};

TEST_F(RegisteredTest, EngineTypesAreRegistered) {
    namespace R = Engine::Reflect;
    const R::Type* transform = R::Registry::FindType("Engine.Transform,Engine");
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform, R::Type::Of<Engine::Transform>());
    EXPECT_TRUE(R::Type::Of<Engine::Component>()->IsAssignableFrom(transform));
    EXPECT_TRUE(R::Type::Of<Engine::Behaviour>()->IsAssignableFrom(R::Type::Of<Gauge>()));
    SceneNode& node = SceneNode::Create("n");
    node.transform().set_localPosition(Engine::Vector3(1, 2, 3));
    // A handle in an Any reaches its object through the registry.
    const Engine::Any handle = Ref<Engine::Transform>(&node.transform());
    const R::PropertyInfo* position = transform->GetProperty("localPosition");
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->GetValue(R::Instance::Of(handle)).As<Engine::Vector3>().y, 2.0f);
    const R::PropertyInfo* name = R::Type::Of<SceneNode>()->GetProperty("name");
    // Writing through reflection changes the node itself, not a copy of it.
    name->SetValue(R::Instance::Of(&node), std::string("renamed"));
    EXPECT_EQ(node.name(), "renamed");
    Object::DestroyImmediate(Ref<Object>(&node));
    // A handle to a dead object throws when the instance is made, before a property could touch
    // freed memory.
    EXPECT_THROW((void)R::Instance::Of(handle), Engine::NullReferenceException);
    // The member pointer of a routine method finds its registered name.
    EXPECT_EQ(R::Registry::NameOf(&Gauge::C_Idle), "C_Idle");
}

TEST(SceneNode, AddsComponentsByRegisteredName) {
    CoreTest::RegisterTestTypes();
    Engine::TestPlayer player;
    SceneNode& node = SceneNode::Create("n");
    // The name may carry a module part after the comma, as here, or leave it out, as in the Needle
    // lookup below.
    Engine::Component* byStoredName = node.AddComponent("CoreTest.Gauge,CoreTests");
    ASSERT_NE(byStoredName, nullptr);
    EXPECT_NE(dynamic_cast<Gauge*>(byStoredName), nullptr);
    EXPECT_TRUE(static_cast<Gauge*>(byStoredName)->isActiveAndEnabled());
    EXPECT_NE(dynamic_cast<Needle*>(node.AddComponent("CoreTest.Needle")), nullptr);
    // Not components, not makeable, or not registered: refused and logged.
    for (const char* name : {"Engine.Vector3,Engine", "Engine.Transform,Engine", "Engine.Behaviour,Engine",
                             "CoreTest.Gauge,Elsewhere", ""}) {
        // The last two names show that a wrong module part is refused even when the type name
        // exists, and that an empty name finds nothing. Each of the five refusals returns null and
        // logs one error.
        EXPECT_EQ(node.AddComponent(name), nullptr) << name;
    }
    // The transform, the Gauge and the Needle; the refused names added nothing.
    EXPECT_EQ(node.componentCount(), 3);
    EXPECT_EQ(player.log().Count(Engine::LogType::Error), 5u);
}

TEST(SceneNode, SendsMessagesToEveryComponentThatHasTheMethod) {
    CoreTest::RegisterTestTypes();
    Engine::TestPlayer player;
    SceneNode& node = SceneNode::Create("n");
    Gauge& first = node.AddComponent<Gauge>();
    Needle& second = node.AddComponent<Needle>();
    node.SendMessage("Ping");
    // The argument picks the overload: an int32_t reaches the one that records "Ping 4".
    node.SendMessage("Ping", Engine::Any(int32_t{4}));
    node.SendMessage("Ping", Engine::Any(std::string("no such overload")));  // falls back to no argument
    const std::vector<std::string> expected{"Ping", "Ping 4", "Ping"};
    EXPECT_EQ(first.heard, expected);
    EXPECT_EQ(second.heard, expected);
    // Falling back to the overload without an argument is normal behaviour and leaves no log
    // entry.
    EXPECT_EQ(player.log().entries().size(), 0u);

    node.SendMessage("Fail");  // each failure is logged, the others still run
    // Two exceptions, one for each component: the first failure does not keep the message from the
    // second.
    EXPECT_EQ(player.log().Count(Engine::LogType::Exception), 2u);
    node.SendMessage("Missing");
    EXPECT_TRUE(player.log().Has(Engine::LogType::Error, "SendMessage Missing has no receiver!"));
}

TEST(Behaviour, StartsAndStopsRoutinesByRegisteredName) {
    CoreTest::RegisterTestTypes();
    Engine::TestPlayer player;
    Gauge& gauge = SceneNode::Create("n").AddComponent<Gauge>();
    Engine::RoutineHandle counted = gauge.StartRoutine("C_Count", Engine::Any(int32_t{2}));
    EXPECT_EQ(counted.name(), "C_Count");
    EXPECT_EQ(gauge.heard, std::vector<std::string>{"count 0"});  // the first step ran inside the call
    // The same routine is started once by name and once by member pointer, so that the stop by
    // name below has to end both.
    Engine::RoutineHandle idleA = gauge.StartRoutine("C_Idle");
    Engine::RoutineHandle idleB = gauge.StartRoutine(&Gauge::C_Idle);
    EXPECT_EQ(idleB.name(), "C_Idle");
    player.Frames(3);
    EXPECT_TRUE(counted.isDone());
    // With an argument of 2 the routine records two entries: the first came inside the call, the
    // second during the frames.
    EXPECT_EQ(gauge.heard.size(), 2u);
    gauge.StopRoutine(std::string_view("C_Idle"));
    EXPECT_TRUE(idleA.isDone());
    EXPECT_TRUE(idleB.isDone());

    Engine::RoutineHandle again = gauge.StartRoutine(&Gauge::C_Count, 5);
    // Stopping by member pointer ends a routine without its handle or its argument.
    gauge.StopRoutine(&Gauge::C_Count);
    EXPECT_TRUE(again.isDone());

    EXPECT_FALSE(gauge.StartRoutine("C_Count"));  // no routine method of that name takes no argument
    EXPECT_FALSE(gauge.StartRoutine("Ping"));     // not a routine method
    EXPECT_FALSE(gauge.StartRoutine("C_Count", Engine::Any(std::string("x"))));  // wrong argument type
    // One entry for each of the three refused starts. The two counts are added because the test
    // does not fix which kind of entry a refusal makes.
    EXPECT_EQ(player.log().Count(Engine::LogType::Error) + player.log().Count(Engine::LogType::Exception), 3u);
}

// A template: root with a Gauge; child "arm" with a Gauge; an outside node "world".
class CloneFieldsTest : public RegisteredTest {
protected:
    // The base SetUp comes first because it registers the types whose stored fields the clones
    // depend on.
    void SetUp() override {
        RegisteredTest::SetUp();
        // An ordinary node outside the template: handles to it must come through cloning
        // unchanged.
        world = &SceneNode::Create("world");
        root = &SceneNode::CreateTemplate("root");
        arm = &SceneNode::CreateTemplate("arm");
        arm->transform().SetParent(&root->transform());
        rootGauge = &root->AddComponent<Gauge>();
        armGauge = &arm->AddComponent<Gauge>();
        rootGauge->value = 2.5f;
        rootGauge->label = "speed";
        rootGauge->offset = Engine::Vector3(1, 2, 3);
        rootGauge->pivot = Ref<Engine::Transform>(&arm->transform());  // inside the tree
        rootGauge->buddy = Ref<Gauge>(armGauge);                       // inside
        // One handle of each kind in the same list, so that redirecting is decided for each
        // element and not for the list as a whole.
        rootGauge->watched = {Ref<Engine::Component>(armGauge), Ref<Engine::Component>(&world->transform())};
        rootGauge->links = {CoreTest::Link{Ref<Engine::Transform>(&arm->transform()), 0.5f},
                            CoreTest::Link{Ref<Engine::Transform>(&world->transform()), 1.5f}};
        // The same struct as in the list, but held directly, and aimed at the root itself instead
        // of a child.
        rootGauge->link = CoreTest::Link{Ref<Engine::Transform>(&root->transform()), 2.0f};
        // These two must not be copied. They get values other than the default of 0, or a wrong
        // copy would look the same as a right one.
        rootGauge->notStored = 7;
        rootGauge->unregistered = 8;
        // Private in Gauge, so it is set through a method; being marked stored is enough for it to
        // be copied.
        rootGauge->set_secret(42);
        armGauge->pivot = Ref<Engine::Transform>(&world->transform());  // outside the tree
    }
    // The fixture does not own these nodes and components; they belong to the player and go when
    // it is torn down.
    SceneNode* world = nullptr;
    SceneNode* root = nullptr;
    SceneNode* arm = nullptr;
    Gauge* rootGauge = nullptr;
    Gauge* armGauge = nullptr;
};

TEST_F(CloneFieldsTest, StoredFieldsAreCopiedOthersTakeDefaults) {
    SceneNode& clone = Object::Instantiate(*root);
    Gauge& copy = *clone.GetComponent<Gauge>();
    EXPECT_EQ(copy.value, 2.5f);
    EXPECT_EQ(copy.label, "speed");
    EXPECT_EQ(copy.offset.z, 3.0f);
    EXPECT_EQ(copy.secret(), 42);  // private, marked stored
    // The clone is a newly built component, so fields that are not stored hold their initial
    // values, not the template's 7 and 8.
    EXPECT_EQ(copy.notStored, 0);
    EXPECT_EQ(copy.unregistered, 0);
    EXPECT_EQ(player.log().entries().size(), 0u);
}

TEST_F(CloneFieldsTest, HandlesIntoTheTreeFollowTheCopyOthersStay) {
    SceneNode& clone = Object::Instantiate(*root);
    Gauge& copy = *clone.GetComponent<Gauge>();
    // The copy of the arm is reached through the clone's own tree, which gives the addresses the
    // redirected handles should hold.
    SceneNode& armCopy = clone.transform().GetChild(0).sceneNode();
    Gauge& armGaugeCopy = *armCopy.GetComponent<Gauge>();
    EXPECT_EQ(copy.pivot.get(), &armCopy.transform());
    EXPECT_EQ(copy.buddy.get(), &armGaugeCopy);
    ASSERT_EQ(copy.watched.size(), 2u);
    EXPECT_EQ(copy.watched[0].get(), &armGaugeCopy);
    // The second handle points outside the tree and is shared with the template.
    EXPECT_EQ(copy.watched[1].get(), &world->transform());
    ASSERT_EQ(copy.links.size(), 2u);
    EXPECT_EQ(copy.links[0].target.get(), &armCopy.transform());
    EXPECT_EQ(copy.links[0].weight, 0.5f);
    EXPECT_EQ(copy.links[1].target.get(), &world->transform());
    // The root counts as part of the tree: a handle to it leads to the clone's root.
    EXPECT_EQ(copy.link.target.get(), &clone.transform());
    EXPECT_EQ(armGaugeCopy.pivot.get(), &world->transform());
    // The template's own handles are untouched.
    EXPECT_EQ(rootGauge->pivot.get(), &arm->transform());
    EXPECT_EQ(rootGauge->watched[0].get(), armGauge);
}

// A global, because the test has no access to the AwakeCheck instance before its Awake has run.
// The -1 differs from both the stored 2.5 and a default of 0.
float g_seenInAwake = -1.0f;

struct AwakeCheck : Engine::Behaviour {
    // Looks at another component on the node, not at its own fields: the Gauge must have its
    // values before this Awake runs.
    void Awake() override { g_seenInAwake = sceneNode().GetComponent<Gauge>()->value; }
};

TEST_F(CloneFieldsTest, FieldsAreInPlaceBeforeTheHookAndAwake) {
    root->AddComponent<AwakeCheck>();
    Engine::CloneOptions options;
    float seenInHook = -1.0f;
    // The hook gets the finished clone before it wakes, so code placed here can still change what
    // Awake will see.
    options.beforeAwake = [&](SceneNode& clone) { seenInHook = clone.GetComponent<Gauge>()->value; };
    Object::Instantiate(*root, options);
    EXPECT_EQ(seenInHook, 2.5f);
    EXPECT_EQ(g_seenInAwake, 2.5f);
}

// Classes the game leaves unregistered, derived from a registered one: alone, and after
// another polymorphic base, so the registered part does not sit at the object's start.
struct Dial : Gauge {
    int extra = 0;
};
// The virtual destructor makes this base polymorphic, and the field gives it size, so Gauge ends
// up behind it in Bezel.
struct Housing {
    virtual ~Housing() = default;
    double screws = 4.0;
};
// Gauge is the second base, so a Gauge pointer and a Bezel pointer to the same object hold
// different addresses. Field offsets registered for Gauge have to be applied to the Gauge part,
// not to the start of the object.
struct Bezel : Housing, Gauge {};

// Each unregistered class clones with its registered base's stored fields, and receives
// the base's messages and routines by name.
TEST_F(RegisteredTest, AnUnregisteredClassActsAsItsNearestRegisteredBase) {
    // Takes the component as a Gauge, so both classes go through the same checks; the compiler
    // adjusts the reference when a Bezel is passed.
    const auto check = [&](SceneNode& node, Gauge& original) {
        original.value = 3.5f;
        original.label = "rpm";
        original.set_secret(9);
        original.pivot = Ref<Engine::Transform>(&node.transform());
        SceneNode& clone = Object::Instantiate(node);
        // Found through its registered base, since the lookup by class also accepts derived
        // components.
        Gauge& copy = *clone.GetComponent<Gauge>();
        EXPECT_EQ(copy.value, 3.5f);
        EXPECT_EQ(copy.label, "rpm");
        EXPECT_EQ(copy.secret(), 9);
        EXPECT_EQ(copy.pivot.get(), &clone.transform());  // remapped into the copy
        clone.SendMessage("Ping", Engine::Any(int32_t{2}));
        EXPECT_TRUE(copy.StartRoutine("C_Count", Engine::Any(int32_t{1})));
        // The copy's list holds these two entries alone, in the order of the calls: the routine's
        // first step ran inside StartRoutine.
        EXPECT_EQ(copy.heard, (std::vector<std::string>{"Ping 2", "count 0"}));
    };
    {
        SCOPED_TRACE("single base");
        SceneNode& node = SceneNode::Create("dial");
        check(node, node.AddComponent<Dial>());
    }
    {
        SCOPED_TRACE("second base");
        SceneNode& node = SceneNode::Create("bezel");
        Bezel& bezel = node.AddComponent<Bezel>();
        check(node, bezel);
        // The part in front of Gauge still has its initial value after the fields behind it were
        // written.
        EXPECT_EQ(node.GetComponent<Bezel>()->screws, 4.0);
    }
    // An unregistered class is accepted silently; neither run logs anything.
    EXPECT_EQ(player.log().entries().size(), 0u);
}

// One-argument messages and routines are matched by what the parameter takes: a handle
// to an object of the parameter's class or a class derived from it, a shared object, a
// text for a text view.
TEST_F(RegisteredTest, MessagesAndRoutinesTakeHandlesSharedObjectsAndTexts) {
    SceneNode& node = SceneNode::Create("n");
    Gauge& gauge = node.AddComponent<Gauge>();
    SceneNode& other = SceneNode::Create("sender");
    // The name "sender" in the expected texts comes from this node, so a match proves that the
    // right object arrived.
    Needle& needle = other.AddComponent<Needle>();  // a derived class for a Ref<Gauge> parameter
    auto memo = std::make_shared<CoreTest::Memo>();
    memo->text = "hi";
    struct Case {
        const char* method;
        Engine::Any argument;
        const char* heard;
    };
    // In the second case the handle is typed as Component but its object is a Needle. It still
    // fits the Ref<Gauge> parameter, so the match goes by the object's class and not by the
    // handle's.
    const std::vector<Case> cases = {
        {"Hear", Engine::Any(Ref<Gauge>(&needle)), "Hear sender"},
        {"Hear", Engine::Any(Ref<Engine::Component>(&needle)), "Hear sender"},
        {"Take", Engine::Any(memo), "Take hi"},
        {"Read", Engine::Any(std::string("text")), "Read text"},
        {"Hear", Engine::Any(Ref<Engine::Transform>(&other.transform())), "Hear"},  // no fit: the bare one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heard);
        // Emptied for each case, so the comparison sees one entry and would also catch a message
        // delivered twice.
        gauge.heard.clear();
        node.SendMessage(c.method, c.argument);
        EXPECT_EQ(gauge.heard, std::vector<std::string>{c.heard});
    }
    gauge.heard.clear();
    // Routines follow the same matching as messages. Both record their entry inside the starting
    // call, so no frame has to be stepped before the check.
    EXPECT_TRUE(gauge.StartRoutine("C_Hear", Engine::Any(Ref<Gauge>(&needle))));
    EXPECT_TRUE(gauge.StartRoutine("C_Read", Engine::Any(std::string("aloud"))));
    EXPECT_EQ(gauge.heard, (std::vector<std::string>{"C_Hear sender", "C_Read aloud"}));
    EXPECT_EQ(player.log().entries().size(), 0u);
}

}  // namespace RegisteredMembersTests
