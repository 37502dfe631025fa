#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/game_server/clan_store.h"
#include "tools/game_server/game_server_config.h"
#include "tools/game_server/rating_table.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Tools::GameServer {

// The stored profile key of the host's client-wipe mark; the next login takes it out.
inline constexpr const char* kClearPlayerPrefsMark = "_clearPlayerPrefsMark";

// The server's tables over one SQLite file (WAL, synchronous=FULL). Every statement is
// prepared once with bound parameters; no SQL text is ever built from input. Used on the
// server's io thread only. Methods throw std::runtime_error on a database failure; the
// dispatcher turns that into a 500 reply and a rollback.
class ProfileStore {
public:
    ProfileStore() = default;
    ~ProfileStore();
    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;

    bool Open(const std::string& path, std::string& error);
    void Close();

    void Begin();  // BEGIN IMMEDIATE
    void Commit();
    void Rollback();  // never throws

    bool LoadProfile(const std::string& id, Json& data);
    // Both keep the profile's row of the ratings table in step, in the same transaction.
    void InsertProfile(const std::string& id, const Json& data, int64_t createdAt);
    void SaveProfile(const std::string& id, const Json& data);
    // Changes whenever a profile row may have changed: each insert and save, and each
    // transaction's begin and end. A profile read while it stays the same is still the stored one.
    uint64_t profileWrites() const { return profileWrites_; }

    std::optional<std::string> ProfileOfDevice(const std::string& tokenHash);
    // Inserts the device or points it at `profileId`.
    void SetDevice(const std::string& tokenHash, const std::string& profileId);

    void AddSocialId(const std::string& profileId, const std::string& socialId);
    size_t SocialIdsCount(const std::string& profileId);
    // In text order.
    std::vector<std::string> SocialIds(const std::string& profileId);
    // The profile's stored set becomes `socialIds`.
    void ReplaceSocialIds(const std::string& profileId, const std::vector<std::string>& socialIds);

    // Failed transfer attempts of a subject ("profile:<id>", "device:<token hash>"): drops
    // those at or before `since` and counts the rest.
    size_t TransferFailures(const std::string& subject, int64_t since);
    void AddTransferFailure(const std::string& subject, int64_t at);

    struct TransferToken {
        std::string profileId;
        int64_t expiresAt = 0;
        bool used = false;
    };
    // Replaces the profile's previous transfer tokens.
    void ReplaceTransferToken(const std::string& profileId, const std::string& tokenHash, int64_t expiresAt);
    std::optional<TransferToken> FindTransferToken(const std::string& tokenHash);
    void UseTransferToken(const std::string& tokenHash);

    // The profile's bike parts (their JSON objects, with "id" and "partType"), oldest first.
    std::vector<Json> BikeParts(const std::string& profileId);
    std::optional<Json> FindBikePart(const std::string& profileId, const std::string& partId);
    void SaveBikePart(const std::string& profileId, const std::string& partId, const Json& part);
    void DeleteBikePart(const std::string& profileId, const std::string& partId);

    // A started race, kept for the finish command's checks.
    struct RideRecord {
        std::string id;
        std::string level;
        // The racers' ids: the room's humans in room order, then the bots.
        Json participants = Json::array();
        double minTime = 0;
        int64_t createdAt = 0;
        // None while open; "abandoned" when the profile started another race first;
        // "finished" once its finish command was granted.
        std::optional<std::string> finished;
        // A finished race's result and grant, as the finish command recorded it.
        std::optional<Json> result;
    };
    // Closes the profile's open races as abandoned.
    void AbandonOpenRides(const std::string& profileId);
    void InsertRide(const RideRecord& ride, const std::string& profileId);
    // Oldest first.
    std::vector<RideRecord> Rides(const std::string& profileId);
    // The profile's last started race, whatever its state.
    std::optional<RideRecord> LatestRide(const std::string& profileId);
    // Marks an open race finished with its result; false (nothing written) when the race is
    // not open.
    bool FinishRide(const std::string& rideId, const std::string& profileId, const Json& result, int64_t finishedAt);
    // Replaces a finished race's recorded result (its grant and the reply it was answered with).
    void UpdateRideResult(const std::string& rideId, const std::string& profileId, const Json& result);

    // One human racer's row of a room, in the order the rows were written.
    struct RoomRider {
        std::string profileId;
        std::optional<std::string> finished;
        std::optional<Json> result;
    };
    std::vector<RoomRider> RoomRiders(const std::string& rideId);

