// The local advert network's views and the rewarded-advert grant.
#include <sqlite3.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/game_server/ad_views.h"
#include "tools/game_server/handler_registry.h"
#include "tools/game_server/item_catalogue.h"
#include "tools/game_server/ledger.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/reward_grants.h"
#include "tools/game_server/server_text.h"
#include "tools/game_server/session.h"
#include "tools/game_server/sqlite_statement.h"

namespace Tools::GameServer {

namespace {

// Length of a view id in hex digits, two for each random byte, so it must stay even. Both the
// generator and the format check use it.
constexpr size_t kViewIdLength = 32;

// The advert views' statements, over the store's database.
class AdStatement : public Sql::Statement {
public:
    AdStatement(ProfileStore& store, const char* sql) : Sql::Statement(store.database(), sql, "advert view") {}
};

// Times in ad_views are milliseconds since the clock's epoch, so limits given in seconds are
// multiplied by 1000 before they are compared.
int64_t UnixMilliseconds(std::chrono::system_clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// Tests form only, before any query is made: exactly 32 characters, with hex digits of either
// case.
bool IsHexId(std::string_view text) {
    if (text.size() != kViewIdLength) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

HttpFace::Response JsonAnswer(int32_t status, const Json& body) {
    return {status, "application/json", body.dump(), {}};
}
HttpFace::Response TextAnswer(int32_t status, std::string text) { return {status, "text/plain", std::move(text), {}}; }

// The value of `key` in a query of name=value pairs; none when it is absent.
std::optional<std::string> QueryValue(const std::string& query, std::string_view key) {
    size_t start = 0;
    // Walks the pairs from left to right, and the first match wins. For key placement in
    // "a=1&placement=lobby" the first piece is "a=1"; start then moves to 4, no further ampersand
    // is found, and the end is clamped to the size, 19. Moving start to 20 would end the loop.
    while (start <= query.size()) {
        const size_t end = std::min(query.find('&', start), query.size());
        const std::string_view pair(query.data() + start, end - start);
        const size_t equals = pair.find('=');
        // Without an equals sign the whole piece is the name, and the value is then empty, which
        // differs from an absent key.
        if (pair.substr(0, equals) == key)
            return equals == std::string_view::npos ? std::string() : std::string(pair.substr(equals + 1));
        start = end + 1;
    }
    return std::nullopt;
}

// Starts a view and hands out its id, which later serves as the reward token. Old rows are pruned
// before the count, so they do not use up the limit.
HttpFace::Response BeginView(ProfileStore& store, int64_t now, const HttpFace::Request& request) {
    const std::optional<std::string> placement = QueryValue(request.query, "placement");
    if (!placement || !AdViews::IsPlacement(*placement)) return TextAnswer(400, "bad placement");
    {
        AdStatement prune(store, "DELETE FROM ad_views WHERE started_at < ?1");
        // The cut-off is 3,600,000 ms back, well past the 600,000 ms a token is good for, so a
        // pruned row could no longer have paid out.
        prune.Bind(1, now - AdViews::kPruneAfterSeconds * 1000);
        prune.Step();
    }
    {
        AdStatement count(store, "SELECT COUNT(*) FROM ad_views");
        if (count.Step() && count.Integer(0) >= static_cast<int64_t>(AdViews::kMaxOpenViews))
            return TextAnswer(429, "Too many advert views");
    }
    unsigned char bytes[kViewIdLength / 2];
    RandomBytes(bytes, sizeof bytes);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (unsigned char byte : bytes) {
        // High half first: byte 0x3F becomes the characters 3 and f.
        id.push_back(kHex[byte >> 4]);
        id.push_back(kHex[byte & 0xF]);
    }
    AdStatement insert(store, "INSERT INTO ad_views(view_id, placement, started_at) VALUES(?1, ?2, ?3)");
    insert.Bind(1, id);
    insert.Bind(2, *placement);
    insert.Bind(3, now);
    insert.Step();
    return JsonAnswer(200, {{"viewId", id}});
}

// Marks a view completed once its minimum time has passed. A malformed id and an unknown one get
// the same 404, and a second completion gets 409 without moving the recorded time.
HttpFace::Response CompleteView(ProfileStore& store, const GameServerConfig& config, int64_t now,
                                const std::string& viewId) {
    if (!IsHexId(viewId)) return TextAnswer(404, "Unknown view");
    int64_t startedAt = 0;
    {
        // The block ends the lookup statement before the update is prepared; only the start time
        // is carried out of it.
        AdStatement find(store, "SELECT started_at, completed_at FROM ad_views WHERE view_id = ?1");
        find.Bind(1, viewId);
        if (!find.Step()) return TextAnswer(404, "Unknown view");
        if (!find.IsNull(1)) return TextAnswer(409, "Already completed");
        startedAt = find.Integer(0);
    }
    // With a minimum of 5 seconds, a view begun at 1,000,000 is refused at 1,004,999 and accepted
    // at 1,005,000.
    if (now - startedAt < config.adsMinViewSeconds * 1000) return TextAnswer(409, "Too early");
    AdStatement complete(store, "UPDATE ad_views SET completed_at = ?2 WHERE view_id = ?1");
    complete.Bind(1, viewId);
    complete.Bind(2, now);
    complete.Step();
    return JsonAnswer(200, {{"completed", true}});
}

// Pays the reward of one advert target. The target must be known and the token must pass before an
// attempt is used, and each step that fails ends the command with nothing granted.
void ClaimAdsReward(Session& session, const Json& body, Reply& reply) {
    const std::optional<std::string> target = RequireName(body, "item", reply);
    if (!target) return;
    ServerContext& server = session.server();
    const ItemCatalogue::AdsTarget* ads = server.catalogue().FindAdsTarget(*target);
    if (ads == nullptr) {
        reply.Fail(404, "No advert target \"" + *target + "\"");
        return;
    }
    ProfileEdit edit(session, reply);
    // The target's name doubles as the placement, so a view begun for another target does not pay
    // here. A missing token is passed as null, which Consume answers with 400.
    if (!AdViews::Consume(edit, body.value("adsViewToken", Json()), *target)) return;
    Ledger ledger(edit);
    if (!ledger.UseAttempt(ads->attempts)) return;
    // Stored under a key made from the target, such as "chest@lastUsage" for a target named chest.
    edit.Set(*target + "@lastUsage", ledger.LastUsage(ads->attempts));
    const auto reward = server.config().adsRewards.find(*target);
    Json definitions = Json::array();
    // A target without a configured reward leaves the list empty; the token and the attempt are
    // spent all the same.
    if (reward != server.config().adsRewards.end()) definitions.push_back(*reward);
    reply.body()["reward"] = {{"rewardItems", GrantRewards(edit, ledger, definitions)}};
}

// One more interstitial seen; the count is the whole of the command here.
void InterstitialShowed(Session& session, const Json&, Reply& reply) {
    ProfileEdit edit(session, reply);
    const Json& shown = edit.profile().value("interstitialsShown", Json());
    // A missing count, or one that is not an integer, starts from 0, so the first call stores 1.
    const int64_t count = shown.is_number_integer() ? shown.get<int64_t>() : 0;
    edit.Set("interstitialsShown", count + 1);
}

}  // namespace

bool AdViews::IsPlacement(const std::string& name) {
    if (name.empty() || name.size() > kMaxPlacementLength) return false;
    for (char c : name) {
        // The ranges are spelled out so that the result does not depend on the locale; bytes
        // outside ASCII match none of them.
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                          c == '.' || c == '-';
        if (!kept) return false;
    }
    return true;
}

std::optional<HttpFace::Response> AdViews::Route(ProfileStore& store, const GameServerConfig& config,
                                                 std::chrono::system_clock::time_point now,
                                                 const HttpFace::Request& request) {
    constexpr std::string_view kViews = "/ads/views";
    constexpr std::string_view kComplete = "/complete";
    const std::string& path = request.path;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. What follows the prefix is checked below, so "/ads/viewsX" is still left to other
    // routes.
    if (path.rfind(kViews, 0) != 0) return std::nullopt;
    const bool begin = path.size() == kViews.size();
    // The path must be longer than both parts together, so "/ads/views/complete", exactly 19
    // characters, does not match. "/ads/views//complete" does match, with an empty id that
    // CompleteView answers with 404.
    const bool complete = path.size() > kViews.size() + kComplete.size() && path[kViews.size()] == '/' &&
                          path.compare(path.size() - kComplete.size(), kComplete.size(), kComplete) == 0;
    if (!begin && !complete) return std::nullopt;
    // Reached only for the two advert paths, so a wrong method elsewhere is not answered here.
    if (request.method != "POST") return TextAnswer(405, "method not allowed");
    try {
        const int64_t at = UnixMilliseconds(now);
        if (begin) return BeginView(store, at, request);
        // Skips the prefix and its slash and drops the ending: for "/ads/views/ab/complete", 22
        // characters, it takes 22 - 10 - 1 - 9 = 2 characters from position 11, "ab".
        const std::string viewId = path.substr(kViews.size() + 1, path.size() - kViews.size() - 1 - kComplete.size());
        return CompleteView(store, config, at, viewId);
    } catch (const std::exception&) {
        // Failures, the database's among them, become a plain 500, and the exception's text is not
        // sent to the client.
        return TextAnswer(500, "Internal error");
    }
}

bool AdViews::Consume(ProfileEdit& edit, const Json& token, const std::string& placement) {
    Reply& reply = edit.reply();
    if (!token.is_string() || !IsHexId(token.get_ref<const std::string&>())) {
        reply.Fail(400, "adsViewToken must be 32 hex digits");
        return false;
    }
    const std::string& id = token.get_ref<const std::string&>();
    ServerContext& server = edit.session().server();
    ProfileStore& store = server.store();
    const int64_t now = UnixMilliseconds(server.Now());
    bool verified = false;
    bool used = false;
    int64_t startedAt = 0;
    {
        AdStatement find(store, "SELECT placement, started_at, completed_at, used_by FROM ad_views WHERE view_id = ?1");
        find.Bind(1, id);
        // Columns count from 0, unlike the bound values, which count from 1. An unknown id, an
        // unfinished view and another placement all end as the same refusal, so the caller does
        // not learn which it was.
        verified = find.Step() && !find.IsNull(2) && find.Text(0) == placement;
        if (verified) {
            startedAt = find.Integer(1);
            used = !find.IsNull(3);
        }
    }
    if (!verified) {
        reply.Fail(403, "Advert not verified");
        return false;
    }
    // Age counts from the start of the view, not its completion, and exactly 600,000 ms still
    // passes. This comes before the used check, so an old token that was also used answers 410 and
    // not 409.
    if (now - startedAt > kTokenLifetimeSeconds * 1000) {
        reply.Fail(410, "Advert view expired");
        return false;
    }
    if (used) {
        reply.Fail(409, "Advert view already used");
        return false;
    }
    // The condition on used_by keeps an earlier user's mark from being overwritten.
    AdStatement use(store, "UPDATE ad_views SET used_by = ?2, used_at = ?3 WHERE view_id = ?1 AND used_by IS NULL");
    use.Bind(1, id);
    use.Bind(2, edit.session().profileId());
    use.Bind(3, now);
    use.Step();
    return true;
}

void RegisterAdsHandlers(HandlerRegistry& registry, LoginSectionRegistry& loginSections) {
    registry.Add("ads.adsHandler.claimAdsReward", ClaimAdsReward, {.once = true});
    registry.Add("ads.adsHandler.interstitialShowed", InterstitialShowed, {.once = true});
    // The section is the configured settings as they stand, the same for every session.
    loginSections.Add("adsSettings", [](Session& session, const Json&) -> std::optional<Json> {
        return session.server().config().adsSettings;
    });
}

}  // namespace Tools::GameServer
