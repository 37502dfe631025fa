#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/lang/dictionary.h"
#include "services/tables/table.h"

namespace Corvel::Tables {

class PageData;

// A rectangular table cut out of a page: its row 0 holds the column headers, its column 0
// the row headers (the corner cell is both). Headers are found by their normalised text,
// so "max speed", "MAX_SPEED" and "MaxSpeed" name the same column. The table keeps its
// page alive, and its cells are the page's.
//
// Look-ups never raise: a missing header or a position outside the table is logged as an
// error and gives no cell (or -1).
class TableData : public ITable {
public:
    // Removed from header names before they are upper-cased.
    static constexpr std::string_view WhiteSpace = "_ \t\n\r";

    // The colCount × rowCount cells of `page` from [col, row] on.
    TableData(std::shared_ptr<const PageData> page, int32_t col, int32_t row, int32_t colCount, int32_t rowCount);

    const std::shared_ptr<const PageData>& pageData() const { return page_; }
    CellGrid cells() const;
    int32_t colCount() const override { return colCount_; }
    int32_t rowCount() const override { return rowCount_; }
    // Normalised header -> column (row 0) and -> row (column 0); a later duplicate wins.
    const Engine::Dictionary<std::string, int32_t>& topHeaders() const { return topHeaders_; }
    const Engine::Dictionary<std::string, int32_t>& leftHeaders() const { return leftHeaders_; }

    // Without the characters of WhiteSpace, each code point upper-cased by the invariant
    // simple mapping (so case never changes the length).
    static std::string ParseHeader(std::string_view text);

    const TableCellEntry* GetCell(int32_t col, int32_t row) const;
    const TableCellEntry* operator()(int32_t col, int32_t row) const override { return GetCell(col, row); }
    const TableCellEntry* operator()(std::string_view colHeader, int32_t row) const;
    const TableCellEntry* operator()(int32_t col, std::string_view rowHeader) const;
    const TableCellEntry* operator()(std::string_view colHeader, std::string_view rowHeader) const;

    int32_t GetColIndex(std::string_view name) const;
    int32_t GetRowIndex(std::string_view name) const;
    bool HasCol(std::string_view name) const;
    bool HasRow(std::string_view name) const;

    // One line per row, the texts of its cells joined by ";\t"; lines joined by "\n".
    std::string PrintTable() const;

private:
    std::shared_ptr<const PageData> page_;
    int32_t col_ = 0;
    int32_t row_ = 0;
    int32_t colCount_ = 0;
    int32_t rowCount_ = 0;
    Engine::Dictionary<std::string, int32_t> topHeaders_;
    Engine::Dictionary<std::string, int32_t> leftHeaders_;
};

}  // namespace Corvel::Tables
