/*
 * Runs the storage helpers against a small ComponentStorage of named parts and reads back, from a
 * string of names, which components a callback received and in what order. The fixture fills the
 * storage before a test runs, and the tests then pass either a lambda or a handler object to the
 * same calls. Lists and lambda handlers come from shared pools, so the failure tests compare idle
 * counts before and after a throw instead of expecting fixed numbers. The profiled variants are
 * checked through sampler counts, also relative to a starting value.
 */
#include "core/components/component_storage_utils.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/pooling/action_item_handler_pool.h"
#include "core/pooling/list_pool.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "utility/debugging/profiler_utils.h"

namespace ComponentStorageUtilsTests {

using Corvel::Components::ComponentStorage;
using Corvel::Components::ComponentStorageUtils;

struct Part : Engine::SharedObject {
    explicit Part(std::string name) : name(std::move(name)) {}
    std::string name;
};
struct Wheel : Part {
    using Part::Part;
};
// Matches a lookup for Wheel through inheritance, yet has its own run-time type, which lets the
// profiler test tell the two apart.
struct FrontWheel : Wheel {
    using Wheel::Wheel;
};

using WheelPtr = std::shared_ptr<Wheel>;
using ListPool = Corvel::Pooling::ListPool<WheelPtr>;
using HandlerPool = Corvel::Pooling::Lambda::ActionItemHandlerPool<WheelPtr>;
using Corvel::Debugging::ProfilerUtils;

// The handler-object counterpart of the lambdas. Names are appended, so the string shows order and
// repeats as well as membership.
struct Recorder : Corvel::Lambda::IItemHandler<WheelPtr> {
    std::string seen;
    void Handle(const WheelPtr& item) override { seen += item->name; }
};

class ComponentStorageUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Added out of order on purpose: the second argument decides the position, so the wheels
        // come out as A (1), B (2). The plain part at 0 sorts first but is no Wheel and must be
        // skipped.
        storage.Add(std::make_shared<Wheel>("B"), 2);
        storage.Add(std::make_shared<Part>("x"), 0);
        storage.Add(std::make_shared<Wheel>("A"), 1);
    }
    ComponentStorage<Part> storage;
};

TEST_F(ComponentStorageUtilsTest, CallsTheHandlerForEachMatchInStorageOrder) {
    Recorder recorder;
    ComponentStorageUtils::InvokeComponents<Wheel>(storage, recorder);
    EXPECT_EQ(recorder.seen, "AB");

    std::string seen;
    ComponentStorageUtils::InvokeComponents<Wheel>(storage, [&](WheelPtr w) { seen += w->name; });
    EXPECT_EQ(seen, "AB");
}

TEST_F(ComponentStorageUtilsTest, HandlersMayChangeTheStorageWhichShowsNextTime) {
    std::string seen;
    // The matches are fixed before the first callback runs. Both A and B are still visited
    // although each visit removes its wheel and adds a C, and neither C is visited in this pass.
    // Afterwards only the two Cs match, hence "CC".
    ComponentStorageUtils::InvokeComponents<Wheel>(storage, [&](WheelPtr w) {
        seen += w->name;
        storage.Add(std::make_shared<Wheel>("C"), 3);
        storage.Remove(w);
    });
    EXPECT_EQ(seen, "AB");
    seen.clear();
    ComponentStorageUtils::InvokeComponents<Wheel>(storage, [&](WheelPtr w) { seen += w->name; });
    EXPECT_EQ(seen, "CC");
}

TEST_F(ComponentStorageUtilsTest, AFailingCallStillGivesTheListAndHandlerBack) {
    // Warm both pools so that the counts below compare like with like.
    ComponentStorageUtils::InvokeComponents<Wheel>(storage, [](WheelPtr) {});
    const int freeLists = ListPool::pool().countInactive();
    const int freeHandlers = HandlerPool::pool().countInactive();

    std::string seen;
    EXPECT_THROW(ComponentStorageUtils::InvokeComponents<Wheel>(storage,
                                                                [&](WheelPtr w) {
                                                                    seen += w->name;
                                                                    throw std::runtime_error("fails");
                                                                }),
                 std::runtime_error);
    // The throw on A ends the pass, so B is never reached.
    EXPECT_EQ(seen, "A");
    EXPECT_EQ(ListPool::pool().countInactive(), freeLists);
    EXPECT_EQ(HandlerPool::pool().countInactive(), freeHandlers);
    auto handler = HandlerPool::Get();
    EXPECT_FALSE(handler->action);  // cleared when given back
    HandlerPool::Release(handler);
}

