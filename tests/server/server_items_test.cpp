/*
 * Feeds JSON rows to the static ServerItems lists and checks the resulting records, their identity
 * and the order of the events raised. The fixture resets the shared static state around a test,
 * and its handlers turn events into short strings such as "+a", so contents and order can be
 * compared as one vector. PartRecord takes its level from the row on reload, which tells a
 * reloaded object from an untouched one. The tests move from whole-list replacement through
 * repeated ids to custom parsers and single-row changes.
 */
#include "server/server_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json/hash.h"
#include "core/json/json_values_utils.h"
#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"
#include "utility/reflection/corvel_types.h"

namespace ServerItemsTests {

using namespace Corvel::Brolt;
using Corvel::Json::Hash;

class PartRecord : public ServerItem {
public:
    int level = 0;
    int reloads = 0;
    void Reload(Corvel::Json::JsonView row) override {
        level = Corvel::Json::JsonValuesUtils::GetInt32(row, "level");
        ++reloads;
    }
};
class GoldPart : public PartRecord {};

// The array text is wrapped in an object because the parser is handed a Hash; the list is returned
// by value, so it outlives the local holder.
Corvel::Json::JsonList Rows(const char* json) {
    auto holder = Hash::FromString(std::string(R"({"rows": )") + json + "}");
    return *holder->Get("rows")->As<Corvel::Json::JsonListPtr>();
}

class ServerItemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Corvel::RegisterCorvelTypes();
        ServerItems::Reset();
        // The prefixes are "+" for added, "~" for updated and "-" for removed, followed by the id;
        // an empty id leaves the bare prefix.
        added = ServerItems::itemAdded.Add(
            [this](const std::shared_ptr<ServerItem>& r) { events.push_back("+" + r->id()); });
        updated = ServerItems::itemUpdated.Add(
            [this](const std::shared_ptr<ServerItem>& r) { events.push_back("~" + r->id()); });
        removed = ServerItems::itemRemoved.Add(
            [this](const std::shared_ptr<ServerItem>& r) { events.push_back("-" + r->id()); });
    }
    // The events are static while the handlers capture this fixture, so they must be gone before
    // it is destroyed.
    void TearDown() override {
        ServerItems::itemAdded.Remove(added);
        ServerItems::itemUpdated.Remove(updated);
        ServerItems::itemRemoved.Remove(removed);
        ServerItems::Reset();
    }

    // Gives "id:name" in list order, so comparing the result checks the order as well as the
    // contents.
    std::vector<std::string> Ids() const {
        std::vector<std::string> ids;
        for (const auto& record : ServerItems::GetItems<PartRecord>())
            ids.push_back(record->id() + ":" + record->name());
        return ids;
    }

    Engine::TestPlayer player;
    std::vector<std::string> events;
    using Handler = decltype(ServerItems::itemAdded)::Handler;
    Handler added, updated, removed;
};

TEST_F(ServerItemsTest, SetItemsReloadsKnownRecordsInPlaceAndAnnouncesTheRest) {
    // Both "id" and "_id" are accepted as the id, and a row without a name takes its id as the
    // name, hence "b:b".
    ServerItems::SetItems<PartRecord>(Rows(R"([{"id": "a", "name": "Alpha", "level": 1}, {"_id": "b", "level": 2}])"));
    EXPECT_EQ(Ids(), (std::vector<std::string>{"a:Alpha", "b:b"}));
    EXPECT_EQ(events, (std::vector<std::string>{"+a", "+b"}));
    // Keeping this pointer lets the test compare identity later and read `exists` after the record
    // has left the list.
    const auto first = ServerItems::GetItems<PartRecord>()[0];

    // The same rows again: the same objects, reloaded.
    events.clear();
    ServerItems::SetItems<PartRecord>(Rows(R"([{"id": "a", "level": 5}, {"_id": "b", "level": 2}])"));
    EXPECT_EQ(events, (std::vector<std::string>{"~a", "~b"}));
    EXPECT_EQ(ServerItems::GetItems<PartRecord>()[0], first);
    EXPECT_EQ(first->level, 5);
    EXPECT_EQ(first->name(), "Alpha");  // names are not re-read
    EXPECT_TRUE(first->exists);

    // A new one and a dropped one: removals come after every other event.
    events.clear();
    // The list takes the order of the new rows: "c" comes before "b", although "b" was there
    // first.
    ServerItems::SetItems<PartRecord>(Rows(R"([{"id": "c"}, {"id": "b"}])"));
    EXPECT_EQ(events, (std::vector<std::string>{"+c", "~b", "-a"}));
    EXPECT_FALSE(first->exists);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"c:c", "b:b"}));

    // An empty list removes every record.
    events.clear();
    ServerItems::SetItems<PartRecord>(Rows("[]"));
    EXPECT_EQ(events, (std::vector<std::string>{"-c", "-b"}));
    EXPECT_TRUE(ServerItems::GetItems<PartRecord>().empty());
}

