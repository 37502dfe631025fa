// The season schedule on the server's clock and the change of a profile into a new season.
#include "tools/game_server/season_schedule.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

#include "tools/game_server/ledger.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/server_text.h"
#include "tools/game_server/session.h"

namespace Tools::GameServer {

namespace {

using Clock = std::chrono::system_clock;

// Bounds of the config's schedule: ten years a phase, and a season's division list kept small.
constexpr int64_t kMaxPhaseSeconds = 10 * 366 * 86400;
// Both limits are inclusive: a schedule with exactly 256 divisions, or a division with exactly 32
// rewards, is still accepted.
constexpr size_t kMaxDivisions = 256;
constexpr size_t kMaxDivisionRewards = 32;

// An unsigned value above the int64 range would turn negative in the signed read, so it is
// compared as unsigned first. That cast needs `max` to be non-negative. Floating-point numbers are
// refused even when whole, such as 5.0.
bool IsInteger(const Json& value, int64_t min, int64_t max) {
    if (!value.is_number_integer()) return false;
    if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(max)) return false;
    const int64_t number = value.get<int64_t>();
    return number >= min && number <= max;
}

// The name and both ratings are required, "rewards" is optional. Only the outer shape of a reward
// is checked here: it has to be an object.
bool DivisionOk(const Json& division) {
    if (!division.is_object()) return false;
    const auto name = division.find("name");
    if (name == division.end() || !name->is_string()) return false;
    for (const char* key : {"rating", "dropRating"}) {
        const auto number = division.find(key);
        if (number == division.end() || !IsInteger(*number, 0, 2147483647)) return false;
    }
    const auto rewards = division.find("rewards");
    if (rewards == division.end()) return true;
    return rewards->is_array() && rewards->size() <= kMaxDivisionRewards &&
           std::all_of(rewards->begin(), rewards->end(), [](const Json& reward) { return reward.is_object(); });
}

// The object must have exactly the four known keys, so a misspelt or additional one refuses the
// whole schedule. The active phase lasts at least one second, which keeps the period that
// CurrentSeason divides by above zero; the break may be zero.
bool SeasonsOk(const Json& value) {
    if (!value.is_object() || value.size() != 4) return false;
    const auto first = value.find("firstStartAt");
    const auto active = value.find("activeSeconds");
    const auto pause = value.find("breakSeconds");
    const auto divisions = value.find("divisions");
    if (first == value.end() || active == value.end() || pause == value.end() || divisions == value.end()) return false;
    return ParseUtcSeconds(*first) && IsInteger(*active, 1, kMaxPhaseSeconds) &&
           IsInteger(*pause, 0, kMaxPhaseSeconds) && divisions->is_array() && divisions->size() <= kMaxDivisions &&
           std::all_of(divisions->begin(), divisions->end(), DivisionOk);
}

Json PlaceholderDivision(const char* name, const char* league, int64_t index, int64_t localIndex, int64_t rating,
                         int64_t dropRating, int64_t coins) {
    return {{"name", name},
            {"league", league},
            {"rating", rating},
            {"dropRating", dropRating},
            {"index", index},
            {"localIindex", localIndex},
            {"rewards", Json::array({{{"item", "Coins"}, {"count", coins}}, {{"item", "WoodenCase"}, {"count", 1}}})}};
}

Clock::time_point At(int64_t seconds) { return Clock::time_point(std::chrono::seconds(seconds)); }

}  // namespace

// Tries the form without milliseconds first, then the one with them. The milliseconds are read to
// check the form and then dropped.
std::optional<int64_t> ParseUtcSeconds(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    std::tm parts{};
    int millis = 0;
    char zone = 0;
    int read = 0;
    // %n stores how many characters were consumed and is not counted in sscanf's result, hence 7
    // for six numbers and the zone letter. Comparing it with the text's size refuses anything
    // after the "Z".
    const bool plain = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%n", &parts.tm_year, &parts.tm_mon,
                                   &parts.tm_mday, &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &zone, &read) == 7 &&
                       zone == 'Z' && static_cast<size_t>(read) == text.size();
    if (!plain) {
        // The first try may have left values behind: for "00:00:00.000Z" it reads the "." as the
        // zone. They are cleared so the second try is judged by its own results.
        read = 0;
        zone = 0;
        if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%c%n", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                        &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &millis, &zone, &read) != 8 ||
            zone != 'Z' || static_cast<size_t>(read) != text.size())
            return std::nullopt;
    }
    // Second 60 is let through for leap seconds; timegm carries it over, so 23:59:60 becomes
    // 00:00:00 of the next day.
    if (parts.tm_mon < 1 || parts.tm_mon > 12 || parts.tm_mday < 1 || parts.tm_mday > 31 || parts.tm_hour > 23 ||
        parts.tm_min > 59 || parts.tm_sec > 60)
        return std::nullopt;
    // std::tm counts years from 1900 and months from 0, so January 2025 is stored as 125 and 0.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    // timegm reads the parts as UTC, where mktime would apply the server's time zone.
    return static_cast<int64_t>(timegm(&parts));
}

// Builds nine divisions, three to a league, in rising order of rating as DivisionOfRating expects.
// The drop rating is the first rating of the league: Silver2 has index 1 * 3 + 1 = 4, rating 450,
// drop rating 300 and 50 * 5 = 250 coins. A season and its break together last seven days.
Json DefaultSeasons() {
    Json divisions = Json::array();
    const char* leagues[] = {"Bronze", "Silver", "Gold"};
    const int64_t ratings[3][3] = {{0, 100, 200}, {300, 450, 600}, {800, 1000, 1250}};
    for (int64_t league = 0; league < 3; ++league) {
        for (int64_t local = 0; local < 3; ++local) {
            const std::string name = std::string(leagues[league]) + std::to_string(local + 1);
            const int64_t index = league * 3 + local;
            divisions.push_back(PlaceholderDivision(name.c_str(), leagues[league], index, local, ratings[league][local],
                                                    ratings[league][0], 50 * (index + 1)));
        }
    }
    return {{"firstStartAt", "2025-01-06T00:00:00Z"},
            {"activeSeconds", 6 * 86400},
            {"breakSeconds", 86400},
            {"divisions", std::move(divisions)}};
}

