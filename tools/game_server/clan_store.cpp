/*
 * Keeps clans, their memberships and their chat in SQLite, and limits searches and chat lines per
 * profile in memory. Open must run first: it creates the tables, then compiles the statements the
 * other methods bind, step and read through shared row readers. Those statements are shared by
 * successive calls, so a method holds a Use guard while it works with one and copies the columns
 * out before the guard ends. SQLite errors surface as exceptions carrying the connection's
 * message. No transaction is begun here, so a method that runs two statements relies on the
 * caller's transaction to make them one change.
 */
#include "tools/game_server/clan_store.h"

#include "tools/game_server/sqlite_statement.h"

#include <sqlite3.h>

#include <stdexcept>

namespace Tools::GameServer {

namespace {

// IF NOT EXISTS lets this run on each start over a filled database, but it also means an existing
// table keeps its old columns when a definition here changes. AUTOINCREMENT never hands out a used
// seq again, even after the newest lines are deleted, so ordering by seq is the order of
// insertion. There are no foreign keys: deleting a clan does not cascade to its members, quests or
// rewards.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS clans(id TEXT PRIMARY KEY, name TEXT NOT NULL, name_key TEXT NOT NULL UNIQUE,"
    " logo TEXT NOT NULL, country TEXT NOT NULL, rating_restriction INTEGER NOT NULL, description TEXT NOT NULL,"
    " private INTEGER NOT NULL, exp INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS clans_country ON clans(country);"
    // Keyed by the profile: one clan per player is the database's rule, not only the handlers'.
    "CREATE TABLE IF NOT EXISTS clan_members(profile_id TEXT PRIMARY KEY, clan_id TEXT NOT NULL,"
    " role INTEGER NOT NULL, joined_at INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS clan_members_clan ON clan_members(clan_id);"
    "CREATE TABLE IF NOT EXISTS clan_chat(seq INTEGER PRIMARY KEY AUTOINCREMENT, clan_id TEXT NOT NULL,"
    " message_type INTEGER NOT NULL, user_id TEXT NOT NULL, text TEXT NOT NULL, created_at INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS clan_chat_clan ON clan_chat(clan_id, seq);"
    // The clan quests' two tables, used by the clan quest handlers (times in milliseconds).
    "CREATE TABLE IF NOT EXISTS clan_quests(id TEXT PRIMARY KEY, clan_id TEXT NOT NULL, template INTEGER NOT NULL,"
    " quest_type TEXT NOT NULL, counter TEXT NOT NULL, total_steps INTEGER NOT NULL, current_steps INTEGER NOT NULL,"
    " reward_experience INTEGER NOT NULL, reward TEXT NOT NULL, created_at INTEGER NOT NULL,"
    " started_at INTEGER NOT NULL, finished_at INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS clan_quests_clan ON clan_quests(clan_id);"
    "CREATE TABLE IF NOT EXISTS clan_quest_rewards(id TEXT PRIMARY KEY, clan_id TEXT NOT NULL,"
    " profile_id TEXT NOT NULL, quest_type TEXT NOT NULL, total_steps INTEGER NOT NULL, reward TEXT NOT NULL,"
    " created_at INTEGER NOT NULL, claimed INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS clan_quest_rewards_profile ON clan_quest_rewards(profile_id);";

// A clan row with its member count and rating (the members' integer "globalRating"s).
#define CORVEL_CLAN_ROWS                                                                                         \
    "SELECT c.id, c.name, c.name_key, c.logo, c.country, c.rating_restriction, c.description, c.private, c.exp," \
    " c.created_at, (SELECT COUNT(*) FROM clan_members m WHERE m.clan_id = c.id) AS member_count,"               \
    " (SELECT COALESCE(SUM(CASE WHEN json_type(p.data, '$.globalRating') = 'integer'"                            \
    " THEN json_extract(p.data, '$.globalRating') ELSE 0 END), 0) FROM clan_members m"                           \
    " JOIN profiles p ON p.id = m.profile_id WHERE m.clan_id = c.id) AS rating FROM clans c"

using Sql::Bind;
using Sql::Column;
using Sql::Use;

// sqlite3_errmsg describes the connection's most recent call, so this has to be called before
// anything else touches the connection. The text is built before unwinding starts, so guards that
// end on the way out cannot change it.
[[noreturn]] void Fail(sqlite3* db, const char* what) {
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// For statements that return no rows. An UPDATE or DELETE that matches nothing also ends in
// SQLITE_DONE, so an unknown id passes silently; a broken constraint does not.
void Step(sqlite3* db, sqlite3_stmt* statement, const char* what) {
    if (sqlite3_step(statement) != SQLITE_DONE) Fail(db, what);
}

// Reads by position: profile_id, clan_id, role, joined_at. The three selects that feed it must
// keep that column order.
ClanStore::Member ReadMember(sqlite3_stmt* statement) {
    return ClanStore::Member{Column(statement, 0), Column(statement, 1), sqlite3_column_int(statement, 2),
                             sqlite3_column_int64(statement, 3)};
}

}  // namespace

// Finalizes the statements but leaves the connection open. The store has to go, or be closed,
// before the owner closes the connection, because sqlite3_close refuses while statements are
// outstanding.
ClanStore::~ClanStore() { Close(); }

void ClanStore::Open(sqlite3* db) {
    // Opening again first frees the statements of the earlier connection; otherwise they would
    // stay in the list and keep that connection busy.
    Close();
    db_ = db;
    char* message = nullptr;
    if (sqlite3_exec(db_, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
        // The text is copied before the buffer is freed, since the exception needs it afterwards.
        // SQLite may leave the pointer null, for instance when memory runs out.
        const std::string text = message ? message : "unknown";
        sqlite3_free(message);
        throw std::runtime_error("the clan tables cannot be made: " + text);
    }
    // Preparing resolves table names, so it must follow the schema step. The clan reads also join
    // profiles, which the schema above does not create: that table must already exist on the
    // connection. If one statement fails, those already prepared stay listed and are freed by the
    // next Close.
    memberOf_ = Prepare(MemberOfSql());
    findClan_ = Prepare(CORVEL_CLAN_ROWS " WHERE c.id = ?1");
    // Leaving out one id lets a clan keep its own name, or change only its letter case, without
    // colliding with itself.
    nameTaken_ = Prepare("SELECT 1 FROM clans WHERE name_key = ?1 AND id <> ?2");
    insertClan_ = Prepare(
        "INSERT INTO clans(id, name, name_key, logo, country, rating_restriction, description, private, exp,"
        " created_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    updateClan_ = Prepare(
        "UPDATE clans SET name = ?2, name_key = ?3, logo = ?4, country = ?5, rating_restriction = ?6,"
        " description = ?7, private = ?8 WHERE id = ?1");
    deleteClan_ = Prepare("DELETE FROM clans WHERE id = ?1");
    addMember_ = Prepare("INSERT INTO clan_members(profile_id, clan_id, role, joined_at) VALUES(?1, ?2, ?3, ?4)");
    removeMember_ = Prepare("DELETE FROM clan_members WHERE profile_id = ?1");
    setRole_ = Prepare("UPDATE clan_members SET role = ?2 WHERE profile_id = ?1");
    memberCount_ = Prepare("SELECT COUNT(*) FROM clan_members WHERE clan_id = ?1");
    members_ = Prepare(
        "SELECT profile_id, clan_id, role, joined_at FROM clan_members WHERE clan_id = ?1"
        " ORDER BY role DESC, joined_at, profile_id");
    // instr, never LIKE: "%" and "_" of a search are plain characters.
    findByName_ = Prepare("SELECT * FROM (" CORVEL_CLAN_ROWS
                          ") WHERE instr(name_key, ?1) > 0 ORDER BY rating DESC, name, id LIMIT ?2");
    // The outer select filters on the worked-out member_count. With a maximum of 50, a clan of 49
    // is listed and one of 50 is not.
    findInCountry_ = Prepare("SELECT * FROM (" CORVEL_CLAN_ROWS
                             ") WHERE country = ?1 AND private = 0 AND member_count < ?2"
                             " ORDER BY rating DESC, name, id LIMIT ?3");
    allClans_ = Prepare(CORVEL_CLAN_ROWS " ORDER BY c.id");
    allMembers_ = Prepare("SELECT profile_id, clan_id, role, joined_at FROM clan_members ORDER BY profile_id");
    deleteChat_ = Prepare("DELETE FROM clan_chat WHERE clan_id = ?1");
    insertChat_ =
        Prepare("INSERT INTO clan_chat(clan_id, message_type, user_id, text, created_at) VALUES(?1, ?2, ?3, ?4, ?5)");
    // The line `?2` places back from the newest is the last kept; none (fewer lines) keeps all.
    pruneChat_ = Prepare(
        "DELETE FROM clan_chat WHERE clan_id = ?1 AND seq < (SELECT seq FROM clan_chat WHERE clan_id = ?1"
        " ORDER BY seq DESC LIMIT 1 OFFSET ?2 - 1)");
    // The inner select takes the newest lines, the outer one turns them round. With seq 1 to 5 and
    // a count of 2 it picks 5 and 4, then returns 4 and 5.
    chatHistory_ = Prepare(
        "SELECT * FROM (SELECT seq, clan_id, message_type, user_id, text, created_at FROM clan_chat"
        " WHERE clan_id = ?1 ORDER BY seq DESC LIMIT ?2) ORDER BY seq");
    allChat_ = Prepare("SELECT seq, clan_id, message_type, user_id, text, created_at FROM clan_chat ORDER BY seq");
}

#undef CORVEL_CLAN_ROWS

// May be called repeatedly, as the list is emptied. The named statement members are valid only
// between Open and Close. The search and chat windows are untouched, so reopening the database
// does not reset the limits.
void ClanStore::Close() {
    for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
    statements_.clear();
    db_ = nullptr;
}

// The list owns the statement and the returned pointer is only borrowed, so a caller must not
// finalize it. The persistent flag tells SQLite that the statement will be kept and reused many
// times.
sqlite3_stmt* ClanStore::Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
        Fail(db_, "a clan statement cannot be prepared");
    statements_.push_back(statement);
    return statement;
}

// Works byte by byte on A to Z only, independent of the locale, so the bytes of multi-byte UTF-8
// letters and any spaces stay as they are: "Red Fox" gives "red fox".
std::string ClanStore::NameKey(const std::string& name) {
    std::string key = name;
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

const char* ClanStore::MemberOfSql() {
    return "SELECT profile_id, clan_id, role, joined_at FROM clan_members WHERE profile_id = ?1";
}

// One step is enough, because profile_id is the primary key and at most one row can match. No row
// means no clan; any other result is an error and must not be mistaken for that.
std::optional<ClanStore::Member> ClanStore::MemberOf(const std::string& profileId) {
    Use use{memberOf_};
    Bind(memberOf_, 1, profileId);
    const int step = sqlite3_step(memberOf_);
    if (step == SQLITE_ROW) return ReadMember(memberOf_);
    if (step != SQLITE_DONE) Fail(db_, "membership read failed");
    return std::nullopt;
}

// The caller binds the statement and holds its guard; this steps it to the end. Columns are read
// by position, in the order of the shared clan select, which the searches keep through their outer
// SELECT *. A column added there must go at the end or be renumbered here.
std::vector<ClanStore::Clan> ClanStore::ReadClans(sqlite3_stmt* statement) {
    std::vector<Clan> clans;
    for (;;) {
        const int step = sqlite3_step(statement);
        if (step == SQLITE_DONE) break;
        if (step != SQLITE_ROW) Fail(db_, "clan read failed");
        Clan clan;
        clan.id = Column(statement, 0);
        clan.name = Column(statement, 1);
        clan.nameKey = Column(statement, 2);
        clan.logo = Column(statement, 3);
        clan.country = Column(statement, 4);
        clan.ratingRestriction = sqlite3_column_int64(statement, 5);
        clan.description = Column(statement, 6);
        clan.privateMode = sqlite3_column_int(statement, 7) != 0;
        clan.exp = sqlite3_column_int64(statement, 8);
        clan.createdAt = sqlite3_column_int64(statement, 9);
        clan.memberCount = sqlite3_column_int64(statement, 10);
        clan.rating = sqlite3_column_int64(statement, 11);
        clans.push_back(std::move(clan));
    }
    return clans;
}

// The id is the primary key, so the list holds one clan or none.
std::optional<ClanStore::Clan> ClanStore::FindClan(const std::string& clanId) {
    Use use{findClan_};
    Bind(findClan_, 1, clanId);
    std::vector<Clan> clans = ReadClans(findClan_);
    if (clans.empty()) return std::nullopt;
    return std::move(clans.front());
}

// Lets a caller refuse a name before writing. The UNIQUE name_key column remains the final rule:
// an insert or update with a taken key throws.
bool ClanStore::NameTaken(const std::string& nameKey, const std::string& exceptClanId) {
    Use use{nameTaken_};
    Bind(nameTaken_, 1, nameKey);
    Bind(nameTaken_, 2, exceptClanId);
    const int step = sqlite3_step(nameTaken_);
    if (step != SQLITE_ROW && step != SQLITE_DONE) Fail(db_, "clan name read failed");
    return step == SQLITE_ROW;
}

// Stores nameKey as given, so the caller must have derived it from the name. memberCount and
// rating are not written, being worked out on reading, and no membership is made: the founder
// needs an AddMember of their own.
void ClanStore::InsertClan(const Clan& clan) {
    Use use{insertClan_};
    Bind(insertClan_, 1, clan.id);
    Bind(insertClan_, 2, clan.name);
    Bind(insertClan_, 3, clan.nameKey);
    Bind(insertClan_, 4, clan.logo);
    Bind(insertClan_, 5, clan.country);
    sqlite3_bind_int64(insertClan_, 6, clan.ratingRestriction);
    Bind(insertClan_, 7, clan.description);
    sqlite3_bind_int(insertClan_, 8, clan.privateMode ? 1 : 0);
    sqlite3_bind_int64(insertClan_, 9, clan.exp);
    sqlite3_bind_int64(insertClan_, 10, clan.createdAt);
    Step(db_, insertClan_, "clan insert failed");
}

// Experience and creation time are left out on purpose of the statement's column list, so passing
// a Clan read earlier cannot put back an old experience value. An unknown id changes nothing and
// raises no error.
void ClanStore::UpdateClan(const Clan& clan) {
    Use use{updateClan_};
    Bind(updateClan_, 1, clan.id);
    Bind(updateClan_, 2, clan.name);
    Bind(updateClan_, 3, clan.nameKey);
    Bind(updateClan_, 4, clan.logo);
    Bind(updateClan_, 5, clan.country);
    sqlite3_bind_int64(updateClan_, 6, clan.ratingRestriction);
    Bind(updateClan_, 7, clan.description);
    sqlite3_bind_int(updateClan_, 8, clan.privateMode ? 1 : 0);
    Step(db_, updateClan_, "clan update failed");
}

// Membership rows and quest tables are not touched. Members left behind would still be found by
// MemberOf with the id of a clan that FindClan no longer returns, so the caller has to remove them
// too.
void ClanStore::DeleteClan(const std::string& clanId) {
    {
        Use use{deleteClan_};
        Bind(deleteClan_, 1, clanId);
        Step(db_, deleteClan_, "clan delete failed");
    }
    Use use{deleteChat_};
    Bind(deleteChat_, 1, clanId);
    Step(db_, deleteChat_, "clan chat delete failed");
}

// The line's own seq is ignored, since SQLite assigns it. The insert comes first so that the new
// line counts among those kept: with 100 to keep and 101 stored, the offset of 99 finds the 100th
// newest and the one older line goes. Even 0 keeps the newest line, as SQLite treats a negative
// offset as zero.
void ClanStore::AddChatLine(const ChatLine& line, int64_t keptLines) {
    {
        Use use{insertChat_};
        Bind(insertChat_, 1, line.clanId);
        sqlite3_bind_int(insertChat_, 2, line.messageType);
        Bind(insertChat_, 3, line.userId);
        Bind(insertChat_, 4, line.text);
        sqlite3_bind_int64(insertChat_, 5, line.createdAt);
        Step(db_, insertChat_, "clan chat insert failed");
    }
    Use use{pruneChat_};
    Bind(pruneChat_, 1, line.clanId);
    sqlite3_bind_int64(pruneChat_, 2, keptLines);
    Step(db_, pruneChat_, "clan chat prune failed");
}

// Like ReadClans, steps a statement its caller has bound and guarded. Both chat selects must list
// seq, clan, type, user, text and time in this order.
std::vector<ClanStore::ChatLine> ClanStore::ReadChatLines(sqlite3_stmt* statement) {
    std::vector<ChatLine> lines;
    for (;;) {
        const int step = sqlite3_step(statement);
        if (step == SQLITE_DONE) break;
        if (step != SQLITE_ROW) Fail(db_, "clan chat read failed");
        lines.push_back(ChatLine{sqlite3_column_int64(statement, 0), Column(statement, 1),
                                 sqlite3_column_int(statement, 2), Column(statement, 3), Column(statement, 4),
                                 sqlite3_column_int64(statement, 5)});
    }
    return lines;
}

// Returns fewer lines when the clan has fewer. The count should not be negative, which SQLite
// takes as no limit.
std::vector<ClanStore::ChatLine> ClanStore::ChatHistory(const std::string& clanId, int64_t count) {
    Use use{chatHistory_};
    Bind(chatHistory_, 1, clanId);
    sqlite3_bind_int64(chatHistory_, 2, count);
    return ReadChatLines(chatHistory_);
}

// Neither the clan's existence nor its member limit is checked here; the caller must do both. The
// plain INSERT is what makes a second membership fail instead of moving the player.
void ClanStore::AddMember(const Member& member) {
    Use use{addMember_};
    Bind(addMember_, 1, member.profileId);
    Bind(addMember_, 2, member.clanId);
    sqlite3_bind_int(addMember_, 3, member.role);
    sqlite3_bind_int64(addMember_, 4, member.joinedAt);
    Step(db_, addMember_, "clan member insert failed");
}

// The clan row stays even when its last member goes, and removing a profile without a clan does
// nothing.
void ClanStore::RemoveMember(const std::string& profileId) {
    Use use{removeMember_};
    Bind(removeMember_, 1, profileId);
    Step(db_, removeMember_, "clan member delete failed");
}

void ClanStore::SetRole(const std::string& profileId, int32_t role) {
    Use use{setRole_};
    Bind(setRole_, 1, profileId);
    sqlite3_bind_int(setRole_, 2, role);
    Step(db_, setRole_, "clan role update failed");
}

// COUNT yields exactly one row even for an unknown clan, which gives 0, so anything but a row is a
// failure.
int64_t ClanStore::MemberCount(const std::string& clanId) {
    Use use{memberCount_};
    Bind(memberCount_, 1, clanId);
    if (sqlite3_step(memberCount_) != SQLITE_ROW) Fail(db_, "clan member count failed");
    return sqlite3_column_int64(memberCount_, 0);
}

std::vector<ClanStore::Member> ClanStore::Members(const std::string& clanId) {
    Use use{members_};
    Bind(members_, 1, clanId);
    std::vector<Member> members;
    for (;;) {
        const int step = sqlite3_step(members_);
        if (step == SQLITE_DONE) break;
        if (step != SQLITE_ROW) Fail(db_, "clan members read failed");
        members.push_back(ReadMember(members_));
    }
    return members;
}

// The needle is matched against folded keys, so it must have gone through NameKey as well: "Fox"
// would never match "red fox". Unlike the country search, this one also returns private and full
// clans.
std::vector<ClanStore::Clan> ClanStore::FindByName(const std::string& needleKey, size_t limit) {
    Use use{findByName_};
    Bind(findByName_, 1, needleKey);
    sqlite3_bind_int64(findByName_, 2, static_cast<int64_t>(limit));
    return ReadClans(findByName_);
}

std::vector<ClanStore::Clan> ClanStore::FindOpenInCountry(const std::string& country, int64_t maxMembers,
                                                          size_t limit) {
    Use use{findInCountry_};
    Bind(findInCountry_, 1, country);
    sqlite3_bind_int64(findInCountry_, 2, maxMembers);
    sqlite3_bind_int64(findInCountry_, 3, static_cast<int64_t>(limit));
    return ReadClans(findInCountry_);
}

// Rows become plain arrays of stored columns. Member count and rating are left out because they
// are derived; a rating would change with a profile although no clan row did.
Json ClanStore::Snapshot() {
    Json clans = Json::array();
    {
        Use use{allClans_};
        for (const Clan& clan : ReadClans(allClans_)) {
            clans.push_back({clan.id, clan.name, clan.nameKey, clan.logo, clan.country, clan.ratingRestriction,
                             clan.description, clan.privateMode, clan.exp, clan.createdAt});
        }
    }
    Json members = Json::array();
    {
        Use use{allMembers_};
        for (;;) {
            const int step = sqlite3_step(allMembers_);
            if (step == SQLITE_DONE) break;
            if (step != SQLITE_ROW) Fail(db_, "clan members read failed");
            const Member member = ReadMember(allMembers_);
            members.push_back({member.profileId, member.clanId, member.role, member.joinedAt});
        }
    }
    Json chat = Json::array();
    {
        Use use{allChat_};
        for (const ChatLine& line : ReadChatLines(allChat_))
            chat.push_back({line.seq, line.clanId, line.messageType, line.userId, line.text, line.createdAt});
    }
    return {{"clans", std::move(clans)}, {"members", std::move(members)}, {"chat", std::move(chat)}};
}

// Counted in memory, outside the database, so a rollback of the command does not give the search
// back.
bool ClanStore::TakeSearch(const std::string& profileId, int64_t nowMs, size_t count, int64_t windowSeconds) {
    return Take(searches_, profileId, nowMs, count, windowSeconds);
}

bool ClanStore::TakeChatLine(const std::string& profileId, int64_t nowMs, size_t count, int64_t windowSeconds) {
    return Take(chatLines_, profileId, nowMs, count, windowSeconds);
}

// A sliding window: times run oldest first, so expired ones are dropped from the front, which
// expects a clock that does not run backwards. With a count of 2 and 10 seconds, calls at 0 and
// 4000 ms pass, 9999 is refused, and at 10000 the first has expired and the call passes.
bool ClanStore::Take(Windows& windows, const std::string& profileId, int64_t nowMs, size_t count,
                     int64_t windowSeconds) {
    std::deque<int64_t>& times = windows[profileId];
    while (!times.empty() && times.front() <= nowMs - windowSeconds * 1000) times.pop_front();
    // A refused call is not recorded, so repeated attempts do not lengthen the wait. A count of 0
    // refuses every call.
    if (times.size() >= count) return false;
    times.push_back(nowMs);
    return true;
}

}  // namespace Tools::GameServer
