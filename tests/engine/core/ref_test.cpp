/*
 * Checks the Ref handle through its three states: empty, alive and destroyed. A Ref does not keep
 * its object alive; it notices the death and from then on reads as none, while still remembering
 * that it was once set. The tests cover access, equality, casts between classes and interfaces,
 * and boxing into an Any, each with live objects and several again after destruction.
 */
#include "engine/core/ref.h"

#include <gtest/gtest.h>

#include "engine/core/behaviour.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"

namespace RefTests {

using Engine::Object;
using Engine::Ref;
using Engine::SceneNode;

// An interface that does not derive from Object, so a Ref to it has to find the object behind it
// by other means than an upcast.
class Marker {
public:
    virtual ~Marker() = default;
    virtual int Mark() const = 0;
};

// The virtual base makes the casts harder on purpose of the language rules: C++ allows no
// static_cast from Marker down to Marked, so that direction needs a dynamic one.
class Marked : public Engine::Behaviour, public virtual Marker {
public:
    int Mark() const override { return 7; }
};

// A component class unrelated to Marked, used as the target of casts that must fail.
class Plain : public Engine::Behaviour {};

TEST(Ref, EmptyLiveAndDestroyedStates) {
    Engine::TestPlayer player;
    struct Case {
        const char* what;
        Ref<Object> ref;
        bool assigned, destroyed, alive;
    };
    SceneNode& live = SceneNode::Create("live");
    SceneNode& dead = SceneNode::Create("dead");
    Ref<Object> deadRef(&dead);
    Object::DestroyImmediate(deadRef);
    // Empty and destroyed differ only in IsAssigned and IsDestroyed; as a bool and against nullptr
    // both read as none.
    const Case cases[] = {
        {"empty", Ref<Object>(), false, false, false},
        {"live", Ref<Object>(&live), true, false, true},
        {"destroyed", deadRef, true, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.ref.IsAssigned(), c.assigned) << c.what;
        EXPECT_EQ(c.ref.IsDestroyed(), c.destroyed) << c.what;
        EXPECT_EQ(c.ref.IsAlive(), c.alive) << c.what;
        EXPECT_EQ(static_cast<bool>(c.ref), c.alive) << c.what;
        EXPECT_EQ(c.ref == nullptr, !c.alive) << c.what;
    }
    // The id outlasts the object, although get() returns null.
    EXPECT_NE(deadRef.instanceId(), 0);
    EXPECT_EQ(deadRef.get(), nullptr);
}

TEST(Ref, TouchingADeadObjectRaisesNullReference) {
    Engine::TestPlayer player;
    SceneNode& node = SceneNode::Create("n");
    Ref<SceneNode> ref(&node);
    EXPECT_EQ(ref->name(), "n");
    Object::DestroyImmediate(ref);
    EXPECT_THROW((void)ref->name(), Engine::NullReferenceException);
    // An empty handle raises the same exception as a dead one.
    EXPECT_THROW((void)*Ref<SceneNode>(), Engine::NullReferenceException);
}

TEST(Ref, EqualityIsIdentityAndDeadEqualsNone) {
    Engine::TestPlayer player;
    SceneNode& a = SceneNode::Create("a");
    SceneNode& b = SceneNode::Create("b");
    Ref<SceneNode> a1(&a), a2(&a), b1(&b);
    EXPECT_TRUE(a1 == a2);
    EXPECT_FALSE(a1 == b1);
    // The hash is the instance id, so handles to the same object share it.
    EXPECT_EQ(a1.GetHashCode(), a.GetInstanceID());
    Object::DestroyImmediate(a1);
    Object::DestroyImmediate(b1);
    // Two handles to different objects become equal once both are dead, so equality between Refs
    // can change during their lifetime.
    EXPECT_TRUE(a1 == b1);  // both read as none
    EXPECT_TRUE(a1 == Ref<SceneNode>());
}

TEST(Ref, CastsToBasesInterfacesAndBack) {
    Engine::TestPlayer player;
    SceneNode& node = SceneNode::Create("n");
    Marked& marked = node.AddComponent<Marked>();
    Ref<Marker> asInterface(&marked);
    EXPECT_EQ(asInterface->Mark(), 7);
    // The handle gives back the Object pointer even though it was made from a Marker, whose
    // address within the object may differ.
    EXPECT_EQ(asInterface.object(), static_cast<Object*>(&marked));
    Ref<Object> asObject = Ref<Engine::Component>(&marked);
    EXPECT_EQ(asObject.As<Marked>().get(), &marked);
    EXPECT_EQ(asObject.As<Marker>()->Mark(), 7);
    // A failed cast on a live object gives an empty handle, not a destroyed one.
    EXPECT_FALSE(asObject.As<Plain>().IsAssigned());
    EXPECT_TRUE(asInterface == Ref<Marked>(&marked));

    Object::DestroyImmediate(asObject);
    // A destroyed handle converts to a destroyed handle: still set, reads as none.
    Ref<Engine::Component> up = Ref<Marked>(asObject.As<Marked>());
    EXPECT_TRUE(up.IsDestroyed());
    // Plain did not match while the object lived, yet this is not empty: a dead object's handle
    // stays destroyed through a cast to an unrelated class.
    EXPECT_TRUE(asObject.As<Plain>().IsDestroyed());
    EXPECT_THROW((void)asInterface->Mark(), Engine::NullReferenceException);
}

TEST(Ref, OutlivesItsPlayer) {
    Ref<SceneNode> kept;
    {
        Engine::TestPlayer player;
        kept = Ref<SceneNode>(&SceneNode::Create("n"));
        EXPECT_TRUE(kept.IsAlive());
    }
    // The handle must be usable after the player that owned the node has gone, so asking for its
    // state cannot depend on a current player.
    EXPECT_TRUE(kept.IsDestroyed());
}

TEST(Ref, InstanceIdsAreUniqueAndNonZero) {
    Engine::TestPlayer player;
    SceneNode& a = SceneNode::Create();
    SceneNode& b = SceneNode::Create();
    EXPECT_NE(a.GetInstanceID(), 0);
    EXPECT_NE(a.GetInstanceID(), b.GetInstanceID());
    // The transform has an id of its own, apart from its node's.
    EXPECT_NE(a.GetInstanceID(), a.transform().GetInstanceID());
}

}  // namespace RefTests

