/*
 * Builds a small registry of riders, suits and styles and checks the look-ups over it, then the
 * RiderData record that holds one suit and one style. The fixture writes its items first and loads
 * them last, after which each test fetches items by name and compares results as lists of names.
 * Record tests cover the change event, cloning and comparing, and a round trip through JSON.
 */
#include "bike/rider/rider_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bike/rider_test_support.h"
#include "core/json/hash.h"
#include "engine/lang/errors.h"

namespace RiderDataTests {

using namespace Corvel::Brolt;
using Corvel::DB::DBList;
using Engine::Ref;

template <typename T>
std::vector<std::string> Names(const std::vector<Ref<T>>& items) {
    std::vector<std::string> names;
    for (const Ref<T>& item : items) names.push_back(item ? item->name() : "<none>");
    return names;
}

// Two riders; suit b (index 1) and a (index 2) of rider R, a disabled suit, a suit of rider
// Q; styles of a and b out of index order.
class RiderDataTest : public BikeTests::RiderItemsTest {
protected:
    void SetUp() override {
        RiderItemsTest::SetUp();
        AddRider("R");
        AddRider("Q");
        AddSuit("b", 1, "R");
        AddSuit("a", 2, "R");
        AddSuit("off", 0, "R", false);
        AddSuit("q", 1, "Q");
        // a2 goes in first although its index is the highest, so an answer in order of adding
        // would fail; a1 and aAlso1 tie at 1.
        AddStyle("a2", 2, "a");
        AddStyle("a1", 1, "a");
        AddStyle("aAlso1", 1, "a");
        AddStyle("b1", 0, "b");
        Load();
    }
    template <typename T>
    static Ref<T> Item(const char* name) {
        return DBList::GetItem<T>(name);
    }
};

TEST_F(RiderDataTest, SuitsAndStylesAreSortedByIndexStablyAndByCultureName) {
    // The disabled suit is left out here. b and q tie at index 1 and come before a at 2.
    EXPECT_EQ(Names(RiderInfoUtils::suits()), (std::vector<std::string>{"b", "q", "a"}));
    EXPECT_EQ(Names(RiderSuitInfoUtils::sortedSuits()), (std::vector<std::string>{"a", "b", "q"}));
    EXPECT_EQ(RiderSuitInfoUtils::defaultSuit()->name(), "a");
    // The list for one rider does include the disabled suit, and puts it last although its index 0
    // is the lowest.
    EXPECT_EQ(Names(RiderInfoUtils::GetSuits(Item<RiderInfo>("R").get())), (std::vector<std::string>{"b", "a", "off"}));
    // Equal indexes keep the registry's order.
    EXPECT_EQ(Names(RiderInfoUtils::GetStyles(Item<RiderSuitInfo>("a").get())),
              (std::vector<std::string>{"a1", "aAlso1", "a2"}));
    EXPECT_EQ(RiderInfoUtils::GetDefaultStyle(Item<RiderSuitInfo>("b").get())->name(), "b1");
    // Suit q has no styles, so the answer is an empty reference, not an error.
    EXPECT_FALSE(RiderInfoUtils::GetDefaultStyle(Item<RiderSuitInfo>("q").get()));

    // Answers are kept: an earlier answer stays valid while later look-ups add lists.
    const auto& first = RiderInfoUtils::GetStyles(Item<RiderSuitInfo>("a").get());
    // first is a reference, not a copy: it would dangle if storing these further lists moved the
    // ones already kept.
    for (const char* suit : {"b", "q", "off"}) RiderInfoUtils::GetStyles(Item<RiderSuitInfo>(suit).get());
    EXPECT_EQ(&first, &RiderInfoUtils::GetStyles(Item<RiderSuitInfo>("a").get()));
    EXPECT_EQ(Names(first), (std::vector<std::string>{"a1", "aAlso1", "a2"}));
}

TEST_F(RiderDataTest, SetStyleRaisesOnlyOnARealChangeAndRefusesAnotherSuitsStyle) {
    const auto data = std::make_shared<RiderData>(Item<RiderSuitInfo>("a"));
    EXPECT_EQ(data->styleInfo()->name(), "a1");
    EXPECT_EQ(data->riderInfo()->name(), "R");
    std::vector<const RiderData*> raised;
    // The event is shared by the records and passes the changed one, so collecting addresses shows
    // who raised it.
    RiderData::partsChanged.Add([&raised](const RiderData& changed) { raised.push_back(&changed); });

    data->SetStyle(Item<RiderSuitStyleInfo>("a1"));
    EXPECT_TRUE(raised.empty());
    data->set_styleInfo(Item<RiderSuitStyleInfo>("a2"));
    EXPECT_EQ(raised, (std::vector<const RiderData*>{data.get()}));
    EXPECT_EQ(data->styleInfo()->name(), "a2");

    try {
        data->SetStyle(Item<RiderSuitStyleInfo>("b1"));
        FAIL() << "no error";
    } catch (const Engine::InvalidOperationException& error) {
        EXPECT_STREQ(error.what(), "Wrong suit: a (RiderSuitInfo)/b (RiderSuitInfo)");
    }
    // The refused call left the record as it was: still a2, and no second event.
    EXPECT_EQ(data->styleInfo()->name(), "a2");
    EXPECT_EQ(raised.size(), 1u);
}

TEST_F(RiderDataTest, CloneTakesTheDefaultStyleAndHasChangesComparesItems) {
    const RiderData shown(Item<RiderSuitInfo>("a"), Item<RiderSuitStyleInfo>("a2"));
    const auto clone = shown.Clone();
    EXPECT_EQ(clone->suitInfo().get(), shown.suitInfo().get());
    // Only the suit is carried over; the shown a2 falls back to the default a1.
    EXPECT_EQ(clone->styleInfo()->name(), "a1");

    struct Case {
        const char* suit;
        const char* style;
        bool changed;
    };
    for (const Case& c : {Case{"a", "a2", false}, Case{"a", "a1", true}, Case{"b", "b1", true}}) {
        const RiderData other(Item<RiderSuitInfo>(c.suit), Item<RiderSuitStyleInfo>(c.style));
        EXPECT_EQ(shown.HasChanges(other), c.changed) << c.suit << "/" << c.style;
        EXPECT_EQ(other.HasChanges(shown), c.changed) << c.suit << "/" << c.style;
    }
    EXPECT_TRUE(shown.HasChanges(RiderData()));
    EXPECT_FALSE(RiderData().HasChanges(RiderData()));
}

TEST_F(RiderDataTest, JsonCarriesItemNamesAndUnknownNamesReadAsNone) {
    auto json = std::make_shared<Corvel::Json::Hash>();
    RiderData(Item<RiderSuitInfo>("b"), Item<RiderSuitStyleInfo>("b1")).Encode(json);
    EXPECT_EQ(json->ToString(), R"({"suit":"b","style":"b1"})");
    RiderData read;
    read.Decode(json);
    EXPECT_EQ(read.suitInfo()->name(), "b");
    EXPECT_EQ(read.styleInfo()->name(), "b1");

    auto empty = std::make_shared<Corvel::Json::Hash>();
    RiderData().Encode(empty);
    EXPECT_EQ(empty->ToString(), R"({"suit":null,"style":null})");

    struct Case {
        const char* json;
        const char* suit;   // null: none
        const char* style;  // null: none
    };
    for (const Case& c :
         {Case{R"({"suit": "nope", "style": "b1"})", nullptr, "b1"}, Case{R"({"style": "a1"})", nullptr, "a1"},
          Case{R"({"suit": "a"})", "a", nullptr}, Case{R"({"suit": "R", "style": "a"})", nullptr, nullptr},
          // Not checked on reading: the rider showing the look does that.
          Case{R"({"suit": "a", "style": "b1"})", "a", "b1"}}) {
        // The record starts with suit q, so a name that reads as none has to clear the old suit
        // and not just leave it.
        RiderData data(Item<RiderSuitInfo>("q"), {});
        data.Decode(Corvel::Json::Hash::FromString(c.json));
        EXPECT_EQ(data.suitInfo() ? data.suitInfo()->name() : std::string(), c.suit ? std::string(c.suit) : "")
            << c.json;
        EXPECT_EQ(data.styleInfo() ? data.styleInfo()->name() : std::string(), c.style ? std::string(c.style) : "")
            << c.json;
        // The rider follows from the suit, so it is there exactly when a suit was read.
        EXPECT_EQ(static_cast<bool>(data.riderInfo()), c.suit != nullptr) << c.json;
    }
}

}  // namespace RiderDataTests
