/*
 * Writes a price to JSON and reads it back through the factory, then shows one through the price
 * model. The fixture copies the real price kinds item into the test data next to a single
 * currency, so the kind names checked here are those the game uses. The factory's serializer is
 * static and is therefore reset before and after each test.
 */
#include "economy/prices/currency_price_factory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/factory/json/base_serializer.h"
#include "app/shared/reward_records.h"
#include "core/json/hash.h"
#include "core/json/json_values_utils.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "support/item_data_test.h"

namespace CurrencyPriceFactoryTests {

using namespace Corvel::Brolt;
using Corvel::Json::Hash;
using Corvel::Shared::CurrencyPrice;
using Corvel::Shared::FreePrice;

// The game's own price kinds item, read from the source tree, and one currency.
class CurrencyPriceFactoryTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        // A serializer kept from another test would be tied to that test's items, so it is dropped
        // before new ones are written.
        CurrencyPriceFactory::ResetSerializer();
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        // The test needs this environment variable to find the source tree. Building a std::string
        // from a null pointer is undefined, so the check must come before the path is put
        // together.
        ASSERT_NE(source, nullptr);
        std::ifstream file(std::string(source) + "/data/DB/Economy/Factory/Prices.json");
        std::stringstream text;
        text << file.rdbuf();
        // The file is written with its extension, while the loader below names the same resource
        // without it.
        Write("Kinds/Prices.json", text.str());
        WriteItem("Items/Gold", "Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", "Gold", R"({"absoluteRatio": 1})");
        WriteLoader(R"([{"name": "Prices", "path": "Kinds/Prices", "guid": "k1"},
                        {"name": "Gold", "path": "Items/Gold", "guid": "g1"}])");
    }
    void TearDown() override {
        CurrencyPriceFactory::ResetSerializer();
        ItemDataTest::TearDown();
    }
};

// A price carries the name of its kind under "type", and that name selects how it is read. A
// missing key gives null silently, whereas an unknown kind gives null and one error.
TEST_F(CurrencyPriceFactoryTest, PricesRoundTripByTheirKindsAndUnknownOrMissingOnesReadAsNone) {
    auto price = std::make_shared<CurrencyPrice>();
    price->currencyInfo = Corvel::DB::DBList::GetItem<Corvel::Shared::ICurrencyInfo>("Gold");
    price->amount = 25;
    Corvel::Factory::Json::BaseSerializer<Corvel::Shared::IPrice> writer;
    auto holder = Hash::FromString("{}");
    auto written = Hash::FromString("{}");
    ASSERT_TRUE(writer.Serialize(price, written));
    EXPECT_EQ(Corvel::Json::JsonValuesUtils::GetString(written, "type"), "Currency");
    // The hash is converted to a JsonObjectPtr first, so that the Any holds the general JSON
    // object type and not the type of the hash pointer.
    holder->SetValue("price", Engine::Any(Corvel::Json::JsonObjectPtr(written)));
    holder->SetValue("free", Engine::Any(Corvel::Json::JsonObjectPtr(Hash::FromString(R"({"type": "Free"})"))));
    holder->SetValue("odd", Engine::Any(Corvel::Json::JsonObjectPtr(Hash::FromString(R"({"type": "Barter"})"))));

    // The cast gives null for any other kind of price, so the assertion checks both that something
    // was read and that it is a currency price.
    const auto read = std::dynamic_pointer_cast<CurrencyPrice>(CurrencyPriceFactory::DeserializePrice(holder, "price"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->amount, 25);
    // The currency comes back as the same registered item, not as a second object with equal
    // values.
    EXPECT_EQ(read->currencyInfo.get(), price->currencyInfo.get());
    EXPECT_NE(std::dynamic_pointer_cast<FreePrice>(CurrencyPriceFactory::DeserializePrice(holder, "free")), nullptr);
    EXPECT_EQ(CurrencyPriceFactory::DeserializePrice(holder, "missing"), nullptr);
    EXPECT_EQ(CurrencyPriceFactory::DeserializePrice(holder, "odd"), nullptr);
    // The total is 1 although "missing" was also read as null, so that one logged no such error.
    EXPECT_EQ(Count(Engine::LogType::Error, "No serializer for key \"Barter\""), 1);
}

TEST_F(CurrencyPriceFactoryTest, ThePriceModelShowsItsRecordsCurrencyAndAmount) {
    auto price = std::make_shared<CurrencyPrice>();
    price->currencyInfo = Corvel::DB::DBList::GetItem<Corvel::Shared::ICurrencyInfo>("Gold");
    price->amount = 40;
    auto& model = Engine::SceneNode::Create("Price").AddComponent<CurrencyPriceModel>();
    // Before an item is set the model must answer with empty values, not fail: no price, no
    // currency and an amount of 0.
    EXPECT_EQ(model.price(), nullptr);
    EXPECT_FALSE(model.currencyInfo());
    EXPECT_EQ(model.amount(), 0);
    model.set_item(Engine::Any(price));
    // Pointers are compared: the model shares the record it was given and does not copy it.
    EXPECT_EQ(model.price(), price);
    ASSERT_TRUE(model.currencyInfo());
    EXPECT_EQ(model.currencyInfo()->name(), "Gold");
    EXPECT_EQ(model.amount(), 40);
}

}  // namespace CurrencyPriceFactoryTests
