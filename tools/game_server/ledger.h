#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/game_server/game_server_config.h"

namespace Tools::GameServer {

class Reply;
class Session;

// The caller's profile for one command: loaded once, and every write is also a
// Reply::Change, so that the ledger and every helper of the command see each other's writes.
class ProfileEdit {
public:
    ProfileEdit(Session& session, Reply& reply);
    // Over a profile already loaded (the login's own or new profile).
    ProfileEdit(Session& session, Reply& reply, Json& profile);

    Session& session() { return session_; }
    Reply& reply() { return reply_; }
    const Json& profile() const { return *profile_; }
    // An integer value, `fallback` when missing or not an integer.
    int64_t Integer(const std::string& key, int64_t fallback = 0) const;
    void Set(const std::string& key, Json value);

private:
    Session& session_;
    Reply& reply_;
    Json own_;
    Json* profile_;
};

// The balances and attempts of one command. The server alone decides on them: prices are
// checked and spent here, amounts granted here and attempts spent against the server's clock.
// Every move of a currency is reported in the reply's "currenciesChanges" as its net change.
class Ledger {
public:
    // The top of a balance: the range of the client's counts.
    static constexpr int64_t kMaxBalance = 2147483647;

    explicit Ledger(ProfileEdit& edit) : edit_(edit) {}

    // "<name>@count".
    int64_t Balance(const std::string& counter) const;
    // False, with the reply failed 409 "Not enough <counter>", when the balance is short;
    // nothing is written then.
    bool Spend(const std::string& counter, int64_t count);
    // Adds `count` (at most up to kMaxBalance, logged when capped); nothing for 0 or less.
    void Grant(const std::string& counter, int64_t count);
    // Spends one attempt of a refreshable counter the catalogue knows; false with the reply
    // failed 409 "No attempts left" or "Cooldown" (500 for a counter it does not know).
    bool UseAttempt(const std::string& counter);
    // The moment the last UseAttempt of `counter` recorded, for whatever else the same command
    // stamps: one command, one reading of the clock.
    std::string LastUsage(const std::string& counter) const;
    // The attempts a refreshable counter has now: its maximum once its refresh has come round,
    // else the stored count (0 for a counter the catalogue does not know).
    int64_t Attempts(const std::string& counter) const;

private:
    void SetBalance(const std::string& counter, int64_t balance);

    ProfileEdit& edit_;
};

// Seconds from the date stored under `key` (as FormatUtc writes it) to `now`; negative for a
// date ahead of it, and far in the past for a missing or unreadable one, as the client reads it.
double SecondsSince(const Json& profile, const std::string& key, std::chrono::system_clock::time_point now);

// A name or id of an economy request: text of 1 to 128 characters (UTF-16 code units), else
// none with the reply failed 400.
std::optional<std::string> RequireName(const Json& body, const char* key, Reply& reply);

// Functions the login runs inside its transaction, on the loaded or new profile, before the
// reply takes "profileData"; in registration order.
using LoginRefresher = std::function<void(Session&, ProfileEdit&, bool created)>;

class LoginRefresherRegistry {
public:
    void Add(LoginRefresher refresher) { refreshers_.push_back(std::move(refresher)); }
    const std::vector<LoginRefresher>& refreshers() const { return refreshers_; }

private:
    std::vector<LoginRefresher> refreshers_;
};

// The ledger's own login refresher: a new profile gets the config's startingBalances.
void RegisterLedgerRefreshers(LoginRefresherRegistry& registry);

}  // namespace Tools::GameServer
