#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/item_data_test.h"

namespace BikeTests {

inline constexpr const char* kRiderInfo = "Corvel.Brolt.RiderInfo,Corvel.Brolt";
inline constexpr const char* kSuitInfo = "Corvel.Brolt.RiderSuitInfo,Corvel.Brolt";
inline constexpr const char* kStyleInfo = "Corvel.Brolt.RiderSuitStyleInfo,Corvel.Brolt";

// The item data fixture with the rider caches forgotten around each test. Items are added
// at "Items/<name>" and listed in the loader in the order added; Load writes the loader.
class RiderItemsTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void AddItem(std::string_view type, std::string_view name, std::string_view fields = "{}");
    void AddRider(std::string_view name) { AddItem(kRiderInfo, name); }
    void AddSuit(std::string_view name, int index, std::string_view rider, bool enabled = true);
    void AddStyle(std::string_view name, int index, std::string_view suit);
    void Load();

    std::vector<std::string> items_;
};

}  // namespace BikeTests
