/*
 * Downloads spreadsheet pages from a local HTTP server that stands in for the spreadsheet service.
 * A test tells the host what to answer under a path, starts a download on the carrier behaviour,
 * and steps the player until the callback has filled an Outcome. The checks then cover the page or
 * the error text, the number of callbacks, the requests the server counted and the warnings in the
 * player's log. The service root is static state, so SetUp points it at the host and TearDown
 * resets it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/time.h"
#include "services/tables/google_spreadsheets_utils.h"
#include "services/tables/page_data.h"
#include "services/tables/table_data.h"
#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/game_server_host.h"
#include "utility/reflection/corvel_types.h"

namespace SpreadsheetDownloadTests {

using Corvel::GoogleDocs::GoogleSpreadsheetsUtils;
using Corvel::Tables::PageData;
using Corvel::Tables::TableData;
using GameServerTest::TempFolder;
using Tools::GameServer::GameServerConfig;
using Tools::GameServer::GameServerHost;
using Tools::GameServer::HttpOverride;

// The request path for the document id doc; the page id is not part of it, so downloads of pages 0
// and 3 meet the same override.
constexpr const char* kExportPath = "/spreadsheets/d/doc/export";

// The behaviour whose routines carry the downloads.
class Carrier : public Engine::Behaviour {};

// Filled by the callback. Calls are counted rather than flagged, so a callback that comes twice
// can be told from one.
struct Outcome {
    int32_t calls = 0;
    std::shared_ptr<PageData> page;
    std::string error;
};

// A player, the local server's HTTP face as the spreadsheet service, and a carrier.
class SpreadsheetDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        Corvel::RegisterCorvelTypes();
        GameServerConfig config;
        config.databasePath = (folder_.path() / "profiles.db").string();
        host_ = std::make_unique<GameServerHost>(config, [](const std::string&) {});
        std::string error;
        ASSERT_TRUE(host_->Start(error)) << error;
        ASSERT_TRUE(GoogleSpreadsheetsUtils::SetServiceRoot("http://127.0.0.1:" + std::to_string(host_->httpPort())));
        carrier_ = &Engine::SceneNode::Create("Carrier").AddComponent<Carrier>();
    }
    void TearDown() override {
        host_->Stop();
        GoogleSpreadsheetsUtils::ResetServiceRoot();
    }

    std::shared_ptr<Outcome> Download(std::string documentId, std::string pageId) {
        // The callback holds its own share, so one that arrives after the test has let go of the
        // outcome still writes to living memory.
        auto outcome = std::make_shared<Outcome>();
        GoogleSpreadsheetsUtils::DownloadPage(*carrier_, std::move(documentId), std::move(pageId),
                                              [outcome](std::shared_ptr<PageData> page, const std::string& error) {
                                                  ++outcome->calls;
                                                  outcome->page = std::move(page);
                                                  outcome->error = error;
                                              });
        return outcome;
    }
    // Runs frames until the outcome arrives; false after 10 s of the machine's time.
    bool RunUntilDone(const Outcome& outcome) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (outcome.calls == 0) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // The pause gives the server real time to answer, and the step runs a frame in which
            // the carrier's routines can go on.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            player_.Step(Engine::TestPlayer::kDefaultDelta);
        }
        return true;
    }
    std::vector<std::string> Logged(Engine::LogType type) {
        std::vector<std::string> lines;
        for (const Engine::LogEntry& entry : player_.log().entries()) {
            if (entry.type == type) lines.push_back(entry.message);
        }
        return lines;
    }

    Engine::TestPlayer player_;
    // Declared before the host and so destroyed after it: the folder with the database outlives
    // the server that uses it.
    TempFolder folder_;
    std::unique_ptr<GameServerHost> host_;
    Carrier* carrier_ = nullptr;
};

TEST_F(SpreadsheetDownloadTest, ExportBecomesANamedPage) {
    HttpOverride reply;
    // The blank line does not split the data: one table is expected, although the lines after it
    // look like a new header and row.
    reply.body = "name,max speed\nbike,10\n\ncolour,hex\nred,f00\n";
    reply.contentType = "text/csv";
    host_->SetHttpOverride(kExportPath, reply);
    std::shared_ptr<Outcome> outcome = Download("doc", "0");
    ASSERT_TRUE(RunUntilDone(*outcome));
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->error, "");
    ASSERT_NE(outcome->page, nullptr);
    EXPECT_EQ(outcome->page->name(), "doc#0");
    const std::vector<std::shared_ptr<TableData>> tables = outcome->page->GetTables().ToVector();
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ((*tables[0])("MAX_SPEED", "bike")->int32Value(), 10);
    EXPECT_EQ(host_->httpRequestsCount(kExportPath), 1u);
    EXPECT_TRUE(Logged(Engine::LogType::Warning).empty());
    player_.Frames(3);
    EXPECT_EQ(outcome->calls, 1);
}

TEST_F(SpreadsheetDownloadTest, FailedRepliesGiveNoPage) {
    const auto tooLarge = [] {
        HttpOverride reply;
        reply.bodyBytes = 9 * 1024 * 1024;
        return reply;
    };
    const auto status = [](int32_t code) {
        HttpOverride reply;
        reply.status = code;
        // The body is good CSV, so the status alone must cause the failure.
        reply.body = "a,b";
        return reply;
    };
    const auto body = [](std::string text) {
        HttpOverride reply;
        reply.body = std::move(text);
        return reply;
    };
    std::string wide;
    // A thousand commas separate 1001 empty cells, and a thousand such lines make 1001 x 1000, or
    // 1,001,000 cells; the error names columns before rows.
    for (int i = 0; i < 1000; ++i) wide += std::string(1000, ',') + "\n";
    // Two sign-in bodies put white space or a UTF-8 byte order mark before the markup, so looking
    // at the first byte alone would miss them.
    const struct {
        const char* name;
        HttpOverride reply;
        std::string error;
    } cases[] = {
        {"not found", status(404), "HTTP 404"},
        {"server error", status(500), "HTTP 500"},
        {"9 MiB", tooLarge(), "Reply too large"},
        {"sign-in page", body("\r\n  <!DOCTYPE html><html>sign in</html>"), "Not a CSV export"},
        {"sign-in page after a mark", body("\xEF\xBB\xBF<html></html>"), "Not a CSV export"},
        {"too many cells", body(wide), "Page too large: 1001 x 1000"},
    };
    // The server's count runs on over the cases, so it must grow by exactly one each time: 1 after
    // the first, 6 after the last. A retry would show here.
    uint64_t requests = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host_->SetHttpOverride(kExportPath, c.reply);
        std::shared_ptr<Outcome> outcome = Download("doc", "0");
        ASSERT_TRUE(RunUntilDone(*outcome));
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_EQ(outcome->page, nullptr);
        EXPECT_EQ(outcome->error, c.error);
        EXPECT_EQ(host_->httpRequestsCount(kExportPath), ++requests);
    }
}

TEST_F(SpreadsheetDownloadTest, HeldReplyTimesOutInRealTime) {
    HttpOverride held;
    held.hold = true;
    held.body = "a,b\n";
    host_->SetHttpOverride(kExportPath, held);
    // A paused game still gives up.
    Engine::Time::set_timeScale(0);
    std::shared_ptr<Outcome> outcome = Download("doc", "0");
    // Steps begin once the server has the request, so the time counted below falls on a request
    // that is waiting for its reply.
    ASSERT_TRUE(GameServerTest::WaitUntil([&] { return host_->httpRequestsCount(kExportPath) == 1; }));
    // The steps add up to 29.9, 29.95 and 30.05 seconds, so the callback must come between the
    // last two sums, around a limit of 30 seconds.
    player_.Step(29.9f);
    player_.Step(0.05f);
    EXPECT_EQ(outcome->calls, 0);
    player_.Step(0.1f);
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->error, "Timeout");
    EXPECT_EQ(outcome->page, nullptr);
    // A late reply finds the request gone.
    host_->ReleaseHeldHttpReplies(kExportPath);
    for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        player_.Step(Engine::TestPlayer::kDefaultDelta);
    }
    EXPECT_EQ(outcome->calls, 1);
    Engine::Time::set_timeScale(1);
}

TEST_F(SpreadsheetDownloadTest, ReaderNoticesAreWarnedWithTheLine) {
    HttpOverride reply;
    // The quote opened on the second line never closes, so the field takes the rest of the text
    // with its line breaks. The page is still delivered, and the warning gives the line where the
    // field began.
    reply.body = "a,b\nc,\"d\ne\n";
    host_->SetHttpOverride(kExportPath, reply);
    std::shared_ptr<Outcome> outcome = Download("doc", "0");
    ASSERT_TRUE(RunUntilDone(*outcome));
    ASSERT_NE(outcome->page, nullptr);
    EXPECT_EQ(outcome->error, "");
    EXPECT_EQ((*outcome->page)(1, 1)->stringValue(), "d\ne\n");
    EXPECT_EQ(Logged(Engine::LogType::Warning), std::vector<std::string>{"doc#0 line 2: Quoted field not closed"});

    // Past twenty, the rest are counted.
    std::string noisy;
    // Each line earns one notice: 25 notices become 20 warnings and a last one that counts the
    // other 5, which makes 21 log entries.
    for (int i = 0; i < 25; ++i) noisy += "\"x\"y\n";
    reply.body = noisy;
    host_->SetHttpOverride("/spreadsheets/d/doc/export", reply);
    player_.log().Clear();
    outcome = Download("doc", "3");
    ASSERT_TRUE(RunUntilDone(*outcome));
    ASSERT_NE(outcome->page, nullptr);
    const std::vector<std::string> warnings = Logged(Engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 21u);
    EXPECT_EQ(warnings[0], "doc#3 line 1: Text after closing quote");
    EXPECT_EQ(warnings[19], "doc#3 line 20: Text after closing quote");
    EXPECT_EQ(warnings[20], "\u2026 and 5 more");
}

TEST_F(SpreadsheetDownloadTest, BadRequestsAreNeverSent) {
    // One character more than the longest id accepted, which is 128.
    const std::string longId(129, 'a');
    const struct {
        const char* name;
        bool root;
        std::string documentId;
        std::string pageId;
        std::string error;
    } cases[] = {
        {"no root", false, "doc", "0", "No spreadsheet service"},
        {"empty document", true, "", "0", "Bad document id"},
        {"document with a slash", true, "../x", "0", "Bad document id"},
        {"document with a query", true, "d?x=1", "0", "Bad document id"},
        {"long document", true, longId, "0", "Bad document id"},
        {"empty page", true, "doc", "", "Bad page id"},
        {"page with a space", true, "doc", "0 1", "Bad page id"},
        {"long page", true, "doc", longId, "Bad page id"},
    };
    // Kept because the case without a root resets it, and the later cases need it back to fail on
    // their ids instead.
    const std::string root = GoogleSpreadsheetsUtils::serviceRoot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.root) {
            ASSERT_TRUE(GoogleSpreadsheetsUtils::SetServiceRoot(root));
        } else {
            GoogleSpreadsheetsUtils::ResetServiceRoot();
        }
        std::shared_ptr<Outcome> outcome = Download(c.documentId, c.pageId);
        // Decided inside the call.
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_EQ(outcome->error, c.error);
        EXPECT_EQ(outcome->page, nullptr);
    }
    // A request merely queued by the call would get its chance to go out in these frames, before
    // the server's count is read.
    player_.Frames(3);
    EXPECT_EQ(host_->httpRequestsCount(kExportPath), 0u);
    EXPECT_EQ(host_->httpRequestsCount("/spreadsheets/d/x/export"), 0u);
    // The longest good ids pass.
    ASSERT_TRUE(GoogleSpreadsheetsUtils::SetServiceRoot(root));
    HttpOverride reply;
    reply.body = "a";
    const std::string longest(128, 'z');
    host_->SetHttpOverride("/spreadsheets/d/" + longest + "/export", reply);
    std::shared_ptr<Outcome> outcome = Download(longest, "A-_9");
    ASSERT_TRUE(RunUntilDone(*outcome));
    EXPECT_EQ(outcome->error, "");
    ASSERT_NE(outcome->page, nullptr);
    EXPECT_EQ(outcome->page->name(), longest + "#A-_9");
}

}  // namespace SpreadsheetDownloadTests
