/*
 * Walks tables cell by cell or row by row and searches them for the first match. The public
 * sequences check the table, then hand it to a generator that holds its own shared pointer; the
 * Try forms are thin layers over Find.
 */
#include "services/tables/table_utils.h"

#include <algorithm>
#include <utility>

namespace Corvel::Tables {

namespace {

// The table is taken by value so that the coroutine owns a share of it between steps; a reference
// could outlive the caller's pointer. Negative starts count as 0, and a start past the end yields
// nothing.
Engine::Generator<const TableCellEntry*> Cells(std::shared_ptr<const ITable> table, int32_t startCol,
                                               int32_t startRow) {
    for (int32_t col = std::max(startCol, 0); col < table->colCount(); ++col) {
        for (int32_t row = std::max(startRow, 0); row < table->rowCount(); ++row) co_yield (*table)(col, row);
    }
}

Engine::Generator<RowEntry> Rows(std::shared_ptr<const TableData> table) {
    for (int32_t row = 1; row < table->rowCount(); ++row) co_yield RowEntry(table, row);
}

}  // namespace

Engine::Enumerable<const TableCellEntry*> TableUtils::GetEnumerator(std::shared_ptr<const ITable> table,
                                                                    int32_t startCol, int32_t startRow) {
    // Checked outside the generator, so a null table raises at the call and not during a walk.
    if (table == nullptr) throw Engine::ArgumentNullException("table");
    return Engine::Enumerable<const TableCellEntry*>::FromGenerator(&Cells, std::move(table), startCol, startRow);
}

Engine::Enumerable<RowEntry> TableUtils::GetRows(std::shared_ptr<const TableData> table) {
    if (table == nullptr) throw Engine::ArgumentNullException("table");
    return Engine::Enumerable<RowEntry>::FromGenerator(&Rows, std::move(table));
}

const TableCellEntry* TableUtils::Find(const std::shared_ptr<const ITable>& table, int32_t startCol, int32_t startRow,
                                       const Predicate& predicate) {
    for (const TableCellEntry* cell : GetEnumerator(table, startCol, startRow)) {
        if (cell != nullptr && predicate(*cell)) return cell;
    }
    return nullptr;
}

bool TableUtils::TryFind(const std::shared_ptr<const ITable>& table, int32_t startCol, int32_t startRow,
                         const TableCellEntry*& cell, const Predicate& predicate) {
    // Overwritten on a miss too: the caller's earlier pointer becomes null.
    cell = Find(table, startCol, startRow, predicate);
    return cell != nullptr;
}

bool TableUtils::TryFindCoord(const std::shared_ptr<const ITable>& table, int32_t startCol, int32_t startRow,
                              int32_t& col, int32_t& row, const Predicate& predicate) {
    const TableCellEntry* cell = Find(table, startCol, startRow, predicate);
    // These are not table indices: a match in column 1 of a table cut at page column 3 gives 4.
    col = cell != nullptr ? cell->column : -1;
    row = cell != nullptr ? cell->row : -1;
    return cell != nullptr;
}

}  // namespace Corvel::Tables
