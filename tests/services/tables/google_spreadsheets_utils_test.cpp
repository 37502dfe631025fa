/*
 * Tests the helpers around spreadsheet addresses and the step from exported CSV text to a page of
 * cells. A static service root is checked, stored and put in front of the addresses that are
 * built; the other direction takes document and page ids out of an address. Refusals show up as a
 * false or null result together with a logged error, so most tests read the log next to the return
 * value. Pages are built from text in memory, and opened addresses are recorded by the player's
 * application.
 */
#include "services/tables/google_spreadsheets_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/extra/small_behaviours.h"
#include "engine/core/application_state.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/player_context.h"
#include "engine/core/test_player.h"
#include "services/tables/page_data.h"
#include "services/tables/table_data.h"

namespace GoogleSpreadsheetsUtilsTests {

using Corvel::GoogleDocs::GoogleSpreadsheetsInfo;
using Corvel::GoogleDocs::GoogleSpreadsheetsUtils;
using Corvel::Tables::PageData;

// A player and no service root before and after.
class SpreadsheetsTest : public ::testing::Test {
protected:
    // The root is static, so it is reset before and after; some expectations depend on starting
    // without one.
    void SetUp() override { GoogleSpreadsheetsUtils::ResetServiceRoot(); }
    void TearDown() override { GoogleSpreadsheetsUtils::ResetServiceRoot(); }

    // Returns the messages of one type in the order they were logged, so a comparison with a list
    // also checks their number.
    std::vector<std::string> Logged(Engine::LogType type) {
        std::vector<std::string> lines;
        for (const Engine::LogEntry& entry : player_.log().entries()) {
            if (entry.type == type) lines.push_back(entry.message);
        }
        return lines;
    }

