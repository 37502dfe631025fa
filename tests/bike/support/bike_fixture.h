#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/db/db_item.h"
#include "bike/bike_data.h"
#include "bike/bike_part_data.h"
#include "core/json/hash.h"
#include "support/item_data_test.h"

namespace BikeTests {

// A small bike catalogue: part types Frame and Wheel (upgraded with the blueprints
// BP_Frame and BP_Wheel), their models and defaults, styles Red and Plain, server stats
// Speed (0..100) and Grip (0..100, power weight 2), Flat (50..50), derived stats Derived
// (parent Speed, linear, 10..20), Wild (parent Speed, curve -0.5 to 2, 0..10), OnFlat
// (parent Flat, linear, 0..10) and Orphan (no parent, linear, 0..10), perks Nitro and Armor,
// rarity Common, division Bronze.
class BikeTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds an item at "Items/<name>" (written by Load, listed in the order added).
    void Item(std::string_view type, std::string_view name, std::string_view fields = "{}");
    // Adds the catalogue above after the items added so far, and writes the loader.
    void Load();

    template <typename T>
    Engine::Ref<T> Get(std::string_view name) {
        return Corvel::DB::DBList::GetItem<T>(name, true);
    }
    // A new part decoded from the JSON text, as BikeData decodes its parts.
    static std::shared_ptr<Corvel::Brolt::BikePartData> Part(std::string_view json);
    // A part of `type` with id `id` and the given stat values of Speed.
    static std::string PartJson(std::string_view id, std::string_view type, const std::vector<float>& speeds);

    std::vector<std::string> loader_;
};

}  // namespace BikeTests
