/*
 * Runs whole frames in a test player and inspects what the recording backend received: visible
 * renderers, lights, materials, settings, 2D lists, released assets and shadow casters. Most tests
 * build a scene through the fixture's Piece and View helpers, call Step once per frame and read
 * lastFrame. A frame is a set of flat arrays, in which each camera owns ranges of indices into the
 * shared renderer list. Other tests cover material ownership, cloning, on-request drawing and
 * pooled targets; the DrawList2D test needs no player.
 */
#include "engine/render/render_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/registry.h"
#include "engine/reflect/type.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list_2d.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/texture2d.h"

namespace RenderWorldTests {

using Engine::Camera;
using Engine::Material;
using Engine::MeshRenderer;
using Engine::Ref;
using Engine::SceneNode;
using Engine::Vector3;

// Member order matters: world is bound to the context of player, so player has to be declared
// first, and the mesh and material are created while it exists.
class RenderWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        // Three vertices are enough, because culling here depends on the bounds: they span -0.5 to
        // 0.5 on each axis, a unit cube.
        cube.set_vertices({{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}});
        cube.set_triangles({0, 1, 2});
        cube.RecalculateBounds();
    }

    // Creates a node with a mesh filter and a renderer. The pieces share one mesh and one material
    // by reference, so a test that edits paint affects each piece still using it.
    MeshRenderer& Piece(const char* name, const Vector3& position, int32_t layer = 0) {
        SceneNode& node = SceneNode::Create(name);
        node.transform().set_position(position);
        node.set_layer(layer);
        node.AddComponent<Engine::MeshFilter>().set_sharedMesh(Ref<Engine::Mesh>(&cube));
        MeshRenderer& renderer = node.AddComponent<MeshRenderer>();
        renderer.set_sharedMaterial(Ref<Material>(&paint));
        return renderer;
    }

    // Places the camera 10 units before the origin, so pieces near the origin are in view. The
    // default mask of -1 has each bit set and so admits every layer; depth decides the drawing
    // order.
    Camera& View(const char* name, float depth, int32_t mask = -1) {
        Camera& camera = SceneNode::Create(name).AddComponent<Camera>();
        camera.transform().set_position({0, 0, -10});
        camera.set_depth(depth);
        camera.set_cullingMask(mask);
        return camera;
    }

    // Resolves two steps of indices: the camera's range in frame.visible, then each entry as a
    // position in frame.renderers. With firstVisible 2 and visibleCount 1 it reads visible[2].
    // Names are sorted so that tests do not depend on draw order. The camera index is not checked,
    // so callers assert the camera count first.
    std::vector<std::string> Seen(const Engine::RenderFrame& frame, size_t camera) {
        std::vector<std::string> names;
        const Engine::CameraDraw& draw = frame.cameras[camera];
        for (int32_t i = 0; i < draw.visibleCount; ++i) {
            names.push_back(
                frame.renderers[static_cast<size_t>(frame.visible[static_cast<size_t>(draw.firstVisible + i)])]
                    .renderer->name());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    Engine::TestPlayer player;
    Engine::RenderWorld& world = player.context().render();
    Engine::Mesh& cube = Engine::Mesh::Create("Cube");
    Material& paint = Material::Create("Standard");
};

TEST_F(RenderWorldTest, EachFrameHandsTheBackendWhatEachCameraSees) {
    Piece("Ahead", {0, 0, 0});
    Piece("Behind", {0, 0, -20});
    Piece("FarLeft", {-100, 0, 0});
    Piece("OnLayer8", {1, 0, 0}, 8);
    Piece("Off", {0, 1, 0}).set_enabled(false);
    Piece("Hidden", {0, -1, 0}).sceneNode().SetActive(false);
    Engine::Light& sun = SceneNode::Create("Sun").AddComponent<Engine::Light>();
    sun.set_type(Engine::LightType::Directional);
    SceneNode::Create("Dark").AddComponent<Engine::Light>().set_enabled(false);
    // Created first but given the greater depth, so that the frame has to reorder the two cameras.
    // Its mask has only the bit of layer 8.
    View("Late", 5, 1 << 8);
    View("Early", -1);
    Engine::RenderSettings::set_fog(true);

    player.Step();
    const Engine::RenderFrame& frame = world.recording()->lastFrame();
    EXPECT_EQ(world.recording()->frameCount(), 1);
    // Behind and FarLeft are still in this list although no camera sees them; culling shows only
    // in each camera's visible range.
    EXPECT_EQ(frame.renderers.size(), 4u);  // the disabled and the inactive one are left out
    ASSERT_EQ(frame.cameras.size(), 2u);
    EXPECT_EQ(frame.cameras[0].camera->name(), "Early");
    EXPECT_EQ(Seen(frame, 0), (std::vector<std::string>{"Ahead", "OnLayer8"}));  // frustum culled the rest
    EXPECT_EQ(Seen(frame, 1), (std::vector<std::string>{"OnLayer8"}));           // culling mask
    ASSERT_EQ(frame.lights.size(), 1u);
    EXPECT_EQ(frame.lights[0].light, &sun);
    EXPECT_TRUE(frame.settings.fog);
    // Materials are stored like visible renderers: a start and a count into one array shared by
    // the whole frame.
    const Engine::RendererDraw& first = frame.renderers[0];
    ASSERT_EQ(first.materialCount, 1);
    EXPECT_EQ(frame.materials[static_cast<size_t>(first.firstMaterial)], &paint);
    EXPECT_EQ(first.mesh, &cube);
}

TEST_F(RenderWorldTest, PreCullCallbacksRunPerCameraInDepthOrderAndMayDestroyAnything) {
    MeshRenderer& doomed = Piece("Doomed", {0, 0, 0});
    Piece("Kept", {0, 0, 1});
    Camera& second = View("Second", 2);
    Camera& first = View("First", 1);
    std::vector<std::string> order;
    // The reference to the renderer dangles once its node is destroyed, so the callback reaches
    // the node through a Ref.
    Ref<SceneNode> doomedNode(&doomed.sceneNode());
    // The callback captures locals by reference, so frames may only be stepped while they are in
    // scope.
    Camera::onPreCull().Add([&](Camera* camera) {
        order.push_back(camera->name());
        EXPECT_EQ(Camera::current(), camera);
        // The first camera destroys both a piece it would have drawn and the camera due next, so
        // the frame has to cope with either loss after the cameras were already ordered.
        if (camera == &first) {
            Engine::Object::DestroyImmediate(Ref<Engine::Object>(doomedNode.get()));
            Engine::Object::DestroyImmediate(Ref<Engine::Object>(&second));
        }
    });
    player.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"First"}));  // the second camera was gone before its turn
    const Engine::RenderFrame& frame = world.recording()->lastFrame();
    ASSERT_EQ(frame.cameras.size(), 1u);
    EXPECT_EQ(Seen(frame, 0), (std::vector<std::string>{"Kept"}));
    // The current camera is set only while a camera is being handled and is cleared afterwards.
    EXPECT_EQ(Camera::current(), nullptr);
}

