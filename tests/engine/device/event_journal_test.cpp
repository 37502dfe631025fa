/*
 * Checks the event journal, in memory and in a database file, and the local analytics services
 * that write JSON records to it. Append adds a row to a channel, Read returns a channel's rows
 * oldest first, and Flush commits what is waiting and trims long channels; with the journal set on
 * a player's device, stepping the player flushes it. The tests construct a TestPlayer before they
 * use the static Engine::Device accessors, which reach that player's services. What is on disk is
 * proved by closing a journal and opening the same path again.
 */
#include "engine/device/event_journal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/player_context.h"
#include "engine/core/test_player.h"
#include "engine/core/time_source.h"
#include "engine/device/analytics_services.h"
#include "engine/device/device.h"
#include "engine/device/device_services.h"
#include "engine/device/local_analytics_services.h"
#include "engine/device/temp_folder.h"
#include "engine/lang/errors.h"

namespace EventJournalTests {

using Engine::EventJournal;

// The folder is captured by value, so the reader does not depend on the caller's path object.
// Names other than the one matched read as unset, which keeps the desktop services' files inside
// the test's folder.
Engine::EnvironmentReader DataDir(const std::filesystem::path& folder) {
    return [folder](std::string_view name) -> std::optional<std::string> {
        if (name == "CORVEL_DATA_DIR") return folder.string();
        return std::nullopt;
    };
}

std::vector<std::string> Texts(const EventJournal& journal, std::string_view channel) {
    std::vector<std::string> texts;
    for (const EventJournal::Row& row : journal.Read(channel)) texts.push_back(row.text);
    return texts;
}

TEST(EventJournal, AChannelKeepsItsNewestRowsFromTheFlushThatPassesTheLimit) {
    TestSupport::TempFolder folder;
    Engine::TestPlayer player;
    for (const bool onDisk : {false, true}) {
        SCOPED_TRACE(onDisk ? "database" : "memory");
        std::unique_ptr<EventJournal> journal =
            onDisk ? std::make_unique<EventJournal>(folder.path() / "j.db") : std::make_unique<EventJournal>();
        const size_t total = EventJournal::kMaxRows + 50;
        for (size_t i = 0; i < total; ++i) journal->Append("busy", "{\"n\":" + std::to_string(i) + "}");
        journal->Append("quiet", "{\"n\":0}");
        // Before the flush every append is still there.
        EXPECT_EQ(journal->Read("busy").size(), total);
        EXPECT_TRUE(journal->Flush());
        const std::vector<std::string> busy = Texts(*journal, "busy");
        ASSERT_EQ(busy.size(), EventJournal::kMaxRows);
        // The appended numbers run from 0 to kMaxRows + 49. Keeping the newest kMaxRows of them
        // drops 0 to 49, so the first one left is 50 and the last is total - 1.
        EXPECT_EQ(busy.front(), "{\"n\":50}");
        EXPECT_EQ(busy.back(), "{\"n\":" + std::to_string(total - 1) + "}");
        // Another channel's rows are its own.
        EXPECT_EQ(Texts(*journal, "quiet"), std::vector<std::string>{"{\"n\":0}"});
        EXPECT_TRUE(journal->Read("none").empty());
        EXPECT_EQ(journal->transactionCount(), 1);
        // Texts that look like SQL are only ever data.
        journal->Append("quiet'; DROP TABLE events; --", "x'); DELETE FROM events; --");
        EXPECT_TRUE(journal->Flush());
        // The quote in the channel name must match literally on reading too, and the busy
        // channel's unchanged count below shows that neither text ran as a statement.
        EXPECT_EQ(Texts(*journal, "quiet'; DROP TABLE events; --"),
                  std::vector<std::string>{"x'); DELETE FROM events; --"});
        EXPECT_EQ(Texts(*journal, "busy").size(), EventJournal::kMaxRows);
    }
}

TEST(EventJournal, RowsCarryTheWallClockInMilliseconds) {
    // The journal takes its time from the player's manual clock, so the player comes first and the
    // times are exact.
    Engine::TestPlayer player;
    EventJournal journal;
    journal.Append("c", "{}");
    player.clock().Advance(1.5);
    journal.Append("c", "{}");
    const std::vector<EventJournal::Row> rows = journal.Read("c");
    ASSERT_EQ(rows.size(), 2u);
    // The manual clock starts at 2025-01-01T00:00:00Z.
    EXPECT_EQ(rows[0].timeMs, 1735689600000);
    EXPECT_EQ(rows[1].timeMs - rows[0].timeMs, 1500);
}

TEST(EventJournal, TheFrameLoopFlushesOnceASecondInOneTransactionAndAtTheEnd) {
    TestSupport::TempFolder folder;
    const std::filesystem::path path = folder.path() / "journal.db";
    int64_t transactions = 0;
    {
        Engine::TestPlayer player;
        // The device owns the journal from here, and player.Step flushes it; the reference below
        // stays valid until the inner block ends and destroys the player.
        player.context().device().set_eventJournal(std::make_unique<EventJournal>(path));
        EventJournal& journal = Engine::Device::eventJournal();
        // 25 frames of 0.1 s with 40 appends each: two full seconds pass.
        for (int frame = 0; frame < 25; ++frame) {
            for (int i = 0; i < 40; ++i) journal.Append("c", "{}");
            player.Step(0.1f);
        }
        transactions = journal.transactionCount();
        // 25 steps of 0.1 s make 2.5 s, so the once-a-second flush has run at about 1 s and 2 s.
        EXPECT_EQ(transactions, 2);
        // The appends of the last half second wait for the next flush or the end.
        EventJournal reader(path);
        // The second journal sees just the committed rows: roughly 20 of the 25 frames, or 800
        // rows. The bounds are loose because 0.1f is not exactly a tenth, so a flush may fall a
        // frame earlier or later.
        EXPECT_LT(reader.Read("c").size(), 1000u);
        EXPECT_GT(reader.Read("c").size(), 0u);
    }
    EventJournal reader(path);
    // Ending the player wrote the remaining rows, so 25 frames of 40 appends are complete at 1000.
    EXPECT_EQ(reader.Read("c").size(), 1000u);
}

TEST(EventJournal, TheDesktopJournalSurvivesANewStartAndIsPrivate) {
    TestSupport::TempFolder folder;
    {
        Engine::TestPlayer player;
        player.context().set_device(Engine::DeviceServices::ForDesktop("corvel", DataDir(folder.path())));
        // Leaves one record behind; no step follows, so it reaches the file when the block
        // destroys the player.
        Engine::Device::attribution()->Start();
    }
    const std::filesystem::path path = folder.path() / Engine::DeviceServices::kJournalName;
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits. 0600 lets the owner read and write and gives group and
    // others nothing.
    EXPECT_EQ(info.st_mode & 0777, 0600);
    Engine::TestPlayer player;
    player.context().set_device(Engine::DeviceServices::ForDesktop("corvel", DataDir(folder.path())));
    Engine::Device::attribution()->SetCustomerUserId("p1");
    // The first record comes from the first player and the second from this one, so the reopened
    // file was added to and not replaced.
    EXPECT_EQ(Texts(Engine::Device::eventJournal(), Engine::LocalAttributionService::kChannel),
              (std::vector<std::string>{R"({"op":"Start"})", R"({"op":"SetCustomerUserId","id":"p1"})"}));
}

TEST(EventJournal, ADamagedFileIsMovedAsideWithAWarningAndAFreshOneWritten) {
    TestSupport::TempFolder folder;
    Engine::TestPlayer player;
    const std::filesystem::path path = folder.path() / "journal.db";
    const std::string garbage(4096, 'g');
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before the journal opens it.
    std::ofstream(path) << garbage;
    {
        EventJournal journal(path);
        EXPECT_EQ(journal.movedAside(), folder.path() / "journal.db.damaged");
        EXPECT_EQ(player.log().Count(Engine::LogType::Warning), 1u);
        EXPECT_TRUE(player.log().Contains(Engine::LogType::Warning, "journal.db.damaged"));
        journal.Append("c", "{\"a\":1}");
    }
    std::ifstream aside(folder.path() / "journal.db.damaged");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), garbage);
    EventJournal reopened(path);
    EXPECT_TRUE(reopened.movedAside().empty());
    EXPECT_EQ(Texts(reopened, "c"), std::vector<std::string>{"{\"a\":1}"});
}

