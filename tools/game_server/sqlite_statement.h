#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Tools::GameServer::Sql {

// Resets a prepared statement when the scope ends, whatever happened in it.
struct Use {
    sqlite3_stmt* statement;
    ~Use() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

inline void Bind(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

inline std::string Column(sqlite3_stmt* statement, int index) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, index))) : std::string{};
}

// One prepared statement for one call: bound parameters only, finalized when the scope ends.
// `what` names the statements' owner in the errors it throws.
class Statement {
public:
    Statement(sqlite3* db, const char* sql, const char* what) : db_(db), what_(what) {
        if (db == nullptr || sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(what_) + " statement cannot be prepared: " + Error());
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, const std::string& text) {
        Sql::Bind(statement_, index, text);
        return *this;
    }
    Statement& Bind(int index, int64_t value) {
        sqlite3_bind_int64(statement_, index, value);
        return *this;
    }
    // True on a row, false when done; throws on an error.
    bool Step() {
        const int code = sqlite3_step(statement_);
        if (code == SQLITE_ROW) return true;
        if (code == SQLITE_DONE) return false;
        throw std::runtime_error(std::string(what_) + " statement failed: " + Error());
    }
    // A statement that returns no rows.
    void Run() { Step(); }
    std::string Text(int column) { return Sql::Column(statement_, column); }
    int64_t Integer(int column) { return sqlite3_column_int64(statement_, column); }
    bool IsNull(int column) { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

private:
    std::string Error() const { return db_ != nullptr ? sqlite3_errmsg(db_) : "no database"; }

    sqlite3* db_;
    const char* what_;
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace Tools::GameServer::Sql
