// Two widget list passes against hand-written loops over the same nodes.
//
// Endless list: one frame of an endless grid list of 200 item forms (20 a row, cells 100 ×
// 100) while it scrolls diagonally: the loop scroll's pass, then the bounds check of every
// form's target against an inner and an outer frame. The hand-written side keeps the same
// records in plain arrays and does the same arithmetic, the same transform reads and writes
// and the same box tests, writing the results into plain structs.
//
// Measured grid: one layout of 500 element nodes with sprites of four widths on a list
// whose frame widget gives the line limit. The hand-written side makes the same bounds
// calls and position writes with its line breaking over fixed arrays.
//
// Each benchmark checks at its end what was written against the other side's arithmetic and
// aborts with a message when they differ. Both report heap allocations per pass ("allocs").
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/lang/any.h"
#include "engine/lang/shared_object.h"
#include "engine/math/bounds.h"
#include "engine/math/mathf.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"
#include "engine/widgets/widget_math.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_scroll_view.h"
#include "engine/widgets/widget_sprite.h"
#include "forms/lists/gui_list_item_form.h"
#include "forms/lists/gui_list_layouts.h"
#include "forms/lists/i_gui_list_item_provider.h"
#include "utility/reflection/corvel_types.h"
#include "widgets/lists/gui_list_loop_scroll.h"
#include "widgets/lists/gui_list_widget_grid.h"
#include "widgets/lists/gui_view_list_items_check_bounds.h"
#include "widgets/placement/pivot2d.h"

namespace {

using Corvel::Forms::Lists::GUIListItemForm;
using Corvel::Widgets::GUIItemViewListItemCheckBounds;
using Corvel::Widgets::GUIListLoopScroll;
using Corvel::Widgets::GUIListWidgetGrid;
using Corvel::Widgets::GUIViewListItemsCheckBounds;
using Engine::Vector2;
using Engine::Vector3;

constexpr int32_t kForms = 200;
constexpr int32_t kElements = 500;
// Applied to each component on its own, as an absolute difference. Scroll takes the clip offset up
// to 4400, where neighbouring floats are already about 0.0005 apart, so the hand-written
// arithmetic has to stay close to the components' own order of operations to remain within it.
constexpr float kTolerance = 1e-3f;

// Ends the whole process, so a mismatch in one benchmark also stops the ones registered after it.
[[noreturn]] void Fail(const char* what, int32_t index) {
    std::fprintf(stderr, "widget lists bench: %s differs at %d\n", what, index);
    std::abort();
}

bool Near(const Vector3& a, const Vector3& b) {
    return std::fabs(a.x - b.x) <= kTolerance && std::fabs(a.y - b.y) <= kTolerance &&
           std::fabs(a.z - b.z) <= kTolerance;
}

// The passes of the two components, run directly.
class BenchLoopScroll : public GUIListLoopScroll {
public:
    void Pass() { LateUpdate(); }
};
class BenchCheckBounds : public GUIViewListItemsCheckBounds {
public:
    void Pass() { Update(); }
};

class FormProvider : public Engine::Behaviour, public Corvel::Forms::Lists::IGUIListItemProvider {
public:
    // Supplies a form for each list item without looking at the item or the pool. It reports
    // success on both paths, so the list ends up with one form per item.
    bool GetListItem(Corvel::Pooling::SceneNodePoolManager&, std::span<const Engine::Ref<GUIListItemForm>> freeForms,
                     const Engine::Any&, Engine::Ref<GUIListItemForm>& listItem) override {
        // A free form is handed back as it is, with its sprite, target and bounds item already in
        // place; nodes are built only when none is free.
        if (!freeForms.empty()) {
            listItem = freeForms.front();
            return true;
        }
        Engine::SceneNode& node = Engine::SceneNode::Create("Form");
        auto& form = node.AddComponent<GUIListItemForm>();
        auto& sprite = node.AddComponent<Engine::WidgetSprite>();
        sprite.set_width(90);
        sprite.set_height(90);
        Engine::SceneNode& target = Engine::SceneNode::Create("Target");
        // The target sits at (20, 10) from the form's root, so the bounds check tests another
        // point than the one the loop scroll writes, yet the target still moves with its form.
        target.transform().SetParent(&node.transform(), false);
        target.transform().set_localPosition(Vector3(20, 10, 0));
        node.AddComponent<GUIItemViewListItemCheckBounds>().set_target(
            Engine::Ref<Engine::Transform>(&target.transform()));
        listItem = Engine::Ref<GUIListItemForm>(&form);
        return true;
    }
};

// Makes a sized sprite on a child node of `parent`. The endless list uses it for the two boxes,
// the measured grid for its elements.
Engine::WidgetSprite& Frame(Engine::SceneNode& parent, int32_t width, int32_t height) {
    Engine::SceneNode& node = Engine::SceneNode::Create("Frame");
    node.transform().SetParent(&parent.transform(), false);
    auto& sprite = node.AddComponent<Engine::WidgetSprite>();
    sprite.set_width(width);
    sprite.set_height(height);
    return sprite;
}

// --- Endless list ---

struct HandResult {
    // One target's outcome. Compare fills this struct from a view item by position in a braced
    // list, so the order of the fields must match the order of the getters there.
    Vector3 local;
    bool inInner = false;
    bool inOuter = false;
    Vector3 direction;
    Vector3 innerClosest;
    Vector3 outerClosest;
};

struct LoopScreen {
    // Declared first, so it is constructed before the constructor body creates any node and
    // destroyed after the vectors that point into the scene.
    Engine::TestPlayer player;
    Engine::WidgetPanel* panel = nullptr;
    Corvel::GUIListGrid* list = nullptr;
    BenchLoopScroll* loop = nullptr;
    BenchCheckBounds* check = nullptr;
    Engine::WidgetSprite* inner = nullptr;
    Engine::WidgetSprite* outer = nullptr;
    std::vector<Engine::Any> items;
    float step = 0.0f;