TEST(LocalAnalyticsServices, EachCallIsOneJsonRecordOnItsChannelAndKeysAreNeverWritten) {
    Engine::TestPlayer player;
    Engine::DeviceServices& device = player.context().device();
    Engine::ProductAnalyticsService& product = *Engine::Device::productAnalytics();
    Engine::AttributionService& attribution = *Engine::Device::attribution();
    Engine::OfferService& offers = *Engine::Device::offers();
    product.DeclareCurrencies({"Coins", "Gems"});
    product.DeclareItemTypes({});
    product.Initialize();
    product.ResourceEvent(Engine::ResourceFlow::Sink, "Coins", 5, "buyItem", "Case");
    product.ResourceEvent(Engine::ResourceFlow::Source, "Gems", 2, "", "");
    product.DesignEvent("levelUp", 2.0f);
    // Without a value the key is left out of the record, while the dimension cleared below is
    // written as null.
    product.DesignEvent("x");
    product.SetCustomDimension01("A");
    product.SetCustomDimension01(std::nullopt);
    attribution.Initialize("abcdefghij0123456789AB", "0123456789");
    attribution.SendEvent("levelUp", {});
    offers.Initialize("GooglePlay");
    offers.Consume("Coins", 5, "Case", 1, "buyItem");
    // The profile is nested as JSON and not as a quoted string: the spaces go, the key order and
    // the null stay.
    offers.Profile(R"({ "rating": 5, "countryCode": null })");
    // A profile has to be one JSON object: an array and text after the closing brace both throw,
    // and neither leaves a record, as the expected offers list shows.
    EXPECT_THROW(offers.Profile("[1]"), Engine::ArgumentException);
    EXPECT_THROW(offers.Profile(R"({"a": 1} trailing)"), Engine::ArgumentException);
    const std::map<std::string, std::vector<std::string>> expected = {
        {"productAnalytics",
         {R"({"op":"DeclareCurrencies","currencies":["Coins","Gems"]})", R"({"op":"DeclareItemTypes","itemTypes":[]})",
          R"({"op":"Initialize"})",
          R"({"op":"ResourceEvent","flow":"Sink","currency":"Coins","amount":5,"itemType":"buyItem","itemId":"Case"})",
          R"({"op":"ResourceEvent","flow":"Source","currency":"Gems","amount":2,"itemType":"","itemId":""})",
          R"({"op":"DesignEvent","name":"levelUp","value":2.0})", R"({"op":"DesignEvent","name":"x"})",
          R"({"op":"SetCustomDimension01","value":"A"})", R"({"op":"SetCustomDimension01","value":null})"}},
        {"attribution",
         {R"({"op":"Initialize","developerKey":"***","appId":"***"})",
          R"({"op":"SendEvent","name":"levelUp","values":{}})"}},
        {"offers",
         {R"({"op":"Initialize","storeName":"GooglePlay"})",
          R"({"op":"Consume","currency":"Coins","count":5,"item":"Case","amount":1,"place":"buyItem"})",
          R"({"op":"Profile","profile":{"rating":5,"countryCode":null}})"}},
    };
    for (const auto& [channel, records] : expected) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(Texts(device.eventJournal(), channel), records);
    }
    EXPECT_EQ(dynamic_cast<Engine::LocalProductAnalyticsService&>(product).calls(), expected.at("productAnalytics"));
    // A journal set later is the one the stand-ins write to.
    device.set_eventJournal(std::make_unique<EventJournal>());
    attribution.Start();
    EXPECT_EQ(Texts(device.eventJournal(), "attribution"), std::vector<std::string>{R"({"op":"Start"})"});
    // The journal may not be null, unlike the analytics services, which the next test removes.
    EXPECT_THROW(device.set_eventJournal(nullptr), Engine::ArgumentNullException);
}

