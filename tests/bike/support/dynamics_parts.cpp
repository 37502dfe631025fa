/*
 * Spawns small node trees from JSON that the test supplies, going through the resource loader as a
 * stored template would. SetUp writes the base stat that every stat made with Stat names as its
 * parent. Static nitro and bike state is reset before and after each test, and Steps advances the
 * player in fixed steps.
 */
#include "bike/support/dynamics_parts.h"

#include "bike/bike_utils.h"
#include "bike/dynamics/bike_dynamic_nitro.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/errors.h"
#include "engine/resources/resources.h"

namespace BikeTests {

void DynamicsPartsTest::SetUp() {
    TestSupport::ItemDataTest::SetUp();
    Corvel::Brolt::BikeUtils::Reset();
    Corvel::Brolt::BikeDynamicNitro::Reset();
    WriteItem("Stats/Base", kStatInfo, "Base", R"({"minValue": 0, "maxValue": 100})");
}

void DynamicsPartsTest::TearDown() {
    Corvel::Brolt::BikeDynamicNitro::Reset();
    Corvel::Brolt::BikeUtils::Reset();
    TestSupport::ItemDataTest::TearDown();
}

Engine::SceneNode& DynamicsPartsTest::Spawn(std::string_view tree) {
    // The counter gives each tree its own path (Parts/T0, Parts/T1), so a later call does not
    // overwrite an earlier template.
    const std::string path = "Parts/T" + std::to_string(spawned_++);
    // substr(1) drops the opening brace so that the type can go in front. The tree must therefore
    // start with "{" and hold at least one field: {"name": "A"} becomes {"type": ..., "name":
    // "A"}.
    Write(path + ".json", "[{\"type\": \"Engine.SceneNode,Engine\", " + std::string(tree.substr(1)) + "]");
    const Engine::Ref<Engine::SceneNode> root = Engine::Resources::Load<Engine::SceneNode>(path);
    if (!root) throw Engine::InvalidOperationException("The template " + path + " did not load");
    return Engine::Object::Instantiate(*root.get());
}

std::string DynamicsPartsTest::Stat(std::string_view name, float value) {
    const std::string path = "Stats/" + std::string(name);
    const std::string number = std::to_string(value);
    // Equal bounds pin the value. std::to_string keeps six decimals, so smaller differences are
    // lost.
    WriteItem(path, kStatInfo, name,
              R"({"parent": "Stats/Base", "minValue": )" + number + R"(, "maxValue": )" + number + "}");
    return path;
}

Engine::SceneNode& DynamicsPartsTest::Child(const Engine::SceneNode& root, std::string_view path) {
    Engine::Transform* found = root.transform().Find(path);
    if (found == nullptr) throw Engine::InvalidOperationException("No node " + std::string(path));
    return found->sceneNode();
}

void DynamicsPartsTest::Steps(int32_t steps) { player.Frames(steps, kStep); }

}  // namespace BikeTests