TEST_F(ServerItemsTest, RepeatedIdsAreRecordedOnceAndWarned) {
    ServerItems::SetItems<PartRecord>(
        Rows(R"([{"id": "a", "level": 1}, {"id": "a", "level": 2}, {"level": 3}, {"id": "", "level": 4}])"));
    // Four rows give two records: the second "a" reloads the first, and the row without an id
    // shares the empty id with the last row.
    ASSERT_EQ(ServerItems::GetItems<PartRecord>().size(), 2u);
    EXPECT_EQ(ServerItems::GetItems<PartRecord>()[0]->level, 2);  // the repeat reloaded it
    EXPECT_EQ(ServerItems::GetItems<PartRecord>()[1]->level, 4);
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Warning, "Duplicate server item id "));
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Warning, "Server item with empty id "));
    // The repeats raise no "~" of their own, so there is one event per record.
    EXPECT_EQ(events, (std::vector<std::string>{"+a", "+"}));
    // The same again keeps both records and adds nothing.
    events.clear();
    ServerItems::SetItems<PartRecord>(Rows(R"([{"id": "a"}, {"id": "a"}])"));
    EXPECT_EQ(ServerItems::GetItems<PartRecord>().size(), 1u);
    // Two rows for "a" give a single "~a", and the record with the empty id, now absent from the
    // rows, goes with a bare "-".
    EXPECT_EQ(events, (std::vector<std::string>{"~a", "-"}));
}

TEST_F(ServerItemsTest, CustomIdsFactoriesUpdatesAndRemoval) {
    auto parser = std::make_shared<ServerItemParser<PartRecord>>();
    // Used when the row has no id or an empty one: the row with id "x" keeps it despite its key,
    // while the row with id "" becomes "key-3".
    parser->customGetId = [](Corvel::Json::JsonView row) {
        return "key-" + Corvel::Json::JsonValuesUtils::GetString(row, "key");
    };
    parser->customCreateInstance = [](Corvel::Json::JsonView row) -> std::shared_ptr<PartRecord> {
        if (Corvel::Json::JsonValuesUtils::GetBool(row, "gold")) return std::make_shared<GoldPart>();
        return std::make_shared<PartRecord>();
    };
    ServerItems::SetItemParser<PartRecord>(parser);
    ServerItems::SetItems<PartRecord>(
        Rows(R"([{"id": "x", "key": "1"}, {"key": "2", "gold": true}, {"id": "", "key": "3"}])"));
    EXPECT_EQ(Ids(), (std::vector<std::string>{"x:x", "key-2:key-2", "key-3:key-3"}));
    EXPECT_NE(std::dynamic_pointer_cast<GoldPart>(ServerItems::GetItems<PartRecord>()[1]), nullptr);

    // One row: an update in place or an append.
    events.clear();
    const auto gold = ServerItems::GetItems<PartRecord>()[1];
    // The row has no id, so the custom function yields "key-2", which finds the existing record
    // and returns that same object.
    EXPECT_EQ(ServerItems::UpdateItem<PartRecord>(Hash::FromString(R"({"key": "2", "level": 9})")), gold);
    EXPECT_EQ(gold->level, 9);
    ServerItems::UpdateItem<PartRecord>(Hash::FromString(R"({"id": "y"})"));
    // Unlike SetItems, UpdateItem leaves records that are not in its row alone, so there is no "-"
    // here.
    EXPECT_EQ(events, (std::vector<std::string>{"~key-2", "+y"}));
    EXPECT_EQ(ServerItems::GetItems<PartRecord>().back()->id(), "y");

    events.clear();
    ServerItems::RemoveItem<PartRecord>("key-2");
    EXPECT_EQ(events, (std::vector<std::string>{"-key-2"}));
    EXPECT_FALSE(gold->exists);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"x:x", "key-3:key-3", "y:y"}));
}

}  // namespace ServerItemsTests
