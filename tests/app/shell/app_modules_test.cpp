#include "app/app_modules.h"

#include <gtest/gtest.h>

#include "engine/core/behaviour.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/lang/errors.h"

namespace AppModulesTests {

using Corvel::Brolt::AppModules;

class IShop {
public:
    virtual ~IShop() = default;
    virtual int Id() const = 0;
};
class ShopModule : public Engine::Behaviour, public IShop {
public:
    int id = 0;
    int Id() const override { return id; }
};
class MailModule : public Engine::Behaviour {};

class AppModulesTest : public ::testing::Test {
protected:
    void SetUp() override { AppModules::Reset(); }
    void TearDown() override { AppModules::Reset(); }

    Engine::SceneNode& Module(Engine::SceneNode& root, const char* name) {
        Engine::SceneNode& node = Engine::SceneNode::Create(name);
        node.transform().SetParent(&root.transform());
        return node;
    }

    Engine::TestPlayer player;
};

TEST_F(AppModulesTest, FindsModulesInHierarchyOrderAndNeverCachesAMissingOne) {
    Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
    AppModules& registry = root.AddComponent<AppModules>();
    EXPECT_EQ(AppModules::instance(), &registry);

    // Asked for before its module exists (an earlier module's creation does this)...
    EXPECT_EQ(AppModules::GetInstance<ShopModule>(), nullptr);
    EXPECT_EQ(AppModules::GetInterfaceInstance<IShop>(), nullptr);
    auto& first = Module(root, "Shop").AddComponent<ShopModule>();
    first.id = 1;
    auto& second = Module(root, "Shop2").AddComponent<ShopModule>();
    second.id = 2;
    // ...and found once it does; the first in hierarchy order wins.
    EXPECT_EQ(AppModules::GetInstance<ShopModule>(), &first);
    EXPECT_EQ(AppModules::GetInterfaceInstance<IShop>()->Id(), 1);

    // A found answer is kept even when another module would now come first.
    Engine::SceneNode& front = Engine::SceneNode::Create("Front");
    front.transform().SetParent(&root.transform());
    front.transform().SetSiblingIndex(0);
    front.AddComponent<ShopModule>().id = 3;
    EXPECT_EQ(AppModules::GetInstance<ShopModule>(), &first);

    // A destroyed module is looked for again rather than answered dangling.
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&first.sceneNode()));
    EXPECT_EQ(AppModules::GetInterfaceInstance<IShop>()->Id(), 3);
    EXPECT_EQ(AppModules::GetInstance<MailModule>(), nullptr);
}

TEST_F(AppModulesTest, WithoutRegistryAndWrongTypes) {
    Engine::SceneNode::Create("Loose").AddComponent<MailModule>();
    // Without a registry: a warned scene-wide search for components, none for interfaces.
    EXPECT_NE(AppModules::GetInstance<MailModule>(), nullptr);
    EXPECT_TRUE(player.log().Has(Engine::LogType::Warning, "No instance"));
    EXPECT_EQ(AppModules::GetInterfaceInstance<IShop>(), nullptr);
    EXPECT_THROW(AppModules::GetInterfaceInstance<MailModule>(), Engine::ArgumentException);

    // A second registry destroys itself; the first keeps answering.
    Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
    AppModules& registry = root.AddComponent<AppModules>();
    Engine::SceneNode& other = Engine::SceneNode::Create("Other");
    other.AddComponent<AppModules>();
    player.Step();
    EXPECT_EQ(AppModules::instance(), &registry);
    EXPECT_EQ(other.GetComponent<AppModules>(), nullptr);
}

}  // namespace AppModulesTests
