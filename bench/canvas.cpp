/*
 * Times the engine's canvas frame against a hand-written equivalent, each on its own freshly built
 * Screen. Both sides recolour through the same Shade sequence and use the same Times helper and
 * gradient colours, so they differ in how the work is organised and not in the arithmetic. The
 * engine side sets colours and calls RenderNow, with a backend installed that draws nothing. The
 * bare side copies the meshes that the Screen's first step built, then rewrites the changing ones
 * and refills a DrawList2D by itself in every iteration.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_image.h"
#include "engine/canvas/canvas_mesh_effect.h"
#include "engine/canvas/canvas_text.h"
#include "engine/core/player_context.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/render_world.h"

// One frame of a canvas of 500 graphics (250 images, 250 texts of 8 characters), 50 images
// changing colour every frame, each through a vertical gradient effect: the rebuilds and the
// flat list, through the render step. The texts' glyphs come from the font through the text
// engine (built in the first frames; a steady frame looks none up). Its bare limit is a
// hand-written loop over the same nodes: the 50 quads written with the same colour and
// gradient arithmetic, then every graphic's vertices placed through its node's matrix, tinted
// and appended to the same list, batched by the same textures.

namespace {

constexpr int kImages = 250;
constexpr int kTexts = 250;
// Must not exceed kImages: only images join the changing list, and both benchmarks index that list
// up to this count.
constexpr int kChanging = 50;

const Engine::Color kTop(1.0f, 0.9f, 0.2f, 1.0f);
const Engine::Color kBottom(0.2f, 0.1f, 0.6f, 1.0f);

// Multiplies in float and converts back to 8 bits per channel. Both sides go through here, so they
// pay for the same conversions.
Engine::Color32 Times(const Engine::Color& c, const Engine::Color32& v) {
    return Engine::Color32(c * Engine::Color(v));
}

// Shades the mesh from kTop at its highest vertex to kBottom at its lowest.
class Gradient final : public Engine::CanvasMeshEffect {
public:
    // Works in two passes, because the height range must be known before a vertex can be shaded.
    // An empty mesh returns first, as the range is seeded from vertex 0.
    void ModifyMesh(Engine::CanvasMesh& mesh) override {
        if (mesh.vertexCount() == 0) return;
        float low = mesh.GetVertex(0).position.y;
        float high = low;
        for (int32_t i = 1; i < mesh.vertexCount(); ++i) {
            low = std::min(low, mesh.GetVertex(i).position.y);
            high = std::max(high, mesh.GetVertex(i).position.y);
        }
        // A mesh with no height would divide by zero. With a span of 1 each of its vertices gets a
        // factor of 0 and so takes kBottom.
        const float span = high - low > 0.0f ? high - low : 1.0f;
        for (int32_t i = 0; i < mesh.vertexCount(); ++i) {
            Engine::CanvasVertex v = mesh.GetVertex(i);
            // For vertices running from y = -15 to 15 the span is 30, so one at y = 0 gets (0 +
            // 15) / 30 = 0.5, halfway between the two colours. The vertex's own colour is
            // multiplied in, which keeps the graphic's tint.
            v.color = Times(Engine::Color::LerpUnclamped(kBottom, kTop, (v.position.y - low) / span), v.color);
            mesh.SetVertex(i, v);
        }
    }
};

// Draws nothing. It only makes the overlay's vertex pointer and index count observable, so the
// time measured stops at the finished frame data.
class CountingBackend final : public Engine::RenderBackend {
public:
    void Render(const Engine::RenderFrame& frame) override {
        benchmark::DoNotOptimize(frame.overlay.vertices.data());
        benchmark::DoNotOptimize(frame.overlay.indices.size());
    }
    void RenderCamera(const Engine::RenderFrame& frame) override { Render(frame); }
    void ReadPixels(const Engine::RenderTexture&, Engine::Texture2D&) override {}
};

struct Screen {
    Screen() {
        Engine::Reflect::RegisterEngineTypes();
        player.context().render().set_backend(std::make_unique<CountingBackend>());
        canvas = &Engine::SceneNode::CreateRect("Canvas").AddComponent<Engine::Canvas>();
        for (int i = 0; i < kImages + kTexts; ++i) {
            Engine::SceneNode& node = Engine::SceneNode::CreateRect("Graphic");
            node.transform().SetParent(&canvas->transform(), false);
            auto& rect = static_cast<Engine::RectTransform&>(node.transform());
            // Lays the graphics out in rows of 25, one every 50 units across and 36 up. Graphic 27
            // is in column 2 of row 1, at (2 * 50 + 25, 36) = (125, 36). At 48 by 30 neighbours do
            // not overlap.
            rect.SetAll(Engine::Vector2(0, 0), Engine::Vector2(0, 0),
                        Engine::Vector2(static_cast<float>(i % 25) * 50.0f + 25.0f, static_cast<float>(i / 25) * 36.0f),
                        Engine::Vector2(48, 30), Engine::Vector2(0.5f, 0.5f));
            if (i < kImages) {
                auto& image = node.AddComponent<Engine::CanvasImage>();
                graphics.push_back(&image);
                // The changing images are the first ones created, so an index into this list is
                // also the index of the same image in the graphics list. The bare loop relies on
                // that when it rewrites meshes by position.
                if (i < kChanging) {
                    node.AddComponent<Gradient>();
                    changing.push_back(&image);
                }
            } else {
                auto& text = node.AddComponent<Engine::CanvasText>();
                text.set_text("Score 42");
                text.set_fontSize(10);
                graphics.push_back(&text);
            }
        }
        // Runs one step with everything in place, so that the graphics have meshes for the bare
        // loop to copy.
        player.Step();
    }

    Engine::TestPlayer player;
    // These pointers are borrowed from components of the nodes created above; nothing here deletes
    // them.
    Engine::Canvas* canvas = nullptr;
    std::vector<Engine::CanvasGraphic*> graphics;
    std::vector<Engine::CanvasImage*> changing;
};

// Cycles through 16 shades, offset per image. Frame 3 and image 14 give 17 % 16 = 1, so k =
// 0.0625. For one image consecutive frames never give the same k, so each set_color brings a real
// change.
Engine::Color Shade(int64_t frame, int i) {
    const float k = static_cast<float>((frame + i) % 16) / 16.0f;
    return Engine::Color(1.0f, k, 1.0f - k, 1.0f);
}

void BM_CanvasFrame500(benchmark::State& state) {
    Screen screen;
    Engine::RenderWorld& world = screen.player.context().render();
    int64_t frame = 0;
    int64_t allocations = 0;
    // The queues and lists reach their size in the first frames; steady state is after them.
    for (; frame < 3; ++frame) {
        for (int i = 0; i < kChanging; ++i) screen.changing[static_cast<size_t>(i)]->set_color(Shade(frame, i));
        world.RenderNow();
    }
    for (auto _ : state) {
        // Counted inside the iteration and summed, which keeps the warm-up frames above out of the
        // figure.
        const int64_t before = BenchSupport::AllocationCount();
        ++frame;
        for (int i = 0; i < kChanging; ++i) screen.changing[static_cast<size_t>(i)]->set_color(Shade(frame, i));
        world.RenderNow();
        allocations += BenchSupport::AllocationCount() - before;
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    // Items are all graphics on the canvas, not just the recoloured ones, so the rate compares
    // directly with the bare loop's.
    state.SetItemsProcessed(state.iterations() * (kImages + kTexts));
}
BENCHMARK(BM_CanvasFrame500);

void BM_CanvasBareLoop500(benchmark::State& state) {
    Screen screen;
    // Each graphic's local vertices, kept as a graphic keeps its mesh.
    std::vector<std::vector<Engine::CanvasVertex>> meshes;
    std::vector<std::vector<int32_t>> triangles;
    for (Engine::CanvasGraphic* graphic : screen.graphics) {
        // Separate copies: the loop below overwrites positions and colours without touching the
        // graphics' own meshes.
        meshes.push_back(graphic->mesh().vertices());
        triangles.push_back(graphic->mesh().indices());
    }
    // Kept across iterations but starts empty, so its first growth falls inside the counted
    // region.
    Engine::DrawList2D list;
    int64_t frame = 0;
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = BenchSupport::AllocationCount();
        ++frame;
        for (int i = 0; i < kChanging; ++i) {
            const Engine::Color color = Shade(frame, i);
            const Engine::Rect r =
                static_cast<Engine::RectTransform&>(screen.changing[static_cast<size_t>(i)]->transform()).rect();
            std::vector<Engine::CanvasVertex>& mesh = meshes[static_cast<size_t>(i)];
            const Engine::Color32 c(color);
            // Corners run bottom left, top left, top right, bottom right. The copied triangle
            // indices refer to this order. Positions are written before the colours, which are
            // worked out from them.
            mesh[0].position = {r.xMin(), r.yMin(), 0};
            mesh[1].position = {r.xMin(), r.yMax(), 0};
            mesh[2].position = {r.xMax(), r.yMax(), 0};
            mesh[3].position = {r.xMax(), r.yMin(), 0};
            const float span = r.height > 0.0f ? r.height : 1.0f;
            for (Engine::CanvasVertex& v : mesh) {
                // Starts from this frame's colour c and not from v.color, otherwise the gradient
                // would be multiplied in again every iteration.
                v.color = Times(Engine::Color::LerpUnclamped(kBottom, kTop, (v.position.y - r.yMin()) / span), c);
            }
        }
        // Without this every iteration would append another full set of graphics to the last one.
        list.Clear();
        for (size_t g = 0; g < screen.graphics.size(); ++g) {
            const Engine::CanvasGraphic& graphic = *screen.graphics[g];
            const Engine::Matrix4x4 toWorld = graphic.transform().localToWorldMatrix();
            const auto count = static_cast<int32_t>(meshes[g].size());
            // Texts draw from the glyph atlas, images untextured: a new batch where that changes.
            const Engine::Texture* texture = graphic.mainTexture();
            // The empty test has to come first, since back() on an empty list is undefined. The
            // last test opens a new batch before the graphic is added, so a graphic's vertices are
            // never split between two batches.
            if (list.batches.empty() || list.batches.back().texture != texture ||
                list.batches.back().vertexCount + count > Engine::DrawList2D::kMaxBatchVertices) {
                Engine::Batch2D settings;
                settings.texture = texture;
                list.Begin(settings);
            }
            // Taken only after a possible Begin, so that it refers to the batch this graphic
            // belongs to.
            Engine::Batch2D& batch = list.batches.back();
            // Indices count from the batch's first vertex. If the batch already holds 4 vertices,
            // a mesh index of 2 is stored as 6. The sum is stored in 16 bits, so it has to stay
            // below 65,536.
            const auto base = static_cast<uint32_t>(batch.vertexCount);
            for (const Engine::CanvasVertex& v : meshes[g]) {
                Engine::Vertex2D& out = list.vertices.emplace_back();
                out.position = toWorld.MultiplyPoint3x4(v.position);
                out.uv = Engine::Vector2(v.uv0.x, v.uv0.y);
                out.color = v.color;
            }
            for (const int32_t index : triangles[g]) {
                list.indices.push_back(static_cast<uint16_t>(base + static_cast<uint32_t>(index)));
            }
            // Raised only after the indices are written, as the next graphic takes its base from
            // this count.
            batch.vertexCount += count;
            batch.indexCount += static_cast<int32_t>(triangles[g].size());
        }
        allocations += BenchSupport::AllocationCount() - before;
        benchmark::DoNotOptimize(list.vertices.data());
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * (kImages + kTexts));
}
BENCHMARK(BM_CanvasBareLoop500);

}  // namespace

BENCHMARK_MAIN();
