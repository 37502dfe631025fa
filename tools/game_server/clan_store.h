#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/game_server/game_server_config.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Tools::GameServer {

// Roles as stored; a higher value ranks higher.
enum class ClanRole : int32_t { Member = 0, Moderator = 5, Owner = 10 };

// The clan tables of the profile database. A member row is keyed by the profile alone, so
// a profile is in at most one clan whatever a handler does. Statements are prepared once
// with bound parameters; used on the server's io thread only; failures throw
// std::runtime_error (a 500 and a rollback).
class ClanStore {
public:
    struct Clan {
        std::string id;
        std::string name;
        std::string nameKey;
        std::string logo;
        std::string country;
        int64_t ratingRestriction = 0;
        std::string description;
        bool privateMode = false;
        int64_t exp = 0;
        int64_t createdAt = 0;
        // Worked out when read: the members' count and the sum of their "globalRating".
        int64_t memberCount = 0;
        int64_t rating = 0;
    };
    struct Member {
        std::string profileId;
        std::string clanId;
        int32_t role = 0;
        int64_t joinedAt = 0;  // milliseconds
    };
    // One stored line of a clan's chat: a message or a member's joining or leaving.
    struct ChatLine {
        int64_t seq = 0;
        std::string clanId;
        int32_t messageType = 0;
        std::string userId;
        std::string text;
        int64_t createdAt = 0;  // milliseconds
    };

    ClanStore() = default;
    ~ClanStore();
    ClanStore(const ClanStore&) = delete;
    ClanStore& operator=(const ClanStore&) = delete;

    // Creates the tables when missing and prepares the statements on `db` (owned by the caller).
    void Open(sqlite3* db);
    void Close();

    // The trimmed name with ASCII letters in lower case: two names with the same key collide.
    static std::string NameKey(const std::string& name);

    std::optional<Member> MemberOf(const std::string& profileId);
    // The SQL of that read, for benchmarks.
    static const char* MemberOfSql();
    std::optional<Clan> FindClan(const std::string& clanId);
    // Some clan other than `exceptClanId` has the key.
    bool NameTaken(const std::string& nameKey, const std::string& exceptClanId);
    void InsertClan(const Clan& clan);
    // Name, key, logo, country, restriction, description and private mode.
    void UpdateClan(const Clan& clan);
    // The clan row and its chat lines.
    void DeleteClan(const std::string& clanId);
    // Throws when the profile already has a membership row.
    void AddMember(const Member& member);
    void RemoveMember(const std::string& profileId);
    void SetRole(const std::string& profileId, int32_t role);
    int64_t MemberCount(const std::string& clanId);
    // Highest role first, then the earliest joined, then the lowest id.
    std::vector<Member> Members(const std::string& clanId);
    // Clans whose key contains `needleKey`, or (without one) the country's clans that are
    // neither private nor have `maxMembers`; highest rating first, then name; at most `limit`.
    std::vector<Clan> FindByName(const std::string& needleKey, size_t limit);
    std::vector<Clan> FindOpenInCountry(const std::string& country, int64_t maxMembers, size_t limit);
    // Stores the line, then drops the clan's lines beyond the last `keptLines`.
    void AddChatLine(const ChatLine& line, int64_t keptLines);
    // The clan's last `count` lines, oldest first.
    std::vector<ChatLine> ChatHistory(const std::string& clanId, int64_t count);
    // Every row of the three tables, in key order: what the checks compare before and after.
    Json Snapshot();

    // One search more for the profile at `nowMs` when fewer than `count` were made
    // in the last `windowSeconds`; false (nothing counted) otherwise. Kept per profile, for
    // the server's run, so a reconnect does not start a new window.
    bool TakeSearch(const std::string& profileId, int64_t nowMs, size_t count, int64_t windowSeconds);
    // The same for chat lines, counted apart from searches.
    bool TakeChatLine(const std::string& profileId, int64_t nowMs, size_t count, int64_t windowSeconds);

private:
    sqlite3_stmt* Prepare(const char* sql);
    std::vector<Clan> ReadClans(sqlite3_stmt* statement);
    std::vector<ChatLine> ReadChatLines(sqlite3_stmt* statement);
    using Windows = std::unordered_map<std::string, std::deque<int64_t>>;
    static bool Take(Windows& windows, const std::string& profileId, int64_t nowMs, size_t count,
                     int64_t windowSeconds);

    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> statements_;
    sqlite3_stmt* memberOf_ = nullptr;
    sqlite3_stmt* findClan_ = nullptr;
    sqlite3_stmt* nameTaken_ = nullptr;
    sqlite3_stmt* insertClan_ = nullptr;
    sqlite3_stmt* updateClan_ = nullptr;
    sqlite3_stmt* deleteClan_ = nullptr;
    sqlite3_stmt* addMember_ = nullptr;
    sqlite3_stmt* removeMember_ = nullptr;
    sqlite3_stmt* setRole_ = nullptr;
    sqlite3_stmt* memberCount_ = nullptr;
    sqlite3_stmt* members_ = nullptr;
    sqlite3_stmt* findByName_ = nullptr;
    sqlite3_stmt* findInCountry_ = nullptr;
    sqlite3_stmt* allClans_ = nullptr;
    sqlite3_stmt* allMembers_ = nullptr;
    sqlite3_stmt* deleteChat_ = nullptr;
    sqlite3_stmt* insertChat_ = nullptr;
    sqlite3_stmt* pruneChat_ = nullptr;
    sqlite3_stmt* chatHistory_ = nullptr;
    sqlite3_stmt* allChat_ = nullptr;
    Windows searches_;
    Windows chatLines_;
};

}  // namespace Tools::GameServer