    // A player's report of another racer of one race.
    struct Report {
        std::string raceId;
        std::string reporterId;
        std::string playerId;
        std::string playerType;
        Json data = Json::object();
        int64_t createdAt = 0;
    };
    // False (nothing written) when the reporter already reported that player for that race.
    bool InsertReport(const Report& report);
    // Oldest first.
    std::vector<Report> Reports(const std::string& reporterId);

    // The reply a command with this message id committed, and its route.
    struct CommandReply {
        std::string route;
        std::string reply;
    };
    std::optional<CommandReply> FindCommandReply(const std::string& profileId, const std::string& messageGuid);
    // Drops the rows of every profile stored before `pruneBefore`, then stores this one.
    void StoreCommandReply(const std::string& profileId, const std::string& messageGuid, const CommandReply& reply,
                           int64_t createdAt, int64_t pruneBefore);

    // The leaderboards' ranking over the profiles.
    RatingTable& ratings() { return ratings_; }
    // The database itself, for the analytics records' own statements, plan checks and benchmarks.
    sqlite3* database() { return db_; }
    // The clan tables, over the same database and transactions.
    ClanStore& clans() { return clans_; }
    // The rewards the server holds for players to claim.
    struct ServerReward {
        std::string id;
        std::string profileId;
        Json data;
        bool claimed = false;
    };
    void InsertServerReward(const std::string& id, const std::string& profileId, const Json& data, int64_t createdAt);
    // The profile's unclaimed rewards, oldest first.
    std::vector<ServerReward> UnclaimedServerRewards(const std::string& profileId);
    std::optional<ServerReward> FindServerReward(const std::string& id);
    // False when the reward was already claimed (or is unknown).
    bool ClaimServerReward(const std::string& id, int64_t claimedAt);
    // How often the profile bought the shop item (0 when never).
    int64_t ShopPurchases(const std::string& profileId, const std::string& itemId);
    void AddShopPurchase(const std::string& profileId, const std::string& itemId);

private:
    sqlite3_stmt* Prepare(const char* sql);
    void RekeyOldRides();
    void Exec(const char* sql);
    [[noreturn]] void Fail(const char* what);

    sqlite3* db_ = nullptr;
    uint64_t profileWrites_ = 0;
    RatingTable ratings_;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* loadProfile_ = nullptr;
    sqlite3_stmt* insertProfile_ = nullptr;
    sqlite3_stmt* saveProfile_ = nullptr;
    sqlite3_stmt* findDevice_ = nullptr;
    sqlite3_stmt* setDevice_ = nullptr;
    sqlite3_stmt* addSocialId_ = nullptr;
    sqlite3_stmt* countSocialIds_ = nullptr;
    sqlite3_stmt* clearSocialIds_ = nullptr;
    sqlite3_stmt* listSocialIds_ = nullptr;
    sqlite3_stmt* pruneFailures_ = nullptr;
    sqlite3_stmt* countFailures_ = nullptr;
    sqlite3_stmt* addFailure_ = nullptr;
    sqlite3_stmt* deleteTransfer_ = nullptr;
    sqlite3_stmt* insertTransfer_ = nullptr;
    sqlite3_stmt* findTransfer_ = nullptr;
    sqlite3_stmt* useTransfer_ = nullptr;
    sqlite3_stmt* listParts_ = nullptr;
    sqlite3_stmt* findPart_ = nullptr;
    sqlite3_stmt* savePart_ = nullptr;
    sqlite3_stmt* deletePart_ = nullptr;
    sqlite3_stmt* abandonRides_ = nullptr;
    sqlite3_stmt* insertRide_ = nullptr;
    sqlite3_stmt* listRides_ = nullptr;
    sqlite3_stmt* roomRiders_ = nullptr;
    sqlite3_stmt* latestRide_ = nullptr;
    sqlite3_stmt* finishRide_ = nullptr;
    sqlite3_stmt* insertResult_ = nullptr;
    sqlite3_stmt* updateResult_ = nullptr;
    sqlite3_stmt* insertReport_ = nullptr;
    sqlite3_stmt* listReports_ = nullptr;
    sqlite3_stmt* findReply_ = nullptr;
    sqlite3_stmt* insertReply_ = nullptr;
    sqlite3_stmt* pruneReplies_ = nullptr;
    ClanStore clans_;
};

}  // namespace Tools::GameServer
