/*
 * Measures what it costs to turn a scene into a list of draw records and visible indices, with no
 * drawing behind it. The first benchmark lets the render world do this and pass the frame to a
 * backend that only consumes it. The second walks the renderer pointers kept by the scene and
 * fills a frame by hand in two passes: first the records with world bounds and materials, then the
 * layer and frustum tests against the scene's camera. Both end in the same sinks, so neither
 * result can be optimised away.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"

// A frame's render-hook collection over 2,000 renderers (one camera, a light) beside its
// bare limit: one loop over the same renderers through their public accessors doing the
// same reads, the same bounds transform and frustum test, and filling the same records.

namespace {

constexpr int kRenderers = 2000;

// Takes the frame and only looks at it, so the figure is the collection alone.
class CountingBackend final : public Engine::RenderBackend {
public:
    void Render(const Engine::RenderFrame& frame) override {
        benchmark::DoNotOptimize(frame.visible.data());
        benchmark::DoNotOptimize(frame.renderers.size());
    }
    // The benchmark draws whole frames only.
    void RenderCamera(const Engine::RenderFrame& frame) override { Render(frame); }
    void ReadPixels(const Engine::RenderTexture&, Engine::Texture2D&) override {}
};

// The renderer and camera pointers do not own anything; they are usable as long as the player
// member lives.
struct Scene {
    Scene() {
        Engine::Reflect::RegisterEngineTypes();
        Engine::Mesh& mesh = Engine::Mesh::Create("Piece");
        // The three points include two opposite corners, so the bounds are a unit cube round the
        // origin with extents of 0.5.
        mesh.set_vertices({{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}});
        mesh.set_triangles({0, 1, 2});
        mesh.RecalculateBounds();
        Engine::Material& material = Engine::Material::Create("Standard");
        Engine::SceneNode& parent = Engine::SceneNode::Create("Track");
        // Every fourth piece has its column multiplied by 40: i = 4 goes to x = 160 while i = 5
        // stays at 5. The height runs from 0 to 9 and starts again every 500 pieces.
        for (int i = 0; i < kRenderers; ++i) {
            Engine::SceneNode& node = Engine::SceneNode::Create("Piece");
            // The parent stays where it was created, yet each world matrix still depends on a
            // two-level hierarchy.
            node.transform().SetParent(&parent.transform(), false);
            // A grid in front of the camera, a quarter of it off to the side (culled).
            node.transform().set_localPosition(
                {static_cast<float>(i % 50) * (i % 4 == 0 ? 40.0f : 1.0f), static_cast<float>(i / 50 % 10), 20});
            node.AddComponent<Engine::MeshFilter>().set_sharedMesh(Engine::Ref<Engine::Mesh>(&mesh));
            auto& renderer = node.AddComponent<Engine::MeshRenderer>();
            renderer.set_sharedMaterial(Engine::Ref<Engine::Material>(&material));
            renderers.push_back(&renderer);
        }
        camera = &Engine::SceneNode::Create("Camera").AddComponent<Engine::Camera>();
        // Centres the camera on the 50 by 10 grid, 40 units in front of it.
        camera->transform().set_position({25, 5, -20});
        player.context().render().set_backend(std::make_unique<CountingBackend>());
    }

    Engine::TestPlayer player;
    std::vector<Engine::Renderer*> renderers;
    Engine::Camera* camera = nullptr;
};

void BM_RenderHookCollect2000(benchmark::State& state) {
    Scene scene;
    Engine::RenderWorld& world = scene.player.context().render();
    for (auto _ : state) {
        world.RenderNow();
        // Makes the compiler treat memory as read, so the writes of the frame are kept.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRenderers);
}
BENCHMARK(BM_RenderHookCollect2000);

// A point is on the inner side when a·x + b·y + c·z + d is not negative. The planes are not
// normalised, as only the sign is used.
struct Plane {
    float a, b, c, d;
};

void BM_RenderBareLoop2000(benchmark::State& state) {
    Scene scene;
    Engine::RenderFrame frame;
    for (auto _ : state) {
        // The frame is reused, and firstMaterial and the visible indices count from the start of
        // its lists, so they must be empty before each pass.
        frame.Clear();
        for (Engine::Renderer* renderer : scene.renderers) {
            // A skipped renderer gets no record, so indices into the frame's records need not
            // match those of the scene's list.
            if (!renderer->enabled()) continue;
            Engine::RendererDraw& draw = frame.renderers.emplace_back();
            draw.renderer = renderer;
            draw.mesh = renderer->drawnMesh();
            draw.localToWorld = renderer->transform().localToWorldMatrix();
            const Engine::Matrix4x4& m = draw.localToWorld;
            const Engine::Bounds& local = draw.mesh->bounds();
            draw.bounds.center = m.MultiplyPoint3x4(local.center);
            const Engine::Vector3 e = local.extents;
            // Absolute matrix entries give the box that encloses the turned one: a quarter turn
            // about z takes extents (1, 2, 3) to (2, 1, 3). Without them, negative entries would
            // shrink the box.
            draw.bounds.extents = {std::fabs(m(0, 0)) * e.x + std::fabs(m(0, 1)) * e.y + std::fabs(m(0, 2)) * e.z,
                                   std::fabs(m(1, 0)) * e.x + std::fabs(m(1, 1)) * e.y + std::fabs(m(1, 2)) * e.z,
                                   std::fabs(m(2, 0)) * e.x + std::fabs(m(2, 1)) * e.y + std::fabs(m(2, 2)) * e.z};
            draw.layer = renderer->sceneNode().layer();
            // Read before the materials are appended, so the record owns the range from here over
            // materialCount entries of the shared list.
            draw.firstMaterial = static_cast<int32_t>(frame.materials.size());
            draw.materialCount = static_cast<int32_t>(renderer->sharedMaterials().size());
            for (const auto& material : renderer->sharedMaterials()) frame.materials.push_back(material.get());
            draw.lightmapIndex = renderer->lightmapIndex();
            draw.lightmapScaleOffset = renderer->lightmapScaleOffset();
            draw.shadowCastingMode = renderer->shadowCastingMode();
            draw.receiveShadows = renderer->receiveShadows();
        }
        const Engine::Matrix4x4 vp = scene.camera->projectionMatrix() * scene.camera->worldToCameraMatrix();
        Plane planes[6];
        // In clip space a visible point has each of x, y and z between -w and w. The test x + w >=
        // 0 becomes row 3 plus row 0 of the matrix, and w - x >= 0 row 3 minus row 0, so each axis
        // gives two planes already in world space.
        for (int32_t i = 0; i < 3; ++i) {
            planes[2 * i] = {vp(3, 0) + vp(i, 0), vp(3, 1) + vp(i, 1), vp(3, 2) + vp(i, 2), vp(3, 3) + vp(i, 3)};
            planes[2 * i + 1] = {vp(3, 0) - vp(i, 0), vp(3, 1) - vp(i, 1), vp(3, 2) - vp(i, 2), vp(3, 3) - vp(i, 3)};
        }
        const auto mask = static_cast<uint32_t>(scene.camera->cullingMask());
        for (size_t i = 0; i < frame.renderers.size(); ++i) {
            const Engine::RendererDraw& r = frame.renderers[i];
            // The unsigned 1 keeps the shift defined for layer 31; layers must lie between 0 and
            // 31.
            if ((mask & (1u << static_cast<uint32_t>(r.layer))) == 0) continue;
            const Engine::Vector3 low = r.bounds.min();
            const Engine::Vector3 high = r.bounds.max();
            bool inside = true;
            for (const Plane& p : planes) {
                // Picks the corner farthest along the plane's normal. If even that is outside, the
                // whole box is: for x >= 10, a box from 4 to 8 gives 8 - 10 = -2 and is dropped,
                // one from 8 to 12 gives 2 and stays. A box near a frustum edge can pass all six
                // tests and still be out of view.
                const float x = p.a >= 0.0f ? high.x : low.x;
                const float y = p.b >= 0.0f ? high.y : low.y;
                const float z = p.c >= 0.0f ? high.z : low.z;
                if (p.a * x + p.b * y + p.c * z + p.d < 0.0f) {
                    inside = false;
                    break;
                }
            }
            if (inside) frame.visible.push_back(static_cast<int32_t>(i));
        }
        benchmark::DoNotOptimize(frame.visible.data());
        benchmark::DoNotOptimize(frame.renderers.size());
        benchmark::ClobberMemory();
    }
    // The same item count as in the other benchmark, so the two rates per renderer compare
    // directly.
    state.SetItemsProcessed(state.iterations() * kRenderers);
}
BENCHMARK(BM_RenderBareLoop2000);

}  // namespace

BENCHMARK_MAIN();
