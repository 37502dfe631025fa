#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/jobs/routine_singleton.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/dictionary.h"
#include "engine/lang/event.h"
#include "engine/lang/hash_set.h"
#include "social/platforms/game_social_platform_info.h"
#include "social/platforms/social_base.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {
class GUIPopupInfo;
}

namespace Corvel::Brolt {

class GameServerCommandInfo;

// The game's layer over the platforms: waits at start-up, within `_maxInitTime` seconds of game
// time, until every platform has finished its sign-in attempt (the moment the server login
// waits for), then keeps each signed-in platform's friends and the signed-in user's picture
// address. A second instance destroys itself.
class GameSocial : public Engine::Behaviour {
public:
    // How long a platform's friends answer is waited for, in seconds of real time.
    static constexpr float kFriendsAnswerTimeout = 30.0f;

    static inline Engine::Event<> friendsUpdated;
    static inline Engine::Event<> socialsInited;
    static void ResetEvents();
    static GameSocial* instance() { return _instance.get(); }

    Engine::Ref<GameSocialPlatformInfo> facebookInfo;
    // The command that replaces the player's social ids on the game server.
    Engine::Ref<GameServerCommandInfo> updateSocialIdsCommand;
    int32_t avatarWidth = 256;
    int32_t avatarHeight = 256;
    float _maxInitTime = 10;
    // Shown while a sign-in, sign-out or like of the social menu runs; none: nothing shown.
    Engine::Ref<GUIPopupInfo> _loadingPopup;

    // True once the start-up wait has ended, also when some platform did not finish.
    bool isInited() const { return _isInited; }
    bool friendsInited() const { return _friendsInited; }
    const std::optional<std::string>& socialAvatarUrl() const { return _socialAvatarUrl; }

    // The platform objects that are initialised, in registry order; those signed in.
    static std::vector<Engine::Ref<Social::SocialBase>> initedSocials();
    static std::vector<Engine::Ref<Social::SocialBase>> loggedSocials();

    std::vector<std::string> allFriends() const;
    std::vector<std::string> GetFriends(const Social::SocialPlatformInfo* info) const;
    // The social id ("<encodeKey>:<player id>") of every signed-in platform, in platform order.
    // A platform whose item has no encode key is left out, with one warning per platform.
    std::vector<std::string> GetSocialIds() const;

    void InitFriends();
    void UpdateSocialAvatarUrl();
    // Asks for the server's copy of the social ids to be replaced by GetSocialIds(); requests
    // of one frame are merged, and nothing is sent while the server profile is logged out (the
    // next login carries the ids).
    void UpdateServerProfileSocialIds();
    // From the request until the command has finished.
    bool isUpdating() const { return _updateSocialIdsCoroutine.inProcess(); }

    static std::string EncodeId(const std::string& id, const GameSocialPlatformInfo& platformInfo);
    static bool IsPlatformId(const std::string& id, const GameSocialPlatformInfo& platformInfo);
    static std::string DecodeId(const std::string& id, const GameSocialPlatformInfo& platformInfo);
    // The first platform item whose ids `id` is one of, or none.
    static Engine::Ref<GameSocialPlatformInfo> FindPlatformInfo(const std::string& id);

    // Opens the loading popup; the routine ends once it is shown (at once without one).
    Engine::Routine ShowLoadScreen();
    // Closes it; the routine ends once it is gone.
    Engine::Routine HideLoadScreen();

    Engine::Routine C_Init();
    Engine::Routine C_UpdateFriends();
    Engine::Routine C_UpdateServerProfileSocialIds();

    // Forgets the instance (tests).
    static void ResetState() { _instance = {}; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnSocialStateChanged(Engine::Ref<Social::SocialPlatformInfo> info);

    static inline Engine::Ref<GameSocial> _instance;
    Engine::Dictionary<Engine::Ref<Social::SocialPlatformInfo>, std::vector<std::string>> _friends;
    std::optional<std::string> _socialAvatarUrl;
    bool _isInited = false;
    bool _friendsInited = false;
    bool _accepted = false;
    Engine::RoutineHandle _friendsRoutine;
    Utils::RoutineSingleton _updateSocialIdsCoroutine;
    bool _needUpdateServerProfileSocialIds = false;
    // Platforms already warned about for a missing encode key.
    mutable Engine::HashSet<std::string> _warnedWithoutKey;
};

}  // namespace Corvel::Brolt
