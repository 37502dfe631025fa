/*
 * Checks which handles Object::Instantiate redirects when it copies a scene tree. Each test
 * registers its own component classes, builds a template root with one child plus a separate node
 * outside that tree, and stores handles to both sides in a component on the root. It then
 * instantiates the root and compares the handles in the copy with addresses in the clone, in the
 * template and in the outside node. A handle to something inside the tree must move to its copy,
 * while one to something outside must keep its target. The player's log must stay empty
 * throughout.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/lang/shared_object.h"
#include "engine/particles/particle_system.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/registry.h"

// Objects of classes a component holds by value (polymorphic, so registered as classes)
// are copied with the component; handles inside them into the cloned tree must follow
// the copy as handles in value records do. Objects held by shared pointer are shared by
// original and clone, so they are left alone.
namespace CloneRecordTest {

class Wire {
public:
    // This is the only virtual member, so it alone makes Wire polymorphic. Without it Wire would
    // be a plain value record, and the test would no longer cover classes held by value.
    virtual ~Wire() = default;
    Engine::Ref<Engine::Transform> end;
};

// Carries the same handle field as Wire, but Panel holds it through a shared pointer, so the
// expected result is the opposite: the handle must not be redirected.
class Shared : public Engine::SharedObject {
public:
    Engine::Ref<Engine::Transform> end;
};

class Panel : public Engine::Behaviour {
public:
    Wire wire;
    // Covers objects inside a list as well as the single object above, since a copy has to reach
    // into each element to find its handle.
    std::vector<Wire> wires;
    std::vector<std::shared_ptr<Shared>> shared;
};

// The test calls this before it adds a Panel. Wire and Shared are registered ahead of Panel, whose
// fields are made of them.
void Register() {
    Engine::Reflect::RegisterEngineTypes();
    Engine::Reflect::Registry::RegisterLibrary("clone record tests", [] {
        auto& module = Engine::Reflect::Registry::DefineModule("CloneRecordTests");
        module.Class<Wire>("CloneRecordTest.Wire").Field("end", &Wire::end);
        module.Class<Shared>("CloneRecordTest.Shared").Field("end", &Shared::end);
        Engine::ComponentClass<Panel>(module, "CloneRecordTest.Panel")
            .Base<Engine::Behaviour>()
            .Field("wire", &Panel::wire)
            .Field("wires", &Panel::wires)
            .Field("shared", &Panel::shared);
    });
}

}  // namespace CloneRecordTest

namespace CloneClassRecordsTests {

using CloneRecordTest::Panel;
using Engine::Ref;
using Engine::SceneNode;
using Engine::Transform;

// Sets up handles in a single object, in a list and in a shared object, then clones once and
// checks them all, so that one copy has to treat the three kinds differently.
TEST(RegisteredMembers, HandlesInClassObjectsHeldByValueFollowTheCopy) {
    CloneRecordTest::Register();
    Engine::TestPlayer player;
    SceneNode& root = SceneNode::CreateTemplate("root");
    SceneNode& arm = SceneNode::CreateTemplate("arm");
    arm.transform().SetParent(&root.transform());
    // Lives outside the tree under root, so it has no counterpart in the clone, and a handle to it
    // must come through unchanged.
    SceneNode& world = SceneNode::Create("world");
    Panel& panel = root.AddComponent<Panel>();
    panel.wire.end = Ref<Transform>(&arm.transform());
    panel.wires.resize(2);
    panel.wires[0].end = Ref<Transform>(&arm.transform());
    panel.wires[1].end = Ref<Transform>(&world.transform());
    auto shared = std::make_shared<CloneRecordTest::Shared>();
    shared->end = Ref<Transform>(&arm.transform());
    // The local pointer and the list own the same object, which lets the test compare identity
    // after the clone.
    panel.shared = {shared};

    SceneNode& clone = Engine::Object::Instantiate(root);
    Panel& copy = *clone.GetComponent<Panel>();
    // The arm is the root's only child, so child 0 of the clone is the arm's copy.
    Transform& armCopy = clone.transform().GetChild(0);
    EXPECT_EQ(copy.wire.end.get(), &armCopy);
    ASSERT_EQ(copy.wires.size(), 2u);
    EXPECT_EQ(copy.wires[0].end.get(), &armCopy);
    EXPECT_EQ(copy.wires[1].end.get(), &world.transform());
    ASSERT_EQ(copy.shared.size(), 1u);
    // Shared pointers compare by address, so this holds only if the clone refers to the very same
    // object and not to an equal copy.
    EXPECT_EQ(copy.shared[0], shared);
    // Original and clone both read this one object. Redirecting its handle for the clone would
    // change what the template sees too.
    EXPECT_EQ(shared->end.get(), &arm.transform());
    EXPECT_EQ(panel.wire.end.get(), &arm.transform());
    EXPECT_EQ(player.log().entries().size(), 0u);
}

}  // namespace CloneClassRecordsTests

// Lists of handles to components of a sealed class whose own fields hold no handles: the
// clone's lists must name the clone's components, as lists of handles to open classes do.
namespace CloneHandleListTest {

// Final, with a plain number as its only own field: neither the class nor its fields suggest that
// a list of handles to it needs redirecting.
class Spark final : public Engine::Behaviour {
public:
    float size = 1.0f;
};

class Marker : public Engine::Behaviour {
public:
    std::vector<Engine::Ref<Spark>> sparks;
    std::vector<Engine::Ref<Engine::ParticleSystem>> explodes;
    // The comparison case: Component is a base class, so the list can name components of different
    // classes.
    std::vector<Engine::Ref<Engine::Component>> open;
};

// Uses a library and module name of its own, so these classes stay apart from those of the test
// above when both run in one process.
void Register() {
    Engine::Reflect::RegisterEngineTypes();
    Engine::Reflect::Registry::RegisterLibrary("clone handle list tests", [] {
        auto& module = Engine::Reflect::Registry::DefineModule("CloneHandleListTests");
        Engine::ComponentClass<Spark>(module, "CloneHandleListTest.Spark")
            .Base<Engine::Behaviour>()
            .Field("size", &Spark::size);
        Engine::ComponentClass<Marker>(module, "CloneHandleListTest.Marker")
            .Base<Engine::Behaviour>()
            .Field("sparks", &Marker::sparks)
            .Field("explodes", &Marker::explodes)
            .Field("open", &Marker::open);
    });
}

TEST(RegisteredMembers, HandleListsOfSealedComponentTypesFollowTheCopy) {
    using Engine::Ref;
    Register();
    Engine::TestPlayer player;
    Engine::SceneNode& root = Engine::SceneNode::CreateTemplate("root");
    Engine::SceneNode& child = Engine::SceneNode::CreateTemplate("child");
    child.transform().SetParent(&root.transform());
    Engine::SceneNode& world = Engine::SceneNode::Create("world");
    // One component of each class sits inside the cloned tree and one outside it, which gives
    // every typed list a handle that must move and one that must stay.
    Spark& inner = child.AddComponent<Spark>();
    Spark& outer = world.AddComponent<Spark>();
    Engine::ParticleSystem& burst = child.AddComponent<Engine::ParticleSystem>();
    Engine::ParticleSystem& far = world.AddComponent<Engine::ParticleSystem>();
    Marker& marker = root.AddComponent<Marker>();
    // The three entries should become the clone's own Spark, the same outer Spark and an empty
    // handle. The list must keep its length and order, since the checks go by index.
    marker.sparks = {Ref<Spark>(&inner), Ref<Spark>(&outer), Ref<Spark>()};
    marker.explodes = {Ref<Engine::ParticleSystem>(&burst), Ref<Engine::ParticleSystem>(&far)};
    // Names the same Spark as the first entry of sparks, but through the base class, so both must
    // end at the same copied component.
    marker.open = {Ref<Engine::Component>(&inner)};

    Engine::SceneNode& clone = Engine::Object::Instantiate(root);
    const Marker& copy = *clone.GetComponent<Marker>();
    Engine::SceneNode& childCopy = clone.transform().GetChild(0).sceneNode();
    // Handles into the tree name the copies; handles out of it, and empty ones, stay.
    ASSERT_EQ(copy.sparks.size(), 3u);
    EXPECT_EQ(copy.sparks[0].get(), childCopy.GetComponent<Spark>());
    EXPECT_EQ(copy.sparks[1].get(), &outer);
    EXPECT_FALSE(copy.sparks[2]);
    ASSERT_EQ(copy.explodes.size(), 2u);
    EXPECT_EQ(copy.explodes[0].get(), childCopy.GetComponent<Engine::ParticleSystem>());
    EXPECT_EQ(copy.explodes[1].get(), &far);
    ASSERT_EQ(copy.open.size(), 1u);
    EXPECT_EQ(copy.open[0].get(), childCopy.GetComponent<Spark>());
    // The template keeps its own.
    EXPECT_EQ(marker.sparks[0].get(), &inner);
    EXPECT_EQ(marker.explodes[0].get(), &burst);
    // Redirecting must also pass without a warning or error, even with the empty handle in the
    // list.
    EXPECT_EQ(player.log().entries().size(), 0u);
}

}  // namespace CloneHandleListTest
