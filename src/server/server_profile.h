#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/jobs/routine_singleton.h"
#include "core/json/hash.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/event.h"
#include "server/profile_data.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class AvatarInfo;
class GameServerCommandInfo;
class ProfileAnimationInfo;
class ProfileBackgroundInfo;
class SmilePackInfo;

// Logs the player in to the game server and owns the logged-in state: waits for the
// profile token, the social platforms and the region check, sends the login, sets the
// clock, builds the profile data and hands it to every loader. Replies of later commands
// merge their changes in through SyncChanges and ReloadProfile. Main thread only.
class ServerProfile : public Engine::Behaviour {
public:
    static constexpr char ItemChar = '@';

    enum class SyncResult : int32_t { None = 0, Error = 1, Change = 2 };

    static inline Engine::Event<> clientVersionObsolete;
    static inline Engine::Event<> profileBanned;
    static inline Engine::Event<> beforeProfileChanged;
    static inline Engine::Event<> profileChanged;
    static inline Engine::Event<const Json::JsonObject&> loggedInResult;
    static inline Engine::Event<> loggedIn;
    static inline Engine::Event<> loginFailed;
    static inline Engine::Event<> loggedOut;

    Engine::Ref<GameServerCommandInfo> loginCommand;
    bool waitForSocialInit = false;
    // Seconds of real time the login waits for the region check; 0 or less waits as long
    // as the check runs.
    float regionCheckTimeout = 10;
    Engine::Ref<GameServerCommandInfo> changeUserNameCommand;
    Engine::Ref<GameServerCommandInfo> changeUserAvatarCommand;
    Engine::Ref<GameServerCommandInfo> changeUserBackgroundCommand;
    Engine::Ref<GameServerCommandInfo> changeUserAnimationCommand;
    Engine::Ref<GameServerCommandInfo> changeUserSmilePackCommand;

    // Survive a logout: screens keep the last profile and the next login is not initial.
    bool hasData = false;
    bool banned = false;
    bool needClearPrefs = false;

    bool isLoggedIn() const { return _isLoggedIn; }
    // The login routine is in process; it waits for the post-login, so this covers both.
    bool loginInProcess() const { return _loginRoutine->inProcess(); }
    bool isObsoleteVersion() const { return _isObsoleteVersion; }
    const ServerProfileData& profileData() const { return *_profileData; }
    const std::string& serverId() const { return _profileData->id(); }

    // Not forced while a login runs: the warning "Already relogin" and nothing else.
    // Otherwise stops the post-login and restarts the login.
    void Login(bool force);
    // Stops the login and the post-login (a post-login cut here must not mark a player
    // logged in on a connection that is gone); the last profile data stays.
    void Logout();

    // Each starts its command and returns the handle of its run; the new values come back
    // as the reply's profile changes.
    Engine::RoutineHandle ChangeUserName(const std::string& userName);
    Engine::RoutineHandle ChangeUserAvatar(const AvatarInfo* item);
    Engine::RoutineHandle ChangeUserBackground(const ProfileBackgroundInfo* item);
    Engine::RoutineHandle ChangeUserAnimation(const ProfileAnimationInfo* item);
    Engine::RoutineHandle ChangeUserSmilePack(const SmilePackInfo* item);

    // Applies one reply's change objects (either may be none): Error when logged out,
    // Change when something was added to the lists, else None.
    SyncResult SyncChanges(const Json::HashPtr& profileDataChanges, const Json::HashPtr& customChanges);
    // The loaders on the changed data, then the change lists are emptied.
    void ReloadProfile(bool reset = false);

    // The lists of the current login's reload data (none before the first login).
    const ProfileReloadData* reloadData() const { return _reloadData.get(); }

    // Forgets every handler of the static events (tests).
    static void ResetEvents();

    static void DescribeType(Engine::Reflect::Module& module);

private:
    Engine::Routine C_Login();
    Engine::Routine C_PostLogin(Json::HashPtr result);
    Engine::RoutineHandle StartChange(const Engine::Ref<GameServerCommandInfo>& commandInfo, const char* key,
                                      Engine::Any value);

    std::shared_ptr<Utils::RoutineSingleton> _loginRoutine = std::make_shared<Utils::RoutineSingleton>();
    std::shared_ptr<Utils::RoutineSingleton> _postLoginRoutine = std::make_shared<Utils::RoutineSingleton>();
    bool _isLoggedIn = false;
    bool _isObsoleteVersion = false;
    std::shared_ptr<ServerProfileData> _profileData = std::make_shared<ServerProfileData>();
    // Shared, so a loader run keeps its reload data even when a loader starts a new login.
    std::shared_ptr<ProfileReloadData> _reloadData;
};

}  // namespace Corvel::Brolt
