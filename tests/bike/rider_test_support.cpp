/*
 * Builds small item sets for rider tests: each add call writes one item and remembers its name,
 * and Load turns the remembered names into the loader list, so it has to come after the last add.
 * The static rider state is cleared both before and after a test, inside the base fixture's own
 * setup and teardown.
 */
#include "bike/rider_test_support.h"

#include "bike/rider/rider_data.h"

namespace BikeTests {

void RiderItemsTest::SetUp() {
    TestSupport::ItemDataTest::SetUp();
    Corvel::Brolt::RiderInfoUtils::Reset();
    Corvel::Brolt::RiderSuitInfoUtils::Reset();
    Corvel::Brolt::RiderData::partsChanged.Clear();
}

void RiderItemsTest::TearDown() {
    Corvel::Brolt::RiderInfoUtils::Reset();
    Corvel::Brolt::RiderSuitInfoUtils::Reset();
    Corvel::Brolt::RiderData::partsChanged.Clear();
    TestSupport::ItemDataTest::TearDown();
}

void RiderItemsTest::AddItem(std::string_view type, std::string_view name, std::string_view fields) {
    WriteItem("Items/" + std::string(name), type, name, fields);
    items_.emplace_back(name);
}

void RiderItemsTest::AddSuit(std::string_view name, int index, std::string_view rider, bool enabled) {
    AddItem(kSuitInfo, name,
            std::string(R"({"enabled": )") + (enabled ? "true" : "false") + R"(, "index": )" + std::to_string(index) +
                R"(, "rider": "Items/)" + std::string(rider) + R"("})");
}

void RiderItemsTest::AddStyle(std::string_view name, int index, std::string_view suit) {
    AddItem(kStyleInfo, name,
            R"({"index": )" + std::to_string(index) + R"(, "suit": "Items/)" + std::string(suit) + R"("})");
}

void RiderItemsTest::Load() {
    std::string loader = "[";
    for (const std::string& name : items_) {
        // A length above 1 means an entry already follows the opening bracket. With no items added
        // the result is a plain [].
        if (loader.size() > 1) loader += ", ";
        loader += R"({"name": ")" + name + R"(", "path": "Items/)" + name + R"(", "guid": "g)" + name + R"("})";
    }
    WriteLoader(loader + "]");
}

}  // namespace BikeTests
