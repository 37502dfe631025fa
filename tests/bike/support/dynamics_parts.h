#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/vector3.h"
#include "support/item_data_test.h"

namespace Engine {
class SceneNode;
}

namespace BikeTests {

inline constexpr const char* kStatInfo = "Corvel.Brolt.StatInfo,Corvel.Brolt";

// Small bike parts built from template JSON in a temporary data root, so that their stored
// (private) fields are set as the bike templates set them. Stats made with Stat have a
// fixed value whatever the bike.
class DynamicsPartsTest : public TestSupport::ItemDataTest {
protected:
    // The fixed step: a frame of this length runs exactly one.
    static constexpr float kStep = 0.02f;

    void SetUp() override;
    void TearDown() override;

    // Clones the node tree `tree` (the JSON object of the root node, without "type") at its
    // stored pose.
    Engine::SceneNode& Spawn(std::string_view tree);
    // "Stats/<name>", a stat whose value is `value`; returns its path.
    std::string Stat(std::string_view name, float value);
    static Engine::SceneNode& Child(const Engine::SceneNode& root, std::string_view path);
    // Runs frames of exactly one fixed step each.
    void Steps(int32_t steps);

private:
    int32_t spawned_ = 0;
};

}  // namespace BikeTests