TEST_F(RenderWorldTest, OwnMaterialIsCopiedOnFirstAccessAndDestroyedWithTheRenderer) {
    // The copy's name is built from this one, which is why "Paint (Instance)" is expected below.
    paint.set_name("Paint");
    paint.set_color(Engine::Color::red);
    MeshRenderer& renderer = Piece("Bike", {0, 0, 0});
    MeshRenderer& neighbour = Piece("Other", {0, 0, 0});
    EXPECT_EQ(renderer.sharedMaterial().get(), &paint);

    // Reading material() is what makes the copy; reading sharedMaterial() above left the asset in
    // place.
    Ref<Material> own = renderer.material();
    ASSERT_TRUE(own);
    EXPECT_NE(own.get(), &paint);
    EXPECT_EQ(own->name(), "Paint (Instance)");
    EXPECT_EQ(own->color(), Engine::Color::red);
    EXPECT_EQ(renderer.material().get(), own.get());  // made once
    // The copy has replaced the asset in the slot, so the shared getter returns it too.
    EXPECT_EQ(renderer.sharedMaterial().get(), own.get());
    own->set_color(Engine::Color::blue);
    EXPECT_EQ(paint.color(), Engine::Color::red);  // the asset and its other users keep theirs
    EXPECT_EQ(neighbour.sharedMaterial().get(), &paint);

    // A material put in by hand is not the renderer's to destroy.
    Ref<Material> handed(&Material::Create("Standard"));
    neighbour.set_material(handed);
    EXPECT_EQ(neighbour.material().get(), handed.get());
    // Destroy does not have to act at once; the Step near the end gives both nodes time to go
    // before the Refs are checked.
    Engine::Object::Destroy(Ref<Engine::Object>(&neighbour.sceneNode()));

    // One slot by index: the same copy, none past the slots.
    EXPECT_EQ(renderer.materialAt(0).get(), own.get());
    EXPECT_FALSE(renderer.materialAt(1));
    EXPECT_FALSE(renderer.materialAt(-1));
    // Both slots go back to the asset, which takes the first copy out of the renderer. Asking for
    // slot 1 then has to copy again.
    renderer.set_sharedMaterials({Ref<Material>(&paint), Ref<Material>(&paint)});
    Ref<Material> second = renderer.materialAt(1);
    ASSERT_TRUE(second);
    EXPECT_NE(second.get(), &paint);
    EXPECT_EQ(renderer.sharedMaterials()[0].get(), &paint);  // only the slot asked for is copied

    Engine::Object::Destroy(Ref<Engine::Object>(&renderer.sceneNode()));
    player.Step();
    // The copy is gone although it had already left the slots, while the material assigned by hand
    // outlives the renderer that used it.
    EXPECT_FALSE(own);
    EXPECT_TRUE(handed);
}