    // The hand-written side's records, taken from the same nodes.
    std::vector<Engine::Transform*> roots;
    std::vector<Engine::Transform*> targets;
    std::vector<Vector3> starts;
    std::vector<Vector2> startScrolls;
    std::vector<HandResult> results;
    Vector2 center;
    Vector2 size;

    LoopScreen() {
        Corvel::RegisterCorvelTypes();
        Engine::SceneNode& view = Engine::SceneNode::Create("View");
        panel = &view.AddComponent<Engine::WidgetPanel>();
        panel->set_clipping(Engine::WidgetPanel::Clipping::SoftClip);
        panel->set_clipRegion(Engine::Vector4(0, 0, 800, 600));
        auto& scroll = view.AddComponent<Engine::WidgetScrollView>();
        scroll.set_movement(Engine::WidgetScrollView::Movement::Unrestricted);
        scroll.set_restrictWithinPanel(false);
        Engine::SceneNode& node = Engine::SceneNode::Create("List");
        node.transform().SetParent(&view.transform(), false);
        // Nothing passes the provider to the list explicitly; the two share a node. It has to be
        // there before SetItems asks for forms.
        node.AddComponent<FormProvider>();
        list = &node.AddComponent<Corvel::GUIListGrid>();
        list->cellWidth = 100;
        list->cellHeight = 100;
        list->maxPerLine = 20;
        loop = &node.AddComponent<BenchLoopScroll>();
        inner = &Frame(node, 600, 400);
        outer = &Frame(node, 1000, 800);
        check = &node.AddComponent<BenchCheckBounds>();
        check->innerWidget = Engine::Ref<Engine::Widget>(inner);
        check->outerWidget = Engine::Ref<Engine::Widget>(outer);
        check->Show();
        // Each item is a separate object, so no two entries of the list are the same item.
        for (int32_t i = 0; i < kForms; ++i) items.emplace_back(std::make_shared<Engine::SharedObject>());
        list->SetItems(items);
        // The hand-written side copies its records from these two collections, so both must hold
        // all 200 forms before the copy. The number printed on failure is the count the loop
        // scroll recorded, not an index.
        if (loop->_elements.size() != static_cast<size_t>(kForms) ||
            check->_items.size() != static_cast<size_t>(kForms)) {
            Fail("the recorded forms", static_cast<int32_t>(loop->_elements.size()));
        }
        // Snapshots of what the loop scroll recorded during SetItems. They stay valid only while
        // the list keeps this set of forms; another SetItems would require taking them again.
        center = Vector2(loop->_bounds.center.x, loop->_bounds.center.y);
        size = loop->_listSize;
        for (const auto& element : loop->_elements) {
            roots.push_back(element.root.get());
            starts.push_back(element.startPosition);
            startScrolls.push_back(element.startScroll);
        }
        // Targets follow the order of the check's items, which need not be the order of `roots`.
        // Hand therefore walks the two in separate loops, and Compare matches `results` only with
        // the check's items.
        for (const auto& item : check->_items) targets.push_back(item->target().get());
        results.resize(targets.size());
    }

