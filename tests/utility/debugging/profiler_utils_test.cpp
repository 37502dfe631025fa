#include "utility/debugging/profiler_utils.h"

#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "utility/reflection/reflection_samples.h"

namespace ProfilerUtilsTests {

using Corvel::Debugging::ProfilerUtils;
using Engine::Reflect::Type;

class Gauge final : public Engine::Component {};

TEST(ProfilerUtils, NoneHasTheNullTitleAndSampler) {
    EXPECT_EQ(ProfilerUtils::GetComponentTitle(static_cast<const Type*>(nullptr)), "NULL");
    EXPECT_EQ(ProfilerUtils::GetComponentTitle(static_cast<const Gauge*>(nullptr)), "NULL");
    EXPECT_EQ(ProfilerUtils::GetComponentSampler(static_cast<const Gauge*>(nullptr))->name(), "NULL");
    EXPECT_EQ(ProfilerUtils::GetComponentSampler(Engine::Ref<Gauge>()),
              ProfilerUtils::GetComponentSampler(static_cast<const Type*>(nullptr)));
}

TEST(ProfilerUtils, OneSamplerAndTitlePerType) {
    ReflectionSamples::Register();
    const Type* dog = Type::Of<ReflectionSamples::Dog>();
    EXPECT_EQ(ProfilerUtils::GetComponentTitle(dog), "Dog");
    const auto& sampler = ProfilerUtils::GetComponentSampler(dog);
    EXPECT_EQ(sampler->name(), "Dog");
    EXPECT_EQ(ProfilerUtils::GetComponentSampler(dog), sampler);
    EXPECT_EQ(&ProfilerUtils::GetComponentTitle(dog), &ProfilerUtils::GetComponentTitle(dog));
    // By an object's run-time type, seen through its base.
    const ReflectionSamples::Dog rex;
    const ReflectionSamples::Animal* animal = &rex;
    EXPECT_EQ(ProfilerUtils::GetComponentSampler(animal), sampler);
    EXPECT_EQ(ProfilerUtils::GetComponentTitle(animal), "Dog");
}

TEST(ProfilerUtils, ComponentsOfUnregisteredTypesAreTitledByTheirClassName) {
    Engine::TestPlayer player;
    Gauge& gauge = Engine::SceneNode::Create("dial").AddComponent<Gauge>();
    EXPECT_EQ(ProfilerUtils::GetComponentTitle(&gauge), "Gauge");
    const Engine::Ref<Gauge> handle(&gauge);
    EXPECT_EQ(ProfilerUtils::GetComponentSampler(handle)->name(), "Gauge");
}

}  // namespace ProfilerUtilsTests