TEST_F(ComponentStorageUtilsTest, TheRequestHoldsTheMatchesUntilDisposed) {
    auto request = ComponentStorageUtils::GetComponentsRequest<Wheel>(storage);
    ASSERT_EQ(request->size(), 2u);
    EXPECT_EQ((*request)[0]->name, "A");
    // Disposing ends the request's hold on its list, so the pointer must not be used afterwards.
    request.Dispose();
    EXPECT_EQ(request.list(), nullptr);
}

TEST_F(ComponentStorageUtilsTest, ProfiledCallsSampleEachOnTheSamplerOfItsRunTimeType) {
    Engine::TestPlayer player;
    const Engine::Ref<Engine::Object> target(&Engine::SceneNode::Create("owner"));
    const auto front = std::make_shared<FrontWheel>("F");
    // Shares order 1 with A. The later addition goes behind the earlier one, which gives A, F, B.
    storage.Add(front, 1);
    // The pointer is typed as Wheel, but the sampler follows the object's run-time type. The name
    // checks below confirm that the two samplers differ before their counts are used.
    Engine::Sampler& wheels = *ProfilerUtils::GetComponentSampler(storage.Get<Wheel>().get());
    Engine::Sampler& fronts = *ProfilerUtils::GetComponentSampler(front.get());
    ASSERT_EQ(wheels.name(), "Wheel");
    ASSERT_EQ(fronts.name(), "FrontWheel");
    const int64_t wheelSamples = wheels.sampleCount();
    const int64_t frontSamples = fronts.sampleCount();

    // Storage order A (1), F (1), B (2); each call runs inside its own type's sample.
    std::string seen;
    ComponentStorageUtils::InvokeComponentsWithProfiler<Wheel>(storage, target, [&](WheelPtr w) {
        seen += w->name;
        seen += ProfilerUtils::GetComponentSampler(w.get())->isSampling() ? "+" : "-";
    });
    EXPECT_EQ(seen, "A+F+B+");
    // A and B are counted on the Wheel sampler and F only on its own, although all three were
    // requested as Wheel.
    EXPECT_EQ(wheels.sampleCount(), wheelSamples + 2);
    EXPECT_EQ(fronts.sampleCount(), frontSamples + 1);

    Recorder recorder;
    ComponentStorageUtils::InvokeComponentsWithProfiler<Wheel>(storage, target, recorder);
    EXPECT_EQ(recorder.seen, "AFB");
    // The handler-object form samples too: two more wheels on top of the two from the lambda pass.
    EXPECT_EQ(wheels.sampleCount(), wheelSamples + 4);
}

TEST_F(ComponentStorageUtilsTest, AFailingProfiledCallEndsItsSampleAndGivesEverythingBack) {
    // A successful pass first, so that the pools already hold what the failing pass will borrow.
    // The null target shows that a context object is optional.
    ComponentStorageUtils::InvokeComponentsWithProfiler<Wheel>(storage, nullptr, [](WheelPtr) {});
    const int freeLists = ListPool::pool().countInactive();
    const int freeHandlers = HandlerPool::pool().countInactive();
    Engine::Sampler& wheels = *ProfilerUtils::GetComponentSampler(storage.Get<Wheel>().get());
    const int64_t samples = wheels.sampleCount();

    EXPECT_THROW(ComponentStorageUtils::InvokeComponentsWithProfiler<Wheel>(
                     storage, nullptr, [](WheelPtr) { throw std::runtime_error("fails"); }),
                 std::runtime_error);
    EXPECT_FALSE(wheels.isSampling());
    // Only A's sample was begun; the exception stops the pass before B.
    EXPECT_EQ(wheels.sampleCount(), samples + 1);
    EXPECT_EQ(ListPool::pool().countInactive(), freeLists);
    EXPECT_EQ(HandlerPool::pool().countInactive(), freeHandlers);
}

}  // namespace ComponentStorageUtilsTests
