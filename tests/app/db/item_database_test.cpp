/*
 * Drives the item registry, DBList, through JSON assets written by the fixture: item files plus a
 * loader table whose records give each item a name, a path and a guid. The first look-up fills the
 * registry from that table and later ones read the result until it is cleared or given another
 * runtime, so assets must be written before the first look-up that should see them. References and
 * JSON fields then find items through the same registry by name, guid or both, and the tests pin
 * down which of the two is tried first in each form.
 */
#include "app/db/db_item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "app/db/db_resources.h"
#include "app/db/json_db_item_utils.h"
#include "core/json/hash.h"
#include "engine/core/log_sink.h"
#include "engine/resources/text_asset.h"

namespace ItemDatabaseTests {

using AppTests::AlphaInfo;
using AppTests::BetaInfo;
using Corvel::DB::DBItemReference;
using Corvel::DB::DBItemReferenceUtils;
using Corvel::DB::DBList;
using Corvel::DB::IDBItem;
using Engine::LogType;
using Engine::Ref;

// The type tag an asset's JSON carries; it decides which kind of item the loaded object becomes,
// and so which typed look-ups can return it.
constexpr const char* kAlpha = "AppTests.AlphaInfo,AppTests";
constexpr const char* kBeta = "AppTests.BetaInfo,AppTests";

// Gives the items' own names in list order, not the record names they are looked up by. Each
// reference is dereferenced, so the list must hold no empty one.
std::vector<std::string> Names(const std::vector<Ref<IDBItem>>& items) {
    std::vector<std::string> names;
    for (const Ref<IDBItem>& item : items) names.push_back(item->name());
    return names;
}

class ItemDatabaseTest : public AppTests::ItemDataTest {
protected:
    // Alpha (guid ga), Beta (gb) of another kind, and a second Alpha-kind item named Alpha.
    void WriteAlphaBeta() {
        // The power values, 1 here and 2 in AlphaAgain, are what tell the two items named Alpha
        // apart in the look-ups.
        WriteItem("Items/Alpha", kAlpha, "Alpha", R"({"power": 1})");
        WriteItem("Items/Beta", kBeta, "Beta");
        WriteItem("Items/AlphaAgain", kAlpha, "Alpha", R"({"power": 2})");
        // Record order matters: ga comes before ga2, so a look-up for the first Alpha-kind item
        // gives power 1, while a look-up by the name Alpha gives power 2.
        WriteLoader(R"([{"name": "Alpha", "path": "Items/Alpha", "guid": "ga"},
                        {"name": "Beta", "path": "Items/Beta", "guid": "gb"},
                        {"name": "Alpha", "path": "Items/AlphaAgain", "guid": "ga2"}])");
    }
};

