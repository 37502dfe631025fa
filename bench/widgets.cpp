/*
 * Times one frame of a widget screen through the engine, then the same amount of drawing work done
 * by a plain loop, so that the two times can be compared. Each benchmark builds its screen outside
 * the timed loop and wraps a frame in the lambda `one`, which runs four times before timing
 * starts. The frame counter captured by that lambda drives the scrolling and the colour flips, so
 * warm-up and timed frames form one continuous sequence. Sizes, positions and the choice of
 * changed sprites have to match on both sides for the comparison to mean anything.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "engine/render/texture2d.h"
#include "engine/widgets/widget_atlas.h"
#include "engine/widgets/widget_camera.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_root.h"
#include "engine/widgets/widget_sprite.h"

// One frame of a screen of 1,000 sprites in 20 panels, one panel scrolling (its clip offset
// moves every frame) and 50 sprites changing colour every frame: the panels' update and the
// camera's 2D list. The limit is a hand-written loop doing the same work with nothing to
// find out: it rebuilds the same 50 quads and copies the same prepared vertex arrays, with
// the same matrices and clips, into a list. "allocs" is heap allocations per frame.

namespace {

// Both benchmarks take their sizes from here. 20 × 50 gives the 1000 in the benchmark names, which
// are fixed text and do not follow a change.
constexpr int kPanels = 20;
constexpr int kPerPanel = 50;
constexpr int kChanging = 50;

// Builds the whole scene in its constructor, parents before children. The raw pointers it keeps
// own nothing; they give the benchmark direct access to the objects it changes each frame.
struct Screen {
    Screen() {
        Engine::Reflect::RegisterEngineTypes();
        Engine::SceneNode& cameraNode = Engine::SceneNode::Create("Camera");
        cameraNode.AddComponent<Engine::Camera>();
        cameraNode.AddComponent<Engine::WidgetCamera>();
        auto& root = Engine::SceneNode::Create("Root").AddComponent<Engine::WidgetRoot>();
        texture = &Engine::Texture2D::Create(64, 64);
        auto made = std::make_unique<Engine::WidgetAtlas>();
        // The pointer is taken before `made` is moved into the player's context, which owns the
        // atlas from then on.
        atlas = made.get();
        atlas->set_texture(Engine::Ref<Engine::Texture2D>(texture));
        atlas->set_sprites({Engine::WidgetSpriteData{"white", 0, 0, 16, 16}});
        player.context().Own(std::move(made));
        for (int p = 0; p < kPanels; ++p) {
            Engine::SceneNode& panelNode = Engine::SceneNode::Create("Panel");
            panelNode.transform().SetParent(&root.transform(), false);
            panelNode.transform().set_localPosition({static_cast<float>(p * 90 - 900), 0, 0});
            auto& panel = panelNode.AddComponent<Engine::WidgetPanel>();
            // Depths repeat 0 to 4, so four panels share each depth and their relative order has
            // to come from something else.
            panel.set_depth(p % 5);
            if (p == 0) {
                panel.set_clipping(Engine::WidgetPanel::Clipping::SoftClip);
                panel.set_clipRegion({0, 0, 80, 1000});
                scrolling = &panel;
            }
            panels.push_back(&panel);
            for (int w = 0; w < kPerPanel; ++w) {
                Engine::SceneNode& node = Engine::SceneNode::Create("Sprite");
                node.transform().SetParent(&panelNode.transform(), false);
                node.transform().set_localPosition({0, static_cast<float>(w * 20 - 500), 0});
                auto& sprite = node.AddComponent<Engine::WidgetSprite>();
                sprite.set_atlas(Engine::Ref<Engine::WidgetAtlas>(atlas));
                sprite.set_spriteName("white");
                sprite.set_width(80);
                sprite.set_height(18);
                sprite.set_depth(w % 7);
                // Panels are filled one after another, so sprite w of panel p is at p * 50 + w;
                // the hand-written loop splits its index by the same rule.
                sprites.push_back(&sprite);
            }
        }
        // One step with the complete tree in place, so that this first frame is not part of any
        // measurement.
        player.Step();
    }

    // Declared first and so destroyed last, after the pointers and vectors that refer to objects
    // made while it existed.
    Engine::TestPlayer player;
    Engine::Texture2D* texture = nullptr;
    Engine::WidgetAtlas* atlas = nullptr;
    Engine::WidgetPanel* scrolling = nullptr;
    std::vector<Engine::WidgetPanel*> panels;
    std::vector<Engine::WidgetSprite*> sprites;
};

void BM_WidgetFrame1000(benchmark::State& state) {
    Screen screen;
    Engine::RenderWorld& world = screen.player.context().render();
    Engine::RenderFrame frame;
    size_t vertices = 0;
    int frameIndex = 0;
    auto one = [&] {
        ++frameIndex;
        // The offset runs 0 to 99 and then starts over, so it differs from the previous frame's
        // every time.
        screen.scrolling->set_clipOffset({0, static_cast<float>(frameIndex % 100)});
        // Alternates between 1 and 0, so from the second frame on each set_color brings a value
        // different from the last one.
        const float shade = static_cast<float>(frameIndex % 2);
        for (int i = 0; i < kChanging; ++i) {
            // A stride of 19 spreads the changes over the panels: i = 49 gives 931, which is
            // sprite 31 of panel 18. With 1,000 sprites the modulo never wraps, so the 50 indices
            // are distinct.
            screen.sprites[static_cast<size_t>(i * 19 % screen.sprites.size())]->set_color({shade, 1, 1, 1});
        }
        // The render step's hook fills the camera's list, handed over with the frame.
        world.onDraw2D().Invoke();
        world.Collect(frame);
        Engine::DrawList2D& list = world.CameraList(*world.cameras().front());
        benchmark::DoNotOptimize(list.vertices.data());
        // The count has to be read before the list is cleared below; the counter reports the last
        // frame's value.
        vertices = list.vertices.size();
        list.Clear();
    };
    for (int i = 0; i < 4; ++i) one();  // the lists reach their size
    // Taken after the warm-up, so allocations made while building the screen and growing the lists
    // are left out.
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        one();
        benchmark::ClobberMemory();
    }
    const int64_t allocations = BenchSupport::AllocationCount() - before;
    // kAvgIterations divides the total by the number of iterations, which turns it into
    // allocations per frame.
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_WidgetFrame1000);

// The limit: the same panels' vertex arrays prepared once, sorted once; each frame the 50
// changed quads are rebuilt in their panel's space and every panel's array is copied into
// one list with its batch, matrix and clip.
void BM_HandWrittenWidgetFrame1000(benchmark::State& state) {
    // One panel's prepared data: vertices in the panel's own space, placed by `matrix`, and
    // indices that count from the panel's first vertex.
    struct Panel {
        Engine::Matrix4x4 matrix;
        Engine::Clip2D clip = Engine::Clip2D::None;
        Engine::Rect clipRect;
        Engine::Vector2 softness;
        std::vector<Engine::Vertex2D> vertices;
        std::vector<uint16_t> indices;
        int depth = 0;
    };
    std::vector<Panel> panels(kPanels);
    for (int p = 0; p < kPanels; ++p) {
        Panel& panel = panels[static_cast<size_t>(p)];
        panel.depth = p % 5;
        panel.matrix = Engine::Matrix4x4::TRS({static_cast<float>(p * 90 - 900), 0, 0}, Engine::Quaternion::identity,
                                              Engine::Vector3::one);
        for (int w = 0; w < kPerPanel; ++w) {
            const auto first = static_cast<uint16_t>(panel.vertices.size());
            const float y = static_cast<float>(w * 20 - 500);
            const Engine::Color32 c(255, 255, 255, 255);
            // Each quad is 80 × 18 about (0, y), hence ±40 and ±9. The 16-pixel sprite covers a
            // quarter of the 64-pixel texture, which gives u from 0 to 0.25 and v from 0.75 to 1.
            panel.vertices.push_back({{-40, y - 9, 0}, {0, 0.75f}, c});
            panel.vertices.push_back({{-40, y + 9, 0}, {0, 1}, c});
            panel.vertices.push_back({{40, y + 9, 0}, {0.25f, 1}, c});
            panel.vertices.push_back({{40, y - 9, 0}, {0.25f, 0.75f}, c});
            // Two triangles sharing the edge between corners 0 and 2. A panel has 200 vertices, so
            // its indices stay at or below 199, well within 16 bits.
            for (const uint16_t i : {0, 1, 2, 2, 3, 0}) panel.indices.push_back(static_cast<uint16_t>(first + i));
        }
    }
    // Being stable, the sort keeps creation order within a depth: 0, 5, 10, 15, then 1, 6 and so
    // on. Panel 0 therefore stays in front, and the frame below can address the scrolling panel as
    // panels[0].
    std::stable_sort(panels.begin(), panels.end(), [](const Panel& a, const Panel& b) { return a.depth < b.depth; });
    Engine::Texture2D texture(64, 64);
    Engine::DrawList2D list;
    int frameIndex = 0;
    auto one = [&] {
        ++frameIndex;
        panels[0].clip = Engine::Clip2D::Soft;
        panels[0].clipRect = Engine::Rect(-40, -500 + static_cast<float>(frameIndex % 100), 80, 1000);
        const Engine::Color32 c(Engine::Color(static_cast<float>(frameIndex % 2), 1, 1, 1));
        for (int i = 0; i < kChanging; ++i) {
            const int index = i * 19 % (kPanels * kPerPanel);
            // The index picks a panel by its sorted position, not its creation number. That works
            // because every panel holds the same 50 local quads: index 931 rebuilds quad 31 of
            // whichever panel is in slot 18, starting at vertex 124.
            Panel& panel = panels[static_cast<size_t>(index / kPerPanel)];
            Engine::Vertex2D* quad = &panel.vertices[static_cast<size_t>(index % kPerPanel) * 4];
            const float y = static_cast<float>(index % kPerPanel * 20 - 500);
            quad[0] = {{-40, y - 9, 0}, {0, 0.75f}, c};
            quad[1] = {{-40, y + 9, 0}, {0, 1}, c};
            quad[2] = {{40, y + 9, 0}, {0.25f, 1}, c};
            quad[3] = {{40, y - 9, 0}, {0.25f, 0.75f}, c};
        }
        // Clearing at the start leaves the last frame's list in place after the loop, where the
        // vertex counter reads it.
        list.Clear();
        for (const Panel& panel : panels) {
            Engine::Batch2D& batch = list.batches.emplace_back();
            batch.texture = &texture;
            batch.matrix = panel.matrix;
            batch.clip = panel.clip;
            batch.clipRect = panel.clipRect;
            batch.softness = panel.softness;
            // Both offsets must be read before the inserts below. For the third panel they are 400
            // and 600, since each panel adds 200 vertices and 300 indices. The indices are copied
            // unchanged, so they stay relative to firstVertex.
            batch.firstVertex = static_cast<int32_t>(list.vertices.size());
            batch.firstIndex = static_cast<int32_t>(list.indices.size());
            list.vertices.insert(list.vertices.end(), panel.vertices.begin(), panel.vertices.end());
            list.indices.insert(list.indices.end(), panel.indices.begin(), panel.indices.end());
            batch.vertexCount = static_cast<int32_t>(panel.vertices.size());
            batch.indexCount = static_cast<int32_t>(panel.indices.size());
        }
        benchmark::DoNotOptimize(list.vertices.data());
    };
    for (int i = 0; i < 4; ++i) one();
    for (auto _ : state) {
        one();
        benchmark::ClobberMemory();
    }
    state.counters["vertices"] = static_cast<double>(list.vertices.size());
}
BENCHMARK(BM_HandWrittenWidgetFrame1000);

}  // namespace

BENCHMARK_MAIN();
