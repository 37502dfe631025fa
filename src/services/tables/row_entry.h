#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "services/tables/table_data.h"

namespace Corvel::Tables {

// One data row of a table, read by column name or index. It keeps its table alive.
class RowEntry {
public:
    RowEntry() = default;
    RowEntry(std::shared_ptr<const TableData> tableData, int32_t rowIndex)
        : tableData(std::move(tableData)), rowIndex(rowIndex) {}

    std::shared_ptr<const TableData> tableData;
    int32_t rowIndex = 0;

    int32_t colCount() const { return tableData != nullptr ? tableData->colCount() : 0; }
    // As the table's look-ups: logged and none for a missing column.
    const TableCellEntry* operator[](std::string_view header) const { return (*tableData)(header, rowIndex); }
    const TableCellEntry* operator[](int32_t col) const { return tableData->GetCell(col, rowIndex); }
    bool HasCol(std::string_view name) const { return tableData->HasCol(name); }
};

}  // namespace Corvel::Tables
