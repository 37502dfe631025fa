// The garage's per-frame work and its part pages, each beside its bare limit.
// - Camera frame: the camera-mode manager's update in the orbit mode, the smoothed camera's
//   step, the orbit camera's update and the idle turn of both drag views, through the
//   components' per-frame entry points; the limit does the same arithmetic (spring fraction,
//   lerp, slerp, Euler conversions, clamps) by hand on the same kind of transforms.
// - Part pages: UpdateParts over 500 owned parts of the eight fixture types at 20 a page,
//   the pages already built; the limit buckets the same parts into preallocated page lists.
// "allocs" is the number of heap allocations per iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "bench/support/allocation_counter.h"
#include "bench/support/fixture_parts.h"
#include "bike/bike_items.h"
#include "bike/bike_part_data.h"
#include "bike/profile_bike.h"
#include "core/json/hash.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "engine/resources/resource_store.h"
#include "screens/garage/bike_hangar.h"
#include "screens/garage/bike_menu.h"
#include "screens/garage/camera_modes.h"
#include "screens/garage/customization_camera.h"
#include "utility/reflection/corvel_types.h"
#include "utility/values/math_utils.h"

namespace {

using namespace Corvel::Brolt;
using Engine::Quaternion;
using Engine::Vector3;

// Both sides step by this same amount, so the spring fraction they compute per iteration is the
// same.
constexpr float kDt = 1.0f / 60.0f;

// The transform is returned because every caller goes on from it: components are added through its
// sceneNode(), and it can be passed as the parent of a later node.
Engine::Transform& Node(const char* name, Engine::Transform* parent = nullptr) {
    Engine::SceneNode& node = Engine::SceneNode::Create(name);
    if (parent != nullptr) node.transform().SetParent(parent, false);
    return node.transform();
}

// Holds two separate sets of transforms, one for the components and one for the hand-written
// arithmetic, so neither side moves what the other reads. The pointers own nothing. The player is
// declared first, so it exists before the constructor body creates the first node and is destroyed
// after the other members.
struct CameraFixture {
    Engine::TestPlayer player;
    // Ours.
    CameraModeManager* manager = nullptr;
    SmoothCamera* smooth = nullptr;
    CustomizationCamera* orbit = nullptr;
    GUIViewBikeCustomizationHangar* hangarView = nullptr;
    GUIViewCustomizationCamera* cameraView = nullptr;
    // The limit's transforms and fields.
    Engine::Transform* mode = nullptr;
    Engine::Transform* camera = nullptr;
    Engine::Camera* cameraComponent = nullptr;
    Engine::Transform* pivot = nullptr;
    Engine::Transform* pivotCamera = nullptr;
    Engine::Transform* turntable = nullptr;
    // The limit's own angles. The constructor copies x and y into the orbit component and orbitX
    // and orbitY into the orbit mode, so both sides start from the same pose; afterwards only
    // Limit changes x and y.
    float x = 10, y = 5, orbitX = 30, orbitY = 10;

    // Builds both sets whichever side is timed, so the scene has the same size in both benchmarks.
    // Numbers set on the components here come back as literals in Limit (radius 4, distance 3, the
    // angle limits, the turn speeds) and must be changed in both places.
    CameraFixture() {
        Corvel::RegisterCorvelTypes();
        Engine::Transform& modeNode = Node("Menu");
        auto& around = modeNode.sceneNode().AddComponent<CameraModeRotateAround>();
        around.radius = 4;
        around.x = orbitX;
        around.y = orbitY;
        Engine::Transform& cameraNode = Node("MainCamera");
        cameraNode.sceneNode().AddComponent<Engine::Camera>();
        smooth = &cameraNode.sceneNode().AddComponent<SmoothCamera>();
        manager = &Node("Modes").sceneNode().AddComponent<CameraModeManager>();
        manager->smoothCamera = Engine::Ref<SmoothCamera>(smooth);
        manager->currentMode = Engine::Ref<CameraMode>(&around);
        Engine::Transform& pivotNode = Node("Pivot");
        Engine::Transform& child = Node("Camera", &pivotNode);
        orbit = &pivotNode.sceneNode().AddComponent<CustomizationCamera>();
        orbit->cameraTransform = Engine::Ref<Engine::Transform>(&child);
        orbit->minX = -90;
        orbit->maxX = 90;
        orbit->minY = -30;
        orbit->maxY = 30;
        orbit->distance = 3;
        orbit->x = x;
        orbit->y = y;
        Engine::Transform& table = Node("BikeTurntable");
        auto& hangar = table.sceneNode().AddComponent<BikeCustomizationHangar>();
        hangar.modelRoot = Engine::Ref<Engine::Transform>(&table);
        hangarView = &Node("DragArea").sceneNode().AddComponent<GUIViewBikeCustomizationHangar>();
        hangarView->autoRotationSpeed = 0.5f;
        hangarView->autoRotationAfterDragDelay = 0;
        cameraView = &Node("RiderDrag").sceneNode().AddComponent<GUIViewCustomizationCamera>();
        cameraView->autoSpeed = {1, 0};
        cameraView->autoRotationDelay = 0;
        // One frame runs once the components are set up and before the views are shown. No frame
        // is run in the timed loop, which calls the entry points directly.
        player.Frames(1, kDt);
        hangarView->Show();
        cameraView->Show();

        mode = &Node("BareMode");
        camera = &Node("BareCamera");
        cameraComponent = &camera->sceneNode().AddComponent<Engine::Camera>();
        pivot = &Node("BarePivot");
        pivotCamera = &Node("BarePivotCamera", pivot);
        turntable = &Node("BareTurntable");
    }