namespace RefTests {

TEST(Ref, BoxesIntoAnAnyAsAHandle) {
    Engine::TestPlayer player;
    SceneNode& node = SceneNode::Create("n");
    Marked& marked = node.AddComponent<Marked>();
    const Engine::Any boxed = Ref<Marked>(&marked);
    EXPECT_EQ(boxed.Kind(), Engine::AnyKind::Handle);
    EXPECT_TRUE(boxed.StoredInline());
    EXPECT_EQ(boxed.Type(), Engine::TypeOf<Marked>());
    // Unboxing works towards bases and interfaces, not just towards the exact type that was
    // stored.
    EXPECT_EQ(boxed.As<Ref<Object>>().get(), static_cast<Object*>(&marked));
    EXPECT_EQ(boxed.As<Ref<Engine::Behaviour>>().get(), &marked);
    EXPECT_EQ(boxed.As<Ref<Marker>>()->Mark(), 7);
    EXPECT_FALSE(boxed.Is<Ref<Plain>>());
    // With a live object a wrong class throws, unlike Ref's own As, which returns an empty handle.
    EXPECT_THROW((void)boxed.As<Ref<Plain>>(), Engine::InvalidCastException);
    // Equality compares the objects, so a handle boxed as Ref<Object> equals one boxed as
    // Ref<Marked>.
    EXPECT_TRUE(boxed.Equals(Engine::Any(Ref<Object>(&marked))));
    EXPECT_FALSE(boxed.Equals(Engine::Any(Ref<Object>(&node))));
    EXPECT_EQ(boxed.GetHashCode(), marked.GetInstanceID());
    EXPECT_EQ(boxed.ToString(), "n (Marked)");
    // An empty handle boxes to a null Any, which keeps it apart from the destroyed handle below.
    EXPECT_TRUE(Engine::Any(Ref<Object>()).IsNull());

    // A destroyed object in an Any still counts as set and reads back destroyed.
    Object::DestroyImmediate(Ref<Object>(&node));
    EXPECT_FALSE(boxed.IsNull());
    // The same unboxing threw while the object lived; now it yields a destroyed handle. The Any
    // still reports Marked as its type.
    EXPECT_TRUE(boxed.As<Ref<Plain>>().IsDestroyed());
    EXPECT_EQ(boxed.Type(), Engine::TypeOf<Marked>());
    EXPECT_EQ(boxed.ToString(), "null");
}

}  // namespace RefTests
