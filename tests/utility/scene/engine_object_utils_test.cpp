#include "utility/scene/engine_object_utils.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/lang/any.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace EngineObjectUtilsTests {

using Corvel::Utils::EngineObjectUtils;
using Engine::Ref;

class Part : public Engine::Component {};

class EngineObjectUtilsTest : public ::testing::Test {
protected:
    Ref<Part> MakePart() { return Ref<Part>(&Engine::SceneNode::Create("node").AddComponent<Part>()); }
    Engine::TestPlayer player;
};

struct Answers {
    bool assigned;
    bool destroyed;
    bool alive;
    bool missing;
    bool null;
};

template <typename T>
Answers Ask(const T& obj) {
    return {EngineObjectUtils::IsAssigned(obj), EngineObjectUtils::IsDestroyed(obj), EngineObjectUtils::IsAlive(obj),
            EngineObjectUtils::IsMissing(obj), EngineObjectUtils::IsNull(obj)};
}

void Expect(const Answers& got, const Answers& want) {
    EXPECT_EQ(got.assigned, want.assigned);
    EXPECT_EQ(got.destroyed, want.destroyed);
    EXPECT_EQ(got.alive, want.alive);
    EXPECT_EQ(got.missing, want.missing);
    EXPECT_EQ(got.null, want.null);
}

TEST_F(EngineObjectUtilsTest, AnswersForEveryKindOfReference) {
    const Answers none{false, false, false, false, true};
    const Answers live{true, false, true, false, false};
    const Answers dead{true, true, false, true, true};

    Expect(Ask(Ref<Part>()), none);
    Expect(Ask(std::shared_ptr<int>()), none);
    Expect(Ask(static_cast<const int*>(nullptr)), none);
    Expect(Ask(std::optional<int>()), none);
    Expect(Ask(Engine::Any()), none);
    Expect(Ask(nullptr), none);

    // Plain objects are never destroyed engine objects.
    Expect(Ask(std::make_shared<std::string>("x")), live);
    Expect(Ask(Engine::Any(3)), live);
    Expect(Ask(42), live);

    const Ref<Part> part = MakePart();
    const Engine::Any boxed(part);
    Expect(Ask(part), live);
    Expect(Ask(boxed), live);
    EngineObjectUtils::DestroySelf(part, true);
    Expect(Ask(part), dead);
    Expect(Ask(boxed), dead);  // a boxed handle still counts as set
}

TEST_F(EngineObjectUtilsTest, ClonesAcceptNone) {
    EXPECT_FALSE(EngineObjectUtils::IsAssigned(EngineObjectUtils::Clone(Ref<Part>())));
    EXPECT_FALSE(EngineObjectUtils::IsAssigned(EngineObjectUtils::CloneTo(Ref<Part>(), nullptr)));
    const Ref<Part> dead = MakePart();
    EngineObjectUtils::DestroySelf(dead, true);
    EXPECT_FALSE(
        EngineObjectUtils::IsAssigned(EngineObjectUtils::Clone(dead, Engine::Vector3(), Engine::Quaternion::identity)));
}

TEST_F(EngineObjectUtilsTest, ClonesArePlacedAsAsked) {
    auto& original = Engine::SceneNode::Create("original");
    original.transform().set_localPosition(Engine::Vector3(1, 2, 3));
    original.AddComponent<Part>();
    const Ref<Engine::SceneNode> source(&original);

    const Ref<Engine::SceneNode> top = EngineObjectUtils::Clone(source);
    ASSERT_TRUE(EngineObjectUtils::IsAlive(top));
    EXPECT_NE(top.get(), source.get());
    EXPECT_EQ(top->transform().parent(), nullptr);

    const Ref<Engine::SceneNode> placed =
        EngineObjectUtils::Clone(source, Engine::Vector3(5, 0, 0), Engine::Quaternion::identity);
    EXPECT_EQ(placed->transform().position(), Engine::Vector3(5, 0, 0));

    auto& parent = Engine::SceneNode::Create("parent");
    parent.transform().set_localPosition(Engine::Vector3(10, 0, 0));
    const Ref<Engine::SceneNode> child =
        EngineObjectUtils::CloneTo(source, Ref<Engine::Transform>(&parent.transform()));
    EXPECT_EQ(child->transform().parent(), &parent.transform());
    EXPECT_EQ(child->transform().localPosition(), Engine::Vector3(1, 2, 3));  // the original's local values

    // A component's clone is the copy's component.
    const Ref<Part> part(original.GetComponent<Part>());
    const Ref<Part> copy = EngineObjectUtils::Clone(part);
    ASSERT_TRUE(EngineObjectUtils::IsAlive(copy));
    EXPECT_NE(&copy->sceneNode(), &original);
}

TEST_F(EngineObjectUtilsTest, DeferredDestructionWaitsForTheEndOfTheFrame) {
    const Ref<Part> part = MakePart();
    EngineObjectUtils::DestroySelf(part);
    EXPECT_TRUE(EngineObjectUtils::IsAlive(part));
    player.Step();
    EXPECT_FALSE(EngineObjectUtils::IsAlive(part));
    EXPECT_TRUE(EngineObjectUtils::IsAssigned(part));
    EXPECT_TRUE(EngineObjectUtils::IsNull(part));

    // None, or an object already gone, is nothing to destroy.
    EngineObjectUtils::DestroySelf(Ref<Part>());
    EngineObjectUtils::DestroySelf(part, true);
}

}  // namespace EngineObjectUtilsTests
