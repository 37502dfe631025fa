#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bike/assembly/bike_constructor.h"
#include "bike/bike_data.h"
#include "bike/bike_part_data.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/color.h"
#include "support/item_data_test.h"

namespace BikeTests {

// The fixture bike of the game's data (DB/Bikes/Fixture): the bike template "Bike" and
// eight part types FixtureFrame, FixtureEngine, FixtureFork, FixtureSwingarm,
// FixtureFrontWheel, FixtureRearWheel, FixtureExhaust and FixtureSeat, each with one model
// "<type>Model", and the styles FixtureRed (its own material and a texture) and
// FixturePlain (a texture only). The test's data root is the source tree's data/.
class GameBikeTest : public TestSupport::ItemDataTest {
protected:
    static constexpr const char* kBikePath = "DB/Bikes/Fixture/Bike";
    static inline const std::vector<std::string> kParts = {"Frame",      "Engine",    "Fork",    "Swingarm",
                                                           "FrontWheel", "RearWheel", "Exhaust", "Seat"};

    void SetUp() override;

    // A clone of the bike template in the scene.
    Corvel::Brolt::BikeConstructor& NewBike(bool initPhysics = false);
    // A part of the fixture type "Fixture<type>" with its model and the style.
    static std::shared_ptr<Corvel::Brolt::BikePartData> Part(std::string_view type,
                                                             std::string_view style = "FixtureRed",
                                                             std::vector<Engine::Color> colors = {});
    // The eight parts, in the order of kParts.
    static Corvel::Brolt::BikeData FullBike(std::string_view style = "FixtureRed");
    // The node at the path under `root` ("Body/Mount"); fails the test when there is none.
    static Engine::Transform& At(Engine::Transform& root, std::string_view path);
};

}  // namespace BikeTests