    // Back and forth along a diagonal, so items keep being moved by whole extents.
    void Scroll() {
        step += 1.0f;
        // A triangle wave with a period of 400 frames. Step 150 gives along = 150 and so does step
        // 250 on the way back; both set the offset (2550, 650). The offset runs from (-3000,
        // -1000) to (4400, 1200), moving 37 by 11 a frame.
        const float t = std::fmod(step, 400.0f);
        const float along = t < 200.0f ? t : 400.0f - t;
        panel->set_clipOffset(Vector2(along * 37.0f - 3000.0f, along * 11.0f - 1000.0f));
    }

    void Ours() {
        // The loop scroll goes first because the check reads the targets' positions, and those
        // move with the forms.
        loop->Pass();
        check->Pass();
    }

    // The same work without the components: the loop's arithmetic and writes, then the
    // frame boxes, the target reads and the box tests.
    void Hand() {
        const Vector2 clip = panel->clipOffset();
        // The component's own static function turns the clip offset into a scroll value, so both
        // sides start from the same number and differ only in what follows.
        const Vector2 scroll = GUIListLoopScroll::GetScroll(clip, center, size);
        for (size_t i = 0; i < roots.size(); ++i) {
            // The rounded difference is the number of whole list extents to shift by. With a start
            // scroll of 0.1 and a scroll of 1.7, the 1.6 rounds to 2, and a form that started at x
            // = 50 in a list 2000 wide goes to 4050.
            const float nx = Engine::Mathf::Round(scroll.x - startScrolls[i].x);
            const float ny = Engine::Mathf::Round(scroll.y - startScrolls[i].y);
            // Computed from the recorded start, not from the current position. Repeated passes
            // gather no drift, and a second pass at the same offset writes the same place, which
            // lets Compare run the sides in either order.
            roots[i]->set_localPosition(Vector3(starts[i].x + size.x * nx, starts[i].y + size.y * ny, 0.0f));
        }
        const Engine::Transform& own = list->transform();
        // Both boxes are in the list's local space and are computed once per pass; each target's
        // world position is brought into that space before it is tested.
        const Engine::Bounds innerBox = GUIViewListItemsCheckBounds::CalculateWidgetBounds(own, *inner);
        const Engine::Bounds outerBox = GUIViewListItemsCheckBounds::CalculateWidgetBounds(own, *outer);
        for (size_t i = 0; i < targets.size(); ++i) {
            HandResult& r = results[i];
            const Vector3 p = own.InverseTransformPoint(targets[i]->position());
            r.local = p;
            r.inInner = innerBox.Contains(p);
            r.inOuter = outerBox.Contains(p);
            r.innerClosest = innerBox.ClosestPoint(p);
            r.outerClosest = outerBox.ClosestPoint(p);
            const Vector3 away = p - r.innerClosest;
            // A target inside the inner box is its own closest point, so `away` is zero and the
            // threshold avoids normalizing a zero vector. For p = (303, 204, 0) with closest point
            // (300, 200, 0), `away` is (3, 4, 0), its length 5 and the direction (0.6, 0.8, 0).
            r.direction = away.magnitude() > 1e-5f ? away.normalized() : Vector3();
        }
    }

