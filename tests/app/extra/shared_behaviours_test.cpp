/*
 * Exercises three helpers on live scene objects: the check that lets one instance own a static
 * reference, the static item set, and the walk along target references. Manager calls the check
 * from Awake, so adding the component is what runs it. Its static reference outlives a test, so
 * the fixture empties it before and after each one. Stepping the TestPlayer carries out delayed
 * work, such as the destruction of a duplicate's node.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "core/extra/game_extra_utils.h"
#include "core/extra/object_referenceable.h"
#include "core/extra/static_items.h"
#include "engine/core/behaviour.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"

namespace SharedBehavioursTests {

using Corvel::Brolt::GameExtraUtils;
using Corvel::Brolt::StaticItems;
using Corvel::Brolt::StaticItemsUtils;
using Engine::Ref;

class Manager : public Engine::Behaviour {
public:
    static inline Ref<Manager> instance;
    int32_t updates = 0;

protected:
    void Awake() override { GameExtraUtils::CheckGlobalInstance(this, instance); }
    void Update() override { ++updates; }
};

class SingletonChecksTest : public ::testing::Test {
protected:
    void SetUp() override { Manager::instance = {}; }
    void TearDown() override { Manager::instance = {}; }
    Engine::TestPlayer player;
};

TEST_F(SingletonChecksTest, FirstInstanceWinsLaterDuplicatesDestroyTheirNode) {
    Engine::SceneNode& first = Engine::SceneNode::Create("First");
    Manager& kept = first.AddComponent<Manager>();
    ASSERT_EQ(Manager::instance.get(), &kept);
    // The accepted instance asking again: false, nothing destroyed.
    EXPECT_FALSE(GameExtraUtils::CheckInstance(&kept, Manager::instance));
    EXPECT_TRUE(first.activeSelf());

    Engine::SceneNode& second = Engine::SceneNode::Create("Second");
    second.AddComponent<Manager>();
    // Taken before the step, because afterwards only this reference can still be asked whether the
    // node exists.
    Ref<Engine::SceneNode> duplicate(&second);
    EXPECT_FALSE(second.activeSelf());  // deactivated in the frame it is created
    player.Step();
    EXPECT_FALSE(duplicate);  // and destroyed by the end of it
    EXPECT_EQ(Manager::instance.get(), &kept);
    // One step gives the kept instance exactly one Update.
    EXPECT_EQ(kept.updates, 1);

    // A destroyed stored instance counts as none.
    Engine::Object::DestroyImmediate(Ref<Engine::SceneNode>(&first));
    Engine::SceneNode& third = Engine::SceneNode::Create("Third");
    Manager& next = third.AddComponent<Manager>();
    EXPECT_EQ(Manager::instance.get(), &next);

    // The form with an initialiser stores through it.
    Ref<Manager> stored;
    Engine::SceneNode& fourth = Engine::SceneNode::Create("Fourth");
    // Awake has already turned this one down, since next holds Manager::instance. No step follows,
    // so the object still exists and can be offered to the separate reference.
    Manager& other = fourth.AddComponent<Manager>();
    EXPECT_TRUE(
        GameExtraUtils::CheckInstance<Manager>(&other, stored, [&stored](Manager* m) { stored = Ref<Manager>(m); }));
    EXPECT_EQ(stored.get(), &other);
    EXPECT_THROW(GameExtraUtils::CheckInstance<Manager>(&other, stored, {}), Engine::ArgumentNullException);
}

TEST(StaticItemsTest, AddOnceRemoveWhatIsThere) {
    int32_t a = 0;
    int32_t b = 0;
    // Both entry points work on one set per item type, so the second add, made through the other
    // class, finds &a already present.
    EXPECT_TRUE(StaticItemsUtils::AddToItems<int32_t*>(&a));
    EXPECT_FALSE(StaticItems<int32_t*>::Add(&a));
    EXPECT_FALSE(StaticItemsUtils::RemoveFromItems<int32_t*>(&b));
    EXPECT_TRUE(StaticItems<int32_t*>::items().Contains(&a));
    // Also leaves the static set empty for whatever runs later in the process.
    EXPECT_TRUE(StaticItems<int32_t*>::Remove(&a));
    EXPECT_EQ(StaticItems<int32_t*>::items().Count(), 0);
}

class Pointer : public Engine::Behaviour, public Corvel::IObjectReferenceable {
public:
    Ref<Engine::Object> next;
    Ref<Engine::Object> target() const override { return next; }
};

TEST(ObjectReferenceableTest, ChainsAreFollowedToTheirEndAndACycleStops) {
    Engine::TestPlayer player;
    Engine::SceneNode& node = Engine::SceneNode::Create("Chain");
    Pointer& a = node.AddComponent<Pointer>();
    Pointer& b = node.AddComponent<Pointer>();
    Engine::SceneNode& end = Engine::SceneNode::Create("End");
    a.next = Ref<Engine::Object>(&b);
    b.next = Ref<Engine::Object>(&end);
    // The walk goes from a to b to the End node and stops there, because a node refers to nothing
    // further. The requested type is checked against that end, so asking for a Transform throws
    // instead of giving an empty result.
    EXPECT_EQ(Corvel::ObjectReferenceableUtils::GetTarget<Engine::SceneNode>(a).get(), &end);
    EXPECT_THROW(Corvel::ObjectReferenceableUtils::GetTarget<Engine::Transform>(a), Engine::InvalidCastException);
    b.next = {};
    EXPECT_FALSE(Corvel::ObjectReferenceableUtils::GetTarget<Engine::SceneNode>(a));
    // The links now run a, b, a. Without cycle detection this call would not return.
    b.next = Ref<Engine::Object>(&a);
    EXPECT_THROW(Corvel::ObjectReferenceableUtils::GetTarget<Engine::SceneNode>(a), Engine::InvalidOperationException);
}

}  // namespace SharedBehavioursTests
