#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "bench/support/allocation_counter.h"
#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_layout_group.h"
#include "engine/canvas/canvas_scroll_rect.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/time.h"
#include "engine/reflect/engine_types.h"
#include "widgets/canvas_ui/scroll/scroll_focus.h"
#include "widgets/canvas_ui/scroll/scroll_utils.h"

// One frame of a carousel: a ScrollFocus over a horizontal content of 500 items finds the
// item nearest the viewport's centre and eases the content one spring step towards it. Each
// frame starts from one of two scroll positions, so the step always moves the content and
// the world positions are computed afresh. Its bare limit is a hand-written loop over the
// same children: the same world positions read, the nearest found, the same difference and
// spring arithmetic, the same position written.

namespace {

using Corvel::CanvasUI::Scroll::ScrollFocus;
using Corvel::CanvasUI::Scroll::ScrollUtils;
using Engine::RectTransform;
using Engine::SceneNode;
using Engine::Vector2;
using Engine::Vector3;

constexpr int kItems = 500;
constexpr float kItemWidth = 100.0f;
constexpr float kSpeed = 8.0f;

// Runs the component's own frame routine without the rest of the player's frame.
class FrameFocus final : public ScrollFocus {
public:
    void RunFrame() { Update(); }
};

RectTransform& Rect(SceneNode& node) { return static_cast<RectTransform&>(node.transform()); }

struct Carousel {
    Carousel() {
        Engine::Reflect::RegisterEngineTypes();
        SceneNode& view = Node("Scroll", canvas.sceneNode(), {300, 200});
        scroll = &view.AddComponent<Engine::CanvasScrollRect>();
        SceneNode& viewport = Node("Viewport", view, {0, 0});
        Rect(viewport).SetAll({0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
        SceneNode& content = Node("Content", viewport, {kItems * kItemWidth, 200});
        Rect(content).SetAll({0, 0.5f}, {0, 0.5f}, {0, 0}, {kItems * kItemWidth, 200}, {0, 0.5f});
        for (int i = 0; i < kItems; ++i) {
            SceneNode& item = Node("Item", content, {kItemWidth, 100});
            Rect(item).SetAll({0, 0.5f}, {0, 0.5f}, {kItemWidth * (static_cast<float>(i) + 0.5f), 0}, {kItemWidth, 100},
                              {0.5f, 0.5f});
        }
        scroll->set_viewport(&Rect(viewport));
        scroll->set_content(&Rect(content));
        scroll->set_vertical(false);
        scroll->set_inertia(false);
        scroll->set_movementType(Engine::CanvasMovementType::Clamped);
        focus = &view.AddComponent<FrameFocus>();
        focus->scrollRect = scroll;
        focus->autoFocusSpeed = kSpeed;
        player.Step();
    }
    SceneNode& Node(const char* name, SceneNode& parent, Vector2 size) {
        SceneNode& node = SceneNode::CreateRect(name);
        node.transform().SetParent(&parent.transform(), false);
        Rect(node).SetAll({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size, {0.5f, 0.5f});
        return node;
    }
    // Between two items, away from both ends, alternating each frame.
    Vector2 Start(int64_t frame) const { return {frame % 2 == 0 ? 0.3137f : 0.7071f, 0.0f}; }

    Engine::TestPlayer player;
    Engine::Canvas& canvas = SceneNode::CreateRect("Canvas").AddComponent<Engine::Canvas>();
    Engine::CanvasScrollRect* scroll = nullptr;
    FrameFocus* focus = nullptr;
};

void BM_ScrollFocusFrame500(benchmark::State& state) {
    Carousel carousel;
    int64_t frame = 0;
    for (int i = 0; i < 4; ++i) {
        carousel.scroll->set_normalizedPosition(carousel.Start(frame++));
        carousel.focus->RunFrame();
    }
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = BenchSupport::AllocationCount();
        carousel.scroll->set_normalizedPosition(carousel.Start(frame++));
        carousel.focus->RunFrame();
        allocations += BenchSupport::AllocationCount() - before;
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ScrollFocusFrame500);

void BM_BareNearestAndSpring500(benchmark::State& state) {
    Carousel carousel;
    carousel.focus->set_enabled(false);
    Engine::CanvasScrollRect& scroll = *carousel.scroll;
    RectTransform& viewport = *scroll.viewport();
    RectTransform& content = *scroll.content();
    RectTransform& space = scroll.rectTransform();
    int64_t frame = 0;
    for (auto _ : state) {
        scroll.set_normalizedPosition(carousel.Start(frame++));
        // The nearest usable item to the viewport's centre, the first of equals.
        const Vector3 centre = viewport.position();
        RectTransform* nearest = nullptr;
        float best = std::numeric_limits<float>::infinity();
        for (int32_t i = 0; i < content.childCount(); ++i) {
            Engine::Transform& child = content.GetChild(i);
            if (!child.isRect() || !child.sceneNode().activeSelf()) continue;
            auto& item = static_cast<RectTransform&>(child);
            const auto* marker = item.GetComponent<Engine::CanvasLayoutElement>();
            if (marker != nullptr && marker->ignoreLayout()) continue;
            const Vector3 d = item.position() - centre;
            const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
            if (nearest == nullptr || distance < best) {
                nearest = &item;
                best = distance;
            }
        }
        // Centre to centre in the scroll rectangle's space, horizontal only.
        const Vector3 t = space.InverseTransformPoint(nearest->position());
        const Vector3 s = space.InverseTransformPoint(viewport.position());
        float difference = s.x - t.x;
        if (std::abs(difference) > 1.0f) {
            const int steps = static_cast<int>(std::nearbyint(Engine::Time::unscaledDeltaTime() * 1000.0f));
            const float share = kSpeed * 0.001f;
            float done = 0.0f;
            for (int i = 0; i < steps; ++i) done += share * (1.0f - done);
            difference *= done;
        }
        const float travel = content.rect().width - space.rect().width;
        const Vector2 current = scroll.normalizedPosition();
        const float next = std::clamp(current.x - difference / travel, 0.0f, 1.0f);
        if (std::abs(next - current.x) > 1e-6f) scroll.set_normalizedPosition({next, current.y});
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_BareNearestAndSpring500);

}  // namespace

BENCHMARK_MAIN();