TEST_F(RenderWorldTest, ComponentsAreRegisteredWithStoredFieldsAndClonedByThem) {
    // Lookup names have the form "type,module".
    for (const char* name : {"Engine.Camera,Engine", "Engine.MeshRenderer,Engine", "Engine.SkinnedMeshRenderer,Engine",
                             "Engine.MeshFilter,Engine", "Engine.Light,Engine", "Engine.Material,Engine",
                             "Engine.Mesh,Engine", "Engine.Texture2D,Engine"}) {
        EXPECT_NE(Engine::Reflect::Registry::FindType(name), nullptr) << name;
    }
    SceneNode& root = SceneNode::CreateTemplate("Bike");
    SceneNode& body = SceneNode::CreateTemplate("Body");
    body.transform().SetParent(&root.transform(), false);
    MeshRenderer& renderer = body.AddComponent<MeshRenderer>();
    // The empty second slot is deliberate: the clone must keep two slots, not just the filled one.
    renderer.set_sharedMaterials({Ref<Material>(&paint), Ref<Material>()});
    renderer.set_lightmapIndex(3);
    renderer.set_lightmapScaleOffset({0.5f, 0.25f, 0.1f, 0.2f});
    auto& skin = root.AddComponent<Engine::SkinnedMeshRenderer>();
    // The root bone and both bones lie inside the template, so a clone that kept the original
    // pointers would be caught by the checks below.
    skin.set_rootBone(Ref<Engine::Transform>(&body.transform()));
    skin.set_bones({Ref<Engine::Transform>(&root.transform()), Ref<Engine::Transform>(&body.transform())});
    Camera& camera = root.AddComponent<Camera>();
    camera.set_fieldOfView(42);
    camera.set_orthographic(true);
    camera.set_clearFlags(Engine::CameraClearFlags::SolidColor);
    Engine::Light& light = root.AddComponent<Engine::Light>();
    light.set_shadows(Engine::LightShadows::Soft);
    light.set_shadowStrength(0.7f);
    EXPECT_EQ(world.renderers().size(), 0u);  // a template takes no part in frames

    SceneNode& clone = Engine::Object::Instantiate(root);
    auto* clonedRenderer = clone.transform().GetChild(0).sceneNode().GetComponent<MeshRenderer>();
    ASSERT_NE(clonedRenderer, nullptr);
    EXPECT_EQ(clonedRenderer->sharedMaterials().size(), 2u);
    // The material lies outside the cloned hierarchy, so the clone refers to the same one instead
    // of getting a copy.
    EXPECT_EQ(clonedRenderer->sharedMaterial().get(), &paint);
    EXPECT_EQ(clonedRenderer->lightmapIndex(), 3);
    EXPECT_EQ(clonedRenderer->lightmapScaleOffset(), Engine::Vector4(0.5f, 0.25f, 0.1f, 0.2f));
    auto* clonedSkin = clone.GetComponent<Engine::SkinnedMeshRenderer>();
    ASSERT_NE(clonedSkin, nullptr);
    EXPECT_EQ(clonedSkin->rootBone().get(), &clone.transform().GetChild(0));  // remapped into the clone
    EXPECT_EQ(clonedSkin->bones()[0].get(), &clone.transform());
    EXPECT_FLOAT_EQ(clone.GetComponent<Camera>()->fieldOfView(), 42);
    EXPECT_TRUE(clone.GetComponent<Camera>()->orthographic());
    EXPECT_EQ(clone.GetComponent<Camera>()->clearFlags(), Engine::CameraClearFlags::SolidColor);
    EXPECT_EQ(clone.GetComponent<Engine::Light>()->shadows(), Engine::LightShadows::Soft);
    EXPECT_FLOAT_EQ(clone.GetComponent<Engine::Light>()->shadowStrength(), 0.7f);
    EXPECT_EQ(world.renderers().size(), 2u);  // the clone's mesh and skinned renderers
}