// Covers how one table becomes a registry: which object of a path is the item, what happens to a
// second record for the same item and to a path without one, and that all this runs a single time.
TEST_F(ItemDatabaseTest, LoaderDataTableBuildsTheRegistryOnceInLoaderOrder) {
    // A path with two items and three other assets; a second description linking the same
    // item; a path holding no item; then an ordinary item.
    Write("Items/Pair.json", std::string("[") +
                                 R"({"type": "AppTests.AlphaInfo,AppTests", "name": "First"},
                                    {"type": "Engine.TextAsset,Engine", "name": "T1", "fields": {"text": "a"}},
                                    {"type": "AppTests.BetaInfo,AppTests", "name": "Second"},
                                    {"type": "Engine.TextAsset,Engine", "name": "T2", "fields": {"text": "b"}},
                                    {"type": "Engine.TextAsset,Engine", "name": "T3", "fields": {"text": "c"}}])");
    // The path exists and loads an asset, but none of its objects is an item, so its record must
    // lead to a warning and no entry.
    Write("Items/Loose.json", R"([{"type": "Engine.TextAsset,Engine", "name": "Loose", "fields": {"text": "x"}}])");
    WriteItem("Items/Last", kBeta, "Last");
    WriteLoader(R"([{"name": "Pair", "path": "Items/Pair", "guid": "g1"},
                    {"name": "PairLink", "path": "Items/PairLink", "guid": "g2", "item": "Items/Pair"},
                    {"name": "Loose", "path": "Items/Loose", "guid": "g3"},
                    {"name": "Last", "path": "Items/Last", "guid": "g4"}])");
    // Counts how often the registry announces a fill. The handler has to be added before the first
    // look-up, because that look-up does the filling.
    int32_t fills = 0;
    auto handler = DBList::initialized.Add([&fills] { ++fills; });

    // This first look-up fills the registry, so the duplicate and missing-item messages checked
    // below are logged here.
    Ref<IDBItem> pair = DBList::GetItem("Pair");
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->name(), "First");  // the asset's own name; the record's name is the key
    // Four records leave two items: PairLink is turned down as a duplicate of Pair and Loose has
    // no item. The order is that of the loader table.
    EXPECT_EQ(Names(DBList::GetItems()), (std::vector<std::string>{"First", "Last"}));
    // Components are the path's other objects in file order. The first item in the file represents
    // the path, so the later item, Second, counts as a component beside the three text assets.
    const auto& components = DBList::GetItemComponents(pair.get());
    std::vector<std::string> componentNames;
    for (const auto& component : components) componentNames.push_back(component->name());
    EXPECT_EQ(componentNames, (std::vector<std::string>{"T1", "Second", "T2", "T3"}));
    EXPECT_EQ(DBList::GetItemGuid(pair.get()), "g1");  // the first description stays
    // A rejected duplicate does not become an alias: its record name finds nothing, although the
    // item it links to is registered as Pair.
    EXPECT_FALSE(DBList::GetItem("PairLink"));
    EXPECT_EQ(Count(LogType::Error, "Duplicate item\nItems/PairLink\nPair (g1) Items/Pair"), 1);
    EXPECT_EQ(Count(LogType::Warning, "No item for path \"Items/Loose\""), 1);
    EXPECT_TRUE(DBList::GetItem<BetaInfo>("Last"));

    // Filled exactly once: further look-ups of every kind do not fill again.
    DBList::GetItemByGuid("g4");
    DBList::GetItems<AlphaInfo>();
    DBList::dbRuntime();
    EXPECT_EQ(fills, 1);
    // The asset path is the record's path, "@" and the asset name. It uses Items/Pair although the
    // item calls itself First; a null item leaves the part before "@" empty.
    EXPECT_EQ(DBList::dbRuntime()->GetDBItemAssetPath(pair.get(), "Prefab"), "Items/Pair@Prefab");
    EXPECT_EQ(DBList::dbRuntime()->GetDBItemAssetPath(nullptr, "Prefab"), "@Prefab");
    // The handler holds a reference to the local counter, so it must be gone before the counter
    // goes out of scope, or a later fill would write to a dead variable.
    DBList::initialized.Remove(handler);
}

// Covers two degrees of missing data: no loader asset at all, then a loader asset without its data
// table. Both leave a registry that answers with nothing instead of failing.
TEST_F(ItemDatabaseTest, MissingLoaderOrLoaderDataLeavesAnEmptyInitialisedRegistry) {
    EXPECT_FALSE(DBList::GetItem("x"));
    EXPECT_TRUE(DBList::isInitialized());
    // A second look-up on the empty registry must not try to load again; the counts of 1 below
    // would become 2 if being empty were taken for not being filled.
    DBList::GetItem("y");
    EXPECT_EQ(Count(LogType::Log, "No DBLoader instance"), 1);
    EXPECT_EQ(Count(LogType::Log, "DB initialized without IDBRuntime"), 1);

    // Without this the registry would stay initialised and empty, and the loader asset written
    // next would not be read.
    DBList::Clear();
    Write("DBLoader.json", R"([{"type": "Corvel.DB.DBLoaderResources,Corvel.Brolt", "name": "DBLoader"}])");
    EXPECT_TRUE(DBList::GetItems().empty());
    EXPECT_EQ(Count(LogType::Warning, "No DBLoaderResourcesData asset with path Resources/DBLoader@Data"), 1);
    // With a loader present the runtime exists even though its table is missing, unlike the first
    // half, where the log reports a registry without one.
    EXPECT_NE(DBList::dbRuntime(), nullptr);
}