// The return value tells whether the key belongs to this reader, `ok` whether its value was
// usable. For a foreign key `ok` is left alone, and a bad schedule does not replace the one
// already in the config.
bool ReadSeasonConfigKey(const std::string& key, const Json& value, GameServerConfig& config, bool& ok) {
    if (key != "seasons") return false;
    ok = SeasonsOk(value);
    if (ok) config.seasons = value;
    return true;
}

// Works the season out from the clock alone, with nothing stored. With a start on 6 January, six
// active days and one of break, 21 January 00:00 is 15 days in: 15 / 7 = 2 whole periods have
// passed, so it is season 3, started on the 20th, closing on the 26th and finished on the 27th.
std::optional<Season> CurrentSeason(const Json& seasons, Clock::time_point now) {
    const std::optional<int64_t> first = ParseUtcSeconds(seasons.value("firstStartAt", Json()));
    const int64_t active = seasons.value("activeSeconds", int64_t{0});
    const int64_t pause = seasons.value("breakSeconds", int64_t{0});
    if (!first || active <= 0 || pause < 0) return std::nullopt;
    const int64_t nowSeconds = std::chrono::floor<std::chrono::seconds>(now.time_since_epoch()).count();
    // This has to come before the division, which rounds towards zero and would count a moment
    // shortly before the first start as season 1.
    if (nowSeconds < *first) return std::nullopt;
    const int64_t period = active + pause;
    const int64_t passed = (nowSeconds - *first) / period;
    const int64_t start = *first + passed * period;
    // The break belongs to the season before it: the number changes at the next start, not at
    // `closedAt`.
    return Season{passed + 1, At(start), At(start + active), At(start + period)};
}

Json SeasonDataJson(const Json& seasons, const Season& season) {
    return {{"number", season.number},
            {"closedAt", FormatUtc(season.closedAt)},
            {"finishedAt", FormatUtc(season.finishedAt)},
            {"divisions", seasons.value("divisions", Json::array())}};
}

// The loop does not stop at the first match, because a later division replaces an earlier one. In
// the default schedule a rating of 700 passes Silver3 at 600 but not Gold1 at 800, so Silver3 is
// the answer. The pointer refers into `seasons` and is valid only as long as that value is
// unchanged.
const Json* DivisionOfRating(const Json& seasons, int64_t rating) {
    const auto divisions = seasons.find("divisions");
    if (divisions == seasons.end() || !divisions->is_array()) return nullptr;
    const Json* found = nullptr;
    for (const Json& division : *divisions) {
        if (division.value("rating", int64_t{0}) <= rating) found = &division;
    }
    return found;
}

// All changes go into the caller's edit. Calling it again in the same season returns false, since
// the number written at the end then equals the current one.
bool ChangeSeason(Session& session, ProfileEdit& edit) {
    const Json& seasons = session.server().config().seasons;
    const std::optional<Season> current = CurrentSeason(seasons, session.server().Now());
    if (!current) return false;
    const auto stored = edit.profile().find("seasonNumber");
    if (stored == edit.profile().end() || !stored->is_number_integer()) {
        edit.Set("seasonNumber", current->number);
        return true;
    }
    const int64_t profileSeason = stored->get<int64_t>();
    // A profile with a higher number than the schedule gives, as after a config change, is left
    // alone too rather than moved back.
    if (profileSeason >= current->number) return false;
    const int64_t rating = edit.Integer("globalRating");
    // Seasons the profile missed entirely make no result: only the season its rating belongs to.
    if (const Json* division = DivisionOfRating(seasons, rating)) {
        const int64_t dropRating = division->value("dropRating", int64_t{0});
        const auto old = edit.profile().find("seasonResults");
        // The list is copied, extended and set back as a whole; a missing or malformed one starts
        // afresh.
        Json results = old != edit.profile().end() && old->is_array() ? *old : Json::array();
        // The result keeps its own copy of the rewards, so a later change of the config does not
        // alter what this season pays. The id is random and is what the claim command looks for.
        results.push_back({{"id", NewProfileId()},
                           {"seasonNumber", profileSeason},
                           {"rating", rating},
                           {"dropRating", dropRating},
                           {"rewards", division->value("rewards", Json::array())}});
        edit.Set("seasonResults", std::move(results));
        // The result above already holds the old rating, so it can be lowered now. With the
        // default schedule 700 in Silver3 falls to 300, while a rating of exactly 300 stays.
        if (rating > dropRating) edit.Set("globalRating", dropRating);
    }
    // Set even when no division matched; otherwise the change would be tried again on each call.
    edit.Set("seasonNumber", current->number);
    session.server().Log("profile " + session.profileId() + " moved from season " + std::to_string(profileSeason) +
                         " to season " + std::to_string(current->number));
    return true;
}

// Opens an edit of its own and saves only when something changed, so that a later read from the
// store sees the new season and rating.
void ChangeSeasonFirst(Session& session, Reply& reply) {
    ProfileEdit edit(session, reply);
    if (ChangeSeason(session, edit)) session.server().store().SaveProfile(session.profileId(), edit.profile());
}

}  // namespace Tools::GameServer