TEST_F(RenderWorldTest, SettingsLightmapsAndStaticMarksBelongToThePlayer) {
    Engine::RenderSettings::set_fogDensity(0.5f);
    // This local hides the fixture's mesh of the same name for the rest of the test.
    Engine::Cubemap& cube = Engine::Cubemap::Create(64);
    Engine::RenderSettings::set_customReflection(Ref<Engine::Cubemap>(&cube));
    Engine::LightmapData entry;
    entry.set_lightmapColor(Ref<Engine::Texture2D>(&Engine::Texture2D::Create(2, 2)));
    // The second entry is empty but still counts, so the frame must list two lightmaps.
    Engine::LightmapSettings::set_lightmaps({entry, Engine::LightmapData()});
    Engine::LightmapSettings::set_lightmapsMode(Engine::LightmapsMode::CombinedDirectional);
    SceneNode& node = SceneNode::Create("Rock");
    Engine::StaticNodes::Set(node, true);
    EXPECT_TRUE(Engine::StaticNodes::IsStatic(node));
    player.Step();
    const Engine::RenderFrame& frame = world.recording()->lastFrame();
    EXPECT_EQ(frame.lightmaps.size(), 2u);
    EXPECT_EQ(frame.lightmapsMode, Engine::LightmapsMode::CombinedDirectional);
    EXPECT_EQ(frame.settings.customReflection.get(), &cube);
    {
        // While this second player lives, the static settings read its state, so the defaults
        // show. When the block ends, the first player's values are back, as the last check proves.
        Engine::TestPlayer other;
        EXPECT_FLOAT_EQ(Engine::RenderSettings::fogDensity(), 0.01f);
        EXPECT_FALSE(Engine::RenderSettings::customReflection());
        EXPECT_TRUE(Engine::LightmapSettings::lightmaps().empty());
    }
    EXPECT_EQ(Engine::LightmapSettings::lightmaps()[0].lightmapColor()->width(), 2);
}

// A camera drawn on request: only that camera, disabled or not, into its target, with
// no pre-cull callbacks and no frame; the read-back hands over a texture of its own size.
TEST_F(RenderWorldTest, ACameraDrawnOnRequestIsRecordedAlone) {
    Piece("Ahead", {0, 0, 0});
    Piece("Elsewhere", {0, 0, -20});
    View("Screen", 0);
    Camera& icon = View("Icon", 3);
    // Render must work on a disabled camera, and the later Step must still leave this one out.
    icon.set_enabled(false);
    int32_t callbacks = 0;
    Engine::Camera::onPreCull().Add([&callbacks](Camera*) { ++callbacks; });
    Engine::RenderTexture& target = Engine::RenderTexture::Create(64, 32, 16);
    target.set_antiAliasing(4);
    icon.set_targetTexture(Ref<Engine::RenderTexture>(&target));
    // Called directly and without a Step, hence a frame count of zero and a separate list of
    // camera renders.
    icon.Render();

    const Engine::RecordingRenderBackend& recording = *world.recording();
    EXPECT_EQ(recording.frameCount(), 0);
    EXPECT_EQ(callbacks, 0);
    ASSERT_EQ(recording.cameraRenders().size(), 1u);
    const auto& record = recording.cameraRenders()[0];
    EXPECT_EQ(record.cameraId, icon.GetInstanceID());
    EXPECT_EQ(record.width, 64);
    EXPECT_EQ(record.height, 32);
    EXPECT_EQ(record.depth, 16);
    EXPECT_EQ(record.antiAliasing, 4);
    EXPECT_EQ(record.visibleCount, 1);
    ASSERT_EQ(recording.lastCameraFrame().cameras.size(), 1u);
    EXPECT_EQ(Seen(recording.lastCameraFrame(), 0), std::vector<std::string>{"Ahead"});
    // The aspect follows the target, 64 / 32 = 2, and not the screen.
    EXPECT_FLOAT_EQ(icon.aspect(), 2.0f);

    Engine::Texture2D& copy = Engine::Texture2D::Create(64, 32, Engine::TextureFormat::ARGB32);
    copy.ReadPixels(target);
    ASSERT_EQ(recording.pixelReads().size(), 1u);
    EXPECT_EQ(recording.pixelReads()[0].sourceWidth, 64);
    EXPECT_EQ(recording.pixelReads()[0].destinationHeight, 32);
    EXPECT_EQ(copy.GetPixels32().size(), 64u * 32u);

    player.Step();  // the frame's own draw still sees only the enabled camera
    ASSERT_EQ(recording.lastFrame().cameras.size(), 1u);
    EXPECT_EQ(recording.lastFrame().cameras[0].camera->name(), "Screen");
    // The count is still one after both draws: only the Screen camera in the stepped frame raised
    // the callback.
    EXPECT_EQ(callbacks, 1);
}

