#include "binding/activity_receivers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding/binding_fixture.h"
#include "binding/binding_samples.h"
#include "binding/component_library/data_receiver_scene_node_active.h"
#include "engine/core/component_factory.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/texture2d.h"

namespace ActivityReceiversTests {

using BindingTest::Bind;
using BindingTest::Model;
using BindingTest::PendingNode;
using Engine::Ref;

// A source of one texture.
class TextureSource : public Corvel::Binding::DataSource {
public:
    Ref<Engine::Texture> texture_;
    Ref<Engine::Texture> texture() const { return texture_; }
    void Set(Engine::Texture* value) {
        texture_ = Ref<Engine::Texture>(value);
        MarkAsChanged();
    }
};

class ActivityTest : public ::testing::Test {
protected:
    void SetUp() override {
        BindingTest::RegisterTestTypes();
        Engine::Reflect::Registry::RegisterLibrary("activity receivers tests", [] {
            Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("ActivityReceiversTests");
            Engine::ComponentClass<TextureSource>(module, "ActivityReceiversTests.TextureSource")
                .Base<Corvel::Binding::DataSource>()
                .Property("texture", &TextureSource::texture);
        });
        model = &PendingNode("Data").AddComponent<Model>();
        model->sceneNode().SetActive(true);
    }
    void Turn(bool on) {
        model->set_on(on);
        model->MarkAsChanged();
    }
    static Engine::SceneNode& Child(Engine::SceneNode& parent, const std::string& name) {
        Engine::SceneNode& child = Engine::SceneNode::Create(name);
        child.transform().SetParent(&parent.transform(), false);
        return child;
    }

    Engine::TestPlayer player;
    Model* model = nullptr;
};

TEST_F(ActivityTest, TheChildrenFollowTheFlagOnlyWhenItFlips) {
    Engine::SceneNode& node = PendingNode("Parent");
    Engine::SceneNode& first = Child(node, "First");
    Engine::SceneNode& second = Child(node, "Second");
    Engine::SceneNode& grandchild = Child(first, "Grandchild");
    auto& receiver = node.AddComponent<Corvel::Binding::DataReceiverChildrenActive>();
    receiver._sourceProperty = Bind(*model, "on");
    receiver._inverse = true;
    node.SetActive(true);
    // Off XOR inverse: on.
    EXPECT_TRUE(receiver.isActive());
    EXPECT_TRUE(first.activeSelf());
    EXPECT_TRUE(second.activeSelf());

    // Switched by other means, and the flag unchanged: left as it is.
    second.SetActive(false);
    model->MarkAsChanged();
    EXPECT_FALSE(second.activeSelf());
    grandchild.SetActive(false);
    Turn(true);
    EXPECT_FALSE(receiver.isActive());
    EXPECT_FALSE(first.activeSelf());
    EXPECT_TRUE(node.activeSelf());
    Turn(false);
    EXPECT_TRUE(first.activeSelf());
    EXPECT_TRUE(second.activeSelf());
    EXPECT_FALSE(grandchild.activeSelf());  // only the direct children
}

TEST_F(ActivityTest, TheOlderActivityReceiverSwitchesItsOwnNodeBackOn) {
    Engine::SceneNode& node = PendingNode("Self");
    auto& receiver = node.AddComponent<Corvel::Binding::ComponentLibrary::DataReceiverSceneNodeActive>();
    receiver._sourceProperty = Bind(*model, "on");
    model->set_on(true);
    node.SetActive(true);
    EXPECT_TRUE(receiver.isActive());
    Turn(false);
    EXPECT_FALSE(node.activeSelf());
    Turn(true);
    EXPECT_TRUE(node.activeSelf());
    EXPECT_TRUE(receiver.isActive());
}

TEST_F(ActivityTest, TheTargetsFollowTheFlagAtEveryUpdate) {
    Engine::SceneNode& node = PendingNode("Switch");
    Engine::SceneNode& first = Engine::SceneNode::Create("First");
    Engine::SceneNode& gone = Engine::SceneNode::Create("Gone");
    Engine::SceneNode& second = Engine::SceneNode::Create("Second");
    auto& receiver = node.AddComponent<Corvel::Binding::DataReceiverSceneNodeActive>();
    receiver._sourceProperty = Bind(*model, "on");
    receiver._inverse = true;
    receiver._targets = {Ref<Engine::SceneNode>(&first), Ref<Engine::SceneNode>(&gone), Ref<Engine::SceneNode>(),
                         Ref<Engine::SceneNode>(&second)};
    Engine::Object::DestroyImmediate(Ref<Engine::Object>(&gone));
    node.SetActive(true);
    EXPECT_TRUE(first.activeSelf());
    Turn(true);
    EXPECT_FALSE(first.activeSelf());
    EXPECT_FALSE(second.activeSelf());
    // No cache: a target switched on by other means is switched off again at the next update.
    second.SetActive(true);
    model->MarkAsChanged();
    EXPECT_FALSE(second.activeSelf());
}

TEST_F(ActivityTest, TheTextureReceiverSetsOnlyAnExistingSlotsDifferentTexture) {
    Engine::SceneNode& data = PendingNode("Textures");
    auto& source = data.AddComponent<TextureSource>();
    data.SetActive(true);
    Engine::Texture2D& icon = Engine::Texture2D::Create(4, 4);
    Engine::Material& shared = Engine::Material::Create("Standard");

    Engine::SceneNode& node = PendingNode("Mesh");
    auto& renderer = node.AddComponent<Engine::MeshRenderer>();
    renderer.set_sharedMaterials({Ref<Engine::Material>(&shared), Ref<Engine::Material>(&shared)});
    auto& receiver = node.AddComponent<Corvel::Binding::DataReceiverRendererMaterialTexture>();
    receiver._sourceProperty = Bind(source, "texture");
    receiver._materialIndex = 1;
    receiver._textureKey = "_Decal";
    node.SetActive(true);
    source.Set(&icon);
    Engine::Material* own = renderer.materialAt(1).get();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetTexture("_Decal").get(), &icon);
    EXPECT_FALSE(shared.GetTexture("_Decal"));
    EXPECT_FALSE(renderer.materialAt(0)->GetTexture("_Decal"));

    // Past the renderer's materials: nothing, and no material made.
    Engine::SceneNode& far = PendingNode("Far");
    auto& lone = far.AddComponent<Engine::MeshRenderer>();
    lone.set_sharedMaterials({Ref<Engine::Material>(&shared)});
    auto& past = far.AddComponent<Corvel::Binding::DataReceiverRendererMaterialTexture>();
    past._sourceProperty = Bind(source, "texture");
    past._materialIndex = 1;
    far.SetActive(true);
    source.MarkAsChanged();
    EXPECT_EQ(lone.sharedMaterials().size(), 1u);
    EXPECT_EQ(lone.sharedMaterials()[0].get(), &shared);
    EXPECT_FALSE(shared.mainTexture());
}

}  // namespace ActivityReceiversTests