    // Runs `first`, records, runs `second` and compares what both wrote.
    void Compare(bool oursFirst) {
        // Both sides write the same root transforms, so the first side's positions are copied out
        // before the second overwrites them. The clip offset must not change in between, or the
        // sides would answer for different scrolls.
        std::vector<Vector3> positions;
        std::vector<HandResult> fromViews;
        auto recordNodes = [&] {
            positions.clear();
            for (const Engine::Transform* root : roots) positions.push_back(root->localPosition());
        };
        // Reads the values the check left in its items, so it has to follow Ours. Hand writes to
        // `results` and does not touch them, so they need no protection from it.
        auto recordViews = [&] {
            fromViews.clear();
            for (const auto& item : check->_items) {
                fromViews.push_back({item->targetLocalPosition(), item->inInnerBounds(), item->inOuterBounds(),
                                     item->direction(), item->innerClosestPosition(), item->outerClosestPosition()});
            }
        };
        if (oursFirst) {
            Ours();
            recordNodes();
            recordViews();
            Hand();
        } else {
            Hand();
            recordNodes();
            Ours();
            recordViews();
        }
        for (size_t i = 0; i < roots.size(); ++i) {
            if (!Near(positions[i], roots[i]->localPosition())) Fail("an item position", static_cast<int32_t>(i));
        }
        for (size_t i = 0; i < results.size(); ++i) {
            const HandResult& a = results[i];
            const HandResult& b = fromViews[i];
            // The inside flags must agree exactly; only the vectors get the tolerance.
            if (!Near(a.local, b.local) || a.inInner != b.inInner || a.inOuter != b.inOuter ||
                !Near(a.direction, b.direction) || !Near(a.innerClosest, b.innerClosest) ||
                !Near(a.outerClosest, b.outerClosest)) {
                Fail("a bounds check", static_cast<int32_t>(i));
            }
        }
    }
};

void BM_EndlessListFrame200(benchmark::State& state) {
    LoopScreen screen;
    // Ten untimed frames run before the counter is read, so allocations made on first use stay out
    // of the reported average.
    for (int32_t i = 0; i < 10; ++i) {
        screen.Scroll();
        screen.Ours();
    }
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        screen.Scroll();
        screen.Ours();
    }
    // kAvgIterations makes the library divide the total by the iteration count. The total covers
    // Scroll as well as the two passes.
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(BenchSupport::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
    // Steps to a new offset after timing has ended, so the check is made on a frame the loop did
    // not run.
    screen.Scroll();
    screen.Compare(true);
}
BENCHMARK(BM_EndlessListFrame200);

void BM_HandEndlessListFrame200(benchmark::State& state) {
    // The benchmark library may call this function several times while it looks for an iteration
    // count; each call builds a new screen and ends with its own comparison.
    LoopScreen screen;
    for (auto _ : state) {
        screen.Scroll();
        screen.Hand();
    }
    screen.Scroll();
    screen.Compare(false);
}
BENCHMARK(BM_HandEndlessListFrame200);

// --- Measured grid ---

struct GridScreen {
    Engine::TestPlayer player;
    GUIListWidgetGrid* grid = nullptr;
    std::vector<Engine::Transform*> elements;
    // The hand-written side's fixed arrays.
    std::vector<Vector2> sizes;
    std::vector<Vector2> centers;
    std::vector<int32_t> lineOf;
    std::vector<Vector2> lineSizes;

    GridScreen() {
        Corvel::RegisterCorvelTypes();
        Engine::SceneNode& node = Engine::SceneNode::Create("Grid");
        auto& frame = node.AddComponent<Engine::WidgetSprite>();
        frame.set_width(1000);
        frame.set_height(800);
        grid = &node.AddComponent<GUIListWidgetGrid>();
        grid->space = Vector2(10, 10);
        grid->gridPivot = Corvel::Pivot2D::Top;
        // The line limit comes from the 1000-wide frame above. Hand has the same 1000, the space
        // of 10 and the Top pivot written in as constants, so a change here must be made there
        // too.
        grid->getLimitFromWidget = true;
        // Widths repeat every four elements and heights (40, 50, 60) every three, so the same size
        // comes back after twelve.
        const int32_t widths[] = {80, 120, 200, 50};
        for (int32_t i = 0; i < kElements; ++i) {
            Engine::WidgetSprite& sprite = Frame(node, widths[i % 4], 40 + (i % 3) * 10);
            elements.push_back(&sprite.transform());
        }
        sizes.resize(elements.size());
        centers.resize(elements.size());
        lineOf.resize(elements.size());
        // One slot per element covers the worst case of a line for each, so Hand can open lines
        // without growing the array.
        lineSizes.resize(elements.size());
    }

    void Ours() { grid->UpdateElementsPosition(std::span<Engine::Transform* const>(elements)); }

