/*
 * Decides whether the player may be asked for a rating now and keeps the history of earlier
 * questions. canAskNow combines the platform link, the server settings, an optional lock, the
 * sessions since the last question and the count of good finishes. MarkAsAked and MarkAsCompleted
 * change the history and save it, and a settings reload reads it back. The count of good finishes
 * is kept in memory only.
 */
#include "server/rate_us.h"

#include <cstddef>

#include "app/app.h"
#include "app/app_modules.h"
#include "app/current_platform_helper.h"
#include "app/stores/db_store.h"
#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "race/ride.h"
#include "server/profile.h"
#include "server/profile_lockers.h"
#include "server/server_rate_us_setting_loader.h"

namespace Corvel::Brolt {

bool RateUs::platformHasRateUs() const { return _platformHelper && !_platformHelper->rateUsUrl.empty(); }

bool RateUs::canAskMore() const {
    // The list holds one entry per question: with three entries, counts 0 to 2 may still ask and 3
    // may not. The sign is tested before the cast, as a negative count would turn into a huge
    // index.
    return _settings && _questionCount >= 0 && static_cast<size_t>(_questionCount) < _settings->sessionsToAks.size();
}

int32_t RateUs::currentSession() const {
    const Profile* profile = Profile::instance();
    return profile != nullptr ? profile->localSessionsCount() : 0;
}

bool RateUs::canAskInCurrentSession() const {
    int32_t needed = 0;
    // canAskMore guards the index. The comparison below is strict, so an entry of 3 refuses a gap
    // of 3 sessions and accepts 4.
    if (canAskMore()) needed = _settings->sessionsToAks[static_cast<size_t>(_questionCount)];
    return needed < sessionsFromLastQuestion();
}

bool RateUs::hasEnoughWinStreak() const { return _settings && _currentWinStreak >= _settings->winStreakToAsk; }

bool RateUs::canAskNow() const {
    if (!platformHasRateUs()) return false;
    // The null test must come first, as the checks below read through _settings.
    if (!_settings || !_settings->hasSettings) return false;
    if (!_settings->enabled()) return false;
    if (!_settings->rateUsEnabled || _completed) return false;
    // An empty lock holds; conditions are tested only when the section carries some.
    if (_settings->rateUsLock && !_settings->rateUsLock->lockItems().empty() &&
        !LocakableUtils::IsUnlocked(&*_settings->rateUsLock)) {
        // A lock with conditions also blocks the question when no ProfileLockers module is
        // installed, because LocakableUtils then answers locked.
        return false;
    }
    if (!canAskMore()) return false;
    if (!canAskInCurrentSession()) return false;
    return hasEnoughWinStreak();
}

void RateUs::MarkAsAked() {
    // The count also picks the next entry of sessionsToAks. A first question in session 7 stores
    // count 1 and session 7, and the next gap is then measured against the second entry.
    ++_questionCount;
    _lastAskedSession = currentSession();
    Save();
}

void RateUs::MarkAsCompleted() {
    _completed = true;
    Save();
}

void RateUs::Awake() {
    // Either module may be absent; the checks above then refuse to ask.
    _platformHelper = AppModules::GetInstance<CurrentPlatformHelper>();
    _settings = AppModules::GetInstance<ServerRateUsSettingLoader>();
}

void RateUs::OnEnable() {
    Ride::localPlayerFinished.Add(this, &RateUs::OnLocalPlayerFinished);
    App::reloadSettings.Add(this, &RateUs::OnReloadSettings);
}

void RateUs::OnDisable() {
    // Removes the same pairs that OnEnable added; the events do not belong to this component and
    // would otherwise keep calling it while disabled.
    Ride::localPlayerFinished.Remove(this, &RateUs::OnLocalPlayerFinished);
    App::reloadSettings.Remove(this, &RateUs::OnReloadSettings);
}

void RateUs::OnLocalPlayerFinished(const RidePlayerStateData& state) {
    // A worse place does not end the count: good finishes add up over the run.
    if (_settings && _settings->winPlace >= state.rideResultPosition) ++_currentWinStreak;
}

void RateUs::OnReloadSettings() {
    DB::DBSettingsUtils::LoadSettings(this, [this](const std::shared_ptr<Json::Hash>& settings) {
        // The keys must match those written in Save; a missing one falls back to 0 or false, as
        // for a player who was not asked yet.
        _questionCount = Json::JsonValuesUtils::GetInt32(settings, "questionCount", 0);
        _lastAskedSession = Json::JsonValuesUtils::GetInt32(settings, "lastAskedSession", 0);
        _completed = Json::JsonValuesUtils::GetBool(settings, "completed", false);
    });
}

void RateUs::Save() {
    DB::DBSettingsUtils::SaveSettings(this, true, [this](const std::shared_ptr<Json::Hash>& settings) {
        settings->SetValue("questionCount", Engine::Any(_questionCount));
        settings->SetValue("lastAskedSession", Engine::Any(_lastAskedSession));
        settings->SetValue("completed", Engine::Any(_completed));
    });
}

void RateUs::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RateUs>(module, "Corvel.Brolt.RateUs")
        .Base<Engine::Behaviour>()
        .Property("platformHasRateUs", &RateUs::platformHasRateUs)
        .Property("canAskMore", &RateUs::canAskMore)
        .Property("currentSession", &RateUs::currentSession)
        .Property("sessionsFromLastQuestion", &RateUs::sessionsFromLastQuestion)
        .Property("canAskInCurrentSession", &RateUs::canAskInCurrentSession)
        .Property("hasEnoughWinStreak", &RateUs::hasEnoughWinStreak)
        .Property("canAskNow", &RateUs::canAskNow)
        .Property("questionCount", &RateUs::questionCount)
        .Method("MarkAsAked", &RateUs::MarkAsAked)
        .Method("MarkAsCompleted", &RateUs::MarkAsCompleted);
}

}  // namespace Corvel::Brolt
