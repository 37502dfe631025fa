#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/lang/enumerable.h"
#include "services/tables/table.h"

namespace Corvel::Tables {

class TableData;

// A whole exported page: every position holds a cell (short records were padded with
// empty ones). The cells lie in one array, row after row. Pages are shared: the
// tables cut out of one keep it alive.
class PageData : public ITable, public std::enable_shared_from_this<PageData> {
public:
    // At most this many cells (columns × rows) in a page.
    static constexpr int64_t kMaxCells = 1000000;

    // `cells` holds colCount × rowCount cells, row after row.
    static std::shared_ptr<PageData> Create(int32_t colCount, int32_t rowCount, std::vector<TableCellEntry> cells);

    // The page's name for messages; empty unless its owner sets one.
    const std::string& name() const { return name_; }
    void set_name(std::string value) { name_ = std::move(value); }

    CellGrid cells() const { return CellGrid(cells_.data(), colCount_, rowCount_, colCount_); }
    int32_t colCount() const override { return colCount_; }
    int32_t rowCount() const override { return rowCount_; }
    // None outside the page.
    const TableCellEntry* operator()(int32_t col, int32_t row) const override;

    // The tables of the page, found lazily from (startCol, startRow). A table starts at the
    // first row whose cell in startCol is not empty (with enableInvalidStart: at startRow,
    // whatever it holds, giving at most one table, which may have no columns); its columns
    // are the run of non-empty cells of that row from the first non-empty one on; its rows
    // the run of non-empty cells of its first column (with enableInvalidStart: all that
    // remain). The search goes on two rows below the table.
    Engine::Enumerable<std::shared_ptr<TableData>> GetTables(int32_t startCol = 0, int32_t startRow = 0,
                                                             bool enableInvalidStart = false) const;
    Engine::Enumerable<std::shared_ptr<TableData>> GetTables(bool enableInvalidStart) const;

private:
    PageData(int32_t colCount, int32_t rowCount, std::vector<TableCellEntry> cells);

    std::string name_;
    int32_t colCount_ = 0;
    int32_t rowCount_ = 0;
    std::vector<TableCellEntry> cells_;
};

}  // namespace Corvel::Tables