    // The same measuring calls, line breaks and writes for a horizontal, top-pivoted grid.
    void Hand() {
        const Engine::Transform& own = grid->transform();
        const float limit = 1000.0f;
        int32_t lines = 0;
        float current = 0.0f;
        for (size_t i = 0; i < elements.size(); ++i) {
            Engine::Bounds box = Engine::WidgetMath::RelativeBounds(own, *elements[i], true, false);
            // The space counts as part of the element's size: an 80 by 40 sprite takes up 90 by 50
            // in its line.
            box.set_size(box.size() + Vector3(10, 10, 0));
            const Vector3& local = elements[i]->localPosition();
            sizes[i] = Vector2(box.size().x, box.size().y);
            // The centre is kept relative to the element's position, so it does not depend on
            // where the previous pass left the element and repeated passes give the same layout.
            centers[i] = Vector2(box.center.x - local.x, box.center.y - local.y);
            // With the space, four elements take 90 + 130 + 210 + 60 = 490. Eight reach 980, and a
            // ninth would make 1070, so it starts a new line; an exact fit would stay. The test on
            // `current` keeps an element wider than the limit from leaving an empty line before
            // it.
            if (lines == 0 || (current > 0.0f && limit < current + sizes[i].x)) {
                // The array survives from pass to pass, so a line's old totals are cleared as it
                // is opened.
                lineSizes[static_cast<size_t>(lines)] = Vector2();
                ++lines;
                current = 0.0f;
            }
            current += sizes[i].x;
            Vector2& line = lineSizes[static_cast<size_t>(lines - 1)];
            line.x += sizes[i].x;
            line.y = std::max(line.y, sizes[i].y);
            lineOf[i] = lines - 1;
        }
        float blockX = 0.0f;
        float blockY = 0.0f;
        for (int32_t l = 0; l < lines; ++l) {
            blockX = std::max(blockX, lineSizes[static_cast<size_t>(l)].x);
            blockY += lineSizes[static_cast<size_t>(l)].y;
        }
        // Top pivot: x centred, y from the top.
        const Vector2 start(-blockX * 0.5f, 0.0f);
        float cy = 0.0f;
        float ex = 0.0f;
        int32_t currentLine = -1;
        float lineStartX = 0.0f;
        for (size_t i = 0; i < elements.size(); ++i) {
            if (lineOf[i] != currentLine) {
                // Lines go downwards: each new one starts below the previous line by that line's
                // full height, which is its tallest element plus space.
                if (currentLine >= 0) cy -= lineSizes[static_cast<size_t>(currentLine)].y;
                currentLine = lineOf[i];
                // Centres the line within the widest one. For a block of 980 the start is -490,
                // and a last line of 490 begins at -490 + 245 = -245.
                lineStartX = start.x + (blockX - lineSizes[static_cast<size_t>(currentLine)].x) * 0.5f;
                ex = 0.0f;
            }
            // Places the left and top edges of the padded box, then subtracts their offset from
            // the element's position, so it holds for other pivots too. A centred 80 by 40 sprite
            // first in the grid has edge offsets -45 and 25 and lands at (-445, -25).
            elements[i]->set_localPosition(Vector3(lineStartX + ex - (centers[i].x - sizes[i].x / 2.0f),
                                                   cy + start.y - (centers[i].y + sizes[i].y / 2.0f), 0.0f));
            ex += sizes[i].x;
        }
    }

    void Compare(bool oursFirst) {
        std::vector<Vector3> first;
        if (oursFirst) {
            Ours();
        } else {
            Hand();
        }
        for (const Engine::Transform* element : elements) first.push_back(element->localPosition());
        // Moved away, so the second side's writes are the ones compared.
        for (Engine::Transform* element : elements) element->set_localPosition(Vector3(1, 2, 3));
        if (oursFirst) {
            Hand();
        } else {
            Ours();
        }
        for (size_t i = 0; i < elements.size(); ++i) {
            if (!Near(first[i], elements[i]->localPosition())) Fail("a grid position", static_cast<int32_t>(i));
        }
    }
};

void BM_WidgetGridLayout500(benchmark::State& state) {
    GridScreen screen;
    // One layout ahead of the count, so allocations made only by the first are not averaged in.
    screen.Ours();
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) screen.Ours();
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(BenchSupport::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
    screen.Compare(true);
}
BENCHMARK(BM_WidgetGridLayout500);

void BM_HandWidgetGridLayout500(benchmark::State& state) {
    GridScreen screen;
    for (auto _ : state) screen.Hand();
    screen.Compare(false);
}
BENCHMARK(BM_HandWidgetGridLayout500);

}  // namespace

BENCHMARK_MAIN();
