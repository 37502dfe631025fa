/*
 * Times the placement of a chain of widgets by a component and by a plain loop, on one scene that
 * is built on first use and shared by both benchmarks. The scene holds two rows of equal sprites;
 * only one of them carries placement elements, and the other is moved by the loop. Every widget is
 * placed against the one before it, so both sides must work from the base sprite onwards. The
 * screen size and the offsets are global settings made while the scene is built, and the loop
 * reads them again on each pass. Each benchmark ends by comparing the rows, which requires both to
 * have been placed.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/device/device.h"
#include "engine/device/device_info.h"
#include "engine/device/device_services.h"
#include "engine/reflect/engine_types.h"
#include "engine/widgets/widget_math.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_root.h"
#include "engine/widgets/widget_sprite.h"
#include "widgets/placement/placement_elements.h"
#include "widgets/placement/placement_panel.h"
#include "widgets/placement/placement_utils.h"

// One run of a placement panel of 200 widget elements, each sized in height from the safe
// screen and anchored to the right of the previous element's widget (the first to a base
// sprite). The bare limit makes the same widget-package calls (the previous widget's bounds,
// the height and position writes) with the same arithmetic over plain arrays. Each side
// places its own copy of the row under the same root; after both ran, what they wrote is
// compared and the binary aborts when it differs.

namespace {

using Corvel::Brolt::PlacementElementWidget;
using Corvel::Brolt::PlacementUtils;

constexpr int32_t kElements = 200;

// One chain of widgets. `widgets` is in anchoring order, each entry placed against the one before
// it and the first against `base`; the pointers do not own what they point to.
struct Row {
    Engine::SceneNode* panelNode = nullptr;
    Engine::WidgetSprite* base = nullptr;
    std::vector<Engine::WidgetSprite*> widgets;
};

struct Screen {
    Screen() {
        Engine::Reflect::RegisterEngineTypes();
        Engine::DeviceInfo& info = player.context().device().info();
        info.screenWidth = 1080;
        info.screenHeight = 1920;
        // Static settings, not members of the panel, so they apply to both rows. They leave 1920 -
        // 150 = 1770 pixels of height to size from.
        PlacementUtils::screenTopOffset = 100.0f;
        PlacementUtils::screenBottomOffset = 50.0f;
        root = &Engine::SceneNode::Create("Root").AddComponent<Engine::WidgetRoot>();
        root->set_scalingStyle(Engine::WidgetRoot::Scaling::Flexible);
        ours = MakeRow("Ours", true);
        limit = MakeRow("Limit", false);
        // Added once the row has its elements, and followed by two player steps before either side
        // places anything.
        panel = &ours.panelNode->AddComponent<Corvel::PlacementPanel>();
        player.Step();
        player.Step();
    }
    ~Screen() { PlacementUtils::ResetState(); }

    // Builds the same sprites for either row; `elements` decides whether they also get the
    // components that place them. The values set there are repeated as constants in BarePass and
    // have to change together with them.
    Row MakeRow(const char* name, bool elements) {
        Row row;
        row.panelNode = &Engine::SceneNode::Create(name);
        row.panelNode->transform().SetParent(&root->transform(), false);
        row.panelNode->AddComponent<Engine::WidgetPanel>();
        row.base = &Sprite(*row.panelNode, 40, 40);
        row.base->transform().set_localPosition(Engine::Vector3(-500.0f, 0.0f, 0.0f));
        Engine::Transform* previous = &row.base->transform();
        for (int32_t i = 0; i < kElements; ++i) {
            Engine::WidgetSprite& sprite = Sprite(*row.panelNode, 4 + i % 5, 10);
            // Every third widget, from the second on, is pivoted at its left edge, so the pivot
            // term in the placement arithmetic takes different values along the row.
            if (i % 3 == 1) sprite.set_pivot(Engine::Widget::Pivot::Left);
            if (elements) {
                auto& element = sprite.sceneNode().AddComponent<PlacementElementWidget>();
                // Forms the chain: the first element is anchored to the base sprite, each later
                // one to its predecessor.
                element.anchorSource_ = Engine::Ref<Engine::Transform>(previous);
                element.anchorType_ = Corvel::Pivot2D::Right;
                element.useScreenSize = true;
                element.screenOffsetScaleOnSize = Engine::Vector2(1.0f, 1.0f);
                element.sizeType = PlacementElementWidget::SizeType::Vertical;
                element.sizeScale = Engine::Vector2(1.0f, 0.05f);
            }
            row.widgets.push_back(&sprite);
            previous = &sprite.transform();
        }
        return row;
    }
    static Engine::WidgetSprite& Sprite(Engine::SceneNode& parent, int32_t width, int32_t height) {
        Engine::SceneNode& node = Engine::SceneNode::Create("Sprite");
        node.transform().SetParent(&parent.transform(), false);
        auto& sprite = node.AddComponent<Engine::WidgetSprite>();
        sprite.set_width(width);
        sprite.set_height(height);
        return sprite;
    }

    Engine::TestPlayer player;
    Engine::WidgetRoot* root = nullptr;
    Row ours;
    Row limit;
    Corvel::PlacementPanel* panel = nullptr;
};

// The limit's pass: the same calls and arithmetic, without the elements' records.
void BarePass(const Row& row, const Engine::WidgetRoot& root) {
    const auto width = static_cast<float>(Engine::Device::screenWidth());
    const auto height = static_cast<float>(Engine::Device::screenHeight());
    // Scales screen pixels to the root's units. With an active height of 1920 the factor is 1 and
    // the usable height 1770; each widget then wants 1770 * 0.05 + 0.45 = 88.95, which rounds to a
    // height of 89.
    const float e = static_cast<float>(root.activeHeight()) / height;
    const float screenHeight = (height - (PlacementUtils::screenTopOffset + PlacementUtils::screenBottomOffset)) * e;
    (void)width;
    const Engine::Transform& parent = row.panelNode->transform();
    const Engine::Transform* previous = &row.base->transform();
    for (Engine::WidgetSprite* widget : row.widgets) {
        const float wanted = screenHeight * 0.05f + 0.0f + 0.45f;
        // The height is written before the size is read back below, because the vertical position
        // uses the new height.
        widget->set_height(static_cast<int32_t>(std::nearbyint(wanted)));
        // Measures the previous widget after the preceding turn has resized and moved it, so the
        // loop cannot be reordered or split into a measuring and a writing pass.
        const Engine::Bounds b = Engine::WidgetMath::RelativeBounds(parent, *previous, false, false);
        const Engine::Vector3 low = b.min();
        const Engine::Vector3 high = b.max();
        const Engine::Vector2 pivot = widget->pivotOffset();
        const auto sw = static_cast<float>(widget->width());
        const auto sh = static_cast<float>(widget->height());
        // Puts the widget's left edge on the previous one's right edge. If that edge is at -480, a
        // 4-wide widget with pivot 0.5 goes to -478, and one pivoted at its left goes to -480. The
        // line for y aligns the vertical middles in the same way.
        const float x = (pivot.x - 0.0f) * sw + (low.x + 1.0f * (high.x - low.x));
        const float y = (pivot.y - 0.5f) * sh + (low.y + 0.5f * (high.y - low.y));
        const Engine::Vector3 world = parent.TransformPoint(Engine::Vector3(x, y, 0.0f));
        Engine::Vector3 local = parent.InverseTransformPoint(world);
        // Snaps to half units: 10.3 doubles to 20.6, rounds to 21 and becomes 10.5.
        local.x = std::nearbyint(local.x * 2.0f) / 2.0f;
        local.y = std::nearbyint(local.y * 2.0f) / 2.0f;
        Engine::Transform& node = widget->transform();
        // Only x and y are placed; the node keeps its own z.
        node.set_localPosition(Engine::Vector3(local.x, local.y, node.localPosition().z));
        previous = &node;
    }
}

// Aborts when the two rows were placed differently.
void Compare(const Screen& screen) {
    for (int32_t i = 0; i < kElements; ++i) {
        const Engine::WidgetSprite& a = *screen.ours.widgets[static_cast<size_t>(i)];
        const Engine::WidgetSprite& b = *screen.limit.widgets[static_cast<size_t>(i)];
        const Engine::Vector3 pa = a.transform().localPosition();
        const Engine::Vector3 pb = b.transform().localPosition();
        // Sizes are whole numbers and must match exactly, while positions may differ by up to
        // 0.001 on each axis.
        if (a.width() != b.width() || a.height() != b.height() || std::fabs(pa.x - pb.x) > 1e-3f ||
            std::fabs(pa.y - pb.y) > 1e-3f) {
            std::fprintf(stderr, "widget_placement: element %d differs: %dx%d at (%g, %g) against %dx%d at (%g, %g)\n",
                         i, a.width(), a.height(), pa.x, pa.y, b.width(), b.height(), pb.x, pb.y);
            std::abort();
        }
    }
}

Screen& Shared() {
    // Built once, on the first call, and kept until the process ends, so repeated calls by the
    // benchmark library reuse the same nodes.
    static Screen* screen = [] {
        auto* made = new Screen();
        // Places both rows once, so the comparison at the end of either benchmark has two placed
        // rows even if the other benchmark is never run.
        made->panel->UpdatePlacement();
        BarePass(made->limit, *made->root);
        Compare(*made);
        return made;
    }();
    return *screen;
}

void BM_PlacementPanel200(benchmark::State& state) {
    Screen& screen = Shared();
    // An untimed run before the counter is read, which keeps allocations made only on the first
    // run out of the average.
    screen.panel->UpdatePlacement();
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) screen.panel->UpdatePlacement();
    // Divided by hand here, so the counter needs no averaging flag; the iteration count is read
    // after the loop, when it is final.
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(BenchSupport::AllocationCount() - before) /
                                                  static_cast<double>(state.iterations()));
    Compare(screen);
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_PlacementPanel200);

void BM_PlacementBareLoop200(benchmark::State& state) {
    Screen& screen = Shared();
    BarePass(screen.limit, *screen.root);
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) BarePass(screen.limit, *screen.root);
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(BenchSupport::AllocationCount() - before) /
                                                  static_cast<double>(state.iterations()));
    // Checks the row just moved against the one the panel placed earlier; nothing in the loop has
    // touched the panel's row.
    Compare(screen);
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_PlacementBareLoop200);

}  // namespace

BENCHMARK_MAIN();
