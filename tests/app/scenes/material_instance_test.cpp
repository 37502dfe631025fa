/*
 * Covers per-object material copies and the options for rendering item icons. MaterialInstance
 * copies the renderer's shared material, puts the copy on the renderer, and gives the shared one
 * back when the component is destroyed. ItemRenderOptions takes an ItemRenderer's default request
 * and lays its own size, camera and anti-aliasing over it. Object destruction is deferred, so the
 * material test steps the player before it asks whether a copy is gone.
 */
#include "app/scenes/material_instance.h"

#include <gtest/gtest.h>

#include <string>

#include "app/scenes/item_render_options.h"
#include "app/scenes/scenes_test_support.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "forms/item_renderer.h"

namespace MaterialInstanceTests {

using Corvel::ItemRenderer;
using Corvel::Brolt::ItemRenderOptions;
using Corvel::Brolt::MaterialInstance;
using Corvel::Brolt::MaterialInstanceData;

class MaterialInstanceTest : public AppTests::SceneGraphicsTest {
protected:
    // Counts warnings whose text matches exactly, over everything logged so far in the test.
    int32_t Warnings(const std::string& message) {
        int32_t count = 0;
        for (const Engine::LogEntry& entry : player.log().entries()) {
            if (entry.type == Engine::LogType::Warning && entry.message == message) ++count;
        }
        return count;
    }
};

TEST_F(MaterialInstanceTest, RecreatingReplacesTheCopyAndTheRendererFollows) {
    Engine::Material& shared = Engine::Material::Create("Standard");
    shared.set_color(Engine::Color(1, 0, 0, 1));
    Engine::SceneNode& node = Engine::SceneNode::Create("Part");
    Engine::MeshRenderer& renderer = node.AddComponent<Engine::MeshRenderer>();
    // Must come before the component is added, because MaterialInstance takes its source from the
    // renderer at that moment.
    renderer.set_sharedMaterial(Engine::Ref<Engine::Material>(&shared));
    MaterialInstance& instance = node.AddComponent<MaterialInstance>();

    const Engine::Ref<Engine::Material> first = instance.material();
    ASSERT_TRUE(first);
    EXPECT_NE(first.get(), &shared);
    EXPECT_EQ(instance.sourceMaterial().get(), &shared);
    EXPECT_EQ(renderer.sharedMaterial(), first);
    first->set_color(Engine::Color(0, 0, 1, 1));  // only this object changes
    EXPECT_EQ(shared.color(), Engine::Color(1, 0, 0, 1));

    instance.RecreateMaterial();
    // The Refs to old copies are kept on purpose: a Ref does not keep its material alive, but can
    // still tell afterwards that it was destroyed.
    const Engine::Ref<Engine::Material> second = instance.material();
    EXPECT_NE(second, first);
    EXPECT_EQ(renderer.sharedMaterial(), second);
    // Red again: the copy is made from the source, so the blue set on the first copy is lost.
    // Changes made to a copy do not survive RecreateMaterial.
    EXPECT_EQ(second->color(), Engine::Color(1, 0, 0, 1));  // a fresh copy of the source
    player.Step();                                          // the old copy goes at the end of the frame
    EXPECT_TRUE(first.IsDestroyed());
    EXPECT_TRUE(second.IsAlive());

    // Destroying the copy alone: the component falls back to the shared material, and the
    // renderer's handle to the copy reads as none, never a freed material.
    instance.DestroyMaterial();
    instance.DestroyMaterial();  // twice is harmless
    player.Step();
    EXPECT_TRUE(second.IsDestroyed());
    // material() now returns the shared material itself, so a change made through it in this state
    // would reach other objects that use it.
    EXPECT_EQ(instance.material().get(), &shared);
    EXPECT_FALSE(renderer.sharedMaterial());

    // When the component goes, the renderer gets its shared material back.
    instance.RecreateMaterial();
    // The renderer holds this copy when the component goes. Without the switch back to the shared
    // material it would be left with a dead handle.
    const Engine::Ref<Engine::Material> third = instance.material();
    Engine::Object::Destroy(Engine::Ref<Engine::Object>(&instance));
    player.Step();
    EXPECT_TRUE(third.IsDestroyed());
    EXPECT_EQ(renderer.sharedMaterial().get(), &shared);
}

TEST_F(MaterialInstanceTest, WithoutASourceThereIsNoCopyAndOneWarning) {
    Engine::SceneNode& node = Engine::SceneNode::Create("Bare");
    Engine::MeshRenderer& renderer = node.AddComponent<Engine::MeshRenderer>();
    MaterialInstance& instance = node.AddComponent<MaterialInstance>();
    // The node is active, so the warning comes from adding the component, without any step.
    EXPECT_EQ(Warnings("No source material"), 1);
    EXPECT_FALSE(instance.material());
    EXPECT_FALSE(renderer.sharedMaterial());

    // The data class also works alone, without a component or renderer. With false as the second
    // argument no copy is made until Recreate is called.
    MaterialInstanceData data(Engine::Ref<Engine::Material>(&Engine::Material::Create("Unlit")), false);
    EXPECT_FALSE(data.hasMaterial());
    data.Recreate();
    EXPECT_TRUE(data.hasMaterial());
    EXPECT_EQ(data.material()->shaderName(), "Unlit");
    data.Destroy();
    EXPECT_FALSE(data.hasMaterial());
}

class IconOptionsTest : public AppTests::SceneGraphicsTest {
protected:
    // Camera and light are assigned before activation, because the renderer switches both off as
    // it wakes. Activating the node first would leave it nothing to switch off.
    ItemRenderer& MakeRenderer() {
        Engine::SceneNode& node = Pending("Icons");
        ItemRenderer& renderer = node.AddComponent<ItemRenderer>();
        renderer.camera = Engine::Ref<Engine::Camera>(&node.AddComponent<Engine::Camera>());
        renderer.light = Engine::Ref<Engine::Light>(&node.AddComponent<Engine::Light>());
        node.SetActive(true);
        return renderer;
    }
};

TEST_F(IconOptionsTest, TheRendererStartsDarkAndGivesItsDefaults) {
    ItemRenderer& renderer = MakeRenderer();
    EXPECT_FALSE(renderer.camera->enabled());
    EXPECT_FALSE(renderer.light->enabled());
    const ItemRenderer::IconRequest request = renderer.CreateDefaultRequest();
    EXPECT_EQ(request.width, 256);
    EXPECT_EQ(request.height, 256);
    EXPECT_EQ(request.depthBuffer, 16);
    EXPECT_EQ(request.format, Engine::TextureFormat::ARGB32);
    EXPECT_EQ(request.camera, renderer.camera);
    EXPECT_EQ(request.antiAliasing, 1);
    // By default a request has neither a routine to run before rendering nor a receiver for the
    // icon.
    EXPECT_FALSE(request.preRender.IsOpen());
    EXPECT_FALSE(request.callback);
}

// The counter is held by reference, so it must outlive the routine. The body does not run on
// creation: the first MoveNext raises the counter and returns true at the yield.
Engine::Routine Prepare(int32_t& steps) {
    ++steps;
    co_yield Engine::Yield();
}

TEST_F(IconOptionsTest, OptionsAreAppliedOverTheDefaultsAndTheirCameraIsRestored) {
    ItemRenderer& renderer = MakeRenderer();
    renderer.defaultDepthBuffer = 24;
    renderer.defaultTextureFormat = Engine::TextureFormat::RGB24;

    const ItemRenderOptions defaults;
    // The options' own default size of 512 replaces the renderer's 256, while an unset camera
    // falls back to the renderer's.
    const ItemRenderer::IconRequest plain = defaults.CreateRequest(renderer, {}, {});
    EXPECT_EQ(plain.width, 512);
    EXPECT_EQ(plain.height, 512);
    EXPECT_EQ(plain.antiAliasing, 1);
    EXPECT_EQ(plain.camera, renderer.camera);
    defaults.ResetState();  // no camera of its own: nothing to switch

    ItemRenderOptions options;
    Engine::Camera& own = Engine::SceneNode::Create("OwnCamera").AddComponent<Engine::Camera>();
    options.camera = Engine::Ref<Engine::Camera>(&own);
    options.iconWidth = 128;
    options.iconHeight = 64;
    options.iconAntiAlising = 4;
    int32_t steps = 0;
    int32_t delivered = 0;
    ItemRenderer::IconRequest request = options.CreateRequest(
        renderer, Prepare(steps), [&delivered](const Engine::Ref<Engine::Texture2D>&) { ++delivered; });
    EXPECT_EQ(request.width, 128);
    EXPECT_EQ(request.height, 64);
    EXPECT_EQ(request.antiAliasing, 4);
    EXPECT_EQ(request.camera.get(), &own);
    // Depth buffer and format have no counterpart set in the options, so they come from the
    // renderer's defaults changed above.
    EXPECT_EQ(request.depthBuffer, 24);
    EXPECT_EQ(request.format, Engine::TextureFormat::RGB24);
    EXPECT_TRUE(request.preRender.MoveNext());
    EXPECT_EQ(steps, 1);
    // Calls the receiver by hand with an empty texture; no icon is rendered in this test.
    request.callback({});
    EXPECT_EQ(delivered, 1);

    // Making the request leaves the camera on; it is ResetState that switches it off.
    EXPECT_TRUE(own.enabled());
    options.ResetState();
    EXPECT_FALSE(own.enabled());
}

}  // namespace MaterialInstanceTests