    // Keeps the order of Limit: the mode's targets first, then the spring step that follows them,
    // then the orbit camera and the two idle turns.
    void Ours() {
        manager->UpdateCamera();
        smooth->UpdateCamera(kDt);
        orbit->UpdateTransforms();
        hangarView->UpdateIdleRotation();
        cameraView->UpdateAutoRotation();
    }

    // Treats the step as n whole milliseconds, each closing 0.001 * strength of the gap that is
    // left, so the part closed in all is 1 - (1 - k)^n. With strength 8 and a 1/60 s step, n is
    // 16.67 rounded to 17, k is 0.008, and the result is 1 - 0.992^17, about 0.128. The step is
    // capped at one second, so n is at most 1000.
    static float Spring(float strength, float dt) {
        const float n = std::nearbyint(1000.0f * std::min(dt, 1.0f));
        // A step that rounds to zero milliseconds moves nothing. A negative n must not reach the
        // power either: it would give a fraction below zero and push away from the target.
        if (n <= 0) return 0;
        return 1.0f - std::pow(1.0f - std::clamp(0.001f * strength, 0.0f, 1.0f), n);
    }

    // Does the same stages as Ours on the bare nodes. The camera's pose, the turntable's angle and
    // x and y carry over from one iteration to the next, so each call starts where the last one
    // ended.
    void Limit() {
        // The orbit mode's targets.
        const Quaternion q = Quaternion::Euler(orbitY, orbitX, 0) * mode->rotation();
        // 4.0f is the radius given to the orbit mode. The last term rotates a zero vector and
        // leaves the position unchanged.
        const Vector3 targetPosition = mode->position() + (q * Vector3::forward) * 4.0f + q * Vector3::zero;
        // The target rotation goes through Euler angles here and back to a quaternion in the Slerp
        // below, so both conversions are part of the measured work.
        const Vector3 targetRotation = q.eulerAngles();
        const Vector3 targetScale = mode->localScale();
        // The springs.
        const float f = Spring(8, kDt);
        // With f at about 0.128, each iteration leaves some 87% of the remaining distance, so the
        // camera closes in on the target over the run while the work per call stays the same.
        const Vector3 position = Vector3::Lerp(camera->position(), targetPosition, f);
        const Quaternion rotation = Quaternion::Slerp(camera->rotation(), Quaternion::Euler(targetRotation), f);
        const float fov = cameraComponent->fieldOfView();
        const Vector3 scale = Vector3::Lerp(camera->localScale(), targetScale, f);
        camera->set_position(position);
        camera->set_rotation(rotation);
        camera->set_localScale(scale);
        // A lerp towards 60 written out: a field of view of 50 would move to about 51.3 in one
        // step.
        cameraComponent->set_fieldOfView(fov + (60 - fov) * f);
        // The orbit camera.
        pivot->set_position(Vector3::zero);
        // Normalizing comes before clamping. Clamped first, an angle of 365 would be cut to 30
        // although it points the same way as 5.
        y = std::clamp(Corvel::Utils::MathUtils::NormalizeAngle(y), -30.0f, 30.0f);
        x = std::clamp(Corvel::Utils::MathUtils::NormalizeAngle(x), -90.0f, 90.0f);
        pivot->set_rotation(Quaternion::Euler(0, x, y));
        // The camera looks along -x, and multiplying the same axis by -3 puts it at (3, 0, 0), so
        // it sits three units from the pivot and faces it.
        const Vector3 axis(-1, 0, 0);
        pivotCamera->set_localRotation(Quaternion::LookRotation(axis, Vector3::up));
        pivotCamera->set_localPosition(axis * -3.0f);
        // The idle turns.
        turntable->set_eulerAngles({0, turntable->eulerAngles().y + 0.5f, 0});
        // x is brought back into range only by the clamp of the next call. Once it has reached 90
        // it goes a little over here and is cut back there, with the same work each time.
        x += 1.0f * Engine::Time::deltaTime();
    }
};

// The fixture is built before the loop, so its cost is in neither the time nor the allocation
// count.
void RunCamera(benchmark::State& state, bool ours) {
    CameraFixture fixture;
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = BenchSupport::AllocationCount();
        if (ours) {
            fixture.Ours();
        } else {
            fixture.Limit();
        }
        allocations += BenchSupport::AllocationCount() - before;
    }
    // Guards against timing an update that does nothing: a smoothed camera still exactly at the
    // origin after the loop marks the run as failed. Only our side is checked, since the limit
    // moves a different camera.
    if (ours && fixture.smooth->transform().position() == Vector3::zero) state.SkipWithError("the camera did not move");
    // allocations is a sum over the whole run; kAvgIterations divides it by the number of
    // iterations.
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_GarageCameraFrame(benchmark::State& state) { RunCamera(state, true); }
BENCHMARK(BM_GarageCameraFrame);

void BM_HandWrittenGarageCameraFrame(benchmark::State& state) { RunCamera(state, false); }
BENCHMARK(BM_HandWrittenGarageCameraFrame);

// Spread evenly over eight types this makes 62 or 63 parts a type, which is three full pages of 20
// and a short fourth.
constexpr int32_t kParts = 500;
constexpr int32_t kPerPage = 20;

struct PagesFixture {
    Engine::TestPlayer player;
    ProfileBike* profileBike = nullptr;
    ProfileBikePartsMenu* pages = nullptr;
    // The limit's preallocated lists: per type, per page.
    std::vector<const BikePartType*> types;
    // The outer index matches the index in types, so buckets[t][p] is page p of types[t].
    std::vector<std::vector<std::vector<std::shared_ptr<BikePartData>>>> buckets;

