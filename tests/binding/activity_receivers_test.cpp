#include "binding/activity_receivers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "binding/binding_fixture.h"
#include "binding/binding_samples.h"
#include "binding/component_library/data_receiver_scene_node_active.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/lang/any.h"
#include "engine/reflect/event_info.h"
#include "engine/reflect/instance.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/reflect/type.h"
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

// How a flag is bound: through the property's own type, as a number read as a flag, or as
// a boxed value (which has no direct read, so the receiver's own update runs).
struct FlagBinding {
    const char* property;
    void (*set)(Model& model, bool on);
};

TEST_F(ActivityTest, TheOlderActivityReceiverFollowsItsFlagAtEveryPassWhateverItsType) {
    using Corvel::Binding::ComponentLibrary::DataReceiverSceneNodeActive;
    const FlagBinding bindings[] = {
        {"on", [](Model& m, bool on) { m.set_on(on); }},
        {"score", [](Model& m, bool on) { m.set_score(on ? 3 : 0); }},
        {"payload", [](Model& m, bool on) { m.set_payload(Engine::Any(on)); }},
    };
    for (const FlagBinding& binding : bindings) {
        for (const bool inverse : {false, true}) {
            SCOPED_TRACE(std::string(binding.property) + (inverse ? " inverse" : ""));
            binding.set(*model, !inverse);
            Engine::SceneNode& node = PendingNode("Flag");
            auto& receiver = node.AddComponent<DataReceiverSceneNodeActive>();
            receiver._sourceProperty = Bind(*model, binding.property);
            receiver._inverse = inverse;
            int32_t updates = 0;
            receiver.receiverUpdated.Add([&updates] { ++updates; });
            node.SetActive(true);
            EXPECT_TRUE(receiver.isActive());
            for (const bool on : {false, false, true, false}) {
                binding.set(*model, on);
                model->MarkAsChanged();
                EXPECT_EQ(node.activeSelf(), on != inverse);
                EXPECT_EQ(receiver.isActive(), on != inverse);
            }
            // At its enable, at each pass, and at the enable of its node switched back on.
            EXPECT_EQ(updates, 6);
            // Switched by other means while the flag stays: left as it is.
            node.SetActive(true);
            model->MarkAsChanged();
            EXPECT_TRUE(node.activeSelf());
            Engine::Object::DestroyImmediate(Ref<Engine::Object>(&node));
        }
    }
    EXPECT_EQ(model->receivers().count(), 0);
    EXPECT_TRUE(player.log().entries().empty());
}

TEST_F(ActivityTest, TheOlderActivityReceiverWaitsForItsSourceAndRebindsOnForceInit) {
    Engine::SceneNode& node = PendingNode("Flag");
    auto& receiver = node.AddComponent<Corvel::Binding::ComponentLibrary::DataReceiverSceneNodeActive>();
    receiver._sourceProperty = Bind(*model, "on");
    int32_t updates = 0;
    receiver.receiverUpdated.Add([&updates] { ++updates; });
    model->set_on(true);
    node.SetActive(true);
    ASSERT_EQ(updates, 1);

    // A source that offers no value updates nothing.
    model->enabledSource = false;
    Turn(false);
    EXPECT_TRUE(node.activeSelf());
    EXPECT_EQ(updates, 1);
    model->enabledSource = true;
    model->MarkAsChanged();
    EXPECT_FALSE(node.activeSelf());
    EXPECT_EQ(updates, 2);

    // A reference assigned anew is read from the next initialization on.
    receiver._sourceProperty = Bind(*model, "other");
    model->set_other(true);
    receiver.ForceInit();
    model->MarkAsChanged();
    EXPECT_TRUE(node.activeSelf());
    Turn(false);
    EXPECT_TRUE(node.activeSelf());
    model->set_other(false);
    model->MarkAsChanged();
    EXPECT_FALSE(node.activeSelf());
    EXPECT_EQ(model->receivers().count(), 1);
}