    // As a member it exists before SetUp and until after TearDown, so the resets run with a player
    // in place.
    Engine::TestPlayer player_;
};

TEST_F(SpreadsheetsTest, ServiceRootIsCheckedBeforeItIsTaken) {
    const struct {
        const char* root;
        bool accepted;
    } cases[] = {
        {"https://h:8443", true},
        {"https://sheets.example.com", true},
        {"https://[2001:db8::1]:443", true},
        {"http://127.0.0.1:9", true},
        {"http://localhost:8080", true},
        {"http://[::1]:9", true},
        {"http://example.org", false},
        {"http://127.0.0.2", false},
        {"http://localhost.example.org", false},
        {"https://h/path", false},
        {"https://h/", false},
        {"https://h?x=1", false},
        {"https://h#x", false},
        {"https://user@h", false},
        {"https://", false},
        {"https://h:", false},
        {"https://h:0", false},
        {"https://h:65536", false},
        {"https://h:80a", false},
        {"file:///x", false},
        {"HTTPS://h", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        // Each row starts from a known root, which shows that a refused one leaves the earlier
        // value in force.
        ASSERT_TRUE(GoogleSpreadsheetsUtils::SetServiceRoot("https://before"));
        // Cleared after the first call, so the count below belongs to the row's own call.
        player_.log().Clear();
        EXPECT_EQ(GoogleSpreadsheetsUtils::SetServiceRoot(c.root), c.accepted);
        EXPECT_EQ(GoogleSpreadsheetsUtils::serviceRoot(), c.accepted ? std::string(c.root) : "https://before");
        EXPECT_EQ(Logged(Engine::LogType::Error).size(), c.accepted ? 0u : 1u);
    }
}

// Ids are percent-encoded before they enter the address, so a slash in one becomes %2F and cannot
// start a new path segment.
TEST_F(SpreadsheetsTest, AddressesAreTheRootAndAnEncodedPath) {
    // Without a root, the path alone.
    EXPECT_EQ(GoogleSpreadsheetsUtils::GetPageUrl("ab", "7"), "/spreadsheets/d/ab/edit#gid=7");
    ASSERT_TRUE(GoogleSpreadsheetsUtils::SetServiceRoot("https://h:8443"));
    EXPECT_EQ(GoogleSpreadsheetsUtils::GetImportUrl("ab", "7", GoogleSpreadsheetsUtils::CSVFormatCode),
              "https://h:8443/spreadsheets/d/ab/export?format=csv&gid=7");
    EXPECT_EQ(GoogleSpreadsheetsUtils::GetPageUrl("ab", "7"), "https://h:8443/spreadsheets/d/ab/edit#gid=7");
    // Ids cannot add a segment, a query or a fragment; unreserved characters pass.
    EXPECT_EQ(GoogleSpreadsheetsUtils::GetImportUrl("a/b?c", "1&x=#", "csv"),
              "https://h:8443/spreadsheets/d/a%2Fb%3Fc/export?format=csv&gid=1%26x%3D%23");
    EXPECT_EQ(GoogleSpreadsheetsUtils::GetPageUrl("1AbC-_.~z", "0"),
              "https://h:8443/spreadsheets/d/1AbC-_.~z/edit#gid=0");
    // Encoding goes byte by byte: the percent sign becomes %25, the two UTF-8 bytes of the
    // accented letter become %C3%A9, and the space becomes %20, not a plus sign.
    EXPECT_EQ(GoogleSpreadsheetsUtils::GetPageUrl("%\xC3\xA9 ", "0"),
              "https://h:8443/spreadsheets/d/%25%C3%A9%20/edit#gid=0");
}

// The rows show two rules: without a gid the page is 0, and with two d segments the last one
// supplies the document id.
TEST_F(SpreadsheetsTest, PageAddressesParse) {
    const struct {
        const char* url;
        bool parsed;
        const char* documentId;
        const char* pageId;
    } cases[] = {
        {"https://h/spreadsheets/d/1xYz/edit#gid=42", true, "1xYz", "42"},
        {"https://h/spreadsheets/d/1xYz/edit", true, "1xYz", "0"},
        {"https://h/spreadsheets/d/1xYz", true, "1xYz", "0"},
        {"d/first/d/second/edit#gid=5", true, "second", "5"},
        {"https://h/spreadsheets/edit#gid=42", false, "", "42"},
        {"https://h/spreadsheets/d/", false, "", "0"},
        {"", false, "", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Both outputs start with a wrong value, so an output that was not written would show up
        // in the comparison.
        std::string documentId = "stale";
        std::string pageId = "stale";
        EXPECT_EQ(GoogleSpreadsheetsUtils::TryParseUrl(c.url, documentId, pageId), c.parsed);
        EXPECT_EQ(GoogleSpreadsheetsUtils::IsCorrectUrl(c.url), c.parsed);
        if (c.parsed) {
            EXPECT_EQ(documentId, c.documentId);
            EXPECT_EQ(pageId, c.pageId);
        }
    }
    // What GetPageUrl builds parses back.
    ASSERT_TRUE(GoogleSpreadsheetsUtils::SetServiceRoot("https://h"));
    std::string documentId;
    std::string pageId;
    // The root is set first so that the address has the full form; the ids then survive the way
    // out and back.
    EXPECT_TRUE(
        GoogleSpreadsheetsUtils::TryParseUrl(GoogleSpreadsheetsUtils::GetPageUrl("doc", "9"), documentId, pageId));
    EXPECT_EQ(documentId, "doc");
    EXPECT_EQ(pageId, "9");
}

// Builds rows that hold 1 in the first column and nothing in the others: 3 columns and 2 rows give
// "1,,\n1,,\n". There has to be at least one column, as the number of commas is one less in an
// unsigned type.
std::string Export(int32_t cols, int32_t rows) {
    std::string record(static_cast<size_t>(cols) - 1, ',');
    record.insert(0, "1");
    record += '\n';
    std::string text;
    // A 1000 by 1000 export takes about a megabyte, so the space is reserved up front.
    text.reserve(record.size() * static_cast<size_t>(rows));
    for (int32_t r = 0; r < rows; ++r) text += record;
    return text;
}

// The limit is on cells, not on either side: 1000 x 1000 is exactly a million and fits, while 1001
// x 1000 and 1 x 1000001 are over it. The message gives columns first, then rows.
TEST_F(SpreadsheetsTest, LargePagesAreRefused) {
    std::shared_ptr<PageData> fits = GoogleSpreadsheetsUtils::CreatePageFromCsv(Export(1000, 1000));
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(fits->colCount(), 1000);
    EXPECT_EQ(fits->rowCount(), 1000);
    EXPECT_TRUE(Logged(Engine::LogType::Error).empty());

    EXPECT_EQ(GoogleSpreadsheetsUtils::CreatePageFromCsv(Export(1001, 1000)), nullptr);
    EXPECT_EQ(Logged(Engine::LogType::Error), std::vector<std::string>{"Page too large: 1001 x 1000"});
    // Cleared between the cases, since each one compares the complete list of errors.
    player_.log().Clear();
    EXPECT_EQ(GoogleSpreadsheetsUtils::CreatePageFromCsv(Export(1, 1000001)), nullptr);
    EXPECT_EQ(Logged(Engine::LogType::Error), std::vector<std::string>{"Page too large: 1 x 1000001"});
    player_.log().Clear();
    // One endless record: the reading stops at the first field past the limit.
    EXPECT_EQ(GoogleSpreadsheetsUtils::CreatePageFromCsv(std::string(2000000, ',')), nullptr);
    // The text would give 2000001 fields, but the message names 1000001, the count at which
    // reading stopped.
    EXPECT_EQ(Logged(Engine::LogType::Error), std::vector<std::string>{"Page too large: 1000001 x 1"});
}

// The quote in the second line is left open, so it takes in the comma and the line end as text.
// The page is still created, with two rows and one report.
TEST_F(SpreadsheetsTest, PagesReportWhatTheReaderNoticed) {
    Corvel::CSV::CsvDiagnostics diagnostics;
    std::shared_ptr<PageData> page = GoogleSpreadsheetsUtils::CreatePageFromCsv("a,b\n\"c,d\n", &diagnostics);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->rowCount(), 2);
    // The column comes first and the row second, both from zero: column 0 of the second row.
    EXPECT_EQ((*page)(0, 1)->stringValue(), "c,d\n");
    ASSERT_EQ(diagnostics.entries().size(), 1u);
    EXPECT_EQ(diagnostics.entries()[0].line, 2);
}

// The same info is opened twice, first without and then with a root, so the two results differ by
// the root alone.
TEST_F(SpreadsheetsTest, OpenPagesOpensEachPageInOrder) {
    GoogleSpreadsheetsInfo info;
    info.docKey = "doc";
    info.pages = {"0", "42"};
    // Held by reference, so addresses opened later appear in it without asking again.
    const std::vector<std::string>& opened = player_.context().application().openedUrls();

    // Without a root the addresses are bare paths, which the opener refuses one by one.
    info.OpenPages();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(Logged(Engine::LogType::Warning).size(), 2u);

    ASSERT_TRUE(GoogleSpreadsheetsUtils::SetServiceRoot("https://h"));
    info.OpenPages();
    // The list holds the second call's addresses alone, in the order of the pages, as the refused
    // ones were not recorded.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://h/spreadsheets/d/doc/edit#gid=0",
                                                "https://h/spreadsheets/d/doc/edit#gid=42"}));
}

}  // namespace GoogleSpreadsheetsUtilsTests
