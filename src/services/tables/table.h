#pragma once

#include <cstdint>

#include "services/tables/table_cell_entry.h"

namespace Corvel::Tables {

// A rectangle of a page's cells, read by [column, row]. A view: it borrows the page's cell
// array and must not outlive the page (tables and pages hand it out while they hold it).
class CellGrid {
public:
    CellGrid() = default;
    // `origin` is the cell at [0, 0]; a row starts `stride` cells after the one above it.
    CellGrid(const TableCellEntry* origin, int32_t colCount, int32_t rowCount, int32_t stride)
        : origin_(origin), colCount_(colCount), rowCount_(rowCount), stride_(stride) {}

    int32_t colCount() const { return colCount_; }
    int32_t rowCount() const { return rowCount_; }
    bool Contains(int32_t col, int32_t row) const { return col >= 0 && col < colCount_ && row >= 0 && row < rowCount_; }
    // Inside the rectangle only.
    const TableCellEntry& operator()(int32_t col, int32_t row) const {
        return origin_[static_cast<size_t>(row) * static_cast<size_t>(stride_) + static_cast<size_t>(col)];
    }

private:
    const TableCellEntry* origin_ = nullptr;
    int32_t colCount_ = 0;
    int32_t rowCount_ = 0;
    int32_t stride_ = 0;
};

// A grid of cells read by column and row.
class ITable {
public:
    virtual ~ITable() = default;
    // The cell at [col, row], or none outside the table.
    virtual const TableCellEntry* operator()(int32_t col, int32_t row) const = 0;
    virtual int32_t colCount() const = 0;
    virtual int32_t rowCount() const = 0;
};

}  // namespace Corvel::Tables
