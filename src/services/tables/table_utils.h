#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/lang/enumerable.h"
#include "services/tables/row_entry.h"
#include "services/tables/table.h"

namespace Corvel::Tables {

// Walks and searches tables. The sequences keep their table alive.
class TableUtils {
public:
    TableUtils() = delete;

    using Predicate = std::function<bool(const TableCellEntry& cell)>;

    // Cells column by column from startCol, each column top to bottom from startRow.
    static Engine::Enumerable<const TableCellEntry*> GetEnumerator(std::shared_ptr<const ITable> table,
                                                                   int32_t startCol = 0, int32_t startRow = 0);
    // A row entry for each row but the header row 0.
    static Engine::Enumerable<RowEntry> GetRows(std::shared_ptr<const TableData> table);
    // The first cell in GetEnumerator's order that matches, or none.
    static const TableCellEntry* Find(const std::shared_ptr<const ITable>& table, int32_t startCol, int32_t startRow,
                                      const Predicate& predicate);
    static bool TryFind(const std::shared_ptr<const ITable>& table, int32_t startCol, int32_t startRow,
                        const TableCellEntry*& cell, const Predicate& predicate);
    // The found cell's page position, or -1 and -1.
    static bool TryFindCoord(const std::shared_ptr<const ITable>& table, int32_t startCol, int32_t startRow,
                             int32_t& col, int32_t& row, const Predicate& predicate);
};

}  // namespace Corvel::Tables
