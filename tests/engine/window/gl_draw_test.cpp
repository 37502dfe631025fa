/*
 * Draws small scenes into a hidden window and compares single pixels of the result with colours
 * worked out by hand. A test builds its scene with the fixture's helpers, calls Frame() to draw
 * it, then reads the picture back with Take(), so a change to the scene shows up after the next
 * Frame(). The helpers share one player, whose render world holds the settings, lights, cameras
 * and lightmaps that a test changes. One derived fixture reads render textures back instead of the
 * screen, and another fills 2D draw lists from a hook that runs during the frame. Expected columns
 * and rows follow from the window's 256 pixels and the camera's size, so changing either moves the
 * sample points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list_2d.h"
#include "engine/render/gl/gl_render_backend.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/texture2d.h"
#include "support/window_test.h"

namespace {

using Engine::Camera;
using Engine::CameraClearFlags;
using Engine::Color;
using Engine::Color32;
using Engine::Light;
using Engine::Material;
using Engine::Mesh;
using Engine::MeshRenderer;
using Engine::Quaternion;
using Engine::Ref;
using Engine::RenderTexture;
using Engine::SceneNode;
using Engine::Texture2D;
using Engine::Vector2;
using Engine::Vector3;

// Within ±2 per colour channel (alpha is not compared).
::testing::AssertionResult Near(const Color32& got, const Color32& want, int tolerance = 2) {
    auto near = [tolerance](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) <= tolerance; };
    if (near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b)) return ::testing::AssertionSuccess();
    // The channels are cast to int because a uint8_t would stream as a character. Returning an
    // AssertionResult lets EXPECT_TRUE print both colours when they differ.
    return ::testing::AssertionFailure() << "(" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << "), not ("
                                         << int(want.r) << ", " << int(want.g) << ", " << int(want.b) << ")";
}

// The value must lie in 0 to 255, since the cast wraps anything larger: 256 would become 0.
Color32 Grey(int value) { return Color32(uint8_t(value), uint8_t(value), uint8_t(value), 255); }

// Opaque black, the same as the background AddCamera sets, so it stands for "nothing was drawn
// here".
constexpr Color32 kClear(0, 0, 0, 255);
constexpr Color32 kRed(255, 0, 0, 255);
constexpr Color32 kGreen(0, 255, 0, 255);
constexpr Color32 kBlue(0, 0, 255, 255);
constexpr Color32 kWhite(255, 255, 255, 255);

// A hidden 256 × 256 window, black ambient, no fog, and helpers that build small scenes:
// quads and cubes in front of a camera at the origin looking along +z.
class GlDrawTest : public TestSupport::WindowTest {
protected:
    // The size is set in the constructor because googletest runs SetUp only after it, and the base
    // SetUp comes first there.
    GlDrawTest() {
        windowWidth = 256;
        windowHeight = 256;
    }
    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        WindowTest::SetUp();
        // A skip inside the base SetUp returns from that function alone, so it is checked here
        // before the player is touched.
        if (IsSkipped()) return;
        Engine::RenderSettingsData& settings = player->context().render().settings();
        // Black flat ambient and no fog make a lit surface black until a test adds light, so
        // expected colours can be computed from the test's own lights.
        settings.ambientMode = Engine::AmbientMode::Flat;
        settings.ambientLight = Color(0, 0, 0, 1);
        settings.fog = false;
    }

    Engine::RenderWorld& world() { return player->context().render(); }
    Engine::GlRenderBackend& backend() { return windowPlayer->backend(); }

    // Orthographic unless `fieldOfView` is given; `size` is half the view's height.
    Camera& AddCamera(float size = 2.0f, float fieldOfView = 0.0f) {
        // The camera keeps its node's default transform. With size 2 the view is 4 units high, so
        // 256 / 4 = 64 pixels make a unit and world x = 1 falls on column 128 + 64 = 192. With
        // size 0.5 a unit quad fills the whole window.
        Camera& camera = SceneNode::Create("Camera").AddComponent<Camera>();
        // Exactly 0 means orthographic. Any other angle gives a perspective view, where distance
        // from the camera can differ while the quad stays centred.
        camera.set_orthographic(fieldOfView == 0.0f);
        camera.set_orthographicSize(size);
        if (fieldOfView != 0.0f) camera.set_fieldOfView(fieldOfView);
        camera.set_clearFlags(CameraClearFlags::SolidColor);
        camera.set_backgroundColor(Color(0, 0, 0, 1));
        return camera;
    }
    // A directional light shining along `direction`.
    Light& AddSun(const Vector3& direction, float intensity = 1.0f) {
        SceneNode& node = SceneNode::Create("Sun");
        // A light shines along its node's forward axis, so an identity rotation means the +z
        // direction, straight onto the camera-facing side of a quad.
        node.transform().set_rotation(Quaternion::LookRotation(direction));
        Light& light = node.AddComponent<Light>();
        light.set_type(Engine::LightType::Directional);
        light.set_color(Color(1, 1, 1, 1));
        light.set_intensity(intensity);
        return light;
    }
    Material& NewMaterial(const std::string& shader, const Color& color = Color(1, 1, 1, 1)) {
        Material& material = Material::Create(shader);
        material.set_color(color);
        return material;
    }
    MeshRenderer& AddRenderer(Mesh& mesh, Material* material, const Vector3& position,
                              const Quaternion& rotation = Quaternion::identity,
                              const Vector3& scale = Vector3(1, 1, 1)) {
        SceneNode& node = SceneNode::Create("Piece");
        node.transform().set_position(position);
        node.transform().set_rotation(rotation);
        node.transform().set_localScale(scale);
        // The filter refers to the caller's mesh, so several renderers can share one mesh and a
        // later change to it shows in all of them.
        node.AddComponent<Engine::MeshFilter>().set_sharedMesh(Ref<Mesh>(&mesh));
        MeshRenderer& renderer = node.AddComponent<MeshRenderer>();
        // A null material leaves the slots untouched, for tests that set the whole slot list
        // themselves.
        if (material != nullptr) renderer.set_sharedMaterial(Ref<Material>(material));
        return renderer;
    }
    // A unit quad in the xy plane facing -z (towards the camera), uv 0 to 1.
    static Mesh& Quad() {
        Mesh& mesh = Mesh::Create("Quad");
        mesh.set_vertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
        mesh.set_normals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
        mesh.set_uv({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        // Seen from the camera, 0, 2, 1 runs bottom left, top right, bottom right, which is
        // clockwise. The second triangle, 0, 3, 2, turns the same way.
        mesh.set_triangles({0, 2, 1, 0, 3, 2});
        mesh.RecalculateBounds();
        return mesh;
    }
    // A unit cube with a normal per face.
    static Mesh& Cube() {
        Mesh& mesh = Mesh::Create("Cube");
        std::vector<Vector3> vertices;
        std::vector<Vector3> normals;
        std::vector<int32_t> triangles;
        // Each face takes one axis as its normal and the next two, in cyclic order, as its edges:
        // for a = 2 the normal is along z, u along x and v along y.
        const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (int32_t a = 0; a < 3; ++a) {
            for (const float sign : {-1.0f, 1.0f}) {
                const Vector3 n = axes[a] * sign;
                const Vector3 u = axes[(a + 1) % 3] * 0.5f;
                const Vector3 v = axes[(a + 2) % 3] * 0.5f;
                // Taken before the corners are added, so it is the index of the face's first
                // vertex. Faces share no vertices, because a corner needs a different normal on
                // each face it touches: 3 axes × 2 signs × 4 corners give 24 vertices and 36
                // indices.
                const auto base = static_cast<int32_t>(vertices.size());
                for (const Vector2 corner : {Vector2(-1, -1), Vector2(1, -1), Vector2(1, 1), Vector2(-1, 1)}) {
                    vertices.push_back(n * 0.5f + u * corner.x + v * corner.y);
                    normals.push_back(n);
                }
                for (const int32_t i : {0, 1, 2, 0, 2, 3}) triangles.push_back(base + i);
            }
        }
        mesh.set_vertices(vertices);
        mesh.set_normals(normals);
        mesh.set_triangles(triangles);
        mesh.RecalculateBounds();
        return mesh;
    }
    // Expects width × height pixels, row by row from the bottom.
    static Texture2D& NewTexture(int32_t width, int32_t height, const std::vector<Color32>& pixels) {
        Texture2D& texture = Texture2D::Create(width, height);
        texture.SetPixels32(pixels);
        // Point filtering keeps each texel's colour unmixed up to its border, so samples away from
        // a border can be compared exactly.
        texture.set_filterMode(Engine::FilterMode::Point);
        // Drawing uses the pixels as of the last Apply, so without this call the new pixels would
        // not reach the screen.
        texture.Apply();
        return texture;
    }

    // The last frame's screen.
    struct Shot {
        // The shot owns its picture, so an earlier Shot stays readable after later frames.
        std::unique_ptr<Texture2D> picture;
        Color32 At(int32_t x, int32_t y) const {
            // Rows count from the bottom: with 64 pixels a unit, world y = 0.5 is row 128 + 32 =
            // 160. There is no range check, so x and y must lie inside the picture.
            return picture->pixelData()[static_cast<size_t>(y) * static_cast<size_t>(picture->width()) + x];
        }
    };
    Shot Take() { return Shot{Screenshot()}; }

    // Counts matching entries instead of asking whether one exists, which is what lets a test tell
    // a message given once from one repeated every frame.
    int32_t LogCount(Engine::LogType type, std::string_view part) const {
        int32_t count = 0;
        for (const Engine::LogEntry& entry : player->log().entries()) {
            if (entry.type == type && entry.message.find(part) != std::string::npos) ++count;
        }
        return count;
    }
};

// --- lighting ---

TEST_F(GlDrawTest, TheSunAndFlatAmbientLightACubeByTheAngleOfEachFace) {
    AddCamera();
    world().settings().ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
    Light& sun = AddSun(Vector3(0, 0, 1));
    Material& grey = NewMaterial("Standard", Color(0.5f, 0.5f, 0.5f, 1));
    Mesh& cube = Cube();
    MeshRenderer& facing = AddRenderer(cube, &grey, Vector3(-1, 0, 5));
    // Turned by 60° about y: its -z face looks 60° away from the light, and shows on the
    // left 0.5 units of its outline (from x = 1 - 0.683 to 1 - 0.183).
    MeshRenderer& turned = AddRenderer(cube, &grey, Vector3(1, 0, 5), Quaternion::Euler(0, 60, 0));
    ASSERT_TRUE(Frame());
    // 64 pixels a unit: the facing cube's centre at x 64, the turned face's middle where its
    // centre projects.
    const Vector3 faceCentre = turned.transform().TransformPoint(Vector3(0, 0, -0.5f));
    const auto faceX = static_cast<int32_t>(std::lround(128 + faceCentre.x * 64));
    Shot shot = Take();
    EXPECT_TRUE(Near(shot.At(64, 128), Grey(153)));    // 0.5 × (1 + 0.2)
    EXPECT_TRUE(Near(shot.At(faceX, 128), Grey(89)));  // 0.5 × (cos 60° + 0.2)
    // Both points miss the cubes: the unturned one covers columns 32 to 96, and both cover rows 96
    // to 160.
    EXPECT_TRUE(Near(shot.At(128, 230), kClear));
    EXPECT_TRUE(Near(shot.At(20, 128), kClear));

    // Outside the sun's culling mask: ambient alone on every face.
    facing.sceneNode().set_layer(8);
    turned.sceneNode().set_layer(8);
    // Clears the bit of layer 8 alone, so the sun still lights the other layers but neither cube.
    sun.set_cullingMask(~(1 << 8));
    ASSERT_TRUE(Frame());
    shot = Take();
    // 0.5 × 0.2 = 0.1, and 0.1 × 255 = 25.5.
    EXPECT_TRUE(Near(shot.At(64, 128), Grey(26)));
    EXPECT_TRUE(Near(shot.At(faceX, 128), Grey(26)));
    // Column 190 lies on the turned cube's other visible side, which spans about x = 0.817 to
    // 1.683, or columns 180 to 235. With no sun it has the same shade as the face beside it.
    EXPECT_TRUE(Near(shot.At(190, 128), Grey(26)));
    EXPECT_FALSE(player->log().Contains(Engine::LogType::Error, "OpenGL"));
}

TEST_F(GlDrawTest, TheSettingsSunLightsWhenSetElseTheBrightestDirectionalLight) {
    AddCamera();
    Material& white = NewMaterial("Standard");
    // Scaled to 4 units, the quad fills the view exactly.
    AddRenderer(Quad(), &white, Vector3(0, 0, 5), Quaternion::identity, Vector3(4, 4, 1));
    // The dim light is made first, so taking the first light found would give 64 instead of 191.
    Light& dim = AddSun(Vector3(0, 0, 1), 0.25f);
    AddSun(Vector3(0, 0, 1), 0.75f);
    ASSERT_TRUE(Frame());
    // 0.75 × 255 = 191. If the two lights were added up, the quad would be fully white.
    EXPECT_TRUE(Near(Take().At(128, 128), Grey(191)));
    world().settings().sun = Ref<Light>(&dim);
    ASSERT_TRUE(Frame());
    // The light named in the settings wins although another is brighter: 0.25 × 255 = 64.
    EXPECT_TRUE(Near(Take().At(128, 128), Grey(64)));
    // A point light is not drawn, and says so once.
    SceneNode::Create("Lamp").AddComponent<Light>().set_type(Engine::LightType::Point);
    ASSERT_TRUE(Frame());
    // A second frame with the same lamp, so that a message per frame would be counted twice.
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(Near(Take().At(128, 128), Grey(64)));
    EXPECT_EQ(LogCount(Engine::LogType::Log, "Point lights are not drawn"), 1);
}

TEST_F(GlDrawTest, TrilightAmbientBlendsSkyEquatorAndGroundByTheNormal) {
    AddCamera();
    Engine::RenderSettingsData& settings = world().settings();
    settings.ambientMode = Engine::AmbientMode::Trilight;
    settings.ambientSkyColor = Color(1, 0, 0, 1);
    settings.ambientEquatorColor = Color(0, 1, 0, 1);
    settings.ambientGroundColor = Color(0, 0, 1, 1);
    // Halves all three ambient colours, so a full weight comes out as 128 instead of 255.
    settings.ambientIntensity = 0.5f;
    Material& white = NewMaterial("Standard");
    Mesh& quad = Quad();
    // Facing the camera (equator), up (sky) and down (ground), seen from the side.
    AddRenderer(quad, &white, Vector3(-1.2f, 0, 5));
    // Tilted by 60°, the quad looks only cos 60° = 0.5 units high, 32 pixels, so centred at y =
    // 0.5 it covers rows 144 to 176.
    AddRenderer(quad, &white, Vector3(0, 0.5f, 5), Quaternion::Euler(60, 0, 0));
    AddRenderer(quad, &white, Vector3(1.2f, 0, 5), Quaternion::Euler(-60, 0, 0));
    ASSERT_TRUE(Frame());
    Shot shot = Take();
    EXPECT_TRUE(Near(shot.At(51, 128), Color32(0, 128, 0, 255)));
    // Tilted back by 60°: the normal's y is sin 60° = 0.866, towards the sky.
    EXPECT_TRUE(Near(shot.At(128, 160), Color32(111, 17, 0, 255), 3));
    // The mirror case: the normal's y is -0.866, so the ground colour gets 0.866 × 0.5 × 255 = 110
    // and the equator keeps the remaining 0.134, about 17. The wider tolerance of 3 leaves room
    // for rounding.
    EXPECT_TRUE(Near(shot.At(205, 128), Color32(0, 17, 111, 255), 3));
}

// --- textures ---

TEST_F(GlDrawTest, TheMainTextureIsSampledWithItsOffsetAndScale) {
    struct Case {
        Vector2 offset;
        Vector2 scale;
        std::vector<Color32> bands;  // across the quad, left to right
    };
    // The texture coordinate is scaled, then offset, and wraps around past 1. An offset of 0.5
    // makes u run from 0.5 to 1.5, so the green right half comes first and red follows; a scale of
    // 2 runs u from 0 to 2 and shows the pair twice.
    const Case cases[] = {
        {Vector2(0, 0), Vector2(1, 1), {kRed, kGreen}},
        {Vector2(0.5f, 0), Vector2(1, 1), {kGreen, kRed}},
        {Vector2(0, 0), Vector2(2, 1), {kRed, kGreen, kRed, kGreen}},
    };
    AddCamera(0.5f);
    Texture2D& texture = NewTexture(2, 1, {kRed, kGreen});
    Material& material = NewMaterial("Unlit");
    material.set_mainTexture(Ref<Engine::Texture>(&texture));
    AddRenderer(Quad(), &material, Vector3(0, 0, 5));
    for (const Case& c : cases) {
        // The same material serves every case, so this also checks that a changed offset or scale
        // takes effect in the next frame.
        material.set_mainTextureOffset(c.offset);
        material.set_mainTextureScale(c.scale);
        ASSERT_TRUE(Frame());
        const Shot shot = Take();
        const auto bands = static_cast<int32_t>(c.bands.size());
        for (int32_t i = 0; i < bands; ++i) {
            // The middle column of band i: four bands of 64 pixels give 32, 96, 160 and 224, well
            // away from the borders between them.
            const int32_t x = (2 * i + 1) * 128 / bands;
            EXPECT_TRUE(Near(shot.At(x, 128), c.bands[static_cast<size_t>(i)]))
                << "band " << i << " of " << bands << ", offset " << c.offset.x;
        }
    }
}

TEST_F(GlDrawTest, ALightmapGivesTheDiffuseLightAtItsScaleAndOffsetAndTheSunAddsNothing) {
    AddCamera(0.5f);
    // Ambient and sun are both bright here on purpose: if either were added to the lightmap, the
    // expected colour would be exceeded.
    world().settings().ambientLight = Color(0.5f, 0.5f, 0.5f, 1);
    Light& sun = AddSun(Vector3(0, 0, 1));
    // Bottom row first: bottom left, bottom right, top left, top right.
    const Color32 bottomRight(200, 100, 50, 255);
    Texture2D& lightmap = NewTexture(2, 2, {kRed, bottomRight, kGreen, kBlue});
    Engine::LightmapData entry;
    entry.set_lightmapColor(Ref<Texture2D>(&lightmap));
    world().lightmaps() = {entry};
    Material& material = NewMaterial("Standard", Color(0.5f, 1, 1, 1));
    MeshRenderer& renderer = AddRenderer(Quad(), &material, Vector3(0, 0, 5));
    renderer.set_lightmapIndex(0);
    // The first two numbers scale and the last two offset the lightmap coordinates: u becomes 0.5u
    // + 0.5 and v becomes 0.5v. The whole quad thus reads the bottom right quarter, which is one
    // texel.
    renderer.set_lightmapScaleOffset(Engine::Vector4(0.5f, 0.5f, 0.5f, 0));
    ASSERT_TRUE(Frame());
    // The lightmap texel (200, 100, 50) times the material's (0.5, 1, 1).
    const Color32 expected(100, 100, 50, 255);
    for (const auto& [x, y] : {std::pair{128, 128}, std::pair{40, 40}, std::pair{220, 220}}) {
        EXPECT_TRUE(Near(Take().At(x, y), expected)) << x << ", " << y;
    }
    sun.transform().set_rotation(Quaternion::Euler(0, 70, 0));
    // Turning and brightening the sun would change any sunlit surface, so an unchanged colour
    // shows that it plays no part.
    sun.set_intensity(3);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(Near(Take().At(128, 128), expected));

    // An index past the list: lit as without a lightmap, warned about once.
    renderer.set_lightmapIndex(3);
    // The sun faces the quad again at half strength. With the ambient of 0.5 the light sums to 1,
    // so the material's own colour (0.5, 1, 1) is expected.
    sun.transform().set_rotation(Quaternion::identity);
    sun.set_intensity(0.5f);
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(Near(Take().At(128, 128), Color32(128, 255, 255, 255)));
    EXPECT_EQ(LogCount(Engine::LogType::Warning, "lightmap index 3 is past the lightmap list (1)"), 1);
}

TEST_F(GlDrawTest, PaintedMasksChooseTheStyleColours) {
    struct Case {
        Color32 mask;
        Color32 expected;
    };
    // The mask's red channel weighs _Color1 and its green channel _Color2; what is left over keeps
    // the main texture's white. A mask of 128 is about half, so white and blue mix to (127, 127,
    // 255).
    const Case cases[] = {
        {Color32(255, 0, 0, 0), kBlue},
        {Color32(128, 0, 0, 0), Color32(127, 127, 255, 255)},
        {Color32(0, 0, 0, 0), kWhite},
        // Channels past 1 together are scaled down: half red style, half green style.
        {Color32(255, 255, 0, 0), Color32(0, 128, 128, 255)},
    };
    AddCamera(0.5f);
    AddSun(Vector3(0, 0, 1));
    Material& material = NewMaterial("Painted");
    material.set_mainTexture(Ref<Engine::Texture>(&NewTexture(1, 1, {kWhite})));
    material.SetColor("_Color1", Color(0, 0, 1, 1));
    material.SetColor("_Color2", Color(0, 1, 0, 1));
    // This first pixel is not drawn: the loop replaces it before the first frame.
    Texture2D& mask = NewTexture(1, 1, {kClear});
    material.SetTexture("_MaskTex", Ref<Engine::Texture>(&mask));
    AddRenderer(Quad(), &material, Vector3(0, 0, 5));
    for (const Case& c : cases) {
        mask.SetPixels32(std::vector<Color32>{c.mask});
        // The mask is changed in place, so each case needs its own Apply before the frame.
        mask.Apply();
        ASSERT_TRUE(Frame());
        EXPECT_TRUE(Near(Take().At(128, 128), c.expected)) << int(c.mask.r) << " " << int(c.mask.g);
    }
    // Lit: the sun at 60° halves the blue.
    mask.SetPixels32(std::vector<Color32>{Color32(255, 0, 0, 0)});
    mask.Apply();
    // With no sun named in the settings, the light is chosen from the world's list, whose one
    // entry is turned below. cos 60° = 0.5 and the ambient is black, which leaves blue at 128.
    world().settings().sun = Ref<Light>();
    for (Light* light : world().lights()) light->transform().set_rotation(Quaternion::Euler(0, 60, 0));
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(Near(Take().At(128, 128), Color32(0, 0, 128, 255)));
}

TEST_F(GlDrawTest, LinearFogMixesTowardsItsColourBetweenStartAndEnd) {
    Engine::RenderSettingsData& settings = world().settings();
    settings.fog = true;
    settings.fogMode = Engine::FogMode::Linear;
    settings.fogStartDistance = 10;
    settings.fogEndDistance = 20;
    settings.fogColor = Color(0.5f, 0.5f, 0.5f, 1);
    // A perspective camera; the 0 is the orthographic size, which this view has no use for.
    AddCamera(0, 60);
    Material& white = NewMaterial("Unlit");
    MeshRenderer& quad = AddRenderer(Quad(), &white, Vector3(0, 0, 15), Quaternion::identity, Vector3(4, 4, 1));
    ASSERT_TRUE(Frame());
    // At distance 15 the fog is halfway from 10 to 20: 0.5 × 1 + 0.5 × 0.5 = 0.75, or 191.
    EXPECT_TRUE(Near(Take().At(128, 128), Grey(191)));
    quad.transform().set_position(Vector3(0, 0, 25));
    ASSERT_TRUE(Frame());
    // Past the end distance nothing of the quad's white is left, just the fog colour.
    EXPECT_TRUE(Near(Take().At(128, 128), Grey(128)));
    quad.transform().set_position(Vector3(0, 0, 5));
    ASSERT_TRUE(Frame());
    // Nearer than the start distance there is no fog at all.
    EXPECT_TRUE(Near(Take().At(128, 128), kWhite));
    // Exponential by density: e^-(0.1 × 5) of white survives.
    settings.fogMode = Engine::FogMode::Exponential;
    settings.fogDensity = 0.1f;
    ASSERT_TRUE(Frame());
    // The quad is still at distance 5. e^-0.5 is about 0.607, so the mix is 0.5 + 0.5 × 0.607 =
    // 0.803, or 205.
    const auto e = static_cast<int>(std::lround(255 * (0.5 + 0.5 * std::exp(-0.5))));
    EXPECT_TRUE(Near(Take().At(128, 128), Grey(e)));
}

// --- cameras ---

TEST_F(GlDrawTest, ACameraDrawsOnlyTheLayersInItsMask) {
    Camera& camera = AddCamera();
    camera.set_cullingMask(1 << 8);
    Material& red = NewMaterial("Unlit", Color(1, 0, 0, 1));
    Material& blue = NewMaterial("Unlit", Color(0, 0, 1, 1));
    Mesh& quad = Quad();
    AddRenderer(quad, &red, Vector3(-1, 0, 5)).sceneNode().set_layer(8);
    AddRenderer(quad, &blue, Vector3(1, 0, 5)).sceneNode().set_layer(9);
    ASSERT_TRUE(Frame());
    const Shot shot = Take();
    EXPECT_TRUE(Near(shot.At(64, 128), kRed));
    // The blue quad is centred on this column, so black here means it was left out, not missed.
    EXPECT_TRUE(Near(shot.At(192, 128), kClear));
}

TEST_F(GlDrawTest, SplitScreenCamerasEachDrawTheirOwnQuadInTheirHalf) {
    // Size 1 makes the view 2 units high, 128 pixels a unit. Each half is 128 pixels wide, so a
    // quad of 0.5 units covers 64 columns: 32 to 96 on the left and 160 to 224 on the right.
    Camera& left = AddCamera(1.0f);
    left.set_rect(Engine::Rect(0, 0, 0.5f, 1));
    left.set_cullingMask(1 << 8);
    Camera& right = AddCamera(1.0f);
    right.set_rect(Engine::Rect(0.5f, 0, 0.5f, 1));
    right.set_cullingMask(1 << 9);
    // The higher depth draws the right camera second. Its clear must stay inside its own
    // rectangle, or it would wipe out the red quad.
    right.set_depth(1);
    Material& red = NewMaterial("Unlit", Color(1, 0, 0, 1));
    Material& blue = NewMaterial("Unlit", Color(0, 0, 1, 1));
    Mesh& quad = Quad();
    // Both at the view's centre: each camera shows its own, in its own half.
    AddRenderer(quad, &red, Vector3(0, 0, 5), Quaternion::identity, Vector3(0.5f, 0.5f, 1)).sceneNode().set_layer(8);
    AddRenderer(quad, &blue, Vector3(0, 0, 5), Quaternion::identity, Vector3(0.5f, 0.5f, 1)).sceneNode().set_layer(9);
    ASSERT_TRUE(Frame());
    const Shot shot = Take();
    EXPECT_TRUE(Near(shot.At(64, 128), kRed));
    EXPECT_TRUE(Near(shot.At(192, 128), kBlue));
    EXPECT_TRUE(Near(shot.At(20, 128), kClear));
    EXPECT_TRUE(Near(shot.At(110, 128), kClear));
    EXPECT_TRUE(Near(shot.At(150, 128), kClear));
}

TEST_F(GlDrawTest, ASkyboxClearUsesTheSkyMaterialsColourElseTheBackground) {
    Camera& camera = AddCamera();
    camera.set_clearFlags(CameraClearFlags::Skybox);
    camera.set_backgroundColor(Color(1, 0, 0, 1));
    ASSERT_TRUE(Frame());
    // No sky material has been set at this point, so the clear falls back to the background
    // colour.
    EXPECT_TRUE(Near(Take().At(128, 128), kRed));
    world().settings().skybox = Ref<Material>(&NewMaterial("Skybox/Procedural", Color(0, 1, 0, 1)));
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(Near(Take().At(128, 128), kGreen));
}

// --- order ---

TEST_F(GlDrawTest, TransparentQuadsBlendBackToFrontWhateverTheirOrderInTheScene) {
    for (const bool redFirst : {true, false}) {
        SCOPED_TRACE(redFirst ? "red made first" : "blue made first");
        Camera& camera = AddCamera();
        Material& red = NewMaterial("Unlit", Color(1, 0, 0, 0.5f));
        Material& blue = NewMaterial("Unlit", Color(0, 0, 1, 0.5f));
        // Both quads share one queue, so the queue cannot settle the order and distance has to.
        red.set_renderQueue(3000);
        blue.set_renderQueue(3000);
        Mesh& quad = Quad();
        std::vector<SceneNode*> made;
        for (int32_t i = 0; i < 2; ++i) {
            // True for the first quad when red goes first and for the second when blue does. Red
            // is placed nearer, at z = 4, in both passes; just the order of creation changes.
            // Drawn in the wrong order, the pixel would be (64, 0, 128).
            const bool isRed = (i == 0) == redFirst;
            made.push_back(&AddRenderer(quad, isRed ? &red : &blue, Vector3(0, 0, isRed ? 4.0f : 6.0f)).sceneNode());
        }
        ASSERT_TRUE(Frame());
        // Blue over black, then red over that: (0.5, 0, 0.25).
        EXPECT_TRUE(Near(Take().At(128, 128), Color32(128, 0, 64, 255)));
        // Both passes share one window, so this camera and the quads must be gone before the next
        // pass adds its own.
        Engine::Object::DestroyImmediate(Ref<Engine::Object>(&camera.sceneNode()));
        for (SceneNode* node : made) Engine::Object::DestroyImmediate(Ref<Engine::Object>(node));
    }
}

TEST_F(GlDrawTest, SubMeshesDrawWithTheirSlotsAndEmptyOrMissingSlotsAreSkipped) {
    AddCamera();
    Mesh& mesh = Quad();
    // Two sub-meshes: the left and right halves of a 2 × 1 quad pair.
    mesh.set_vertices({{-2, -0.5f, 0},
                       {0, -0.5f, 0},
                       {0, 0.5f, 0},
                       {-2, 0.5f, 0},
                       {0, -0.5f, 0},
                       {2, -0.5f, 0},
                       {2, 0.5f, 0},
                       {0, 0.5f, 0}});
    mesh.set_normals(std::vector<Vector3>(8, Vector3(0, 0, -1)));
    mesh.set_uv(std::vector<Vector2>(8, Vector2()));
    // The count is raised before the triangles are given, since SetTriangles below addresses
    // sub-mesh 1.
    mesh.set_subMeshCount(2);
    mesh.SetTriangles({0, 2, 1, 0, 3, 2}, 0);
    // Each half has four vertices of its own, so the second half's indices start at 4.
    mesh.SetTriangles({4, 6, 5, 4, 7, 6}, 1);
    mesh.RecalculateBounds();
    Material& red = NewMaterial("Unlit", Color(1, 0, 0, 1));
    Material& blue = NewMaterial("Unlit", Color(0, 0, 1, 1));
    MeshRenderer& renderer = AddRenderer(mesh, nullptr, Vector3(0, 0, 5));
    struct Case {
        std::vector<Material*> slots;
        Color32 left;
        Color32 right;
    };
    // A short list leaves the later sub-mesh undrawn, and a null slot skips its own sub-mesh
    // without shifting the others. The third slot in the last case has no sub-mesh to match and
    // does not alter the picture.
    const Case cases[] = {
        {{&red, &blue}, kRed, kBlue},
        {{&red}, kRed, kClear},
        {{nullptr, &blue}, kClear, kBlue},
        {{&blue, &red, &red}, kBlue, kRed},
    };
    for (const Case& c : cases) {
        std::vector<Ref<Material>> slots;
        for (Material* m : c.slots) slots.emplace_back(m);
        renderer.set_sharedMaterials(slots);
        ASSERT_TRUE(Frame());
        const Shot shot = Take();
        EXPECT_TRUE(Near(shot.At(80, 128), c.left)) << c.slots.size() << " slots";
        EXPECT_TRUE(Near(shot.At(176, 128), c.right)) << c.slots.size() << " slots";
    }
    // Shadows only: not drawn.
    renderer.set_shadowCastingMode(Engine::ShadowCastingMode::ShadowsOnly);
    ASSERT_TRUE(Frame());
    // The last case drew blue at this column, so black shows that the mesh is gone.
    EXPECT_TRUE(Near(Take().At(80, 128), kClear));
}

TEST_F(GlDrawTest, AnUnknownShaderIsDrawnAsStandardWithOneWarning) {
    AddCamera();
    AddSun(Vector3(0, 0, 1));
    Material& odd = NewMaterial("Legacy Shaders/Diffuse", Color(0.5f, 0.5f, 0.5f, 1));
    AddRenderer(Quad(), &odd, Vector3(0, 0, 5));
    ASSERT_TRUE(Frame());
    // Drawn twice, so a warning for each frame would be counted as two.
    ASSERT_TRUE(Frame());
    // Lit as Standard: the sun shines straight on, giving 0.5 × 1 with black ambient.
    EXPECT_TRUE(Near(Take().At(128, 128), Grey(128)));
    EXPECT_EQ(LogCount(Engine::LogType::Warning, "Shader Legacy Shaders/Diffuse is not known: drawn as Standard"), 1);
}

// --- render textures ---

class GlRenderTextureTest : public GlDrawTest {
protected:
    // The lit cube of the screen test, facing the light, filling the middle of the view.
    void LitCube() {
        // Adds no camera, so a test must add one and choose its target. The face towards the
        // camera comes out as 0.5 × (1 + 0.2) × 255 = 153.
        world().settings().ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
        AddSun(Vector3(0, 0, 1));
        AddRenderer(Cube(), &NewMaterial("Standard", Color(0.5f, 0.5f, 0.5f, 1)), Vector3(0, 0, 5));
    }
    static Color32 Centre(const Texture2D& texture) {
        // The pixel just above and right of the exact middle: for 64 × 64 it is index 32 × 64 + 32
        // = 2080.
        return texture.pixelData()[static_cast<size_t>(texture.height() / 2 * texture.width() + texture.width() / 2)];
    }
};

TEST_F(GlRenderTextureTest, ACameraDrawsIntoItsTargetAndReadPixelsBringsItBack) {
    LitCube();
    // Multisampling must not change flat areas, so both sample counts expect the same colours.
    for (const int32_t samples : {1, 4}) {
        SCOPED_TRACE(samples);
        Camera& camera = AddCamera();
        RenderTexture& target = RenderTexture::Create(64, 64, 24);
        target.set_antiAliasing(samples);
        camera.set_targetTexture(Ref<RenderTexture>(&target));
        ASSERT_TRUE(Frame());
        Texture2D& read = Texture2D::Create(64, 64);
        // ReadPixels is expected to count as an Apply of its own, so the texture can be drawn
        // afterwards without another call.
        const int32_t applied = read.applyCount();
        read.ReadPixels(target);
        EXPECT_TRUE(Near(Centre(read), Grey(153)));
        // In a 64 × 64 target a unit is 16 pixels, so the cube covers columns 24 to 40 and the
        // corner shows the background.
        EXPECT_TRUE(Near(read.GetPixels32()[0], kClear));
        EXPECT_GT(read.applyCount(), applied);
        // The screen has no camera: black.
        EXPECT_TRUE(Near(Take().At(128, 128), kClear));
        Engine::Object::DestroyImmediate(Ref<Engine::Object>(&camera.sceneNode()));
    }
    EXPECT_FALSE(player->log().Contains(Engine::LogType::Error, "OpenGL"));
}

TEST_F(GlRenderTextureTest, RenderOnADisabledCameraDrawsItOnce) {
    LitCube();
    Camera& camera = AddCamera();
    RenderTexture& target = RenderTexture::Create(64, 64, 24);
    camera.set_targetTexture(Ref<RenderTexture>(&target));
    camera.set_enabled(false);
    ASSERT_TRUE(Frame());
    Texture2D& read = Texture2D::Create(64, 64);
    read.ReadPixels(target);  // never drawn: the pixels stay
    EXPECT_TRUE(Near(Centre(read), kClear));
    // Draws at once, outside a frame, and even though the camera is disabled.
    camera.Render();
    read.ReadPixels(target);
    EXPECT_TRUE(Near(Centre(read), Grey(153)));
    // Still disabled: the next frames leave the target as it was, with the cube gone.
    for (Engine::Renderer* renderer : world().renderers()) renderer->set_enabled(false);
    ASSERT_TRUE(Frame());
    read.ReadPixels(target);
    EXPECT_TRUE(Near(Centre(read), Grey(153)));
}

TEST_F(GlRenderTextureTest, ATargetShownByAMaterialHoldsThisFramesPicture) {
    // The preview camera draws after the screen's by depth, yet targets draw first.
    Camera& preview = AddCamera();
    preview.set_depth(5);
    // The layers keep the two pictures apart: the preview sees just the model on layer 8 and the
    // screen camera just the board on layer 9, so the board is not drawn into the target it shows.
    preview.set_cullingMask(1 << 8);
    RenderTexture& target = RenderTexture::Create(32, 32, 16);
    preview.set_targetTexture(Ref<RenderTexture>(&target));
    Material& model = NewMaterial("Unlit", Color(0, 1, 0, 1));
    MeshRenderer& shown = AddRenderer(Quad(), &model, Vector3(0, 0, 5), Quaternion::identity, Vector3(8, 8, 1));
    shown.sceneNode().set_layer(8);
    Camera& screen = AddCamera(0.5f);
    screen.set_cullingMask(1 << 9);
    Material& board = NewMaterial("Unlit");
    board.set_mainTexture(Ref<Engine::Texture>(&target));
    AddRenderer(Quad(), &board, Vector3(0, 0, 5)).sceneNode().set_layer(9);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(Near(Take().At(128, 128), kGreen));
    // If the screen were drawn before the target, the board would still show last frame's green in
    // the next frame.
    model.set_color(Color(1, 0, 0, 1));
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(Near(Take().At(128, 128), kRed));
}

TEST_F(GlRenderTextureTest, TemporaryTargetsAreReusedAndFreedAfterThirtyUnusedFrames) {
    Camera& camera = AddCamera();
    // One frame first, so that objects the backend makes for plain drawing are already included in
    // the count taken below.
    ASSERT_TRUE(Frame());
    RenderTexture& first = RenderTexture::GetTemporary(64, 64, 24, 1);
    RenderTexture::ReleaseTemporary(first);
    // The request matches a released target in size, depth and samples, so the same object comes
    // back.
    RenderTexture& second = RenderTexture::GetTemporary(64, 64, 24, 1);
    EXPECT_EQ(&first, &second);
    // Another kind, or one in use, is a new target.
    RenderTexture& other = RenderTexture::GetTemporary(64, 64, 16, 1);
    // The same kind as the second, but that one has not been released, so it cannot be handed out
    // again.
    RenderTexture& third = RenderTexture::GetTemporary(64, 64, 24, 1);
    EXPECT_NE(&other, &second);
    EXPECT_NE(&third, &second);
    RenderTexture::ReleaseTemporary(other);
    RenderTexture::ReleaseTemporary(third);

    // The other two targets were not drawn into, so the count rises only when a camera uses the
    // second one.
    const int32_t before = backend().glObjectCount();
    camera.set_targetTexture(Ref<RenderTexture>(&second));
    ASSERT_TRUE(Frame());
    EXPECT_GT(backend().glObjectCount(), before);
    // An empty reference sends the camera back to the screen. Otherwise it would go on drawing
    // into a target that has been released.
    camera.set_targetTexture({});
    RenderTexture::ReleaseTemporary(second);
    // The reference does not keep the target alive; it turns false once the target is destroyed,
    // which makes the moment visible.
    const Ref<RenderTexture> held(&second);
    // After 29 unused frames the target still exists, and the 30th destroys it.
    for (int32_t i = 0; i < 29; ++i) ASSERT_TRUE(Frame());
    EXPECT_TRUE(held);
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(held);
    ASSERT_TRUE(Frame());  // its framebuffer goes with the next frame
    EXPECT_EQ(backend().glObjectCount(), before);
    // The two targets released earlier have run out as well, so the pool is empty.
    EXPECT_EQ(world().temporaryCount(), 0);
}

// --- asset life ---

TEST_F(GlDrawTest, DestroyedAssetsFreeTheirObjectsWithTheNextFrame) {
    Camera& camera = AddCamera();
    ASSERT_TRUE(Frame());
    // Counted after a frame with a camera but no meshes, so the difference later on comes from the
    // assets made below.
    const int32_t before = backend().glObjectCount();
    Mesh& quad = Quad();
    Material& material = NewMaterial("Unlit");
    material.set_mainTexture(Ref<Engine::Texture>(&NewTexture(1, 1, {kRed})));
    MeshRenderer& renderer = AddRenderer(quad, &material, Vector3(0, 0, 5));
    RenderTexture& target = RenderTexture::Create(16, 16, 16);
    Camera& side = AddCamera();
    side.set_targetTexture(Ref<RenderTexture>(&target));
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(Near(Take().At(128, 128), kRed));
    EXPECT_GT(backend().glObjectCount(), before);

    // The camera and the renderer go before the mesh, texture and target they use, so no later
    // frame draws with a destroyed asset.
    Engine::Object::DestroyImmediate(Ref<Engine::Object>(&side.sceneNode()));
    Engine::Object::DestroyImmediate(Ref<Engine::Object>(&renderer.sceneNode()));
    Engine::Object::DestroyImmediate(Ref<Engine::Object>(&quad));
    Engine::Object::DestroyImmediate(Ref<Engine::Object>(material.mainTexture().get()));
    Engine::Object::DestroyImmediate(Ref<Engine::Object>(&target));
    ASSERT_TRUE(Frame());
    // Equality, not merely a drop, so a single object left behind by the mesh, texture or target
    // fails the test.
    EXPECT_EQ(backend().glObjectCount(), before);
    // The camera stays in the scene for the frames; the cast marks the variable as used.
    static_cast<void>(camera);
}

TEST_F(GlDrawTest, AChangedMeshDrawsChangedAndATextureOnlyOnceApplied) {
    AddCamera();
    Texture2D& texture = NewTexture(1, 1, {kRed});
    Material& material = NewMaterial("Unlit");
    material.set_mainTexture(Ref<Engine::Texture>(&texture));
    Mesh& quad = Quad();
    AddRenderer(quad, &material, Vector3(0, 0, 5));
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(Near(Take().At(128, 128), kRed));
    // The unit quad covers columns 96 to 160, so column 176 lies just outside it.
    EXPECT_TRUE(Near(Take().At(128 + 48, 128), kClear));

    // Moved right by one unit: drawn moved in the next frame.
    std::vector<Vector3> moved = quad.vertices();
    for (Vector3& v : moved) v.x += 1;
    quad.set_vertices(moved);
    quad.RecalculateBounds();
    ASSERT_TRUE(Frame());
    // The quad now covers columns 160 to 224: column 192 is its middle, and column 80 is left
    // empty.
    EXPECT_TRUE(Near(Take().At(128 + 64, 128), kRed));
    EXPECT_TRUE(Near(Take().At(128 - 48, 128), kClear));

    texture.SetPixels32(std::vector<Color32>{kBlue});
    ASSERT_TRUE(Frame());
    // Still red: the new pixels are set but not yet applied.
    EXPECT_TRUE(Near(Take().At(128 + 64, 128), kRed));
    texture.Apply();
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(Near(Take().At(128 + 64, 128), kBlue));
}

// --- 2D lists ---

class GlListTest : public GlDrawTest {
protected:
    // Fills the overlay from the 2D hook each frame, as the interface layers do.
    void SetUp() override {
        GlDrawTest::SetUp();
        // The skip is checked again because the return in the parent's SetUp leaves just that
        // function.
        if (IsSkipped()) return;
        AddCamera();
        // The hook looks up the current function at each call, so a test may assign it after
        // SetUp. Calling an empty std::function throws, hence the check.
        world().onDraw2D().Add([this] {
            if (fill) fill(world().overlay());
        });
    }
    std::function<void(Engine::DrawList2D&)> fill;
};

TEST_F(GlListTest, AnOverlayQuadColoursExactlyItsPixels) {
    fill = [](Engine::DrawList2D& list) { list.AddQuad(Engine::Rect(10, 10, 100, 50), kRed); };
    ASSERT_TRUE(Frame());
    // The rectangle is position then size, and its far edges are exclusive: 10 + 100 = 110, so
    // column 109 is the last red one and row 59 the top one.
    ExpectScreen([](int32_t x, int32_t y) { return x >= 10 && x < 110 && y >= 10 && y < 60 ? kRed : kClear; });
}

TEST_F(GlListTest, ASoftClipFadesAcrossItsSoftnessAndAScissorCutsHard) {
    fill = [](Engine::DrawList2D& list) {
        Engine::Batch2D soft;
        soft.clip = Engine::Clip2D::Soft;
        // Its left edge through the centres of column 10: that column reads the edge itself.
        soft.clipRect = Engine::Rect(10.5f, -10, 100, 140);
        soft.softness = Vector2(20, 0);
        // Begin starts a batch, and quads added after it take that batch's clip, blend, texture
        // and matrix.
        list.Begin(soft);
        list.AddQuad(Engine::Rect(0, 0, 200, 100), kWhite);
        Engine::Batch2D scissor;
        scissor.clip = Engine::Clip2D::Scissor;
        // Covers columns 20 to 49 and rows 150 to 179. The samples below take its last inside
        // pixel and its neighbours just outside.
        scissor.clipRect = Engine::Rect(20, 150, 30, 30);
        list.Begin(scissor);
        list.AddQuad(Engine::Rect(0, 120, 100, 100), kRed);
    };
    ASSERT_TRUE(Frame());
    const Shot shot = Take();
    struct Case {
        int32_t x;
        int value;
    };
    // 0 at the edge, half at 10 pixels in, whole from 20 in; the same towards the right edge.
    for (const Case c : {Case{5, 0}, Case{10, 0}, Case{20, 128}, Case{30, 255}, Case{60, 255}, Case{100, 128},
                         Case{110, 0}, Case{150, 0}}) {
        EXPECT_TRUE(Near(shot.At(c.x, 50), Grey(c.value))) << "column " << c.x;
    }
    EXPECT_TRUE(Near(shot.At(25, 160), kRed));
    EXPECT_TRUE(Near(shot.At(49, 179), kRed));
    EXPECT_TRUE(Near(shot.At(19, 160), kClear));
    EXPECT_TRUE(Near(shot.At(50, 160), kClear));
    EXPECT_TRUE(Near(shot.At(25, 181), kClear));
}

TEST_F(GlListTest, AnAdditiveBatchAddsAndATexturedOneSamples) {
    Texture2D& texture = NewTexture(2, 1, {kBlue, kGreen});
    fill = [&texture](Engine::DrawList2D& list) {
        // Added before any Begin, so it is drawn with the list's default state.
        list.AddQuad(Engine::Rect(0, 0, 100, 100), kRed);
        Engine::Batch2D added;
        added.blend = Engine::Blend2D::Additive;
        list.Begin(added);
        list.AddQuad(Engine::Rect(50, 0, 100, 100), Color32(0, 255, 0, 255));
        Engine::Batch2D textured;
        textured.texture = &texture;
        list.Begin(textured);
        list.AddQuad(Engine::Rect(0, 150, 100, 50), kWhite);
    };
    ASSERT_TRUE(Frame());
    const Shot shot = Take();
    EXPECT_TRUE(Near(shot.At(25, 50), kRed));
    // The quads overlap in columns 50 to 99, where red plus green gives yellow; ordinary blending
    // of the opaque green would have hidden the red.
    EXPECT_TRUE(Near(shot.At(75, 50), Color32(255, 255, 0, 255)));
    EXPECT_TRUE(Near(shot.At(125, 50), kGreen));
    // The two texels stretch over 100 pixels, so blue ends and green begins at column 50. The
    // quad's white leaves the texture's colours as they are.
    EXPECT_TRUE(Near(shot.At(25, 175), kBlue));
    EXPECT_TRUE(Near(shot.At(75, 175), kGreen));
}

TEST_F(GlListTest, ACamerasListIsDrawnInItsWorldAfterItsScene) {
    // The camera added in SetUp, the only one in this scene.
    Camera& camera = *world().cameras().front();
    Material& blue = NewMaterial("Unlit", Color(0, 0, 1, 1));
    AddRenderer(Quad(), &blue, Vector3(0, 0, 5), Quaternion::identity, Vector3(4, 4, 1));
    // A second hook beside the one from SetUp, whose function stays empty here, so nothing is put
    // on the overlay.
    world().onDraw2D().Add([this, &camera] {
        // One unit square placed by its matrix behind the blue quad: lists have no depth test.
        Engine::Batch2D placed;
        placed.matrix = Engine::Matrix4x4::Translate(Vector3(0, 0, 8));
        Engine::DrawList2D& list = world().CameraList(camera);
        list.Begin(placed);
        // In a camera's list the rectangle is in world units, so this square is 64 pixels wide,
        // columns 96 to 160.
        list.AddQuad(Engine::Rect(-0.5f, -0.5f, 1, 1), kRed);
    });
    ASSERT_TRUE(Frame());
    const Shot shot = Take();
    // The blue quad fills the view at z = 5, nearer than the square at 8, so red here needs the
    // list to be drawn after the scene and without a depth test.
    EXPECT_TRUE(Near(shot.At(128, 128), kRed));
    EXPECT_TRUE(Near(shot.At(128 + 40, 128), kBlue));
}

}  // namespace
