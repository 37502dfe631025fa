#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "engine/canvas/canvas_layout.h"
#include "engine/canvas/canvas_world.h"
#include "engine/core/player_context.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/reflect/engine_types.h"
#include "widgets/canvas_ui/layout/grid_layout_groups.h"

// One full layout pass (sizes, then placement) of a BetterGridLayoutGroup of 1,000
// children, 7 to a row and centred, so the short last line has a start of its own. Each
// pass alternates the spacing, so every child moves and is written again (its size stays, as
// on an animated screen; a size change would add the rectangle's own dimension callbacks to
// both sides alike). The bare limit is a
// hand-written loop over the same children working out the same cell positions and
// writing the same anchors, positions and sizes. After its run each side lays out once
// more at a fixed cell size and the two trees are compared; a difference aborts.

namespace {

using Corvel::CanvasUI::Layout::BaseGridLayoutGroup;
using Corvel::CanvasUI::Layout::BetterGridLayoutGroup;

constexpr int kChildren = 1000;
constexpr int kPerRow = 7;
const Engine::Vector2 kCell(40, 30);

Engine::Vector2 SpacingFor(int64_t pass) { return pass % 2 == 0 ? Engine::Vector2(4, 6) : Engine::Vector2(5, 7); }

Engine::RectTransform& Rect(Engine::SceneNode& node) { return static_cast<Engine::RectTransform&>(node.transform()); }

// Two trees under one player: one laid out by the group, one by the hand-written loop.
struct Grid {
    Grid() {
        Engine::Reflect::RegisterEngineTypes();
        root = &Tree("Grid");
        bare = &Tree("Bare");
        group = &root->AddComponent<BetterGridLayoutGroup>();
        group->set_constraint(BaseGridLayoutGroup::Constraint::FixedColumnCount);
        group->set_constraintCount(kPerRow);
        group->set_childAlignment(Engine::CanvasAlignment::MiddleCenter);
        group->set_padding({8, 8, 6, 6});
        group->set_cellSize(kCell);
        player.Step();
    }

    static Engine::SceneNode& Tree(const char* name) {
        Engine::SceneNode& node = Engine::SceneNode::CreateRect(name);
        Rect(node).SetAll(Engine::Vector2(0.5f, 0.5f), Engine::Vector2(0.5f, 0.5f), Engine::Vector2(),
                          Engine::Vector2(400, 6000), Engine::Vector2(0.5f, 0.5f));
        for (int i = 0; i < kChildren; ++i) {
            Engine::SceneNode& child = Engine::SceneNode::CreateRect("Cell");
            child.transform().SetParent(&node.transform(), false);
        }
        return node;
    }

    Engine::TestPlayer player;
    Engine::SceneNode* root = nullptr;
    Engine::SceneNode* bare = nullptr;
    BetterGridLayoutGroup* group = nullptr;
};

[[gnu::noinline]] void OursPass(Grid& grid, Engine::CanvasLayout& layout, const Engine::Vector2& spacing) {
    grid.group->set_spacing(spacing);  // marks the layout
    layout.RunFrame();
}

// The same placement by hand: padding 8, 8, 6, 6, middle-centre alignment, each row
// centred as its own block.
[[gnu::noinline]] void BarePass(Grid& grid, const Engine::Vector2& spacing) {
    const Engine::Vector2 cell = kCell;
    Engine::SceneNode& root = *grid.bare;
    const Engine::Rect r = Rect(root).rect();
    const int32_t n = root.childCount();
    const int32_t lines = (n + kPerRow - 1) / kPerRow;
    const float blockHeight = cell.y * static_cast<float>(lines) + spacing.y * static_cast<float>(lines - 1);
    const float y0 = 6.0f + (r.height - (blockHeight + 12.0f)) * 0.5f;
    const Engine::Vector2 corner(0, 1);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t line = i / kPerRow;
        const int32_t k = i % kPerRow;
        const int32_t inLine = std::min(kPerRow * (line + 1), n) - kPerRow * line;
        const float lineWidth = cell.x * static_cast<float>(inLine) + spacing.x * static_cast<float>(inLine - 1);
        const float x0 = 8.0f + (r.width - (lineWidth + 16.0f)) * 0.5f;
        Engine::RectTransform& c = Rect(root.GetChildNode(i));
        const Engine::Vector2 pivot = c.pivot();
        const float x = x0 + (cell.x + spacing.x) * static_cast<float>(k);
        const float y = y0 + (cell.y + spacing.y) * static_cast<float>(line);
        c.SetAll(corner, corner, Engine::Vector2(x + cell.x * pivot.x, -y - cell.y * (1.0f - pivot.y)), cell, pivot);
    }
}

void CompareOrAbort(Grid& grid) {
    for (int32_t i = 0; i < kChildren; ++i) {
        const Engine::RectTransform& x = Rect(grid.root->GetChildNode(i));
        const Engine::RectTransform& y = Rect(grid.bare->GetChildNode(i));
        const Engine::Vector2 dp = x.anchoredPosition() - y.anchoredPosition();
        const Engine::Vector2 ds = x.sizeDelta() - y.sizeDelta();
        if (std::fabs(dp.x) > 1e-3f || std::fabs(dp.y) > 1e-3f || std::fabs(ds.x) > 1e-3f || std::fabs(ds.y) > 1e-3f ||
            x.anchorMin() != y.anchorMin() || x.anchorMax() != y.anchorMax()) {
            std::fprintf(stderr, "canvas_kit_layout: child %d differs: (%g, %g) against (%g, %g)\n", i,
                         x.anchoredPosition().x, x.anchoredPosition().y, y.anchoredPosition().x,
                         y.anchoredPosition().y);
            std::abort();
        }
    }
}

void BM_CanvasKitGridPass1000(benchmark::State& state) {
    Grid grid;
    Engine::CanvasLayout& layout = grid.player.context().canvas().layout();
    int64_t pass = 0;
    for (; pass < 3; ++pass) OursPass(grid, layout, SpacingFor(pass));
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = BenchSupport::AllocationCount();
        OursPass(grid, layout, SpacingFor(++pass));
        allocations += BenchSupport::AllocationCount() - before;
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kChildren);
    OursPass(grid, layout, Engine::Vector2(3, 2));
    BarePass(grid, Engine::Vector2(3, 2));
    CompareOrAbort(grid);
}
BENCHMARK(BM_CanvasKitGridPass1000);

void BM_CanvasKitGridBareLoop1000(benchmark::State& state) {
    Grid grid;
    int64_t pass = 0;
    for (auto _ : state) {
        BarePass(grid, SpacingFor(++pass));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kChildren);
    BarePass(grid, Engine::Vector2(3, 2));
    OursPass(grid, grid.player.context().canvas().layout(), Engine::Vector2(3, 2));
    CompareOrAbort(grid);
}
BENCHMARK(BM_CanvasKitGridBareLoop1000);

}  // namespace

BENCHMARK_MAIN();
