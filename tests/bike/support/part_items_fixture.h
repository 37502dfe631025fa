#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bike/bike_part_data.h"
#include "support/item_data_test.h"

namespace BikeTests {

// Small part catalogues written by each test into a fresh data tree: items at
// "Items/<name>", templates at "Items/<name>@Prefab", materials at "Materials/<name>".
class PartItemsTest : public TestSupport::ItemDataTest {
protected:
    static constexpr const char* kType = "Corvel.Brolt.BikePartType,Corvel.Brolt";
    static constexpr const char* kModel = "Corvel.Brolt.BikePartInfo,Corvel.Brolt";
    static constexpr const char* kStyle = "Corvel.Brolt.BikePartStyleInfo,Corvel.Brolt";

    // Adds an item (written by Load, listed in the order added).
    void Item(std::string_view type, std::string_view name, std::string_view fields = "{}");
    // A part type `type` and its model `type`Model, whose template is `prefab` (none: no
    // template file).
    void PartType(std::string_view type, std::string_view prefab);
    // A material asset at "Materials/<name>".
    void Material(std::string_view name);
    void Load();

    // A part decoded from {"id", "partType", "part", "style"} naming items (empty: left out).
    static std::shared_ptr<Corvel::Brolt::BikePartData> Part(std::string_view id, std::string_view type,
                                                             std::string_view model, std::string_view style = "");

    std::vector<std::string> loader_;
};

}  // namespace BikeTests
