/*
 * Signs the player in and out through the device's games service and passes achievements to and
 * from it. Two flags saved in the settings decide at the next start whether to sign in silently,
 * ask the player once, or do nothing. Both start-up sign-ins and Login end in OnAuthenticated,
 * which updates the flags and raises the events. A sign-out is noticed by polling the service,
 * after Logout as well as after a resume.
 */
#include "social/platforms/adapters/google_play_games_social.h"

#include <optional>
#include <vector>

#include "core/jobs/behaviour_utils.h"
#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/device/device.h"
#include "engine/device/games_service.h"
#include "engine/reflect/module.h"

namespace Corvel::Social::GooglePlayGames {

namespace {

// Real seconds after a resume during which the sign-in state is watched.
constexpr float kDisconnectCheckSeconds = 5.0f;

}  // namespace

Engine::GamesService& GooglePlayGamesSocial::service() { return Engine::Device::gamesService(); }

bool GooglePlayGamesSocial::isLoggedIn() const { return service().isSignedIn(); }

std::string GooglePlayGamesSocial::playerName() const {
    CheckLogin();
    return service().userName();
}

std::string GooglePlayGamesSocial::playerId() const {
    CheckLogin();
    return service().userId();
}

// Builds the answer handler shared by Login and both sign-ins of Initialize.
std::function<void(bool, const std::string&)> GooglePlayGamesSocial::AuthenticatedCallback() {
    Engine::Ref<GooglePlayGamesSocial> self(this);
    return [self](bool success, const std::string& error) {
        if (self) self->OnAuthenticated(success, error);
    };
}

void GooglePlayGamesSocial::Initialize() {
    service().Initialize(debugEnabled);
    // Must come before the branches below, which depend on the two saved flags.
    LoadData();
    // A remembered sign-in comes first and is silent. Otherwise the player is asked only if
    // autoLogin is set and has not been used up. With autoLogin on, the first start asks; if the
    // player declines, _wasAutoLogin is saved as true and the next start goes straight to
    // OnInitialized.
    if (_wasLoggedIn) {
        service().SignIn(false, AuthenticatedCallback());
    } else if (!autoLogin || _wasAutoLogin) {
        OnInitialized();
    } else {
        service().SignIn(true, AuthenticatedCallback());
    }
}

void GooglePlayGamesSocial::OnAuthenticated(bool success, const std::string& error) {
    // The automatic attempt is used up by the first answer, success or not, so that a player who
    // declined is not asked again at each start.
    if (autoLogin && !_wasAutoLogin) {
        _wasAutoLogin = true;
        SaveData();
    }
    if (success) {
        _wasLoggedIn = true;
        SaveData();
        OnLoggedIn();
    } else {
        // _wasLoggedIn is left alone here: after a failed silent sign-in the next start tries
        // silently again.
        Engine::Log::Warning("Login failed: " + error);
        OnLoginFailed();
    }
    // Runs after either result, and also after a Login during play, since that shares this
    // handler.
    OnInitialized();
}

void GooglePlayGamesSocial::OnSaveData(const std::shared_ptr<Json::Hash>& settings) {
    settings->SetValue("wasLoggedIn", Engine::Any(_wasLoggedIn));
    settings->SetValue("wasAutoLogin", Engine::Any(_wasAutoLogin));
}

void GooglePlayGamesSocial::OnLoadData(const std::shared_ptr<Json::Hash>& settings) {
    // A missing key reads as false, so a first start counts as never signed in and never asked.
    // The keys must match those in OnSaveData.
    _wasLoggedIn = Json::JsonValuesUtils::GetBool(settings, "wasLoggedIn", false);
    _wasAutoLogin = Json::JsonValuesUtils::GetBool(settings, "wasAutoLogin", false);
}

void GooglePlayGamesSocial::Login() { service().SignIn(true, AuthenticatedCallback()); }

void GooglePlayGamesSocial::Logout() {
    // Cleared and saved before the service is called, so that the next start does not sign in
    // again even if the game closes before the sign-out is done.
    _wasLoggedIn = false;
    SaveData();
    service().SignOut();
    // SignOut is given no callback, so the state is polled and OnLoggedOut is raised once the
    // service no longer reports a signed-in user.
    Utils::BehaviourUtils::WaitWhile<GooglePlayGamesSocial>(
        *this, [](GooglePlayGamesSocial& social) { return social.isLoggedIn(); }, [this] { OnLoggedOut(); });
}

void GooglePlayGamesSocial::OnApplicationPause(bool paused) {
    if (paused) {
        // A check left from the previous resume must not go on: its result would mix with the
        // state recorded for this pause.
        if (_checkRoutine) StopRoutine(_checkRoutine);
        _checkRoutine = {};
        _wasLoggedInBeforePause = isLoggedIn();
    } else if (_wasLoggedInBeforePause) {
        if (_checkRoutine) StopRoutine(_checkRoutine);
        _checkRoutine = StartRoutine(C_CheckDisconnectByGoogleMenu());
    }
}

Engine::Routine GooglePlayGamesSocial::C_CheckDisconnectByGoogleMenu() {
    const float deadline = Engine::Time::realtimeSinceStartup() + kDisconnectCheckSeconds;
    // The service may report the change only some time after the resume, so one look is not
    // enough. A check begun at 200 s ends at 205 s; if the player is still signed in by then,
    // nothing is raised.
    while (Engine::Time::realtimeSinceStartup() < deadline) {
        if (!isLoggedIn()) {
            OnDisconnectByGoogleMenu();
            co_return;
        }
        co_yield nullptr;
    }
}

// Leaves the same saved state as Logout but does not call SignOut, because the service has already
// dropped the user.
void GooglePlayGamesSocial::OnDisconnectByGoogleMenu() {
    _wasLoggedIn = false;
    SaveData();
    OnLoggedOut();
}

void GooglePlayGamesAchievements::LoadAchievementsProgress(LoadCallback callback) {
    Engine::Ref<GooglePlayGamesAchievements> self(this);
    Engine::Device::gamesService().LoadAchievements(
        [self, callback = std::move(callback)](
            const std::optional<std::vector<Engine::GamesService::Achievement>>& achievements) {
            if (!self || !callback) return;
            std::vector<AchievementProgressData> progress;
            if (achievements) {
                for (const auto& achievement : *achievements)
                    progress.push_back({achievement.id, FromPercent(achievement.percentCompleted)});
            }
            // False stands for a failed load, which the empty list alone could not tell from a
            // player without achievements.
            callback(achievements.has_value(), progress);
        });
}

void GooglePlayGamesAchievements::ReportAchievement(const std::string& id, int32_t currentValue, int32_t maxValue,
                                                    ResultCallback callback) {
    Engine::Ref<GooglePlayGamesAchievements> self(this);
    Engine::Device::gamesService().ReportProgress(id, GetPercent(currentValue, maxValue),
                                                  [self, callback = std::move(callback)](bool success) {
                                                      // Only passes the result on; the locally loaded
                                                      // progress is not touched here.
                                                      if (self && callback) callback(success);
                                                  });
}

void GooglePlayGamesAchievements::ShowAchievements() { Engine::Device::gamesService().ShowAchievements(); }

void GooglePlayGamesSocial::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    // The state flags are marked DoNotStore because they are saved through OnSaveData and
    // OnLoadData and not with the component's own fields.
    Engine::ComponentClass<GooglePlayGamesSocial>(module, "Corvel.Social.GooglePlayGames.GooglePlayGamesSocial")
        .Base<SocialBase>()
        .Field("autoLogin", &GooglePlayGamesSocial::autoLogin)
        .Field("debugEnabled", &GooglePlayGamesSocial::debugEnabled)
        .Field("_wasLoggedIn", &GooglePlayGamesSocial::_wasLoggedIn, Reflect::Private | Reflect::DoNotStore)
        .Field("_wasAutoLogin", &GooglePlayGamesSocial::_wasAutoLogin, Reflect::Private | Reflect::DoNotStore)
        .Field("_wasLoggedInBeforePause", &GooglePlayGamesSocial::_wasLoggedInBeforePause,
               Reflect::Private | Reflect::DoNotStore);
}

void GooglePlayGamesAchievements::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GooglePlayGamesAchievements>(module,
                                                        "Corvel.Social.GooglePlayGames.GooglePlayGamesAchievements")
        .Base<SocialAchievementable>();
}

}  // namespace Corvel::Social::GooglePlayGames
