/*
 * Builds pages from CSV text and checks the table model on them, from single cells to searches
 * over whole tables. A page turns the text into a grid of cells, GetTables finds the tables in
 * that grid, and a table reads its cells through the page it holds, by position or by header name.
 * TableUtils walks pages and tables alike through ITable. Failed lookups write to the player's
 * log, which the tests read with Logged and clear between checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "services/tables/google_spreadsheets_utils.h"
#include "services/tables/page_data.h"
#include "services/tables/row_entry.h"
#include "services/tables/table_data.h"
#include "services/tables/table_utils.h"

namespace TableSamples {

enum class Rarity { Common, Rare, Epic };

// Gives the enumeration the names that cell text is matched against. A test has to call it before
// GetEnum, which throws for a type that is not registered.
void Register() {
    Engine::Reflect::Registry::RegisterLibrary("TableSamples", [] {
        auto& module = Engine::Reflect::Registry::DefineModule("TableSamples");
        module.Enum<Rarity>("TableSamples.Rarity")
            .Value("Common", Rarity::Common)
            .Value("Rare", Rarity::Rare)
            .Value("Epic", Rarity::Epic);
    });
}

}  // namespace TableSamples

namespace TableModelTests {

using Corvel::GoogleDocs::GoogleSpreadsheetsUtils;
using Corvel::Tables::ITable;
using Corvel::Tables::PageData;
using Corvel::Tables::RowEntry;
using Corvel::Tables::TableCellEntry;
using Corvel::Tables::TableData;
using Corvel::Tables::TableUtils;

class TablesTest : public ::testing::Test {
protected:
    std::vector<std::string> Logged(Engine::LogType type) {
        std::vector<std::string> lines;
        for (const Engine::LogEntry& entry : player_.log().entries()) {
            if (entry.type == type) lines.push_back(entry.message);
        }
        return lines;
    }
    static std::shared_ptr<PageData> Page(const std::string& csv) {
        std::shared_ptr<PageData> page = GoogleSpreadsheetsUtils::CreatePageFromCsv(csv);
        // An EXPECT, because gtest's ASSERT macros leave with a bare return and cannot be used in
        // a function that returns a value.
        EXPECT_NE(page, nullptr);
        return page;
    }
    static std::vector<std::shared_ptr<TableData>> Tables(const std::shared_ptr<PageData>& page, int32_t startCol = 0,
                                                          int32_t startRow = 0, bool enableInvalidStart = false) {
        return page->GetTables(startCol, startRow, enableInvalidStart).ToVector();
    }

    Engine::TestPlayer player_;
};

TEST_F(TablesTest, CellsReadTheirText) {
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and 0.5 gives 0. Values beyond the
    // 64-bit range stop at its ends, NaN gives 0, and a comma between digits is skipped, so 1,234
    // reads as 1234.
    const struct {
        std::string text;
        bool numeric;
        int64_t int64;
        // A number is true when it is above zero, so -3.5, 0 and NaN are false. Other text is true
        // when it spells true in any case, with outer white space ignored, the no-break space
        // included.
        bool flag;
    } cases[] = {
        {"2.5", true, 2, true},
        {"-3.5", true, -4, false},
        {"3.5", true, 4, true},
        {"-2.5", true, -2, false},
        {"0.5", true, 0, true},
        {"2.5000001", true, 3, true},
        {"1,234", true, 1234, true},
        {" 7 ", true, 7, true},
        {"1e3", true, 1000, true},
        {"0", true, 0, false},
        {"NaN", true, 0, false},
        {"Infinity", true, std::numeric_limits<int64_t>::max(), true},
        {"-Infinity", true, std::numeric_limits<int64_t>::min(), false},
        {"1e30", true, std::numeric_limits<int64_t>::max(), true},
        {"-1e30", true, std::numeric_limits<int64_t>::min(), false},
        {"9223372036854775807", true, std::numeric_limits<int64_t>::max(), true},
        {"yes", false, 0, false},
        {" TRUE ", false, 0, true},
        {"\xC2\xA0true\t", false, 0, true},
        {"False", false, 0, false},
        {"truer", false, 0, false},
        {"", false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TableCellEntry cell(3, 4, c.text);
        EXPECT_EQ(cell._isNumericValue, c.numeric);
        EXPECT_EQ(cell.int64Value(), c.int64);
        EXPECT_EQ(cell._booleanValue, c.flag);
        // A cell is valid when its text is not empty. The text itself is kept as written: " 7 "
        // reads as 7 but still returns its spaces.
        EXPECT_EQ(cell.isValid(), !c.text.empty());
        EXPECT_EQ(cell.stringValue(), c.text);
        if (!c.numeric) {
            EXPECT_EQ(cell.doubleValue(), 0);
        }
    }
    // The 32-bit value keeps the low bits instead of stopping at the limit: 4294967301 is 2 to the
    // 32nd plus 5.
    EXPECT_EQ(TableCellEntry(0, 0, "4294967301").int32Value(), 5);
    EXPECT_EQ(TableCellEntry(0, 0, "-1").int32Value(), -1);
    EXPECT_EQ(TableCellEntry(0, 0, "0.1").singleValue(), 0.1f);
    EXPECT_EQ(TableCellEntry(0, 0, "0.1").doubleValue(), 0.1);
}

TEST_F(TablesTest, CellsReadRegisteredEnumerations) {
    TableSamples::Register();
    using TableSamples::Rarity;
    EXPECT_EQ(TableCellEntry(0, 0, "rare").GetEnum<Rarity>(), Rarity::Rare);
    EXPECT_EQ(TableCellEntry(0, 0, "EPIC").GetEnum<Rarity>(), Rarity::Epic);
    // Unknown text falls back to Common, the zero value, and the space in the next case makes rare
    // unknown: names are not trimmed, unlike numbers and booleans.
    EXPECT_EQ(TableCellEntry(0, 0, "x").GetEnum<Rarity>(), Rarity::Common);
    EXPECT_EQ(TableCellEntry(0, 0, " rare").GetEnum<Rarity>(), Rarity::Common);
    enum class Unregistered { A };
    EXPECT_THROW(TableCellEntry(0, 0, "A").GetEnum<Unregistered>(), Engine::InvalidOperationException);
}

TEST_F(TablesTest, PagesPadShortRecords) {
    std::shared_ptr<PageData> page = Page("a,b,c\n1,2,3,4,5\nx,y\n");
    ASSERT_EQ(page->colCount(), 5);
    ASSERT_EQ(page->rowCount(), 3);
    for (int32_t row = 0; row < 3; ++row) {
        for (int32_t col = 0; col < 5; ++col) {
            const TableCellEntry* cell = (*page)(col, row);
            // Cells that pad a short record are real cells with their own position and empty text;
            // null is kept for positions outside the page.
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->column, col);
            EXPECT_EQ(cell->row, row);
        }
    }
    EXPECT_EQ((*page)(4, 1)->stringValue(), "5");
    EXPECT_EQ((*page)(1, 2)->stringValue(), "y");
    for (const auto& [col, row] : std::vector<std::pair<int32_t, int32_t>>{{3, 0}, {4, 0}, {2, 2}, {4, 2}}) {
        EXPECT_FALSE((*page)(col, row)->isValid()) << col << "," << row;
        EXPECT_EQ((*page)(col, row)->stringValue(), "");
    }
    EXPECT_EQ((*page)(5, 0), nullptr);
    EXPECT_EQ((*page)(0, -1), nullptr);
    EXPECT_EQ(page->name(), "");

    std::shared_ptr<PageData> empty = Page(" \n\n");
    EXPECT_EQ(empty->colCount(), 0);
    EXPECT_EQ(empty->rowCount(), 0);
    EXPECT_TRUE(Tables(empty).empty());
}

TEST_F(TablesTest, TablesAreFoundByTheirHeaders) {
    // Two tables in column 0 one empty row apart, and a third further right on the first's
    // rows, which the search from column 0 does not reach.
    std::shared_ptr<PageData> page = Page(
        "id,speed,,far\n"
        "a,1,,z\n"
        "b,2\n"
        ",\n"
        "key,x,y\n"
        "k,5,6\n");
    const std::vector<std::shared_ptr<TableData>> tables = Tables(page);
    ASSERT_EQ(tables.size(), 2u);
    // The empty header in column 2 ends the first table, so far is not part of it; the row with
    // only a comma ends it below, after three rows.
    EXPECT_EQ(tables[0]->colCount(), 2);
    EXPECT_EQ(tables[0]->rowCount(), 3);
    EXPECT_EQ(tables[0]->PrintTable(), "id;\tspeed\na;\t1\nb;\t2");
    EXPECT_EQ(tables[1]->colCount(), 3);
    EXPECT_EQ(tables[1]->rowCount(), 2);
    const TableCellEntry* six = (*tables[1])(2, 1);
    ASSERT_NE(six, nullptr);
    EXPECT_EQ(six->stringValue(), "6");
    EXPECT_EQ(six->column, 2);
    // Cells keep page positions: the second table starts in page row 4, so its row 1 is page row
    // 5.
    EXPECT_EQ(six->row, 5);
    // The table's cells are the page's own.
    EXPECT_EQ(six, (*page)(2, 5));
    EXPECT_EQ(tables[1]->pageData(), page);

    // From column 3 the third table is found, and from row 1 the first loses its header row.
    const std::vector<std::shared_ptr<TableData>> right = Tables(page, 3, 0);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(right[0]->PrintTable(), "far\nz");
    const std::vector<std::shared_ptr<TableData>> lower = Tables(page, 0, 1);
    ASSERT_EQ(lower.size(), 2u);
    EXPECT_EQ(lower[0]->PrintTable(), "a;\t1\nb;\t2");
}

TEST_F(TablesTest, TablesKeepTheirPageAlive) {
    // The page's owner here is a temporary that ends with this statement, so the table's share
    // must keep the cells valid.
    std::shared_ptr<TableData> table = Tables(Page("h,v\nr,1\n")).at(0);
    EXPECT_EQ(table->GetCell(1, 1)->stringValue(), "1");
    EXPECT_EQ(table->pageData()->rowCount(), 2);
}

TEST_F(TablesTest, InvalidStartGivesAtMostOneTable) {
    // The text makes five rows of three columns. Rows 0 and 3 are empty, and row 1 has text only
    // from column 1, so a search from column 0 passes over it.
    std::shared_ptr<PageData> page = Page(",,\n,a,b\nc\n,\nd,e\n");
    // Without it: the tables whose first cell is in column 0.
    std::vector<std::shared_ptr<TableData>> tables = Tables(page);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0]->PrintTable(), "c");
    EXPECT_EQ(tables[1]->PrintTable(), "d;\te");

    // An empty start row: one table without columns, over every remaining row.
    tables = Tables(page, 0, 0, true);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0]->colCount(), 0);
    EXPECT_EQ(tables[0]->rowCount(), 5);
    EXPECT_EQ(tables[0]->topHeaders().Count(), 0);
    EXPECT_EQ(tables[0]->leftHeaders().Count(), 0);

    // A start row with text from column 1: that run of columns, every remaining row.
    tables = page->GetTables(0, 1, true).ToVector();
    ASSERT_EQ(tables.size(), 1u);
    // Page rows 1 to 4 of columns 1 and 2: c and d lie in column 0 and are left out, while e
    // stands below a.
    EXPECT_EQ(tables[0]->PrintTable(), "a;\tb\n;\t\n;\t\ne;\t");
    EXPECT_EQ((*tables[0])(0, 0)->column, 1);
    // The bool form starts at the corner.
    EXPECT_EQ(page->GetTables(true).ToVector().size(), 1u);
    EXPECT_TRUE(Tables(page, 0, 5, true).empty());
}

TEST_F(TablesTest, HeadersAreFoundHoweverTheyAreWritten) {
    std::shared_ptr<TableData> table =
        Tables(Page("name,max speed,Weight_kg,\xC3\xA9lan\nbike one,10,80,1\nbike_two,20,90,2\n")).at(0);
    // Matching drops white space and underscores anywhere and ignores case, so each spelling comes
    // down to MAXSPEED.
    for (const char* name : {"max speed", "max_speed", "MAXSPEED", "Max Speed", "MaxSpeed", " m_a x\tS p e e d\r\n"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(table->HasCol(name));
        EXPECT_EQ(table->GetColIndex(name), 1);
        const TableCellEntry* cell = (*table)(name, "BIKE_TWO");
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->stringValue(), "20");
    }
    EXPECT_EQ(table->GetColIndex("\xC3\x89LAN"), 3);
    EXPECT_EQ(table->GetRowIndex("Bike One"), 1);
    // The corner is a header of both kinds.
    EXPECT_EQ(table->GetColIndex("NAME"), 0);
    EXPECT_EQ(table->GetRowIndex("name"), 0);
    EXPECT_TRUE(Logged(Engine::LogType::Error).empty());
    EXPECT_EQ(TableData::ParseHeader("a_b c\td\ne\rf"), "ABCDEF");
    // Simple case mapping keeps the length: "ß" stays.
    EXPECT_EQ(TableData::ParseHeader("stra\xC3\x9F"
                                     "e"),
              "STRA\xC3\x9F"
              "E");
}

TEST_F(TablesTest, LaterDuplicateHeadersWin) {
    // Both speed headers come down to MAXSPEED and both rows to ROW; the later index replaces the
    // earlier. Two keys remain each way, counting the corner, and the lookup reads column 2, row
    // 2, which holds 4.
    std::shared_ptr<TableData> table = Tables(Page("key,max speed,MAX_SPEED\nrow,1,2\nROW,3,4\n")).at(0);
    EXPECT_EQ(table->GetColIndex("maxspeed"), 2);
    EXPECT_EQ(table->GetRowIndex("row"), 2);
    EXPECT_EQ(table->topHeaders().Count(), 2);
    EXPECT_EQ(table->leftHeaders().Count(), 2);
    EXPECT_EQ((*table)("max speed", "row")->stringValue(), "4");
}

TEST_F(TablesTest, MissingHeadersAndPositionsAreLogged) {
    std::shared_ptr<PageData> page = Page("h,a\nr,1\n");
    page->set_name("doc#3");
    std::shared_ptr<TableData> table = Tables(page).at(0);

    // Two errors are expected: the name lookup logs the missing header, and the position check
    // that follows logs its own.
    EXPECT_EQ((*table)("X", 1), nullptr);
    EXPECT_EQ(Logged(Engine::LogType::Error),
              (std::vector<std::string>{"No col \"X\" in table on page \"doc#3\"", "Out of cols"}));
    player_.log().Clear();
    EXPECT_EQ((*table)(1, "nope"), nullptr);
    EXPECT_EQ(Logged(Engine::LogType::Error),
              (std::vector<std::string>{"No row \"nope\" in table on page \"doc#3\"", "Out of rows"}));
    player_.log().Clear();
    const struct {
        int32_t col, row;
        const char* error;
    } outside[] = {{2, 0, "Out of cols"}, {-1, 0, "Out of cols"}, {0, 2, "Out of rows"}, {0, -1, "Out of rows"}};
    // The table is 2 by 2, so valid indexes are 0 and 1; the cases stand just outside each edge.
    for (const auto& c : outside) {
        EXPECT_EQ(table->GetCell(c.col, c.row), nullptr);
        EXPECT_EQ(Logged(Engine::LogType::Error), std::vector<std::string>{c.error}) << c.col << "," << c.row;
        player_.log().Clear();
    }
    // The tests of presence say nothing.
    EXPECT_FALSE(table->HasCol("X"));
    EXPECT_FALSE(table->HasRow("X"));
    EXPECT_TRUE(player_.log().entries().empty());
}

TEST_F(TablesTest, PrintTableJoinsRowsAndColumns) {
    EXPECT_EQ(Tables(Page("a,b\nc,d\n")).at(0)->PrintTable(), "a;\tb\nc;\td");
}

TEST_F(TablesTest, RowsOfATable) {
    std::shared_ptr<TableData> table = Tables(Page("name,speed\nfirst,1\nsecond,2\n")).at(0);
    std::vector<std::string> speeds;
    for (const RowEntry& row : TableUtils::GetRows(table)) {
        EXPECT_EQ(row.colCount(), 2);
        EXPECT_TRUE(row.HasCol("SPEED"));
        // The cell's page row equals the table's row index only because this table starts in page
        // row 0.
        EXPECT_EQ(row[0]->row, row.rowIndex);
        speeds.push_back(row["Speed"]->stringValue());
    }
    EXPECT_EQ(speeds, (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(TableUtils::GetRows(Tables(Page("only,header\n")).at(0)).ToVector().empty());
}

TEST_F(TablesTest, EnumerationGoesColumnByColumn) {
    std::shared_ptr<const ITable> page = Page("a,b,c\nd,e,f\ng,h,i\n");
    std::string order;
    // Column 1 from row 1 gives e and h, then column 2 gives f and i: the start row applies in
    // each column.
    for (const TableCellEntry* cell : TableUtils::GetEnumerator(page, 1, 1)) order += cell->stringValue();
    EXPECT_EQ(order, "ehfi");
    order.clear();
    for (const TableCellEntry* cell : TableUtils::GetEnumerator(page)) order += cell->stringValue();
    EXPECT_EQ(order, "adgbehcfi");
}

TEST_F(TablesTest, FindGivesPagePositions) {
    // A table that does not start at the page's corner.
    std::shared_ptr<PageData> page = Page("z\n,k,v\n,x,1\n,y,2\n");
    std::shared_ptr<const ITable> table = Tables(page, 1, 0).at(0);
    const auto isTwo = [](const TableCellEntry& cell) { return cell.int64Value() == 2 && cell._isNumericValue; };
    int32_t col = 0;
    int32_t row = 0;
    EXPECT_TRUE(TableUtils::TryFindCoord(table, 0, 0, col, row, isTwo));
    // The match is at column 1, row 2 of the table, which starts at column 1, row 1 of the page;
    // the sum is 2, 3.
    EXPECT_EQ(col, 2);
    EXPECT_EQ(row, 3);
    const TableCellEntry* found = nullptr;
    EXPECT_TRUE(TableUtils::TryFind(table, 0, 0, found, isTwo));
    EXPECT_EQ(found, (*page)(2, 3));
    EXPECT_EQ(TableUtils::Find(table, 0, 0, isTwo), found);
    // The first match in the enumeration's order, from the start row in every column.
    const auto isText = [](const TableCellEntry& cell) { return cell.isValid() && !cell._isNumericValue; };
    // Start positions are the table's own: row 1 skips the header k, so x comes first.
    EXPECT_EQ(TableUtils::Find(table, 0, 1, isText)->stringValue(), "x");
    EXPECT_EQ(TableUtils::Find(table, 1, 0, isText)->stringValue(), "v");

    // Row 3 lies past the table's three rows, so no cell can match; the outputs are overwritten
    // with -1 or null and do not keep the earlier match.
    EXPECT_FALSE(TableUtils::TryFindCoord(table, 0, 3, col, row, isTwo));
    EXPECT_EQ(col, -1);
    EXPECT_EQ(row, -1);
    EXPECT_FALSE(TableUtils::TryFind(table, 0, 3, found, isTwo));
    EXPECT_EQ(found, nullptr);
}

}  // namespace TableModelTests