TEST_F(RenderWorldTest, TheRecordingBackendKeepsThe2DListsAsGivenAndTheyComeBackEmpty) {
    Camera& screen = View("Screen", 0);
    Camera& other = View("Other", 1);
    Engine::Texture2D& atlas = Engine::Texture2D::Create(4, 4);
    // The callback stays subscribed for both frames, so this flag is what makes the second one
    // draw nothing.
    bool fill = true;
    world.onDraw2D().Add([&] {
        if (!fill) return;
        Engine::Batch2D clipped;
        clipped.texture = &atlas;
        clipped.blend = Engine::Blend2D::Additive;
        clipped.clip = Engine::Clip2D::Soft;
        clipped.clipRect = Engine::Rect(1, 2, 3, 4);
        clipped.softness = Engine::Vector2(5, 6);
        // Begin sets the texture, blend and clip for the quads that follow; the batch's counts are
        // filled in as quads are added.
        world.overlay().Begin(clipped);
        world.overlay().AddQuad(Engine::Rect(10, 10, 100, 50), Engine::Color32(255, 0, 0, 255));
        // No Begin here: a quad can be added to a list straight away.
        world.CameraList(other).AddQuad(Engine::Rect(0, 0, 1, 1), Engine::Color32(0, 0, 255, 255));
    });
    player.Step();
    const Engine::RenderFrame& frame = world.recording()->lastFrame();
    ASSERT_EQ(frame.overlay.batches.size(), 1u);
    const Engine::Batch2D& batch = frame.overlay.batches[0];
    EXPECT_EQ(batch.texture, &atlas);
    EXPECT_EQ(batch.blend, Engine::Blend2D::Additive);
    EXPECT_EQ(batch.clip, Engine::Clip2D::Soft);
    EXPECT_EQ(batch.clipRect, Engine::Rect(1, 2, 3, 4));
    EXPECT_EQ(batch.softness, Engine::Vector2(5, 6));
    // A quad is four corners and two triangles, so 4 vertices and 6 indices.
    EXPECT_EQ(batch.vertexCount, 4);
    EXPECT_EQ(batch.indexCount, 6);
    ASSERT_EQ(frame.overlay.vertices.size(), 4u);
    // Vertex 2 is the corner opposite the rect's origin: 10 + 100 = 110 and 10 + 50 = 60.
    EXPECT_EQ(frame.overlay.vertices[2].position, Vector3(110, 60, 0));
    EXPECT_EQ(frame.overlay.vertices[2].color, Engine::Color32(255, 0, 0, 255));
    // Each camera's list sits at that camera's place in the frame.
    ASSERT_EQ(frame.cameras.size(), 2u);
    ASSERT_GE(frame.cameraLists.size(), 2u);
    EXPECT_EQ(frame.cameras[1].camera, &other);
    EXPECT_TRUE(frame.cameraLists[0].empty());
    ASSERT_EQ(frame.cameraLists[1].vertices.size(), 4u);
    EXPECT_EQ(frame.cameraLists[1].vertices[0].color, Engine::Color32(0, 0, 255, 255));
    // The live list was emptied when the frame was handed over, so content has to be added anew
    // for each frame.
    EXPECT_TRUE(world.overlay().empty());

    // A frame that fills nothing hands over empty lists.
    fill = false;
    player.Step();
    EXPECT_TRUE(world.recording()->lastFrame().overlay.empty());
    EXPECT_TRUE(world.recording()->lastFrame().cameraLists[1].empty());
    // The variable is otherwise unused; the camera matters because it takes the first place and
    // pushes Other to index 1.
    static_cast<void>(screen);
}