TEST(LocalAnalyticsServices, TestControlsRemoveTheSettingsAndDeliverPushesAndServicesMayBeAbsent) {
    Engine::TestPlayer player;
    auto& product = dynamic_cast<Engine::LocalProductAnalyticsService&>(*Engine::Device::productAnalytics());
    ASSERT_NE(product.settings(), nullptr);
    product.settings()->currencies = {"Coins"};
    product.RemoveSettings();
    EXPECT_EQ(product.settings(), nullptr);

    auto& offers = dynamic_cast<Engine::LocalOfferService&>(*Engine::Device::offers());
    std::vector<std::string> seen;
    offers.pushDelivered.Add([&](const Engine::OfferService::Push& push) {
        seen.push_back(push.offer + "|" + push.campaignId + "|" + push.title + "|" + push.message);
    });
    offers.DeliverPush("o", "c1", "t", "m");
    // Subscribers run inside DeliverPush, so no step is needed before the check.
    EXPECT_EQ(seen, std::vector<std::string>{"o|c1|t|m"});
    // Delivery is no call of the game's, so nothing is recorded.
    EXPECT_TRUE(offers.calls().empty());

    Engine::DeviceServices& device = player.context().device();
    // Null is a permitted value here and the accessors then return null, so game code has to test
    // the pointer before a call.
    device.set_productAnalytics(nullptr);
    device.set_attribution(nullptr);
    device.set_offers(nullptr);
    EXPECT_EQ(Engine::Device::productAnalytics(), nullptr);
    EXPECT_EQ(Engine::Device::attribution(), nullptr);
    EXPECT_EQ(Engine::Device::offers(), nullptr);
}

}  // namespace EventJournalTests
