/*
 * Builds one scene that uses many of the renderer's paths at once, runs it until it has settled,
 * then counts heap allocations over ten more frames and expects none. The scene is made entirely
 * before the first frame; afterwards the particle system and the 2D callback are what keep
 * producing new content. No pixels are checked, so the assets need only be complete enough to be
 * drawn.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/allocation_count.h"
#include "engine/math/quaternion.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/particle_system_renderer.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_render_backend.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/render/texture2d.h"
#include "support/window_test.h"

namespace {

using Engine::Color;
using Engine::Material;
using Engine::Ref;
using Engine::SceneNode;
using Engine::Vector3;

class GlSteadyStateTest : public TestSupport::WindowTest {
protected:
    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        WindowTest::SetUp();
    }
};

// A showroom's frame: a lit ground and painted, textured, transparent and lightmapped boxes
// under the sun's soft shadow, a particle system and a sprite, a preview camera into a render
// texture, a camera list and the overlay. Once its assets are
// on the GPU, a frame allocates nothing: not in the collection, not in the backend.
TEST_F(GlSteadyStateTest, AShowroomFrameAllocatesNothingOnceItsAssetsAreUp) {
#if !defined(ENGINE_TESTS_COUNT_ALLOCATIONS)
    // Without the counting build there is no number to compare, so the test reports a skip instead
    // of passing.
    GTEST_SKIP() << "allocations are counted in builds without AddressSanitizer (the checked preset)";
#else
    Engine::RenderWorld& world = player->context().render();
    world.settings().ambientMode = Engine::AmbientMode::Trilight;
    world.settings().fog = true;
    world.settings().fogMode = Engine::FogMode::Linear;
    Engine::Camera& camera = SceneNode::Create("Main Camera").AddComponent<Engine::Camera>();
    camera.transform().set_position(Vector3(0, 1.5f, -5));
    SceneNode& sun = SceneNode::Create("Sun");
    sun.transform().set_rotation(Engine::Quaternion::Euler(50, -30, 0));
    Engine::Light& light = sun.AddComponent<Engine::Light>();
    light.set_type(Engine::LightType::Directional);
    light.set_shadows(Engine::LightShadows::Soft);
    // Effects: a particle system drawn as quads and a sprite.
    SceneNode& effect = SceneNode::Create("Exhaust");
    Engine::ParticleSystem& particles = effect.AddComponent<Engine::ParticleSystem>();
    // At 120 particles a second that live for 1 second, the count levels off near 120. Until then
    // it grows, and growing storage may allocate, so a longer lifetime or higher rate needs a
    // second look at the warm-up.
    particles.main().startLifetime = 1;
    particles.emission().rateOverTime = 120;
    particles.shape().shapeType = Engine::ParticleSystemShapeType::Cone;
    effect.AddComponent<Engine::ParticleSystemRenderer>().set_sharedMaterial(
        Ref<Material>(&Material::Create("UnlitTransparent")));
    Engine::Texture2D& picture = Engine::Texture2D::Create(8, 8);
    SceneNode::Create("Badge").AddComponent<Engine::SpriteRenderer>().set_sprite(
        Ref<Engine::Sprite>(&Engine::Sprite::Create(Ref<Engine::Texture2D>(&picture), Engine::Rect(0, 0, 8, 8))));

    Engine::Mesh& box = Engine::Mesh::Create("Box");
    // Four corners and three triangles stand in for a box. All 24 parts share this mesh, while
    // each has a material of its own.
    box.set_vertices({{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f}});
    box.set_uv({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    box.set_triangles({0, 2, 1, 0, 3, 2, 1, 2, 3});
    box.RecalculateNormals();
    box.RecalculateBounds();
    Engine::Texture2D& mask = Engine::Texture2D::Create(2, 2);
    mask.Apply();
    Engine::LightmapData lightmap;
    lightmap.set_lightmapColor(Ref<Engine::Texture2D>(&Engine::Texture2D::Create(4, 4)));
    // The list's first entry is what lightmap index 0 refers to on the parts below.
    world.lightmaps() = {lightmap};
    Engine::RenderTexture& preview = Engine::RenderTexture::Create(64, 64, 24);
    Engine::Camera& previewCamera = SceneNode::Create("Preview").AddComponent<Engine::Camera>();
    previewCamera.transform().set_position(Vector3(0, 1, -3));
    // The preview camera draws into this texture, and the Unlit parts use it as their main
    // texture, so a frame both writes and samples it.
    previewCamera.set_targetTexture(Ref<Engine::RenderTexture>(&preview));

    const char* shaders[] = {"Standard", "Painted", "Unlit", "Transparent", "Additive", "Standard"};
    // The remainder picks the variant and the column, the quotient the row. Part 13 has remainder
    // 1 and quotient 2, so it is Painted with the mask and stands at x = -1.5, y = 1.2.
    for (int32_t i = 0; i < 24; ++i) {
        Material& material = Material::Create(shaders[i % 6]);
        material.set_color(Color(0.5f, 0.6f, 0.7f, i % 6 == 3 ? 0.5f : 1.0f));
        if (i % 6 == 1) material.SetTexture("_MaskTex", Ref<Engine::Texture>(&mask));
        if (i % 6 == 2) material.set_mainTexture(Ref<Engine::Texture>(&preview));
        // Remainders 3, 4 and 5 go to queue 3000, which takes in the lightmapped Standard parts as
        // well as the Transparent and Additive ones.
        if (i % 6 >= 3) material.set_renderQueue(3000);
        SceneNode& node = SceneNode::Create("Part");
        node.transform().set_position(Vector3(float(i % 6) - 2.5f, float(i / 6) * 0.6f, 0));
        node.AddComponent<Engine::MeshFilter>().set_sharedMesh(Ref<Engine::Mesh>(&box));
        Engine::MeshRenderer& renderer = node.AddComponent<Engine::MeshRenderer>();
        renderer.set_sharedMaterial(Ref<Material>(&material));
        if (i % 6 == 5) renderer.set_lightmapIndex(0);
    }
    // The 2D content is added again through this callback, so building the lists is measured along
    // with drawing them.
    world.onDraw2D().Add([&world, &camera] {
        world.overlay().AddQuad(Engine::Rect(10, 10, 100, 20), Engine::Color32(255, 255, 255, 200));
        Engine::Batch2D soft;
        soft.clip = Engine::Clip2D::Soft;
        soft.clipRect = Engine::Rect(0, 0, 50, 50);
        soft.softness = Engine::Vector2(4, 4);
        // The first quad goes into the batch in use before this call, the next into the
        // soft-clipped one. That quad spans 20 to 80 both ways and crosses the clip's edge at 50.
        world.overlay().Begin(soft);
        world.overlay().AddQuad(Engine::Rect(20, 20, 60, 60), Engine::Color32(0, 0, 255, 255));
        world.CameraList(camera).AddQuad(Engine::Rect(0, 0, 1, 1), Engine::Color32(255, 0, 0, 255));
    });

    // Long enough for the particles to reach their steady count.
    for (int32_t i = 0; i < 90; ++i) ASSERT_TRUE(Frame());
    const int64_t before = TestSupport::AllocationCount();
    // Frame's result is not asserted here, so that nothing but the frames themselves runs between
    // the two counts.
    for (int32_t i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(TestSupport::AllocationCount() - before, 0);
    // Frames that drew nothing would allocate nothing either. More draw calls than the 24 parts
    // show that the scene was really drawn.
    EXPECT_GT(windowPlayer->backend().drawCalls(), 24);
#endif
}

}  // namespace
