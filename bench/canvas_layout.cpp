/*
 * Times the engine's layout pass over a fixed-row list against a loop that works out the same
 * rectangles directly. Each benchmark builds its own List, whose constructor creates the rows,
 * adds the VerticalList group and steps the player once. The engine side then marks the root and
 * runs CanvasLayout, while the bare side reads the padding from the group and writes the child
 * rectangles itself. Row height and spacing are shared constants, so a change to them reaches both
 * sides.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "engine/canvas/canvas_layout.h"
#include "engine/canvas/canvas_layout_group.h"
#include "engine/canvas/canvas_world.h"
#include "engine/core/player_context.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/reflect/engine_types.h"

// One frame's layout pass over a vertical list of 200 children marked dirty every frame:
// the group's four passes through CanvasLayout and each child placed along both axes.
// Its bare limit is a hand-written loop over the same children computing and writing the
// same anchors, positions and sizes.

namespace {

constexpr int kChildren = 200;
constexpr float kRow = 20.0f;
constexpr float kSpacing = 4.0f;

class VerticalList final : public Engine::CanvasLayoutGroup {
public:
    // Axis 0 is horizontal and 1 vertical throughout. The rows ask for no width of their own, so
    // only the padding is reported: 8 + 8 = 16 in this list.
    void CalculateSizesHorizontal() override {
        const auto pad = static_cast<float>(padding().left + padding().right);
        SetLayoutInput(0, pad, pad, 0);
    }
    // For 200 rows the content is 200 * 24 - 4 = 4796, and with 6 + 6 of padding 4808 is reported.
    // That fits in the root's height of 5000.
    void CalculateSizesVertical() override {
        const float total = Total(layoutChildren().size());
        const auto pad = static_cast<float>(padding().top + padding().bottom);
        SetLayoutInput(1, total + pad, total + pad, 0);
    }
    void PlaceHorizontal() override {
        // Each row fills the width left inside the padding, here 300 - 16 = 284, whatever width it
        // had before.
        const float width = rectTransform().rect().width - static_cast<float>(padding().left + padding().right);
        for (Engine::RectTransform* child : layoutChildren()) {
            PlaceChildAlongAxis(*child, 0, static_cast<float>(padding().left), width);
        }
    }
    void PlaceVertical() override {
        const std::vector<Engine::RectTransform*>& children = layoutChildren();
        // StartOffset is given the content's height without padding, unlike the vertical size
        // reported above.
        float position = StartOffset(1, Total(children.size()));
        for (Engine::RectTransform* child : children) {
            PlaceChildAlongAxis(*child, 1, position, kRow);
            position += kRow + kSpacing;
        }
    }
    // n rows have n - 1 gaps, so one spacing is taken off: 3 rows give 3 * 24 - 4 = 68. Zero is
    // handled apart, as the formula would give -4.
    static float Total(size_t n) { return n == 0 ? 0.0f : static_cast<float>(n) * (kRow + kSpacing) - kSpacing; }
};

struct List {
    List() {
        Engine::Reflect::RegisterEngineTypes();
        root = &Engine::SceneNode::CreateRect("List");
        Rect(*root).SetAll(Engine::Vector2(0.5f, 0.5f), Engine::Vector2(0.5f, 0.5f), Engine::Vector2(),
                           Engine::Vector2(300, 5000), Engine::Vector2(0.5f, 0.5f));
        for (int i = 0; i < kChildren; ++i) {
            Engine::SceneNode& child = Engine::SceneNode::CreateRect("Row");
            child.transform().SetParent(&root->transform(), false);
        }
        group = &root->AddComponent<VerticalList>();
        group->set_padding({8, 8, 6, 6});
        // One step before any timing, so a benchmark starts with the group attached and its
        // padding set.
        player.Step();
    }
    static Engine::RectTransform& Rect(Engine::SceneNode& node) {
        return static_cast<Engine::RectTransform&>(node.transform());
    }

    Engine::TestPlayer player;
    Engine::SceneNode* root = nullptr;
    VerticalList* group = nullptr;
};

void BM_CanvasLayoutFrame200(benchmark::State& state) {
    List list;
    Engine::CanvasLayout& layout = list.player.context().canvas().layout();
    Engine::RectTransform& rect = List::Rect(*list.root);
    // Three untimed passes come first, so that one-off growth of buffers stays out of the
    // allocation count.
    for (int i = 0; i < 3; ++i) {
        Engine::CanvasLayout::MarkForRebuild(rect);
        layout.RunFrame();
    }
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = BenchSupport::AllocationCount();
        // Marked again in every iteration, inside the counted region, so marking is part of the
        // cost of a frame.
        Engine::CanvasLayout::MarkForRebuild(rect);
        layout.RunFrame();
        allocations += BenchSupport::AllocationCount() - before;
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kChildren);
}
BENCHMARK(BM_CanvasLayoutFrame200);

void BM_CanvasLayoutBareLoop200(benchmark::State& state) {
    List list;
    Engine::SceneNode& root = *list.root;
    // Read from the group and not repeated as numbers, so both sides keep the same insets if the
    // List changes.
    const Engine::CanvasPadding padding = list.group->padding();
    for (auto _ : state) {
        const Engine::Rect r = List::Rect(root).rect();
        const float width = r.width - static_cast<float>(padding.left + padding.right);
        int32_t count = 0;
        for (int32_t i = 0; i < root.childCount(); ++i) count += root.GetChildNode(i).activeSelf() ? 1 : 0;
        float y = static_cast<float>(padding.top);  // upper left: no free-space share
        (void)VerticalList::Total(static_cast<size_t>(count));
        for (int32_t i = 0; i < root.childCount(); ++i) {
            Engine::SceneNode& child = root.GetChildNode(i);
            // An inactive child is skipped before y advances, so it leaves no gap in the list.
            if (!child.activeSelf()) continue;
            Engine::RectTransform& c = List::Rect(child);
            const Engine::Vector2 pivot = c.pivot();
            // Turns a top-left corner measured downwards into a pivot position relative to the
            // parent's top-left anchor, where y points up. With a pivot of (0.5, 0.5) the first
            // row lands at x = 8 + 284 * 0.5 = 150 and y = -6 - 20 * 0.5 = -16; the second is 24
            // lower, at -40.
            const Engine::Vector2 anchored(static_cast<float>(padding.left) + width * pivot.x,
                                           -y - kRow * (1.0f - pivot.y));
            // Written only when it differs, as the group's placement does.
            const bool same = c.anchorMin().x == 0.0f && c.anchorMin().y == 1.0f && c.anchorMax().x == 0.0f &&
                              c.anchorMax().y == 1.0f && c.sizeDelta().x == width && c.sizeDelta().y == kRow &&
                              c.anchoredPosition().x == anchored.x && c.anchoredPosition().y == anchored.y;
            // The exact float comparison works because each iteration repeats the same arithmetic
            // on the same inputs. Once a row is in place, later iterations compute and compare but
            // do not write.
            if (!same)
                c.SetAll(Engine::Vector2(0, 1), Engine::Vector2(0, 1), anchored, Engine::Vector2(width, kRow), pivot);
            y += kRow + kSpacing;
        }
        benchmark::ClobberMemory();
    }
    // Counts rows per iteration, as the engine side does, so the two rates can be compared.
    state.SetItemsProcessed(state.iterations() * kChildren);
}
BENCHMARK(BM_CanvasLayoutBareLoop200);

}  // namespace

BENCHMARK_MAIN();
