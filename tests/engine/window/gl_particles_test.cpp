/*
 * Draws particles with OpenGL in a 256 × 256 window and checks the colour of chosen pixels. A test
 * makes a system with System, places particles one at a time with EmitAt at points that Ahead
 * gives along the camera's own directions, and draws them with Frame. PixelAt then takes a world
 * point through the same camera into a screenshot, so the camera must stay still from emitting to
 * reading.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/particle_system_renderer.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_render_backend.h"
#include "engine/render/material.h"
#include "engine/render/render_world.h"
#include "engine/render/texture2d.h"
#include "support/window_test.h"

namespace {

using Engine::Color;
using Engine::Color32;
using Engine::ParticleSystem;
using Engine::SceneNode;
using Engine::Vector3;

::testing::AssertionResult Near(const Color32& got, const Color32& want) {
    // A channel may be off by up to 2, which leaves room for rounding in the blending; alpha is
    // not compared.
    auto near = [](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) <= 2; };
    if (near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << ")";
}

// Particle systems that emit only when told, in world space, drawn by a turned camera.
class GlParticlesTest : public TestSupport::WindowTest {
protected:
    // PixelAt uses 256 as its row length, so another width here must be changed there too.
    GlParticlesTest() {
        windowWidth = 256;
        windowHeight = 256;
    }
    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        WindowTest::SetUp();
        // A skip inside the base's SetUp returns from that function alone, so it has to be checked
        // again before the scene is built.
        if (IsSkipped()) return;
        camera = &SceneNode::Create("Camera").AddComponent<Engine::Camera>();
        camera->transform().set_rotation(Engine::Quaternion::Euler(10, 30, 0));
        camera->set_clearFlags(Engine::CameraClearFlags::SolidColor);
        camera->set_backgroundColor(Color(0, 0, 0, 1));
    }
    // Speed 0 and a lifetime of 100 keep particles in place and alive while a test draws. World
    // space lets EmitAt move the node for the next particle without dragging the earlier ones
    // along.
    ParticleSystem& System(const char* shader) {
        SceneNode& node = SceneNode::Create("Effect");
        ParticleSystem& system = node.AddComponent<ParticleSystem>();
        system.main().playOnAwake = false;
        system.main().simulationSpace = Engine::ParticleSystemSimulationSpace::World;
        system.main().startSpeed = 0;
        system.main().startLifetime = 100;
        system.emission().rateOverTime = 0;
        node.AddComponent<Engine::ParticleSystemRenderer>().set_sharedMaterial(
            Engine::Ref<Engine::Material>(&Engine::Material::Create(shader)));
        return system;
    }
    // A point `distance` ahead of the camera, moved across its view.
    Vector3 Ahead(float distance, float right = 0, float up = 0) const {
        const Engine::Transform& t = camera->transform();
        return t.position() + t.forward() * distance + t.right() * right + t.up() * up;
    }
    Color32 PixelAt(const Vector3& world) {
        const Vector3 screen = camera->WorldToScreenPoint(world);
        const std::unique_ptr<Engine::Texture2D> shot = Screenshot();
        const auto x = static_cast<int32_t>(screen.x);
        const auto y = static_cast<int32_t>(screen.y);
        // Screen y is used as the row without a flip: the point (130.7, 20.2) reads index 20 * 256
        // + 130 = 5250.
        return shot->pixelData()[static_cast<size_t>(y * 256 + x)];
    }
    void EmitAt(ParticleSystem& system, const Vector3& position, const Color& color, float size) {
        system.transform().set_position(position);
        system.main().startColor = color;
        system.main().startSize = size;
        system.Emit(1);
    }

    Engine::Camera* camera = nullptr;
};

TEST_F(GlParticlesTest, EachParticleIsACameraFacingSquareOfItsSizeAndColour) {
    ParticleSystem& system = System("UnlitTransparent");
    for (int32_t i = 0; i < 10; ++i) {
        EmitAt(system, Ahead(5, static_cast<float>(i % 5) - 2.0f, i < 5 ? -0.8f : 0.8f), Color(1, 0, 0, 1), 0.4f);
    }
    ASSERT_TRUE(Frame());
    Engine::RenderFrame frame;
    player->context().render().Collect(frame);
    EXPECT_EQ(frame.instances.size(), 10u);
    for (const ParticleSystem::Particle& p : system.particles()) {
        EXPECT_TRUE(Near(PixelAt(p.position), Color32(255, 0, 0, 255)));
    }
    // Facing the camera: a square of 0.4 units reads red 0.15 to the side of its centre along
    // the view's own right and up, and black 0.25 away.
    const Vector3 centre = system.particles()[0].position;
    const Engine::Transform& view = camera->transform();
    // Half the side is 0.2, and this point lies 0.15 × √2 = 0.21 from the centre, so it would miss
    // a disc of the same width.
    EXPECT_TRUE(Near(PixelAt(centre + view.right() * 0.15f + view.up() * 0.15f), Color32(255, 0, 0, 255)));
    EXPECT_TRUE(Near(PixelAt(centre + view.right() * 0.25f), Color32(0, 0, 0, 255)));
    EXPECT_TRUE(Near(PixelAt(centre - view.up() * 0.25f), Color32(0, 0, 0, 255)));
}

TEST_F(GlParticlesTest, AdditiveParticlesAddAndBlendedOnesDrawBackToFront) {
    ParticleSystem& added = System("Additive");
    EmitAt(added, Ahead(5, -1), Color(1, 0, 0, 1), 0.5f);
    EmitAt(added, Ahead(5.1f, -1), Color(0, 1, 0, 1), 0.5f);
    for (const bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "the near one emitted first" : "the far one emitted first");
        ParticleSystem& blended = System("UnlitTransparent");
        for (int32_t i = 0; i < 2; ++i) {
            const bool isNear = (i == 0) == nearFirst;
            // The pixel tested is the one through Ahead(5, 1). That line of sight passes 0.8 to
            // the right at distance 4 and 1.2 at distance 6, which is 0.2 from either centre and
            // so inside both squares (half sides 0.25 and 0.35).
            EmitAt(blended, Ahead(isNear ? 4.0f : 6.0f, 1), isNear ? Color(1, 0, 0, 0.5f) : Color(0, 0, 1, 0.5f),
                   isNear ? 0.5f : 0.7f);
        }
        ASSERT_TRUE(Frame());
        EXPECT_TRUE(Near(PixelAt(Ahead(5, -1)), Color32(255, 255, 0, 255)));
        // Blue at half alpha over black gives (0, 0, 128), then red over it (128, 0, 64). Drawn in
        // the other order it would read (64, 0, 128).
        EXPECT_TRUE(Near(PixelAt(Ahead(5, 1)), Color32(128, 0, 64, 255)));
        // The next round draws at the same place, so this system must not be blended in again.
        blended.sceneNode().SetActive(false);
    }
}

}  // namespace
