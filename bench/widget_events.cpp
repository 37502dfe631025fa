/*
 * Times how touches find and call the button under them, once through the engine's widget events
 * and once through a plain loop. Screen builds the same scene for both, and both feed it the same
 * two fingers through the player's input state. A frame queues its touches, begins the input frame
 * and then runs the pass, in that order, so that the pass sees the new phases. The buttons add up
 * what they hear, and a run in which none heard anything is reported as an error.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "engine/core/component_factory.h"
#include "engine/core/input_state.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/device/device_info.h"
#include "engine/device/device_services.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/render/camera.h"
#include "engine/widgets/widget_camera.h"
#include "engine/widgets/widget_events.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_root.h"
#include "engine/widgets/widget_sprite.h"
#include "engine/widgets/widget_world.h"

// The widget cameras' pointer pass over a screen of 500 button colliders in 10 panels, with
// two fingers: one iteration is a frame in which both press (a ray cast each, "OnPress" to
// two nodes) and a frame in which both release (a ray cast each for the click, "OnPress"
// and "OnClick" to the two nodes). Its bare limit does the same box tests and depth
// comparisons over plain arrays of the buttons' spaces, and calls the two handlers directly.

namespace {

// 500 buttons in 25 columns make 20 rows. Their spacing of 70 by 50 exceeds their size of 60 by
// 40, so no two overlap and a finger on a button's middle meets that one alone.
constexpr int32_t kPanels = 10;
constexpr int32_t kPerPanel = 50;
constexpr int32_t kColumns = 25;
constexpr float kWidth = 60.0f;
constexpr float kHeight = 40.0f;

// Adds a different amount per event: 1 for a press, 2 for a release and 4 for a click. A full
// press and release on one button therefore adds 7, and one iteration with two fingers adds 14.
class Button final : public Engine::Behaviour {
public:
    int64_t heard = 0;
    void OnPress(bool pressed) { heard += pressed ? 1 : 2; }
    void OnClick() { heard += 4; }
    static void DescribeType(Engine::Reflect::Module& module) {
        // The engine's pass finds the handlers by these names, while the bare loop calls the
        // methods directly.
        Engine::ComponentClass<Button>(module, "WidgetEventsBench.Button")
            .Base<Engine::Behaviour>()
            .Method("OnPress", &Button::OnPress)
            .Method("OnClick", &Button::OnClick);
    }
};

// The scene both benchmarks run on. Its constructor registers the types, sizes the screen, builds
// the camera, root, panels and buttons, and steps the player before anything is measured. The
// buttons belong to the player's scene, so the pointers kept here are good only as long as the
// Screen lives.
struct Screen {
    Screen() {
        Engine::Reflect::RegisterEngineTypes();
        Engine::Reflect::Registry::RegisterLibrary("widget events bench", [] {
            Button::DescribeType(Engine::Reflect::Registry::DefineModule("WidgetEventsBench"));
        });
        Engine::DeviceInfo& info = player.context().device().info();
        info.screenWidth = 1280;
        info.screenHeight = 720;
        Engine::SceneNode& cameraNode = Engine::SceneNode::Create("Camera");
        cameraNode.AddComponent<Engine::Camera>();
        cameraNode.AddComponent<Engine::WidgetCamera>();
        root = &Engine::SceneNode::Create("Root").AddComponent<Engine::WidgetRoot>();
        for (int32_t p = 0; p < kPanels; ++p) {
            Engine::SceneNode& panelNode = Engine::SceneNode::Create("Panel");
            panelNode.transform().SetParent(&root->transform(), false);
            panelNode.AddComponent<Engine::WidgetPanel>().set_depth(p);
            for (int32_t i = 0; i < kPerPanel; ++i) {
                // Numbered across panels, so the grid runs on from one to the next. Button 57 is
                // number 7 of panel 1 and stands in column 7, row 2, at x = 490 - 840 = -350 and y
                // = 100 - 475 = -375.
                const int32_t n = p * kPerPanel + i;
                Engine::SceneNode& node = Engine::SceneNode::Create("Button");
                node.transform().SetParent(&panelNode.transform(), false);
                node.transform().set_localPosition(Engine::Vector3(static_cast<float>(n % kColumns) * 70.0f - 840.0f,
                                                                   static_cast<float>(n / kColumns) * 50.0f - 475.0f,
                                                                   0));
                auto& sprite = node.AddComponent<Engine::WidgetSprite>();
                sprite.set_width(static_cast<int32_t>(kWidth));
                sprite.set_height(static_cast<int32_t>(kHeight));
                // Gives depths 0 to 6 within a panel, so the depth comparison has varied values to
                // work on.
                sprite.set_depth(n % 7);
                // Gives the button a box collider that follows the sprite's size; the bare loop
                // reads its box from there.
                sprite.set_autoResizeBoxCollider(true);
                buttons.push_back(&node.AddComponent<Button>());
            }
        }
        // Both benchmarks depend on these steps having run; the bare loop copies transforms and
        // boxes straight after construction.
        player.Step();
        player.Step();
        // Two fingers over the middle of two buttons (screen pixels; 1.5 virtual pixels each).
        fingers = {Engine::Vector2(640.0f + (70.0f * 3 - 840.0f) / 1.5f, 360.0f + (50.0f * 2 - 475.0f) / 1.5f),
                   Engine::Vector2(640.0f + (70.0f * 20 - 840.0f) / 1.5f, 360.0f + (50.0f * 17 - 475.0f) / 1.5f)};
    }

    Engine::TestPlayer player;
    Engine::WidgetRoot* root = nullptr;
    std::vector<Button*> buttons;
    // Finger 0 is over column 3, row 2 (button 53), at pixel 640 - 420 = 220 across and 360 - 250
    // = 110 up. Finger 1 is over column 20, row 17 (button 445).
    std::array<Engine::Vector2, 2> fingers;
};

void BM_WidgetPointerPass500(benchmark::State& state) {
    Screen screen;
    Engine::PlayerContext& context = screen.player.context();
    Engine::InputState& input = context.input();
    Engine::WidgetEvents& events = context.widgets().events();
    auto frame = [&](bool press) {
        for (int32_t f = 0; f < 2; ++f) {
            if (press) {
                input.BeginTouch(f, screen.fingers[static_cast<size_t>(f)]);
            } else {
                input.EndTouch(f);
            }
        }
        // Comes after both touches are queued, so the two presses or releases fall into the same
        // frame.
        input.BeginFrame();
        events.Update();
    };
    // Three untimed rounds run the whole path before allocations are counted. What the buttons
    // hear in them is part of the sum checked below.
    for (int32_t i = 0; i < 3; ++i) {
        frame(true);
        frame(false);
    }
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = BenchSupport::AllocationCount();
        frame(true);
        frame(false);
        allocations += BenchSupport::AllocationCount() - before;
        benchmark::ClobberMemory();
    }
    int64_t heard = 0;
    for (const Button* b : screen.buttons) heard += b->heard;
    if (heard == 0) state.SkipWithError("no button heard the pointers");
    // Halved because an iteration is two frames: 10 allocations in 5 iterations come out as 1 per
    // frame.
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations) / 2.0, benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_WidgetPointerPass500);

// Each button's world-to-local change as the pass sees it, its box and its two depths.
struct BareButton {
    Engine::Vector3 position;
    Engine::Quaternion inverseRotation;
    Engine::Vector3 inverseScale;
    Engine::Vector3 center;
    Engine::Vector3 half;
    int32_t panelDepth;
    int32_t depth;
    Button* handler;
};

void BM_WidgetPointerBareLoop500(benchmark::State& state) {
    Screen screen;
    Engine::PlayerContext& context = screen.player.context();
    Engine::InputState& input = context.input();
    // The bare loop uses the scene's own widget camera, so its rays start from the same view.
    Engine::Camera& camera = *context.widgets().cameras().front()->cachedCamera();
    std::vector<BareButton> bare;
    const Engine::Transform& rootTransform = screen.root->transform();
    for (Button* b : screen.buttons) {
        const Engine::Transform& t = b->transform();
        const Engine::Transform& panel = *t.parent();
        const auto* box = b->GetComponent<Engine::BoxCollider>();
        // Composed once: root, then panel, then button (all unrotated here, as on screen).
        const Engine::Vector3 scale = Engine::Vector3::Scale(
            rootTransform.localScale(), Engine::Vector3::Scale(panel.localScale(), t.localScale()));
        // Adding the two local positions is enough because the panels are neither rotated nor
        // scaled; the root's transform then takes the sum to world space.
        const Engine::Vector3 position = rootTransform.TransformPoint(panel.localPosition() + t.localPosition());
        // The inverses are worked out here once, so the timed loop only multiplies. The handler is
        // the button itself, called without a look-up by name.
        bare.push_back(BareButton{position, Engine::Quaternion::Inverse(t.rotation()),
                                  Engine::Vector3(1.0f / scale.x, 1.0f / scale.y, 1.0f / scale.z), box->center(),
                                  box->size() * 0.5f, panel.GetComponent<Engine::WidgetPanel>()->depth(),
                                  b->GetComponent<Engine::WidgetSprite>()->depth(), b});
    }
    // Casts a segment from the near to the far plane through a screen point and returns the button
    // that wins on depth, or null when no box is met. It tests every button without stopping
    // early, since a later one may lie on top.
    auto cast = [&](Engine::Vector2 point) -> Button* {
        const Engine::Vector3 from =
            camera.ScreenToWorldPoint(Engine::Vector3(point.x, point.y, camera.nearClipPlane()));
        const Engine::Vector3 to = camera.ScreenToWorldPoint(Engine::Vector3(point.x, point.y, camera.farClipPlane()));
        const BareButton* best = nullptr;
        float bestT = 0.0f;
        for (const BareButton& b : bare) {
            // Both ends are moved into the button's own space, undoing position, then rotation,
            // then scale. Fractions along the segment stay the same under this change, so
            // distances of different buttons can be compared.
            const Engine::Vector3 a = Engine::Vector3::Scale(b.inverseRotation * (from - b.position), b.inverseScale);
            const Engine::Vector3 c = Engine::Vector3::Scale(b.inverseRotation * (to - b.position), b.inverseScale);
            const float pa[3] = {a.x, a.y, a.z};
            const float pc[3] = {c.x, c.y, c.z};
            const float center[3] = {b.center.x, b.center.y, b.center.z};
            const float half[3] = {b.half.x, b.half.y, b.half.z};
            // The part of the segment still inside the box, as fractions from 0 at the near plane
            // to 1 at the far plane. Each axis can only narrow it.
            float enter = 0.0f;
            float leave = 1.0f;
            bool miss = false;
            for (int32_t i = 0; i < 3 && !miss; ++i) {
                const float d = pc[i] - pa[i];
                const float low = center[i] - half[i];
                const float high = center[i] + half[i];
                // The segment runs parallel to these two faces, so dividing by d is impossible. It
                // misses unless it lies between them, edges included.
                if (d == 0.0f) {
                    miss = pa[i] < low || pa[i] > high;
                    continue;
                }
                // Where the segment crosses the two faces: from -10 to 10 against a box of -5 to
                // 5, t0 = 5 / 20 = 0.25 and t1 = 15 / 20 = 0.75. A segment running the other way
                // gives them swapped, hence the exchange.
                float t0 = (low - pa[i]) / d;
                float t1 = (high - pa[i]) / d;
                if (t0 > t1) std::swap(t0, t1);
                enter = std::max(enter, t0);
                leave = std::min(leave, t1);
                // Once the entry lies past the exit, the axes have no stretch in common and the
                // loop ends. Equal values still count as a hit.
                miss = enter > leave;
            }
            if (miss) continue;
            // Panel depth decides first, then the sprite's depth, then the nearer entry: depth 0
            // in panel 2 beats depth 6 in panel 1. On a full tie the earlier button stays.
            if (best == nullptr || b.panelDepth > best->panelDepth ||
                (b.panelDepth == best->panelDepth &&
                 (b.depth > best->depth || (b.depth == best->depth && enter < bestT)))) {
                best = &b;
                bestT = enter;
            }
        }
        return best != nullptr ? best->handler : nullptr;
    };
    // The button each finger went down on, kept from the press frame to the release frame and
    // indexed by finger id, which is 0 or 1 here.
    std::array<Button*, 2> pressed = {nullptr, nullptr};
    auto frame = [&](bool press) {
        for (int32_t f = 0; f < 2; ++f) {
            if (press) {
                input.BeginTouch(f, screen.fingers[static_cast<size_t>(f)]);
            } else {
                input.EndTouch(f);
            }
        }
        input.BeginFrame();
        for (const Engine::Touch& touch : input.touches()) {
            Button*& held = pressed[static_cast<size_t>(touch.fingerId)];
            Button* hit = cast(touch.position);
            if (touch.phase == Engine::TouchPhase::Began) {
                held = hit;
                if (held != nullptr) held->OnPress(true);
            } else if (held != nullptr) {
                // The release goes to the button that was pressed, wherever the finger is now; the
                // click needs the finger to be over that same button. Clearing held ends the
                // gesture.
                held->OnPress(false);
                if (hit == held) held->OnClick();
                held = nullptr;
            }
        }
    };
    for (auto _ : state) {
        frame(true);
        frame(false);
        benchmark::ClobberMemory();
    }
    int64_t heard = 0;
    for (const Button* b : screen.buttons) heard += b->heard;
    if (heard == 0) state.SkipWithError("no button heard the pointers");
    // Counts frames, two per iteration, as the engine's benchmark does, so the two rates compare
    // directly.
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_WidgetPointerBareLoop500);

}  // namespace

BENCHMARK_MAIN();