    // Returns false when the fixture data cannot be opened; the pointers are then still null, so
    // the caller must not go on to the loop. The order matters: the parts are loaded before the
    // first UpdateParts, and types and buckets are filled from the menu items it leaves behind.
    bool Open(benchmark::State& state) {
        if (!BenchSupport::OpenFixtureData(player, state, CORVEL_BENCH_SOURCE_DIR)) return false;
        Engine::Transform& modules = Node("AppModules");
        modules.sceneNode().AddComponent<AppModules>();
        profileBike = &Node("ProfileBike", &modules).sceneNode().AddComponent<ProfileBike>();
        profileBike->LoadLoginResult(*Corvel::Json::Hash::FromString(BenchSupport::FixturePartRecords(kParts, false)));
        pages = &Node("ProfileBikePartsMenu", &modules).sceneNode().AddComponent<ProfileBikePartsMenu>();
        pages->bikePartsPerPage = kPerPage;
        pages->UpdateParts();
        for (const auto& item : pages->partTypeMenuItems()) {
            types.push_back(item->partType.get());
            // 62 + 20 is 82, divided by 20 gives 4, plus 1 makes five pages, room for 100 parts of
            // a type. Limit indexes the pages without a check, so no type may own more than that.
            buckets.emplace_back((kParts / 8 + kPerPage) / kPerPage + 1);
            // Reserved to the full page size so that push_back in Limit never has to grow a page.
            for (auto& page : buckets.back()) page.reserve(kPerPage);
        }
        return true;
    }

    // Goes through the whole owned list once per type, and copies shared pointers, so its cost is
    // comparisons and reference counts rather than allocations.
    void Limit() {
        const std::vector<std::shared_ptr<BikePartData>>& owned = profileBike->bikeParts();
        for (size_t t = 0; t < types.size(); ++t) {
            std::vector<std::vector<std::shared_ptr<BikePartData>>>& typePages = buckets[t];
            // clear() drops the old references but keeps the capacity reserved in Open.
            for (auto& page : typePages) page.clear();
            size_t index = 0;
            for (const std::shared_ptr<BikePartData>& part : owned) {
                if (part->partType.get() != types[t]) continue;
                // index counts only the parts of this type, so whole division gives the page: the
                // part with index 45 goes to page 2.
                typePages[index / kPerPage].push_back(part);
                ++index;
            }
        }
    }
};

void RunPages(benchmark::State& state, bool ours) {
    PagesFixture fixture;
    if (!fixture.Open(state)) return;
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = BenchSupport::AllocationCount();
        if (ours) {
            fixture.pages->UpdateParts();
        } else {
            fixture.Limit();
        }
        allocations += BenchSupport::AllocationCount() - before;
    }
    // Runs for both sides, since Open builds the pages in either case. The test for an empty list
    // must come first because front() needs an element.
    if (fixture.pages->partTypeMenuItems().empty() ||
        fixture.pages->partTypeMenuItems().front()->pageContainer->pageMenuItems.size() < 3) {
        state.SkipWithError("the pages were not built");
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_GaragePartPages(benchmark::State& state) { RunPages(state, true); }
BENCHMARK(BM_GaragePartPages);

void BM_HandWrittenPartPages(benchmark::State& state) { RunPages(state, false); }
BENCHMARK(BM_HandWrittenPartPages);

}  // namespace

BENCHMARK_MAIN();
