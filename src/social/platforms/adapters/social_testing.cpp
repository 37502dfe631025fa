/*
 * Imitates a social platform without any real service: the user and friends come from the
 * component's fields and requests are answered after a configured delay. SocialTesting covers
 * sign-in, avatars and friends, and saves one flag so that a sign-in can be remembered between
 * starts. The achievement and score components log each request and later report success. They
 * hold the callback of the running request in an optional slot, which also serves as the busy
 * mark.
 */
#include "social/platforms/adapters/social_testing.h"

#include <memory>

#include "core/jobs/behaviour_utils.h"
#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/player_context.h"
#include "engine/device/device.h"
#include "engine/device/device_services.h"
#include "engine/lang/errors.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "engine/render/texture2d.h"
#include "engine/resources/resources.h"
#include "server/web.h"

namespace Corvel::Social {

namespace {

// Every byte but the unreserved characters percent-encoded, so that an id stays one path
// segment: it cannot add a segment, a query or another host.
std::string EscapePathSegment(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned, so that bytes from 0x80 up give a table index between 0 and 15 and not a
    // negative one.
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // High half first, then the low half. A slash is 0x2F, giving the digits 2 and F, so
            // "a/b" becomes "a%2Fb".
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    return out;
}

}  // namespace

void SocialTestUserData::Encode(Json::JsonRef json) const {
    json->SetValue("id", Engine::Any(id));
    json->SetValue("name", Engine::Any(name));
    // The key is "avatar" although the field is avatarUrl; readers of the encoded data must use
    // the key.
    json->SetValue("avatar", Engine::Any(avatarUrl));
}

std::string SocialTesting::playerName() const {
    CheckLogin();
    return _me.name;
}

std::string SocialTesting::playerId() const {
    CheckLogin();
    return _me.id;
}

// Fills an id pattern with the device's user name as first argument and the platform's name as
// second, so that one set of configured users can give different ids on different devices.
std::string SocialTesting::FormatId(const std::string& id) {
    const std::string& user = Engine::PlayerContext::Require().device().info().userName;
    const std::string platform(Engine::RuntimePlatformName(Engine::Device::platform()));
    try {
        return Engine::Format(id, user, platform);
    } catch (const Engine::FormatException& error) {
        Engine::Log::Error("Testing user id \"" + id + "\" is not a valid format: " + error.what());
        // A malformed pattern is used literally as the id, so a typing error in the settings does
        // not stop the start-up.
        return id;
    }
}

void SocialTesting::Initialize() {
    // Patterns are replaced in place by the finished ids, before anything can look a user up:
    // FindUser and GetFriendData compare with the finished form.
    _me.id = FormatId(_me.id);
    for (SocialTestUserData& user : _friends) user.id = FormatId(user.id);
    LoadData();
    // _autoLogin signs in at every start; _rememberLogin does so only if the last saved state was
    // signed in, which is why LoadData comes first. On this path OnInitialized is raised by
    // OnLoggedIn, so only the other branch raises it directly.
    if ((_rememberLogin && _wasLoggedIn) || _autoLogin) {
        Login();
    } else {
        Utils::BehaviourUtils::WaitTime(*this, _testDelay, [this] { OnInitialized(); });
    }
}

void SocialTesting::OnInitialized() {
    Engine::Log::Info("initialized testing: " + (info ? info->name() : std::string()));
    SocialBase::OnInitialized();
}

void SocialTesting::OnLoggedIn() {
    // A sign-in at start-up also completes the initialisation, so that is reported before the
    // sign-in itself. The two handlers below do the same.
    OnInitialized();
    // State is set and saved before the base is told, so that code reacting to the event already
    // sees the player as signed in.
    _isLoggedIn = true;
    _wasLoggedIn = true;
    SaveData();
    Engine::Log::Info("Login testing: " + (info ? info->name() : std::string()));
    SocialBase::OnLoggedIn();
}

void SocialTesting::OnLoginFailed() {
    OnInitialized();
    // _wasLoggedIn keeps its value, so a remembered sign-in is tried again at the next start.
    _isLoggedIn = false;
    SaveData();
    Engine::Log::Info("Login failed testing: " + (info ? info->name() : std::string()));
    SocialBase::OnLoginFailed();
}

void SocialTesting::OnLoggedOut() {
    OnInitialized();
    _isLoggedIn = false;
    // Forgets the remembered sign-in: the next start stays signed out unless _autoLogin is set.
    _wasLoggedIn = false;
    SaveData();
    Engine::Log::Info("Logout testing: " + (info ? info->name() : std::string()));
    SocialBase::OnLoggedOut();
}

void SocialTesting::OnSaveData(const std::shared_ptr<Json::Hash>& settings) {
    settings->SetValue("wasLoggedIn", Engine::Any(_wasLoggedIn));
}

void SocialTesting::OnLoadData(const std::shared_ptr<Json::Hash>& settings) {
    _wasLoggedIn = Json::JsonValuesUtils::GetBool(settings, "wasLoggedIn", false);
}

// The imitated sign-in succeeds every time; only the delay makes it behave like a real,
// asynchronous one.
void SocialTesting::Login() {
    Utils::BehaviourUtils::WaitTime(*this, _testDelay, [this] { OnLoggedIn(); });
}

void SocialTesting::Logout() {
    Utils::BehaviourUtils::WaitTime(*this, _testDelay, [this] { OnLoggedOut(); });
}

// Looks at the own user first, then at the friends in order; null for an unknown id. The pointer
// leads into this component's own data, so it must not be kept across a change of _friends.
const SocialTestUserData* SocialTesting::FindUser(const std::string& socialId) const {
    if (socialId == _me.id) return &_me;
    for (const SocialTestUserData& user : _friends)
        if (user.id == socialId) return &user;
    return nullptr;
}

void SocialTesting::GetAvatar(TextureCompleted completed) { GetAvatar(_me.id, std::move(completed)); }

void SocialTesting::GetAvatar(const std::string& socialId, TextureCompleted completed) {
    const SocialTestUserData* user = FindUser(socialId);
    // Unknown users and users without a configured avatar get a picture from the avatar server,
    // addressed by their id. A configured avatar is a resource path despite the field's name, and
    // is loaded locally after the delay.
    if (user == nullptr || user->avatarUrl.empty()) {
        // Only the id is escaped, not the configured path pattern around it, whose own slashes
        // must stay separators.
        auto web = std::make_shared<Web>(_avatarsURI, Engine::Format(_avatarPath, EscapePathSegment(socialId)));
        web->GetTexture(*this, std::move(completed));
        return;
    }
    // The path is copied into the closure, so the delayed step does not depend on the user entry
    // still being in place.
    Utils::BehaviourUtils::WaitTime(*this, _testDelay, [path = user->avatarUrl, completed = std::move(completed)] {
        Engine::Ref<Engine::Texture2D> texture = Engine::Resources::Load<Engine::Texture2D>(path);
        if (completed) completed(texture);
    });
}

void SocialTesting::GetFriends(FriendsCompleted completed) {
    Utils::BehaviourUtils::WaitTime(*this, _testDelay, [this, completed = std::move(completed)] {
        // Set when the delayed answer arrives, not at the call, so GetFriendData gives nothing
        // until the list has been delivered, as with a real network.
        _friendsInited = true;
        std::vector<std::string> ids;
        for (const SocialTestUserData& user : _friends) ids.push_back(user.id);
        if (completed) completed(ids);
    });
}

Json::HashPtr SocialTesting::GetFriendData(const std::string& id) {
    // Null means either that the friends are not loaded yet or, further down, that the id belongs
    // to no friend. The own user is not searched.
    if (!_friendsInited) return nullptr;
    for (const SocialTestUserData& user : _friends) {
        if (user.id != id) continue;
        auto hash = std::make_shared<Json::Hash>();
        user.Encode(*hash);
        return hash;
    }
    return nullptr;
}

void SocialAchievementableTesting::ReportAchievement(const std::string& id, int32_t currentValue, int32_t maxValue,
                                                     ResultCallback callback) {
    CheckLogin();
    // One request at a time, shared with UnlockAchievement. A second one is logged and dropped,
    // and its callback is not called.
    if (_reportAchievementCallback) {
        Engine::Log::Error("Progress already reporting for some achievement");
        return;
    }
    // The slot is filled even when the caller passes an empty callback, so the request still
    // counts as running; that is why the callback is tested again before the call.
    _reportAchievementCallback = std::move(callback);
    Engine::Log::Info("Report achievment: " + id + " " + std::to_string(currentValue) + "/" + std::to_string(maxValue));
    Utils::BehaviourUtils::WaitTime(*this, _delay, [this, id, currentValue, maxValue] {
        SetLoadedProgress(id, GetRatio(currentValue, maxValue));
        // The callback is moved out and the slot emptied before the call. The callback may then
        // start the next report at once; with the slot still full that report would be refused.
        ResultCallback done = std::move(*_reportAchievementCallback);
        _reportAchievementCallback.reset();
        if (done) done(true);
    });
}

void SocialAchievementableTesting::UnlockAchievement(const std::string& id, ResultCallback callback) {
    CheckLogin();
    if (_reportAchievementCallback) {
        Engine::Log::Error("Progress already reporting for some achievement");
        return;
    }
    // Uses the same slot as ReportAchievement, so an unlock and a report exclude each other.
    _reportAchievementCallback = std::move(callback);
    Engine::Log::Info("Unlock achievment: " + id);
    Utils::BehaviourUtils::WaitTime(*this, _delay, [this] {
        ResultCallback done = std::move(*_reportAchievementCallback);
        _reportAchievementCallback.reset();
        if (done) done(true);
    });
}

void SocialAchievementableTesting::LoadAchievementsProgress(LoadCallback callback) {
    // Loading has a slot of its own and can run alongside a report.
    if (_getAchievementsProgressCallback) {
        Engine::Log::Error("Get achievements progress already executed");
        return;
    }
    Engine::Log::Info("Get achievements progress");
    _getAchievementsProgressCallback = std::move(callback);
    Utils::BehaviourUtils::WaitTime(*this, _delay, [this] {
        LoadCallback done = std::move(*_getAchievementsProgressCallback);
        _getAchievementsProgressCallback.reset();
        // Reports success with no entries, like a player who has not made progress on anything
        // yet.
        if (done) done(true, {});
    });
}

void SocialAchievementableTesting::ShowAchievements() { Engine::Log::Info("ShowAchievements"); }

void SocialScorableTesting::ReportScore(int32_t score, const std::string& leaderboardId, ResultCallback callback) {
    CheckLogin();
    // Same scheme as for achievements: one score at a time whatever the leaderboard, and the slot
    // is emptied before the callback runs.
    if (_reportScoreCallback) {
        Engine::Log::Error("Scores already reporting for some leaderboard");
        return;
    }
    _reportScoreCallback = std::move(callback);
    Engine::Log::Info("Report score: " + leaderboardId + " " + std::to_string(score));
    Utils::BehaviourUtils::WaitTime(*this, _delay, [this] {
        ResultCallback done = std::move(*_reportScoreCallback);
        _reportScoreCallback.reset();
        if (done) done(true);
    });
}

void SocialScorableTesting::ShowLeaderboards() { Engine::Log::Info("ShowLeaderboards"); }

void SocialScorableTesting::ShowLeaderboard(const std::string& leaderboardId) {
    Engine::Log::Info("ShowLeaderboard: " + leaderboardId);
}

// Registered as a plain struct because SocialTesting holds it by value, once as _me and as the
// elements of _friends.
void SocialTestUserData::DescribeType(Engine::Reflect::Module& module) {
    module.Struct<SocialTestUserData>("Corvel.Social.SocialTestUserData")
        .Field("id", &SocialTestUserData::id)
        .Field("name", &SocialTestUserData::name)
        .Field("avatarUrl", &SocialTestUserData::avatarUrl);
}

void SocialTesting::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    // Two groups of private fields: kEditor for the configuration stored with the component,
    // kState for what changes while the game runs. _wasLoggedIn belongs to the second, since it is
    // saved through OnSaveData.
    constexpr auto kEditor = Reflect::Private | Reflect::Stored;
    constexpr auto kState = Reflect::Private | Reflect::DoNotStore;
    Engine::ComponentClass<SocialTesting>(module, "Corvel.Social.SocialTesting")
        .Base<SocialBase>()
        .Field("_testDelay", &SocialTesting::_testDelay, kEditor)
        .Field("_avatarsURI", &SocialTesting::_avatarsURI, kEditor)
        .Field("_avatarPath", &SocialTesting::_avatarPath, kEditor)
        .Field("_me", &SocialTesting::_me, kEditor)
        .Field("_friends", &SocialTesting::_friends, kEditor)
        .Field("_rememberLogin", &SocialTesting::_rememberLogin, kEditor)
        .Field("_autoLogin", &SocialTesting::_autoLogin, kEditor)
        .Field("_isLoggedIn", &SocialTesting::_isLoggedIn, kState)
        .Field("_wasLoggedIn", &SocialTesting::_wasLoggedIn, kState)
        .Field("_friendsInited", &SocialTesting::_friendsInited, kState);
}

void SocialAchievementableTesting::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    // The delay is the one setting registered here; the pending callbacks are left out because
    // they mean something only while a request runs.
    Engine::ComponentClass<SocialAchievementableTesting>(module, "Corvel.Social.SocialAchievementableTesting")
        .Base<SocialAchievementable>()
        .Field("_delay", &SocialAchievementableTesting::_delay, Reflect::Private | Reflect::Stored);
}

void SocialScorableTesting::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    Engine::ComponentClass<SocialScorableTesting>(module, "Corvel.Social.SocialScorableTesting")
        .Base<SocialScorable>()
        .Field("_delay", &SocialScorableTesting::_delay, Reflect::Private | Reflect::Stored);
}

}  // namespace Corvel::Social
