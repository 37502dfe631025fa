/*
 * Cuts a rectangle out of a page and answers look-ups in it by position or by header text. The
 * constructor checks the rectangle and indexes its first row and first column under the names
 * ParseHeader gives; each look-up by name puts the asked text through ParseHeader too, so both
 * sides must keep using it. A name becomes an index, -1 for a miss, and GetCell's range check
 * turns that -1 into no cell.
 */
#include "services/tables/table_data.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/lang/errors.h"
#include "engine/lang/format.h"
#include "engine/lang/text.h"
#include "engine/lang/utf.h"
#include "services/tables/page_data.h"

namespace Corvel::Tables {

TableData::TableData(std::shared_ptr<const PageData> page, int32_t col, int32_t row, int32_t colCount, int32_t rowCount)
    : page_(std::move(page)), col_(col), row_(row), colCount_(colCount), rowCount_(rowCount) {
    if (page_ == nullptr) throw Engine::ArgumentNullException("page");
    const CellGrid pageCells = page_->cells();
    // Two opposite corners inside the page put the whole rectangle inside. On a page of 10
    // columns, col 8 with colCount 3 asks for column 10 and raises. A table without columns or
    // rows has no corners, so its position is not checked.
    if (colCount < 0 || rowCount < 0 ||
        (colCount > 0 && rowCount > 0 &&
         (!pageCells.Contains(col, row) || !pageCells.Contains(col + colCount - 1, row + rowCount - 1)))) {
        throw Engine::ArgumentOutOfRangeException("A table lies outside its page");
    }
    const CellGrid grid = cells();
    for (int32_t c = 0; rowCount_ > 0 && c < colCount_; ++c) {
        const TableCellEntry& cell = grid(c, 0);
        // Empty header cells get no entry. The corner cell is read by both loops, so its text
        // leads to index 0 in both dictionaries.
        if (cell.isValid()) topHeaders_.Set(ParseHeader(cell.stringValue()), c);
    }
    for (int32_t r = 0; colCount_ > 0 && r < rowCount_; ++r) {
        const TableCellEntry& cell = grid(0, r);
        if (cell.isValid()) leftHeaders_.Set(ParseHeader(cell.stringValue()), r);
    }
}

CellGrid TableData::cells() const {
    // An empty table may have a position off the page, so the page's cells must not be touched for
    // it.
    if (colCount_ == 0 || rowCount_ == 0) return CellGrid(nullptr, colCount_, rowCount_, 0);
    const CellGrid pageCells = page_->cells();
    return CellGrid(&pageCells(col_, row_), colCount_, rowCount_, pageCells.colCount());
}

std::string TableData::ParseHeader(std::string_view text) {
    std::string header;
    header.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = pos;
        const char32_t cp = Engine::Utf::DecodeNext(text, pos);
        // The range test has to come before the cast: U+0120 cut to a char would be 0x20, a space,
        // and the letter would be lost.
        if (cp < 0x80 && WhiteSpace.find(static_cast<char>(cp)) != std::string_view::npos) continue;
        if (cp == Engine::Utf::kReplacement) {
            header.append(text.substr(start, pos - start));  // bytes that are not UTF-8 stay as they are
        } else {
            Engine::Utf::AppendCodePoint(header, Engine::Text::ToUpperInvariant(cp));
        }
    }
    return header;
}

const TableCellEntry* TableData::GetCell(int32_t col, int32_t row) const {
    if (col < 0 || col >= colCount_) {
        Engine::Log::Error("Out of cols");
        return nullptr;
    }
    if (row < 0 || row >= rowCount_) {
        Engine::Log::Error("Out of rows");
        return nullptr;
    }
    // The grid is a temporary, but the address is that of the page's own cell, so it stays good
    // while the page lives.
    return &cells()(col, row);
}

const TableCellEntry* TableData::operator()(std::string_view colHeader, int32_t row) const {
    // A missing header is logged twice: by GetColIndex, then as "Out of cols" when GetCell
    // receives -1.
    return GetCell(GetColIndex(colHeader), row);
}

const TableCellEntry* TableData::operator()(int32_t col, std::string_view rowHeader) const {
    return GetCell(col, GetRowIndex(rowHeader));
}

const TableCellEntry* TableData::operator()(std::string_view colHeader, std::string_view rowHeader) const {
    return GetCell(GetColIndex(colHeader), GetRowIndex(rowHeader));
}

int32_t TableData::GetColIndex(std::string_view name) const {
    if (const int32_t* col = topHeaders_.Find(ParseHeader(name))) return *col;
    Engine::Log::Error(Engine::Format("No col \"{0}\" in table on page \"{1}\"", std::string(name), page_->name()));
    return -1;
}

int32_t TableData::GetRowIndex(std::string_view name) const {
    if (const int32_t* row = leftHeaders_.Find(ParseHeader(name))) return *row;
    Engine::Log::Error(Engine::Format("No row \"{0}\" in table on page \"{1}\"", std::string(name), page_->name()));
    return -1;
}

// Asks without logging, so it suits headers that may be absent.
bool TableData::HasCol(std::string_view name) const { return topHeaders_.ContainsKey(ParseHeader(name)); }

bool TableData::HasRow(std::string_view name) const { return leftHeaders_.ContainsKey(ParseHeader(name)); }

std::string TableData::PrintTable() const {
    const CellGrid grid = cells();
    std::string text;
    for (int32_t r = 0; r < rowCount_; ++r) {
        if (r > 0) text += '\n';
        for (int32_t c = 0; c < colCount_; ++c) {
            if (c > 0) text += ";\t";
            text += grid(c, r).stringValue();
        }
    }
    return text;
}

}  // namespace Corvel::Tables
