/*
 * Keeps in-house events and race crash counts in the store's SQLite database, and derives currency
 * records for replies. Events arrive through SendEvent, the one registered command, which checks
 * the body, applies a per-profile quota, deletes expired rows and inserts the event;
 * StoredAnalyticsEvents reads them back. Crash points must pass ReadCrashPoints before
 * StoreCrashPoints, which takes the fields unchecked. AddCurrencyAnalyticEvents uses no table: it
 * turns the currency changes already in a reply into records in that same reply.
 */
#include "tools/game_server/analytics_handlers.h"

#include <sqlite3.h>

#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>

#include "tools/game_server/handler_registry.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/server_text.h"
#include "tools/game_server/session.h"
#include "tools/game_server/sqlite_statement.h"

namespace Tools::GameServer {

namespace {

constexpr size_t kMaxCrashPoints = 1000;
constexpr size_t kMaxCrashItemLength = 128;
// Bounds one entry, not a stored row: StoreCrashPoints adds entries up, so a row may grow past it.
constexpr int64_t kMaxCrashes = 1'000'000;

// The analytics records' statements, over the store's database.
class Statement : public Sql::Statement {
public:
    Statement(ProfileStore& store, const char* sql) : Sql::Statement(store.database(), sql, "analytics") {}
};

// The length counts UTF-16 code units, so an emoji outside the basic plane takes two of them and
// 64 units hold 32. A text for which Utf16Length gives no length is refused.
bool IsName(const Json& value, size_t maxLength) {
    if (!value.is_string()) return false;
    const std::optional<size_t> length = Utf16Length(value.get_ref<const std::string&>());
    return length && *length >= 1 && *length <= maxLength;
}

// Both bounds are inclusive and high must not be negative, as it is cast to unsigned.
// Floating-point numbers are refused even when whole, such as 3.0.
bool IsIntegerIn(const Json& value, int64_t low, int64_t high) {
    if (!value.is_number_integer()) return false;
    // Positive numbers parse as unsigned, and may lie past every int64.
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        // The low <= 0 test has to come before the cast: a low of -2147483648 would become
        // 18446744071562067968 and refuse the positive numbers.
        return number <= static_cast<uint64_t>(high) && (low <= 0 || number >= static_cast<uint64_t>(low));
    }
    const int64_t number = value.get<int64_t>();
    return number >= low && number <= high;
}

void SendEvent(Session& session, const Json& body, Reply& reply) {
    const auto name = body.find("eventName");
    // find gives end() for a body that is no object, so such a body is refused here, before the
    // value() calls below, which would throw on it.
    if (name == body.end() || !IsName(*name, kMaxAnalyticsNameLength)) {
        reply.Fail(400, "eventName must be a text of 1 to 64 characters");
        return;
    }
    // A missing key counts as empty, while an explicit null stays null and is refused.
    const Json resources = body.value("resources", Json::object());
    bool resourcesOk = resources.is_object() && resources.size() <= kMaxAnalyticsEntries;
    for (auto it = resources.begin(); resourcesOk && it != resources.end(); ++it) {
        resourcesOk = IsName(Json(it.key()), kMaxAnalyticsNameLength) &&
                      IsIntegerIn(it.value(), std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    }
    if (!resourcesOk) {
        reply.Fail(400, "resources must be an object of at most 32 int32 counts");
        return;
    }
    const Json tags = body.value("tags", Json::array());
    bool tagsOk = tags.is_array() && tags.size() <= kMaxAnalyticsEntries;
    for (auto it = tags.begin(); tagsOk && it != tags.end(); ++it) tagsOk = IsName(*it, kMaxAnalyticsNameLength);
    if (!tagsOk) {
        reply.Fail(400, "tags must be an array of at most 32 texts");
        return;
    }
    ProfileStore& store = session.server().store();
    const int64_t now = UnixSeconds(session.server().Now());
    {
        // With 120 rows in the last 60 seconds the next event gets 429; a row exactly 60 seconds
        // old no longer counts. Refused events insert nothing, so they use up no quota.
        Statement count(store, "SELECT COUNT(*) FROM analytics_events WHERE profile_id = ?1 AND created_at > ?2");
        count.Bind(1, session.profileId());
        count.Bind(2, now - kAnalyticsWindowSeconds);
        if (count.Step() && count.Integer(0) >= static_cast<int64_t>(kAnalyticsEventsPerWindow)) {
            reply.Fail(429, "Too many analytics events");
            return;
        }
    }
    {
        // Covers the expired rows of all profiles, so those of a player who stopped sending go
        // with someone else's next accepted event.
        Statement prune(store, "DELETE FROM analytics_events WHERE created_at < ?1");
        prune.Bind(1, now - kAnalyticsEventLifetimeSeconds);
        prune.Step();
    }
    Statement insert(store,
                     "INSERT INTO analytics_events(profile_id, name, resources, tags, created_at)"
                     " VALUES(?1, ?2, ?3, ?4, ?5)");
    insert.Bind(1, session.profileId());
    insert.Bind(2, name->get<std::string>());
    insert.Bind(3, resources.dump());
    insert.Bind(4, tags.dump());
    insert.Bind(5, now);
    insert.Step();
}

}  // namespace

std::vector<StoredAnalyticsEvent> StoredAnalyticsEvents(ProfileStore& store, const std::string& profileId) {
    Statement list(store,
                   "SELECT name, resources, tags, created_at FROM analytics_events WHERE profile_id = ?1 ORDER BY id");
    list.Bind(1, profileId);
    std::vector<StoredAnalyticsEvent> events;
    while (list.Step()) {
        StoredAnalyticsEvent event;
        event.name = list.Text(0);
        event.resources = Json::parse(list.Text(1));
        event.tags = Json::parse(list.Text(2));
        event.createdAt = list.Integer(3);
        events.push_back(std::move(event));
    }
    return events;
}

bool ReadCrashPoints(const Json& value, Json& points, Reply& reply) {
    bool ok = value.is_array() && value.size() <= kMaxCrashPoints;
    for (auto it = value.begin(); ok && it != value.end(); ++it) {
        // For an entry that is no object both iterators are end(). The end() tests below must stay
        // ahead of IsName and IsIntegerIn, which read through them.
        const auto item = it->is_object() ? it->find("itemId") : it->end();
        const auto crashes = it->is_object() ? it->find("crashes") : it->end();
        ok = item != it->end() && crashes != it->end() && IsName(*item, kMaxCrashItemLength) &&
             IsIntegerIn(*crashes, 1, kMaxCrashes);
    }
    if (!ok) {
        reply.Fail(400, "crashPoints must be an array of at most 1000 {itemId, crashes}");
        return false;
    }
    // Rebuilt from the two checked keys, so whatever else the client put in an entry is dropped.
    // On a refusal points keeps the caller's value.
    points = Json::array();
    for (const Json& entry : value)
        points.push_back({{"itemId", entry.at("itemId")}, {"crashes", entry.at("crashes")}});
    return true;
}

void StoreCrashPoints(ProfileStore& store, const std::string& raceId, const Json& points) {
    for (const Json& entry : points) {
        // The upsert needs a unique key over (race_id, item_id). Plain crashes is the stored count
        // and excluded.crashes the new one: a row of 3 and an entry of 2 give 5. Storing the same
        // points again counts them again.
        Statement insert(store,
                         "INSERT INTO crash_points(race_id, item_id, crashes) VALUES(?1, ?2, ?3)"
                         " ON CONFLICT(race_id, item_id) DO UPDATE SET crashes = crashes + excluded.crashes");
        insert.Bind(1, raceId);
        insert.Bind(2, entry.at("itemId").get<std::string>());
        insert.Bind(3, entry.at("crashes").get<int64_t>());
        insert.Step();
    }
}

Json StoredCrashPoints(ProfileStore& store, const std::string& raceId) {
    Statement list(store, "SELECT item_id, crashes FROM crash_points WHERE race_id = ?1 ORDER BY item_id");
    list.Bind(1, raceId);
    Json rows = Json::object();
    while (list.Step()) rows[list.Text(0)] = list.Integer(1);
    return rows;
}

void AddCurrencyAnalyticEvents(const GameServerConfig& config, const std::string& route, const Json& request,
                               Json& replyBody) {
    const auto changes = replyBody.find("currenciesChanges");
    if (changes == replyBody.end() || !changes->is_object() || changes->empty()) return;
    if (!config.analyticsCurrencyPlatforms.is_array() || config.analyticsCurrencyPlatforms.empty()) return;
    // Takes the text after the last dot: "analytics.analyticsHandler.sendEvent" gives "sendEvent".
    // Without a dot, npos + 1 wraps to 0 and the whole route is the name.
    const std::string eventName = route.substr(route.rfind('.') + 1);
    const auto item = request.is_object() ? request.find("item") : request.end();
    const std::string contextItem =
        request.is_object() && item != request.end() && item->is_string() ? item->get<std::string>() : std::string();
    Json events = Json::array();
    for (const Json& platform : config.analyticsCurrencyPlatforms) {
        for (const auto& [currency, change] : changes->items()) {
            // Zero and non-integer changes give no record: two platforms and three currencies, one
            // of them unchanged, make four records.
            if (!change.is_number_integer() || change.get<int64_t>() == 0) continue;
            const int64_t net = change.get<int64_t>();
            events.push_back({{"platform", platform},
                              {"eventType", net > 0 ? "ResourceSource" : "ResourceSink"},
                              {"eventName", eventName},
                              {"currency", currency},
                              {"count", net > 0 ? net : -net},
                              {"contextItem", contextItem}});
        }
    }
    // changes points into replyBody, so the key is added only once the loop has finished reading.
    // With no records the key stays absent.
    if (!events.empty()) replyBody["analyticEvents"] = std::move(events);
}

void RegisterAnalyticsHandlers(HandlerRegistry& registry) {
    registry.Add("analytics.analyticsHandler.sendEvent", SendEvent);
}

}  // namespace Tools::GameServer
