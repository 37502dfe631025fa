/*
 * Turns progress read from the player's profile into achievement reports for the signed-in
 * platforms. Awake creates one progress object for each achievement that has a platform key and a
 * usable template. Sign-ins and profile changes both end in SendProgress, which raises `_changed`
 * and starts the queue routine unless it is already running. The queue waits for the app and the
 * server login, then runs passes over platforms and their key items until no new request has come
 * in. OnBeforeProfileChanged has to run while the old data is still readable, because
 * OnProfileChanged compares against its snapshot.
 */
#include "social/game_social/game_social_achievements.h"

#include <exception>
#include <memory>

#include "app/app.h"
#include "app/app_modules.h"
#include "app/db/db_resources.h"
#include "core/debuggable_utils.h"
#include "core/extra/cached_queries_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/reflect/module.h"
#include "server/server_profile.h"
#include "social/game_social/game_social.h"
#include "social/platforms/social_platforms.h"

namespace Corvel::Brolt {

namespace {

using Social::SocialAchievementable;
using Social::SocialBase;
using Social::SocialPlatforms;

// Built on first use and shared by GetAchievements, which fills it, and ResetState, which empties
// it.
CachedQueries& Queries() {
    static CachedQueries queries;
    return queries;
}

ServerProfile* Profile() { return AppModules::GetInstance<ServerProfile>(); }

}  // namespace

int32_t Achievements::GameSocialAchievementProfileValue::GetProgress() {
    const ServerProfile* profile = Profile();
    if (profile == nullptr || !profile->isLoggedIn()) return 0;
    // The fallback is 0 too, so a caller cannot tell a missing value from a logged-out profile.
    return profile->profileData().GetInt32(valueName, 0);
}

void GameSocialAchievements::ResetState() { Queries().Clear(); }

std::vector<Engine::Ref<SocialAchievementKeyInfo>> GameSocialAchievements::GetAchievements(
    const Social::SocialPlatformInfo* info) {
    // The cast only makes a Ref for the lookup; the platform item is not modified here.
    const Engine::Ref<Social::SocialPlatformInfo> key(const_cast<Social::SocialPlatformInfo*>(info));
    return CachedQueriesUtils::FilterItems(
        Queries(), DB::DBList::GetItems<SocialAchievementKeyInfo>(), key,
        [](const Engine::Ref<SocialAchievementKeyInfo>& item) {
            // An empty list entry is filed under the empty platform instead of being dereferenced.
            return item ? Engine::Ref<Social::SocialPlatformInfo>(item->socialPlatform.get())
                        : Engine::Ref<Social::SocialPlatformInfo>();
        });
}

void GameSocialAchievements::Awake() {
    const auto keys = DB::DBList::GetItems<SocialAchievementKeyInfo>();
    for (const Engine::Ref<GameSocialAchievementInfo>& item : DB::DBList::GetItems<GameSocialAchievementInfo>()) {
        if (!item) continue;
        bool hasKey = false;
        // Matched by object identity, so a key counts only if it refers to this very item.
        for (const auto& key : keys) hasKey = hasKey || (key && key->achievement.get() == item.get());
        if (!hasKey) continue;
        Engine::Ref<GameSocialAchievement> achievement =
            DB::DBUtils::InstantiateTemplate<GameSocialAchievement>(item.get(), &transform());
        if (!achievement) continue;
        achievement->info = item;
        achievement->Init();
        // Init is overridable and may destroy the component, so the ref is tested once more before
        // it is stored.
        if (achievement) _achievements.Set(item, achievement);
    }
    if (_achievements.Count() == 0) {
        Engine::Log::Info("No social achivements");
        set_enabled(false);
    }
}

void GameSocialAchievements::OnEnable() {
    SocialBase::loggedIn.Add(this, &GameSocialAchievements::OnLoggedIn);
    ServerProfile::beforeProfileChanged.Add(this, &GameSocialAchievements::OnBeforeProfileChanged);
    ServerProfile::profileChanged.Add(this, &GameSocialAchievements::OnProfileChanged);
}

// The events are static and outlive this component, so each Add in OnEnable needs its matching
// Remove here.
void GameSocialAchievements::OnDisable() {
    SocialBase::loggedIn.Remove(this, &GameSocialAchievements::OnLoggedIn);
    ServerProfile::beforeProfileChanged.Remove(this, &GameSocialAchievements::OnBeforeProfileChanged);
    ServerProfile::profileChanged.Remove(this, &GameSocialAchievements::OnProfileChanged);
}

void GameSocialAchievements::OnLoggedIn(Engine::Ref<Social::SocialPlatformInfo> info) {
    // A sign-in to a platform without achievements starts no pass.
    if (SocialPlatforms::GetSocialComponent<SocialAchievementable>(info.get()) != nullptr) SendProgress();
}

void GameSocialAchievements::OnBeforeProfileChanged() {
    const ServerProfile* profile = Profile();
    _wasLoggedIn = profile != nullptr && profile->hasData;
    // Cleared before the early return, so values of an earlier profile never serve as the
    // comparison.
    _syncedProgress.Clear();
    if (!_wasLoggedIn) return;
    for (const auto& [info, achievement] : _achievements)
        if (achievement) _syncedProgress.Set(info, achievement->GetProgress());
}

void GameSocialAchievements::OnProfileChanged() {
    // Without earlier data there is nothing to compare with, so the first profile is sent
    // unconditionally.
    if (_wasLoggedIn) {
        bool changed = false;
        for (const auto& [info, achievement] : _achievements) {
            int32_t before = 0;
            const bool known = _syncedProgress.TryGetValue(info, before);
            // Any difference counts, also a fall or an achievement missing from the snapshot: 3 to
            // 3 sends nothing, while 3 to 4 and 4 to 3 both start a pass. Whether a value is worth
            // reporting is decided later, per platform.
            if (achievement && (!known || achievement->GetProgress() != before)) changed = true;
        }
        if (!changed) return;
    }
    SendProgress();
}

void GameSocialAchievements::SendProgress() {
    // Set before the check, so that a queue already running finds the request when its current
    // pass ends.
    _changed = true;
    if (!_sendCoroutine.inProcess()) _sendCoroutine.Start(*this, C_SendProgressQueue());
}

int32_t GameSocialAchievements::GetAchievementProgress(const GameSocialAchievementInfo* info) const {
    Engine::Ref<GameSocialAchievement> achievement;
    // Null, an unknown achievement and a progress object destroyed since Awake all read as 0.
    if (info == nullptr ||
        !_achievements.TryGetValue(Engine::Ref<GameSocialAchievementInfo>(const_cast<GameSocialAchievementInfo*>(info)),
                                   achievement) ||
        !achievement)
        return 0;
    return achievement->GetProgress();
}

Engine::Routine GameSocialAchievements::C_SendProgressQueue() {
    while (!App::isAppInited()) co_yield nullptr;
    while (Profile() == nullptr || !Profile()->isLoggedIn()) co_yield nullptr;
    while (_changed) {
        // Waiting one frame merges requests: three SendProgress calls in the same frame give one
        // pass.
        co_yield nullptr;
        // Lowered before the pass, not after it, so a request made while the pass runs raises it
        // again and the loop goes round once more.
        _changed = false;
        co_yield C_SendProgress();
    }
}

Engine::Routine GameSocialAchievements::C_SendProgress() {
    for (const Engine::Ref<SocialBase>& social : GameSocial::initedSocials()) {
        // Tested when the platform's turn comes, since reports to the platforms before it may have
        // taken many frames.
        if (!social || !social->isLoggedIn()) continue;
        Engine::Ref<SocialAchievementable> component(social->GetComponent<SocialAchievementable>());
        if (!component) continue;
        // Its progress is loaded after the sign-in; a platform signed out meanwhile is passed.
        while (component && !component->isInitialized() && social && social->isLoggedIn()) co_yield nullptr;
        // The wait also ends when the platform signs out or either object is destroyed; only an
        // initialised component of a signed-in platform goes on.
        if (!component || !social || !social->isLoggedIn()) continue;
        co_yield C_SendPlatformAchievements(social, component);
    }
}

Engine::Routine GameSocialAchievements::C_SendPlatformAchievements(
    Engine::Ref<SocialBase> social, Engine::Ref<SocialAchievementable> socialAchievements) {
    // Copied before the first yield, so the messages below can still name the platform if the
    // component goes away during a wait.
    const std::string platformName = socialAchievements->info ? socialAchievements->info->name() : std::string();
    DebuggableUtils::LogFormat(*this, "Report achievements to {0}", platformName);
    for (const Engine::Ref<SocialAchievementKeyInfo>& key : GetAchievements(socialAchievements->info.get())) {
        // Checked for every key, because frames pass while the previous report waits for its
        // answer.
        if (!socialAchievements || !social) co_return;
        if (!key || !key->achievement) continue;
        const int32_t currentValue = GetAchievementProgress(key->achievement.get());
        const int32_t maxValue = key->achievement->maxValue;
        const float ratio = SocialAchievementable::GetRatio(currentValue, maxValue);
        // Only growth is reported.
        if (ratio <= socialAchievements->GetLoadedProgress(key->platformKey)) continue;
        DebuggableUtils::LogFormat(*this, "Report {0} {1}/{2}", key->achievement->name(), currentValue, maxValue);
        // The answer may come after the pass gave up on it: it then lands where nobody looks.
        auto answered = std::make_shared<bool>(false);
        try {
            // The callback holds its own share of the flag, so a late answer writes to live
            // memory. Its bool is ignored: a refusal ends the wait just as a success does.
            socialAchievements->ReportAchievement(key->platformKey, currentValue, maxValue,
                                                  [answered](bool) { *answered = true; });
        } catch (const std::exception& error) {
            // A throwing report is logged and costs only its own key; the remaining keys are still
            // tried.
            Engine::Log::Error("Report of " + key->platformKey + " to " + platformName + " failed: " + error.what());
            continue;
        }
        // Real time keeps the limit independent of game speed: a report sent at second 100 is
        // given up at 130, with a warning, and the next key follows.
        const float deadline = Engine::Time::realtimeSinceStartup() + kReportAnswerTimeout;
        while (!*answered && Engine::Time::realtimeSinceStartup() < deadline) co_yield nullptr;
        if (!*answered) Engine::Log::Warning("No report answer from " + platformName + " for " + key->platformKey);
    }
}

void GameSocialAchievementInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<GameSocialAchievementInfo>(module, "Corvel.Brolt.GameSocialAchievementInfo")
        .Base<DB::DBItem>()
        .Field("maxValue", &GameSocialAchievementInfo::maxValue);
}

void SocialAchievementKeyInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<SocialAchievementKeyInfo>(module, "Corvel.Brolt.SocialAchievementKeyInfo")
        .Base<DB::DBItem>()
        .Field("achievement", &SocialAchievementKeyInfo::achievement)
        .Field("socialPlatform", &SocialAchievementKeyInfo::socialPlatform)
        .Field("platformKey", &SocialAchievementKeyInfo::platformKey);
}

// `info` is not registered, because Awake assigns it on each created instance.
void GameSocialAchievement::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GameSocialAchievement>(module, "Corvel.Brolt.GameSocialAchievement")
        .Base<Engine::Behaviour>();
}

void Achievements::GameSocialAchievementProfileValue::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GameSocialAchievementProfileValue>(
        module, "Corvel.Brolt.Achievements.GameSocialAchievementProfileValue")
        .Base<GameSocialAchievement>()
        .Field("valueName", &GameSocialAchievementProfileValue::valueName);
}

void GameSocialAchievements::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GameSocialAchievements>(module, "Corvel.Brolt.GameSocialAchievements")
        .Base<Engine::Behaviour>()
        .Field("debugSettings", &GameSocialAchievements::_debugSettings)
        .Property("isSending", &GameSocialAchievements::isSending);
}

}  // namespace Corvel::Brolt
