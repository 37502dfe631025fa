#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/json/json_object.h"
#include "social/platforms/social_base.h"
#include "social/platforms/social_component.h"

namespace Corvel::Social {

// A simulated user of the testing platform, written as {"id", "name", "avatar"}. A plain
// record (editor data is copied by value), so it encodes itself without the coding interface.
struct SocialTestUserData {
    // A format in the data: "{0}" the operating-system user, "{1}" the device platform.
    std::string id;
    std::string name;
    // A resource path of a picture; empty when the picture is downloaded.
    std::string avatarUrl;

    void Encode(Json::JsonRef json) const;
    static void DescribeType(Engine::Reflect::Module& module);
};

// A platform that simulates a signed-in user and friends; every answer comes after
// `_testDelay` seconds of game time and a sign-in never fails.
class SocialTesting : public SocialBase {
public:
    float _testDelay = 0;
    std::string _avatarsURI;
    // "{0}" is the user's id, URL-escaped.
    std::string _avatarPath;
    SocialTestUserData _me;
    std::vector<SocialTestUserData> _friends;
    bool _rememberLogin = false;
    bool _autoLogin = false;
    bool _isLoggedIn = false;
    bool _wasLoggedIn = false;
    bool _friendsInited = false;

    bool isLoggedIn() const override { return _isLoggedIn; }
    std::string playerName() const override;
    std::string playerId() const override;
    void Initialize() override;
    void OnInitialized() override;
    void OnLoggedIn() override;
    void OnLoginFailed() override;
    void OnLoggedOut() override;
    void OnSaveData(const std::shared_ptr<Json::Hash>& settings) override;
    void OnLoadData(const std::shared_ptr<Json::Hash>& settings) override;
    void Login() override;
    void Logout() override;
    void GetAvatar(TextureCompleted completed) override;
    void GetAvatar(const std::string& socialId, TextureCompleted completed) override;
    void GetFriends(FriendsCompleted completed) override;
    // None before the friends were delivered, and for an unknown id.
    Json::HashPtr GetFriendData(const std::string& id) override;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    // `id` formatted with the user name and the platform; kept as written when it does not
    // format.
    static std::string FormatId(const std::string& id);
    const SocialTestUserData* FindUser(const std::string& socialId) const;
};

// Achievements that answer after `_delay`, one pending operation of each kind at a time.
class SocialAchievementableTesting : public SocialAchievementable {
public:
    float _delay = 0;
    std::optional<ResultCallback> _reportAchievementCallback;
    std::optional<LoadCallback> _getAchievementsProgressCallback;

    void LoadAchievementsProgress(LoadCallback callback) override;
    void ReportAchievement(const std::string& id, int32_t currentValue, int32_t maxValue,
                           ResultCallback callback) override;
    void UnlockAchievement(const std::string& id, ResultCallback callback) override;
    void ShowAchievements() override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Leaderboards that answer after `_delay`, one pending report at a time.
class SocialScorableTesting : public SocialScorable {
public:
    float _delay = 0;
    std::optional<ResultCallback> _reportScoreCallback;

    void ReportScore(int32_t score, const std::string& leaderboardId, ResultCallback callback) override;
    void ShowLeaderboards() override;
    void ShowLeaderboard(const std::string& leaderboardId) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Social
