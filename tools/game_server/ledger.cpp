/*
 * Applies one command's spending, grants and attempts to the caller's profile. Ledger holds no
 * balances itself: it reads through ProfileEdit and writes through ProfileEdit::Set, which updates
 * the profile in memory and the reply together, so a later step sees an earlier one. Spend and
 * Grant end in SetBalance, which also keeps the reply's net currency changes, while UseAttempt
 * writes its keys directly. Cooldowns are worked out from date texts in the profile against the
 * server's clock.
 */
#include "tools/game_server/ledger.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "tools/game_server/handler_registry.h"
#include "tools/game_server/item_catalogue.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/server_text.h"
#include "tools/game_server/session.h"

namespace Tools::GameServer {

namespace {

constexpr size_t kMaxNameLength = 128;

std::string CountKey(const std::string& counter) { return counter + "@count"; }

// Dates the ledger wrote ("2030-01-02T03:04:05.000Z"); none for anything else, which reads
// as long ago, as the client reads a missing date.
std::optional<std::chrono::system_clock::time_point> ParseUtc(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    std::tm parts{};
    int millis = 0;
    char zone = 0;
    int read = 0;
    // %n stores the characters consumed but is not counted, hence 8 conversions for nine
    // arguments; comparing it with the size refuses trailing text.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%c%n", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                    &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &millis, &zone, &read) != 8 ||
        zone != 'Z' || static_cast<size_t>(read) != text.size())
        return std::nullopt;
    // std::tm counts years from 1900 and months from 0, so 2030-01 becomes 130 and 0.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    // timegm reads the fields as UTC; mktime would shift them by the machine's time zone.
    const std::time_t seconds = timegm(&parts);
    return std::chrono::system_clock::from_time_t(seconds) + std::chrono::milliseconds(millis);
}

}  // namespace

double SecondsSince(const Json& profile, const std::string& key, std::chrono::system_clock::time_point now) {
    const auto it = profile.find(key);
    const auto time = it == profile.end() ? std::nullopt : ParseUtc(*it);
    // Far longer than a practical cooldown, so a counter that was never used counts as refreshed
    // and ready.
    if (!time) return 1e18;
    return std::chrono::duration<double>(now - *time).count();
}

// Throws when there is no profile object, since an empty one would read as zero balances. profile_
// points at this object's own_, so the edit must stay where it was built.
ProfileEdit::ProfileEdit(Session& session, Reply& reply) : session_(session), reply_(reply), profile_(&own_) {
    if (!session.server().store().LoadProfile(session.profileId(), own_) || !own_.is_object())
        throw std::runtime_error("the session's profile is missing");
}

// Edits the caller's Json in place, so that object must outlive the edit.
ProfileEdit::ProfileEdit(Session& session, Reply& reply, Json& profile)
    : session_(session), reply_(reply), profile_(&profile) {}

int64_t ProfileEdit::Integer(const std::string& key, int64_t fallback) const {
    const auto it = profile_->find(key);
    return it != profile_->end() && it->is_number_integer() ? it->get<int64_t>() : fallback;
}

// The profile takes a copy before the reply takes the value; in the other order the profile would
// store a moved-from value.
void ProfileEdit::Set(const std::string& key, Json value) {
    (*profile_)[key] = value;
    reply_.Change(key, std::move(value));
}

int64_t Ledger::Balance(const std::string& counter) const { return edit_.Integer(CountKey(counter)); }

void Ledger::SetBalance(const std::string& counter, int64_t balance) {
    // Must be read before Set overwrites it, as the net change below needs the old balance.
    const int64_t before = Balance(counter);
    edit_.Set(CountKey(counter), balance);
    if (edit_.session().server().catalogue().FindCurrency(counter) == nullptr) return;
    Json& body = edit_.reply().body();
    Json& changes = body["currenciesChanges"];
    if (!changes.is_object()) changes = Json::object();
    // Adds this move to the earlier ones: from 100, spending 30 gives 0 + 70 - 100 = -30, then
    // granting 50 gives -30 + 120 - 70 = 20. Moves that cancel out are erased.
    const int64_t net = changes.value(counter, int64_t{0}) + balance - before;
    if (net == 0) {
        changes.erase(counter);
    } else {
        changes[counter] = net;
    }
    if (changes.empty()) body.erase("currenciesChanges");
}

bool Ledger::Spend(const std::string& counter, int64_t count) {
    // A price of 0 or less succeeds without a write, so a negative count cannot raise the balance.
    if (count <= 0) return true;
    const int64_t balance = Balance(counter);
    if (balance < count) {
        edit_.reply().Fail(409, "Not enough " + counter);
        return false;
    }
    SetBalance(counter, balance - count);
    return true;
}