// A pass calls the older activity receiver only when its flag differs from the one its
// record says was applied last, so an update outside the pass must leave the record knowing.
TEST_F(ActivityTest, TheOlderActivityReceiverFollowsAFlagAppliedOutsideThePass) {
    Engine::SceneNode& node = PendingNode("Flag");
    auto& receiver = node.AddComponent<Corvel::Binding::ComponentLibrary::DataReceiverSceneNodeActive>();
    receiver._sourceProperty = Bind(*model, "on");
    int32_t updates = 0;
    receiver.receiverUpdated.Add([&updates] { ++updates; });
    model->set_on(true);
    node.SetActive(true);
    // Disabled, so that switching its node runs none of its hooks; passes still update it.
    receiver.set_enabled(false);
    model->set_on(false);
    receiver.UpdateReceiver();
    ASSERT_FALSE(node.activeSelf());
    Turn(true);
    EXPECT_TRUE(node.activeSelf());
    Turn(true);
    EXPECT_TRUE(node.activeSelf());
    Turn(false);
    EXPECT_FALSE(node.activeSelf());
    // At its enable, its own update and each of the three passes, a flag unchanged or not.
    EXPECT_EQ(updates, 5);
}

// Runs a callback when its node is deactivated; the callback may destroy anything.
class OnDisableHook : public Engine::Behaviour {
public:
    std::function<void()> onDisable;

protected:
    void OnDisable() override {
        if (onDisable) onDisable();
    }
};

// A pass raises receiverUpdated only when it has handlers, which the list keeps in its own
// records: handlers added, removed or cleared after the receiver joined must still count,
// by whatever way they came, one added by the receiver's own update included.
TEST_F(ActivityTest, HandlersAddedToAJoinedReceiverAreRaisedFromThenOn) {
    using Corvel::Binding::ComponentLibrary::DataReceiverSceneNodeActive;
    Engine::SceneNode& node = PendingNode("Flag");
    auto& receiver = node.AddComponent<DataReceiverSceneNodeActive>();
    receiver._sourceProperty = Bind(*model, "on");
    // A receiver the flag's own switch gets a handler on.
    Engine::SceneNode& second = PendingNode("Second");
    auto& later = second.AddComponent<DataReceiverSceneNodeActive>();
    later._sourceProperty = Bind(*model, "on");
    auto& hook = Child(node, "Hook").AddComponent<OnDisableHook>();
    node.SetActive(true);
    second.SetActive(true);
    Turn(true);

    int32_t updates = 0;
    const Engine::Action<> count([&updates] { ++updates; });
    receiver.receiverUpdated.Add(count);
    Turn(true);
    Turn(false);
    EXPECT_EQ(updates, 2);
    receiver.receiverUpdated.Remove(count);
    Turn(true);
    EXPECT_EQ(updates, 2);

    // Through the registry.
    const Engine::Reflect::EventInfo* event =
        Engine::Reflect::Type::Of<DataReceiverSceneNodeActive>()->GetEvent("receiverUpdated");
    ASSERT_NE(event, nullptr);
    event->AddHandler(Engine::Reflect::Instance::Of(&receiver), Engine::Any(count));
    Turn(true);
    EXPECT_EQ(updates, 3);
    receiver.receiverUpdated.Clear();
    Turn(false);
    EXPECT_EQ(updates, 3);

    // Added while a pass runs, by the first flag's switch: the later receiver's update in the
    // same pass raises it.
    int32_t laterUpdates = 0;
    hook.onDisable = [&later, &laterUpdates] { later.receiverUpdated.Add([&laterUpdates] { ++laterUpdates; }); };
    Turn(true);
    Turn(false);
    ASSERT_FALSE(node.activeSelf());
    EXPECT_EQ(laterUpdates, 1);
    EXPECT_TRUE(player.log().entries().empty());
}

TEST_F(ActivityTest, AFlagWhoseSwitchDestroysItsSourceEndsThePass) {
    using Corvel::Binding::ComponentLibrary::DataReceiverSceneNodeActive;
    model->set_on(true);
    Engine::SceneNode& first = PendingNode("First");
    first.AddComponent<DataReceiverSceneNodeActive>()._sourceProperty = Bind(*model, "on");
    auto& hook = Child(first, "Hook").AddComponent<OnDisableHook>();
    Engine::SceneNode& second = PendingNode("Second");
    auto& later = second.AddComponent<DataReceiverSceneNodeActive>();
    later._sourceProperty = Bind(*model, "on");
    int32_t laterUpdates = 0;
    later.receiverUpdated.Add([&laterUpdates] { ++laterUpdates; });
    first.SetActive(true);
    second.SetActive(true);
    ASSERT_EQ(laterUpdates, 1);
    hook.onDisable = [this, &second] {
        Engine::Object::DestroyImmediate(Ref<Engine::Object>(&model->sceneNode()));
        Engine::Object::DestroyImmediate(Ref<Engine::Object>(&second));
    };
    Turn(false);
    EXPECT_FALSE(first.activeSelf());
    EXPECT_EQ(laterUpdates, 1);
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