// Covers each way to ask the registry for an item, and what the quiet and the throwing forms do
// when the key is empty, unknown or belongs to an item of another kind.
TEST_F(ItemDatabaseTest, LookUpsByNameGuidAndKind) {
    WriteAlphaBeta();
    // The later record of a repeated name is found by name; both are listed.
    ASSERT_TRUE(DBList::GetItem<AlphaInfo>("Alpha"));
    EXPECT_EQ(DBList::GetItem<AlphaInfo>("Alpha")->power, 2);
    // The guid still reaches the earlier Alpha, which its name no longer finds because the later
    // record took that name.
    EXPECT_EQ(DBList::GetItemByGuid<AlphaInfo>("ga")->power, 1);
    EXPECT_EQ(DBList::GetItems<AlphaInfo>().size(), 2u);
    EXPECT_EQ(DBList::GetItem<AlphaInfo>()->power, 1);  // the first of its kind, in registry order

    struct Case {
        const char* key;
        bool byGuid;
        const char* error;  // of the throwing form; none when it finds the item
    };
    // All rows ask for a BetaInfo. An item of another kind gives the same message as an unknown
    // key, while an empty key has a message of its own and is refused by name and by guid alike.
    const Case cases[] = {
        {"Beta", false, nullptr},
        {"gb", true, nullptr},
        {"Alpha", false, "No item BetaInfo with key Alpha"},  // exists, but of another kind
        {"ga", true, "No item BetaInfo with key ga"},
        {"Nope", false, "No item BetaInfo with key Nope"},
        {"", false, "Can't find item with empty key"},
        {"", true, "Can't find item with empty key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.byGuid ? " by guid" : " by name"));
        // Runs the same row through either look-up, so the quiet and the throwing call differ in
        // the flag alone.
        auto find = [&](bool throwError) {
            return c.byGuid ? DBList::GetItemByGuid<BetaInfo>(c.key, throwError)
                            : DBList::GetItem<BetaInfo>(c.key, throwError);
        };
        // The quiet form must come back empty exactly where the throwing form reports an error.
        EXPECT_EQ(static_cast<bool>(find(false)), c.error == nullptr);
        if (c.error == nullptr) {
            EXPECT_TRUE(find(true));
            continue;
        }
        try {
            find(true);
            // Reached when the throwing form returned normally; without it a look-up that fails to
            // throw would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const Engine::Exception& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
    }

    // One shared read-only list per kind, until the registry is cleared.
    const auto* list = &DBList::GetItems<AlphaInfo>();
    EXPECT_EQ(&DBList::GetItems<AlphaInfo>(), list);
    EXPECT_TRUE(DBList::GetItemComponents(nullptr).empty());
    EXPECT_EQ(DBList::GetItemGuid(nullptr), "");
    // The form without a key throws when the registry holds no item of the asked type, where the
    // quiet keyed form would return an empty reference.
    EXPECT_THROW(DBList::GetItem<AppTests::Part>(), Engine::InvalidOperationException);
}

// Covers references that store both a name and a guid. The guid is tried first and the name is the
// fallback, so a reference survives a renamed item as well as a changed guid.
TEST_F(ItemDatabaseTest, ReferencesResolveByGuidThenName) {
    WriteAlphaBeta();
    Ref<AlphaInfo> first = DBList::GetItemByGuid<AlphaInfo>("ga");
    Ref<BetaInfo> beta = DBList::GetItem<BetaInfo>("Beta");
    struct Case {
        const char* name;
        const char* guid;
        const char* expected;  // the item's guid; none for no item
    };
    // Two rows show the order: Alpha with ga gives the first Alpha through its guid, while Alpha
    // with an empty guid gives ga2, since the name finds the later record.
    const Case cases[] = {
        {"Beta", "gb", "gb"},
        {"Beta", "", "gb"},         // an empty guid: by name only
        {"Beta", "missing", "gb"},  // an unknown guid: the name
        {"Renamed", "ga", "ga"},    // the guid wins after a rename
        {"Alpha", "ga", "ga"},      // the guid wins over the repeated name
        {"Alpha", "", "ga2"},       // by name, the later record
        {"Nothing", "missing", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built by hand rather than from an item, so that name and guid can disagree or match no
        // record.
        DBItemReference reference{c.name, c.guid, {}};
        Ref<IDBItem> found = DBItemReferenceUtils::Get(&reference);
        if (c.expected == nullptr) {
            EXPECT_FALSE(found);
        } else {
            ASSERT_TRUE(found);
            // Compares guids, not names, because both Alpha items have the same name.
            EXPECT_EQ(DBList::GetItemGuid(found.get()), c.expected);
        }
    }

    DBItemReference toBeta = DBItemReference::Create(beta.get());
    EXPECT_EQ(toBeta.itemName, "Beta");
    EXPECT_EQ(toBeta.itemGuid, "gb");
    EXPECT_TRUE(DBItemReferenceUtils::Is(&toBeta, beta.get()));
    EXPECT_TRUE(DBItemReferenceUtils::Has<BetaInfo>(&toBeta));
    // On a kind mismatch Get returns nothing while To throws. The reference itself resolves to
    // Beta in both calls; it is the requested type that does not fit.
    EXPECT_FALSE(DBItemReferenceUtils::Get<AlphaInfo>(&toBeta));
    EXPECT_THROW(DBItemReferenceUtils::To<AlphaInfo>(&toBeta), Engine::InvalidCastException);
    EXPECT_EQ(DBItemReferenceUtils::To<BetaInfo>(&toBeta).get(), beta.get());
    DBItemReference none = DBItemReference::Create(nullptr);
    // To throws for an item of the wrong kind, but a reference that names no item is a valid
    // "none" and gives an empty result.
    EXPECT_FALSE(DBItemReferenceUtils::To<AlphaInfo>(&none));
    EXPECT_FALSE(DBItemReferenceUtils::Get(nullptr));
    DBItemReference byGuid{"", "ga", {}};
    EXPECT_EQ(DBItemReferenceUtils::Get(&byGuid).get(), first.get());
}

// Covers replacing the source of records. A runtime that reports its records as unsorted gets them
// ordered by the registry.
TEST_F(ItemDatabaseTest, CustomRuntimeIsSortedByNameUnlessItSaysSo) {
    WriteAlphaBeta();
    auto held = DBList::GetItems();  // keeps the loaded items alive for the custom runtime
    class Unsorted : public Corvel::DB::IDBRuntime {
    public:
        explicit Unsorted(std::vector<std::shared_ptr<const Corvel::DB::RawDBItem>> records) : records_(records) {}
        bool isInitialized() const override { return initialized_; }
        // This answer is what makes the registry sort; the records are handed over as Zed, Bee,
        // Cat.
        bool isSorted() const override { return false; }
        void Initialize(bool) override { initialized_ = true; }
        std::string GetDBItemAssetPath(const IDBItem*, std::string_view) const override { return {}; }
        std::vector<std::shared_ptr<const Corvel::DB::RawDBItem>> LoadDBItems() const override { return records_; }

    private:
        std::vector<std::shared_ptr<const Corvel::DB::RawDBItem>> records_;
        bool initialized_ = false;
    };
    // Builds a record whose name and guid differ from those of the item it carries, for example
    // Zed with guid gZed around the item named Alpha.
    auto record = [](const char* name, Ref<IDBItem> item) {
        auto raw = std::make_shared<Corvel::DB::RawDBItem>();
        raw->name = name;
        raw->guid = std::string("g") + name;
        raw->item = std::move(item);
        return std::shared_ptr<const Corvel::DB::RawDBItem>(raw);
    };
    auto runtime =
        std::make_shared<Unsorted>(std::vector{record("Zed", held[0]), record("Bee", held[1]), record("Cat", held[2])});
    DBList::SetCustomRuntime(runtime);
    // Setting the runtime already initialises it; no look-up has happened in between.
    EXPECT_TRUE(runtime->isInitialized());
    std::vector<std::string> guids;
    for (const auto& item : DBList::GetItems()) guids.push_back(DBList::GetItemGuid(item.get()));
    // The order follows the record names. Sorting by the items' own names would put both Alpha
    // items, gZed and gCat, before Beta, gBee.
    EXPECT_EQ(guids, (std::vector<std::string>{"gBee", "gCat", "gZed"}));
}

// Covers two ways to store an item in JSON: a single field with its name, and a pair of fields
// with name and guid. Unlike a reference, the pair is read by name first.
TEST_F(ItemDatabaseTest, ItemsInJsonByNameAndByNameAndGuid) {
    using Corvel::DB::JsonDBItemUtils;
    WriteAlphaBeta();
    Ref<IDBItem> first = DBList::GetItemByGuid("ga");
    Ref<BetaInfo> beta = DBList::GetItem<BetaInfo>("Beta");
    auto json = std::make_shared<Corvel::Json::Hash>();
    // The item is stored as its name, so reading it back goes through the registry. A null item is
    // stored as a JSON null and the key stays present.
    JsonDBItemUtils::Set(json, "item", beta.get());
    JsonDBItemUtils::Set(json, "none", nullptr);
    EXPECT_EQ(json->ToString(), R"({"item":"Beta","none":null})");
    EXPECT_EQ(JsonDBItemUtils::GetDBItem<BetaInfo>(json, "item").get(), beta.get());
    Ref<AlphaInfo> fallback = DBList::GetItem<AlphaInfo>("Alpha");
    EXPECT_EQ(JsonDBItemUtils::GetDBItem<AlphaInfo>(json, "item", fallback).get(), fallback.get());  // another kind
    Ref<AlphaInfo> read;
    // The return value says that no item was read, yet the output still receives the fallback, so
    // a caller can use it either way.
    EXPECT_FALSE(JsonDBItemUtils::TryGetDBItem<AlphaInfo>(json, "none", read, fallback));
    EXPECT_EQ(read.get(), fallback.get());
    EXPECT_FALSE(JsonDBItemUtils::GetDBItem(json, "missing"));

    struct Case {
        const char* text;
        const char* guid;  // of the item found; none for no item
    };
    // Look-up order for the key bike is bikeName, then bikeGuid, then the plain bike field. In the
    // third row the name Beta beats the guid ga; in the fourth neither name nor guid matches, so
    // the plain field decides.
    const Case cases[] = {
        {R"({"bike": "Beta"})", "gb"},                           // the single-name form
        {R"({"bikeName": "Nothing", "bikeGuid": "ga"})", "ga"},  // the guid after a rename
        {R"({"bikeName": "Beta", "bikeGuid": "ga"})", "gb"},     // the name first
        {R"({"bikeName": "Nothing", "bikeGuid": "x", "bike": "Beta"})", "gb"},
        {R"({"bikeName": "Nothing"})", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Ref<IDBItem> found =
            JsonDBItemUtils::DeserializeDBItemIntegrity("bike", Corvel::Json::Hash::FromString(c.text));
        if (c.guid == nullptr) {
            EXPECT_FALSE(found);
        } else {
            ASSERT_TRUE(found);
            EXPECT_EQ(DBList::GetItemGuid(found.get()), c.guid);
        }
    }
    auto pair = std::make_shared<Corvel::Json::Hash>();
    JsonDBItemUtils::SerializeDBItemIntegrity(first.get(), "bike", pair);
    // A null item writes both fields as null instead of leaving them out.
    JsonDBItemUtils::SerializeDBItemIntegrity(nullptr, "rider", pair);
    EXPECT_EQ(pair->ToString(), R"({"bikeName":"Alpha","bikeGuid":"ga","riderName":null,"riderGuid":null})");
    // Alpha's name now finds the later record; the pair still reads back the first by name.
    EXPECT_EQ(DBList::GetItemGuid(JsonDBItemUtils::DeserializeDBItemIntegrity("bike", pair).get()), "ga2");
}

}  // namespace ItemDatabaseTests