TEST(DrawList2D, ARunPastSixtyFiveThousandVerticesGoesOnInANewBatchOfTheSameSettings) {
    Engine::DrawList2D list;
    Engine::Batch2D settings;
    settings.blend = Engine::Blend2D::Additive;
    list.Begin(settings);
    // 16,384 quads fill one batch exactly; the next starts a second one.
    for (int32_t i = 0; i < 16385; ++i) list.AddQuad(Engine::Rect(float(i), 0, 1, 1), Engine::Color32());
    ASSERT_EQ(list.batches.size(), 2u);
    // 16,384 × 4 = 65,536 vertices, whose indices 0 to 65535 use the 16-bit range to the end.
    EXPECT_EQ(list.batches[0].vertexCount, 65536);
    EXPECT_EQ(list.batches[1].vertexCount, 4);
    // firstVertex is a position in the whole list, while the indices start again from 0 in the new
    // batch.
    EXPECT_EQ(list.batches[1].firstVertex, 65536);
    EXPECT_EQ(list.batches[1].blend, Engine::Blend2D::Additive);
    // Indices count from their batch's first vertex.
    EXPECT_EQ(list.indices[static_cast<size_t>(list.batches[0].indexCount) - 1], 65535);
    EXPECT_EQ(list.indices[static_cast<size_t>(list.batches[1].firstIndex)], 0);
    // More vertices than 16 bits reach in one call: refused, nothing added.
    const std::vector<Engine::Vertex2D> tooMany(65537);
    const std::vector<uint16_t> none;
    EXPECT_FALSE(list.Add(tooMany, none));
    // Still 65,536 + 4, the count from before the refused call.
    EXPECT_EQ(list.vertices.size(), 65540u);
}

TEST_F(RenderWorldTest, DestroyedAssetsAreHandedOverOnceWithTheNextFrame) {
    View("Screen", 0);
    Engine::Mesh& mesh = Engine::Mesh::Create("Gone");
    Engine::Texture2D& texture = Engine::Texture2D::Create(2, 2);
    Engine::RenderTexture& target = Engine::RenderTexture::Create(8, 8);
    // The ids are read before the objects are destroyed, since afterwards only the ids remain to
    // compare. The frame must list them in the order of destruction.
    const std::vector<int32_t> ids = {mesh.GetInstanceID(), texture.GetInstanceID(), target.GetInstanceID()};
    // The element type is spelled out because the three pointers have different types and none
    // could be deduced.
    for (Engine::Object* asset : std::initializer_list<Engine::Object*>{&mesh, &texture, &target}) {
        Engine::Object::DestroyImmediate(Ref<Engine::Object>(asset));
    }
    player.Step();
    EXPECT_EQ(world.recording()->lastFrame().released, ids);
    // A second frame shows that the list is cleared once it has been handed over.
    player.Step();
    EXPECT_TRUE(world.recording()->lastFrame().released.empty());
}

