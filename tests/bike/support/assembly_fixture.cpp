/*
 * Builds bikes from the source tree's own game data for assembly tests. SetUp points the test
 * player at that data, and the tests then clone the bike template and describe parts by short type
 * names. Part turns such a name into item lookups, and FullBike repeats it for the whole of
 * kParts. At finds nodes in the assembled tree.
 */
#include "bike/support/assembly_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/db/db_item.h"
#include "engine/core/scene_cloner.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/resources.h"

namespace BikeTests {

using namespace Corvel::Brolt;

void GameBikeTest::SetUp() {
    TestSupport::ItemDataTest::SetUp();
    const char* source = std::getenv("CORVEL_SOURCE_DIR");
    // A failed ASSERT returns from SetUp at once, so the data root and the item list stay
    // untouched, and gtest skips the test body.
    ASSERT_NE(source, nullptr) << "CORVEL_SOURCE_DIR names the source tree";
    player.context().resources().set_dataRoot(std::filesystem::path(source) / "data");
    Corvel::DB::DBList::Clear();
}

BikeConstructor& GameBikeTest::NewBike(bool initPhysics) {
    const Engine::Ref<Engine::SceneNode> source = Engine::Resources::Load<Engine::SceneNode>(kBikePath);
    EXPECT_TRUE(source) << kBikePath;
    Engine::SceneNode& bike = Engine::Object::Instantiate(*source);
    BikeConstructor* constructor = bike.GetComponent<BikeConstructor>();
    EXPECT_NE(constructor, nullptr);
    // Set on the clone, so the loaded template keeps its own value.
    constructor->initPhysics = initPhysics;
    return *constructor;
}

std::shared_ptr<BikePartData> GameBikeTest::Part(std::string_view type, std::string_view style,
                                                 std::vector<Engine::Color> colors) {
    auto part = std::make_shared<BikePartData>();
    // "Frame" gives the type item FixtureFrame and the model item FixtureFrameModel. An empty
    // style leaves styleInfo unset.
    const std::string name = "Fixture" + std::string(type);
    part->partType = Corvel::DB::DBList::GetItem<BikePartType>(name, true);
    part->partInfo = Corvel::DB::DBList::GetItem<BikePartInfo>(name + "Model", true);
    if (!style.empty()) part->styleInfo = Corvel::DB::DBList::GetItem<BikePartStyleInfo>(style, true);
    part->styleColors = std::move(colors);
    return part;
}

BikeData GameBikeTest::FullBike(std::string_view style) {
    BikeData bike;
    for (const std::string& type : kParts) bike.parts.push_back(Part(type, style));
    return bike;
}

Engine::Transform& GameBikeTest::At(Engine::Transform& root, std::string_view path) {
    Engine::Transform* found = root.Find(path);
    EXPECT_NE(found, nullptr) << path;
    // The reference must bind to something, so a missing path records a failure and the test goes
    // on with the root.
    return found != nullptr ? *found : root;
}

}  // namespace BikeTests
