/*
 * Builds a lit grey quad and an icon renderer in a real window, asks for one 64 by 64 icon and
 * compares the colour of its middle pixel with a value worked out by hand. Light, ambient colour
 * and material are fixed in the test, so the expected colour follows from numbers set here. The
 * request has no preparation, so its callback fills `icon` before `MakeTexture` returns and no
 * frame has to be stepped.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "forms/item_renderer.h"
#include "support/window_test.h"
#include "utility/reflection/corvel_types.h"

namespace {

using Engine::Ref;

// The icon renderer end to end in the test window: its camera draws the model into a
// temporary target, which is read back into the icon (label window; skipped without a display).
class ItemRendererWindowTest : public TestSupport::WindowTest {
protected:
    void SetUp() override {
        Corvel::RegisterCorvelTypes();
        WindowTest::SetUp();
    }
};

TEST_F(ItemRendererWindowTest, TheIconsCentreIsTheModelsLitColour) {
    if (IsSkipped()) return;
    player->context().render().settings().ambientMode = Engine::AmbientMode::Flat;
    player->context().render().settings().ambientLight = Engine::Color(0.2f, 0.2f, 0.2f, 1);
    Engine::Mesh& quad = Engine::Mesh::Create("Quad");
    quad.set_vertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
    quad.set_normals(std::vector<Engine::Vector3>(4, Engine::Vector3(0, 0, -1)));
    // Both triangles are wound so that their cross product points to -z, like the normals: (2,2,0)
    // × (2,0,0) = (0,0,-4). The quad thus faces the camera, which sits at the origin and looks
    // along +z.
    quad.set_triangles({0, 2, 1, 0, 3, 2});
    quad.RecalculateBounds();
    Engine::SceneNode& model = Engine::SceneNode::Create("Model");
    model.transform().set_position({0, 0, 5});
    model.AddComponent<Engine::MeshFilter>().set_sharedMesh(Ref<Engine::Mesh>(&quad));
    Engine::Material& paint = Engine::Material::Create("Standard");
    paint.set_color(Engine::Color(0.5f, 0.5f, 0.5f, 1));
    model.AddComponent<Engine::MeshRenderer>().set_sharedMaterial(Ref<Engine::Material>(&paint));

    Engine::SceneNode& node = Engine::SceneNode::Create("Icons");
    // Inactive until the camera and the light are assigned, so the renderer becomes active with
    // both references in place.
    node.SetActive(false);
    auto& renderer = node.AddComponent<Corvel::ItemRenderer>();
    renderer.camera = Ref<Engine::Camera>(&node.AddComponent<Engine::Camera>());
    renderer.light = Ref<Engine::Light>(&node.AddComponent<Engine::Light>());
    renderer.light->set_type(Engine::LightType::Directional);  // along the camera's forward
    node.SetActive(true);

    Ref<Engine::Texture2D> icon;
    Corvel::ItemRenderer::IconRequest request = renderer.CreateDefaultRequest();
    request.width = 64;
    request.height = 64;
    request.callback = [&icon](const Ref<Engine::Texture2D>& texture) { icon = texture; };
    renderer.MakeTexture(std::move(request));
    ASSERT_TRUE(icon);
    // Row 32, column 32 of 64, index 2080: just beside the exact middle and well inside the quad.
    const Engine::Color32 centre = icon->GetPixels32()[32 * 64 + 32];
    // 0.5 × (1 + 0.2), as the window's own lit screen reads it.
    EXPECT_NEAR(centre.r, 153, 2);
    EXPECT_NEAR(centre.g, 153, 2);
    EXPECT_NEAR(centre.b, 153, 2);
    EXPECT_FALSE(player->log().Contains(Engine::LogType::Error, "OpenGL"));
}

}  // namespace
