#include "services/tables/page_data.h"

#include <utility>

#include "engine/lang/errors.h"
#include "services/tables/table_data.h"

namespace Corvel::Tables {

namespace {

bool IsFilled(const CellGrid& cells, int32_t col, int32_t row) {
    return cells.Contains(col, row) && cells(col, row).isValid();
}

Engine::Generator<std::shared_ptr<TableData>> FindTables(std::shared_ptr<const PageData> page, int32_t startCol,
                                                         int32_t startRow, bool enableInvalidStart) {
    const CellGrid cells = page->cells();
    const int32_t cols = cells.colCount();
    const int32_t rows = cells.rowCount();
    startCol = std::max(startCol, 0);
    int32_t row = std::max(startRow, 0);
    while (true) {
        if (!enableInvalidStart) {
            while (row < rows && !IsFilled(cells, startCol, row)) ++row;
        }
        if (row >= rows) co_return;
        int32_t first = startCol;
        while (first < cols && !IsFilled(cells, first, row)) ++first;
        int32_t width = 0;
        while (IsFilled(cells, first + width, row)) ++width;
        int32_t height = 0;
        if (enableInvalidStart) {
            height = rows - row;
        } else {
            while (IsFilled(cells, first, row + height)) ++height;
        }
        co_yield std::make_shared<TableData>(page, width > 0 ? first : 0, row, width, height);
        // 64-bit: a table reaching the last row must not wrap the next start.
        const int64_t next = static_cast<int64_t>(row) + height + 1;
        if (next >= rows) co_return;
        row = static_cast<int32_t>(next);
    }
}

}  // namespace

std::shared_ptr<PageData> PageData::Create(int32_t colCount, int32_t rowCount, std::vector<TableCellEntry> cells) {
    if (colCount < 0 || rowCount < 0 ||
        static_cast<int64_t>(colCount) * rowCount != static_cast<int64_t>(cells.size())) {
        throw Engine::ArgumentException("A page's cells do not fill its columns and rows");
    }
    return std::shared_ptr<PageData>(new PageData(colCount, rowCount, std::move(cells)));
}

PageData::PageData(int32_t colCount, int32_t rowCount, std::vector<TableCellEntry> cells)
    : colCount_(colCount), rowCount_(rowCount), cells_(std::move(cells)) {}

const TableCellEntry* PageData::operator()(int32_t col, int32_t row) const {
    const CellGrid grid = cells();
    return grid.Contains(col, row) ? &grid(col, row) : nullptr;
}

Engine::Enumerable<std::shared_ptr<TableData>> PageData::GetTables(int32_t startCol, int32_t startRow,
                                                                   bool enableInvalidStart) const {
    return Engine::Enumerable<std::shared_ptr<TableData>>::FromGenerator(&FindTables, shared_from_this(), startCol,
                                                                         startRow, enableInvalidStart);
}

Engine::Enumerable<std::shared_ptr<TableData>> PageData::GetTables(bool enableInvalidStart) const {
    return GetTables(0, 0, enableInvalidStart);
}

}  // namespace Corvel::Tables