void Ledger::Grant(const std::string& counter, int64_t count) {
    if (count <= 0) return;
    // A stored negative balance counts as 0, so granting 10 on -5 gives 10. With both operands
    // held to kMaxBalance the sum fits easily in 64 bits: 2147483600 + 100 = 2147483700, which is
    // then stored as 2147483647.
    const int64_t balance = std::clamp<int64_t>(Balance(counter), 0, kMaxBalance);
    int64_t after = balance + std::min(count, kMaxBalance);
    if (after > kMaxBalance) {
        edit_.session().server().Log("profile " + edit_.session().profileId() + ": " + counter +
                                     " capped at the top of its range");
        after = kMaxBalance;
    }
    SetBalance(counter, after);
}

// Every check comes before the first Set, so a refused attempt leaves the counter as it was.
bool Ledger::UseAttempt(const std::string& counter) {
    ServerContext& server = edit_.session().server();
    const ItemCatalogue::Attempts* info = server.catalogue().FindAttempts(counter);
    if (info == nullptr) {
        server.Log("no refreshable counter " + counter + " in the catalogue");
        edit_.reply().Fail(500, "Internal error");
        return false;
    }
    const auto now = server.Now();
    const Json& profile = edit_.profile();
    const int64_t maximum = info->customMax.empty() ? info->max : Balance(info->customMax);
    const bool refreshed = SecondsSince(profile, counter + "@refreshTime", now) >= info->refreshCooldown;
    // A refresh replaces the stored count with the maximum; unused attempts are not added to it.
    const int64_t current = refreshed ? maximum : edit_.Integer(counter + "@count");
    if (current <= 0) {
        edit_.reply().Fail(409, "No attempts left");
        return false;
    }
    if (SecondsSince(profile, counter + "@lastUsage", now) < info->usageCooldown) {
        edit_.reply().Fail(409, "Cooldown");
        return false;
    }
    const std::string nowText = FormatUtc(now);
    edit_.Set(counter + "@lastUsage", nowText);
    // Stamped only by the use that starts a new period, so later uses do not delay the refresh.
    // With a maximum of 3 and a refresh of 600 seconds, uses at 0, 100 and 200 leave 2, 1 and 0; a
    // use at 600 starts again from 3.
    if (refreshed) edit_.Set(counter + "@refreshTime", nowText);
    edit_.Set(counter + "@count", current - 1);
    return true;
}

std::string Ledger::LastUsage(const std::string& counter) const {
    const auto it = edit_.profile().find(counter + "@lastUsage");
    return it != edit_.profile().end() && it->is_string() ? it->get<std::string>()
                                                          : FormatUtc(edit_.session().server().Now());
}

// Follows the refresh rule of UseAttempt without writing, so the stored count may still be the old
// one when this returns the maximum. The usage cooldown plays no part.
int64_t Ledger::Attempts(const std::string& counter) const {
    ServerContext& server = edit_.session().server();
    const ItemCatalogue::Attempts* info = server.catalogue().FindAttempts(counter);
    if (info == nullptr) return 0;
    const int64_t maximum = info->customMax.empty() ? info->max : Balance(info->customMax);
    const bool refreshed =
        SecondsSince(edit_.profile(), counter + "@refreshTime", server.Now()) >= info->refreshCooldown;
    return refreshed ? maximum : edit_.Integer(counter + "@count");
}

std::optional<std::string> RequireName(const Json& body, const char* key, Reply& reply) {
    const auto it = body.find(key);
    if (it != body.end() && it->is_string()) {
        const std::string& text = it->get_ref<const std::string&>();
        const std::optional<size_t> length = Utf16Length(text);
        if (length && *length >= 1 && *length <= kMaxNameLength) return text;
    }
    reply.Fail(400, std::string(key) + " must be a text of 1 to " + std::to_string(kMaxNameLength) + " characters");
    return std::nullopt;
}

void RegisterLedgerRefreshers(LoginRefresherRegistry& registry) {
    registry.Add([](Session& session, ProfileEdit& edit, bool created) {
        // Without this check each login would grant the starting balances again.
        if (!created) return;
        Ledger ledger(edit);
        for (const auto& [currency, count] : session.server().config().startingBalances.items()) {
            // Entries that are not integers are skipped; the others go through Grant, so its cap
            // applies and 0 or less writes nothing.
            if (count.is_number_integer()) ledger.Grant(currency, count.get<int64_t>());
        }
    });
}

}  // namespace Tools::GameServer