TEST_F(RenderWorldTest, TemporaryTargetsComeFromAPoolAndGoAfterThirtyUnusedFrames) {
    // The arguments are width, height, depth and anti-aliasing, and a pooled target is reused only
    // when they match.
    Engine::RenderTexture& first = Engine::RenderTexture::GetTemporary(64, 32, 16, 4);
    EXPECT_EQ(first.width(), 64);
    EXPECT_EQ(first.height(), 32);
    EXPECT_EQ(first.depth(), 16);
    EXPECT_EQ(first.antiAliasing(), 4);
    Engine::RenderTexture::ReleaseTemporary(first);
    EXPECT_EQ(&Engine::RenderTexture::GetTemporary(64, 32, 16, 4), &first);
    // Any setting different: another target.
    EXPECT_NE(&Engine::RenderTexture::GetTemporary(64, 32, 16, 2), &first);
    Engine::RenderTexture::ReleaseTemporary(first);
    // The Ref turns false when the target is destroyed, which makes it the probe for the pool's
    // clean-up.
    const Ref<Engine::RenderTexture> held(&first);
    for (int32_t i = 0; i < 29; ++i) player.Step();
    ASSERT_TRUE(held);
    // Taken again just before it would go: its 30 frames start anew on release.
    Engine::RenderTexture::ReleaseTemporary(Engine::RenderTexture::GetTemporary(64, 32, 16, 4));
    // 58 frames have passed since the first release, but only 29 since the latest, so the target
    // must still be there.
    for (int32_t i = 0; i < 29; ++i) player.Step();
    EXPECT_TRUE(held);
    // The thirtieth unused frame in a row is the one that removes it.
    player.Step();
    EXPECT_FALSE(held);
    EXPECT_EQ(world.temporaryCount(), 1);  // the one still in use stays
}

TEST_F(RenderWorldTest, TheSunsCastersAreKeptPerCameraWithinTheShadowDistance) {
    Camera& camera = View("Screen", 0);  // at z = -10, looking along +z
    Engine::SceneNode& sunNode = SceneNode::Create("Sun");
    // A pitch of 50° points the light down and along +z. From (0, 30, 10) it reaches height 0 at
    // about z = 10 + 30 / tan 50° = 35, in front of the camera, so Above must cast although it is
    // out of sight.
    sunNode.transform().set_rotation(Engine::Quaternion::Euler(50, 0, 0));
    Engine::Light& sun = sunNode.AddComponent<Engine::Light>();
    sun.set_type(Engine::LightType::Directional);
    sun.set_shadows(Engine::LightShadows::Hard);
    Piece("Near", {0, 0, 0});
    Piece("Far", {0, 0, 400});        // seen, but far past the shadow distance
    Piece("Above", {0, 30, 10});      // out of sight, between the sun and the view
    Piece("Elsewhere", {300, 0, 0});  // neither
    Piece("Other layer", {1, 0, 0}, 9);
    // Clears only bit 9, so the piece on that layer is seen by the camera but casts nothing from
    // this light.
    sun.set_cullingMask(~(1 << 9));
    player.Step();
    // Works like Seen but walks the camera's caster range, which is separate from the visible one:
    // a caster may be out of view and a visible piece may cast nothing.
    auto casters = [this](const Engine::RenderFrame& frame) {
        std::vector<std::string> names;
        const Engine::CameraDraw& draw = frame.cameras.at(0);
        for (int32_t i = 0; i < draw.casterCount; ++i) {
            const auto index = static_cast<size_t>(frame.casters[static_cast<size_t>(draw.firstCaster + i)]);
            names.push_back(frame.renderers[index].renderer->name());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    const Engine::RenderFrame& frame = world.recording()->lastFrame();
    ASSERT_TRUE(frame.cameras.at(0).shadows);
    EXPECT_EQ(casters(frame), (std::vector<std::string>{"Above", "Near"}));
    // frame.sun is an index into frame.lights, not a pointer to the light.
    EXPECT_EQ(frame.lights.at(static_cast<size_t>(frame.sun)).light, &sun);

    // Off casting leaves it out; no shadows on the light, no shadow at all.
    for (Engine::Renderer* renderer : world.renderers()) {
        // Only Near changes, so Above staying in the list shows that the mode is applied per
        // renderer.
        if (renderer->name() == "Near") renderer->set_shadowCastingMode(Engine::ShadowCastingMode::Off);
    }
    player.Step();
    EXPECT_EQ(casters(world.recording()->lastFrame()), std::vector<std::string>{"Above"});
    sun.set_shadows(Engine::LightShadows::None);
    player.Step();
    // With the light's shadows off the camera's flag drops and its caster range is empty, although
    // Above itself would still cast.
    EXPECT_FALSE(world.recording()->lastFrame().cameras.at(0).shadows);
    EXPECT_EQ(world.recording()->lastFrame().cameras.at(0).casterCount, 0);
    static_cast<void>(camera);
}

}  // namespace RenderWorldTests
