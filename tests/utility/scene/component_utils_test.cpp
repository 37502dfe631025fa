#include "utility/scene/component_utils.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/registry.h"
#include "scene_fixture.h"

namespace {

using Corvel::Utils::ComponentUtils;
using Engine::Ref;
using Engine::SceneNode;
using SceneTest::ChildOf;

struct Mark : Engine::Behaviour {};

// A light-like component whose settings are copied through the registry.
class Lamp : public Engine::Behaviour {
public:
    float intensity = 1.0f;
    int32_t mode = 0;
    std::string cookie;
    int32_t hidden = 0;  // registered as private: never copied

    float range() const { return range_; }
    void set_range(float value) { range_ = value; }
    int32_t readOnly() const { return readOnly_; }
    const std::string& label() const { return label_; }
    void set_label(const std::string& value) { label_ = value; }

    int32_t readOnly_ = 0;

    static void DescribeType(Engine::Reflect::Module& module) {
        module.Class<Lamp>("SceneUtilsTest.Lamp")
            .Field("intensity", &Lamp::intensity)
            .Field("mode", &Lamp::mode)
            .Field("cookie", &Lamp::cookie)
            .Field("hidden", &Lamp::hidden, Engine::Reflect::Private)
            .Property("range", &Lamp::range, &Lamp::set_range)
            .Property("readOnly", &Lamp::readOnly)
            .Property("tag", &Lamp::label, &Lamp::set_label);
    }

private:
    float range_ = 10.0f;
    std::string label_ = "lamp";
};

void RegisterLamp() {
    Engine::Reflect::RegisterEngineTypes();
    Engine::Reflect::Registry::RegisterLibrary(
        "scene utils tests", [] { Lamp::DescribeType(Engine::Reflect::Registry::DefineModule("SceneUtilsTest")); });
}

class ComponentUtilsTest : public ::testing::Test {
protected:
    Engine::TestPlayer player;
};

TEST_F(ComponentUtilsTest, DestroySceneNodeDetachesFirstUnlessAskedNotTo) {
    SceneNode& parent = SceneNode::Create("P");
    Ref<SceneNode> detached(&ChildOf(parent, "D"));
    Ref<SceneNode> kept(&ChildOf(parent, "K"));
    ComponentUtils::DestroySceneNode(&detached->transform());
    ComponentUtils::DestroySceneNode(&kept->transform(), false);
    EXPECT_EQ(SceneTest::ChildNames(parent), "K");
    EXPECT_TRUE(detached.IsAlive());
    player.Step();
    EXPECT_TRUE(detached.IsDestroyed());
    EXPECT_TRUE(kept.IsDestroyed());
    EXPECT_EQ(parent.childCount(), 0);

    ComponentUtils::DestroySceneNode(Ref<Engine::Component>());  // none: nothing happens
}

TEST_F(ComponentUtilsTest, DestroySceneNodeRefClearsTheReference) {
    SceneNode& node = SceneNode::Create("N");
    Ref<Mark> mark(&node.AddComponent<Mark>());
    Ref<SceneNode> watch(&node);
    ComponentUtils::DestroySceneNodeRef(mark);
    EXPECT_FALSE(mark.IsAssigned());
    player.Step();
    EXPECT_TRUE(watch.IsDestroyed());
}

TEST_F(ComponentUtilsTest, ComponentSearchesUpAndDown) {
    SceneNode& top = SceneNode::Create("Top");
    SceneNode& middle = ChildOf(top, "Middle");
    SceneNode& hiddenLeaf = ChildOf(middle, "Leaf");
    Mark& origin = middle.AddComponent<Mark>();
    Lamp& below = hiddenLeaf.AddComponent<Lamp>();
    hiddenLeaf.SetActive(false);

    EXPECT_EQ(ComponentUtils::GetComponentInHierarchy<Mark>(origin), &origin);
    EXPECT_EQ(ComponentUtils::GetComponentInHierarchy<Lamp>(origin), &below);
    Lamp& above = top.AddComponent<Lamp>();
    EXPECT_EQ(ComponentUtils::GetComponentInHierarchy<Lamp>(origin), &above);

    EXPECT_EQ(ComponentUtils::GetRootComponent<Lamp>(below), &above);
    EXPECT_EQ(ComponentUtils::GetRootComponent<Mark>(below), nullptr);
    EXPECT_EQ(ComponentUtils::GetRootComponent<Lamp>(above), &above);

    EXPECT_EQ(ComponentUtils::GetComponentInParent<Mark>(below, false), &origin);
    middle.SetActive(false);
    EXPECT_EQ(ComponentUtils::GetComponentInParent<Mark>(below, false), nullptr);
    EXPECT_EQ(ComponentUtils::GetComponentInParent<Mark>(below, true), &origin);
}

TEST_F(ComponentUtilsTest, CopyComponentFromCopiesPublicStateButNameTagAndIgnored) {
    RegisterLamp();
    Lamp& from = SceneNode::Create("From").AddComponent<Lamp>();
    Lamp& to = SceneNode::Create("To").AddComponent<Lamp>();
    from.intensity = 2.5f;
    from.mode = 3;
    from.cookie = "stripes";
    from.hidden = 7;
    from.set_range(40.0f);
    from.readOnly_ = 9;
    from.set_label("source");

    ComponentUtils::CopyComponentFrom(to, from, false, {"mode"});
    EXPECT_FLOAT_EQ(to.intensity, 2.5f);
    EXPECT_EQ(to.mode, 0);
    EXPECT_EQ(to.cookie, "stripes");
    EXPECT_EQ(to.hidden, 0);
    EXPECT_FLOAT_EQ(to.range(), 40.0f);
    EXPECT_EQ(to.readOnly(), 0);
    EXPECT_EQ(to.label(), "lamp");
    EXPECT_EQ(to.name(), "To");
}

TEST_F(ComponentUtilsTest, CopyComponentFromLogsEachCopyWhenDebugging) {
    RegisterLamp();
    Lamp& from = SceneNode::Create("From").AddComponent<Lamp>();
    Lamp& to = SceneNode::Create("To").AddComponent<Lamp>();
    from.mode = 4;
    ComponentUtils::CopyComponentFrom(to, from, true, {"intensity", "cookie", "range"});
    EXPECT_TRUE(player.log().Has(Engine::LogType::Log, "Change field mode value from 0 to 4"));
    EXPECT_EQ(player.log().Count(Engine::LogType::Log), 1u);
}

TEST_F(ComponentUtilsTest, CopyComponentFromAnUnregisteredTypeFails) {
    Mark& from = SceneNode::Create("From").AddComponent<Mark>();
    Mark& to = SceneNode::Create("To").AddComponent<Mark>();
    EXPECT_THROW(ComponentUtils::CopyComponentFrom(to, from), Engine::ArgumentException);
}

}  // namespace
