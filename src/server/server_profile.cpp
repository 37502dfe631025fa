/*
 * Runs the player's session with the game server: login, logout and the profile changes in
 * between. C_Login waits for the token, the social module and the region check, sends the login
 * command and then waits for C_PostLogin, which syncs the clock, builds the profile data and sets
 * _isLoggedIn. That flag decides which event ends the login and whether SyncChanges accepts
 * anything. Changes gather in _reloadData until ReloadProfile hands them to the Profile module.
 */
#include "server/server_profile.h"

#include "app/app.h"
#include "app/app_modules.h"
#include "app/current_platform_helper.h"
#include "app/db/json_db_item_utils.h"
#include "app/settings/app_setting.h"
#include "core/json/json_list.h"
#include "core/json/json_values_utils.h"
#include "core/security/sync_time.h"
#include "engine/core/application.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/device/device.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "online/game_network_helper.h"
#include "race/ride_input_mode_info.h"
#include "race/smile_pack_info.h"
#include "server/game_server.h"
#include "server/game_server_connect_steps.h"
#include "server/profile.h"
#include "server/profile_cosmetics.h"
#include "server/server_command_utils.h"
#include "server/server_time_sync.h"
#include "social/game_social/game_social.h"

namespace Corvel::Brolt {

void ServerProfile::Login(bool force) {
    if (_loginRoutine->inProcess() && !force) {
        Engine::Log::Warning("Already relogin");
        return;
    }
    // Post-login is a routine of its own, so it is stopped apart from the login. Left running, it
    // could set _isLoggedIn from the older reply while the new login is still waiting.
    _postLoginRoutine->Stop();
    _loginRoutine->Restart(*this, C_Login());
}

void ServerProfile::Logout() {
    // Read before Stop, since afterwards the routine no longer counts as running and listeners
    // waiting on the broken-off login would get no loginFailed.
    const bool wasInProcess = _loginRoutine->inProcess();
    _loginRoutine->Stop();
    _postLoginRoutine->Stop();
    // The post-login started the clock sync on its own module: it ends with the login.
    if (auto* synchronizer = AppModules::GetInstance<ServerTimeSynchronizer>()) synchronizer->StopSync();
    // The flag drops before the events, so their listeners already find the profile logged out.
    // hasData, _profileData and _reloadData are left as they are.
    _isLoggedIn = false;
    if (wasInProcess) loginFailed.Invoke();
    loggedOut.Invoke();
}

Engine::Routine ServerProfile::C_Login() {
    _isLoggedIn = false;
    _isObsoleteVersion = false;
    Engine::Ref<Profile> profile(AppModules::GetInstance<Profile>());
    // No social module: nothing to wait for and nobody signed in.
    Engine::Ref<GameSocial> social(AppModules::GetInstance<GameSocial>());
    Engine::Log::Info("Wait for profile token");
    while (!profile || !profile->hasProfileToken()) co_yield nullptr;
    GameServerConnectSteps::AddStep("Got profile token");
    if (waitForSocialInit) {
        Engine::Log::Info("Wait for social initializing");
        while (social && !social->isInited()) co_yield nullptr;
    }
    GameServerConnectSteps::AddStep("Social inited");
    Engine::Log::Info("Wait for ping regions");
    // A region check that never ends must not hold the login: after the time-out it goes
    // on without pings.
    bool timedOut = false;
    if (GameNetworkHelper* helper = GameNetworkHelper::instance()) {
        std::shared_ptr<Engine::WaitInstruction> wait = helper->CheckBestRegion();
        // Real seconds; a time-out of zero or less sets no limit. With 10 and a start at 42.5, the
        // wait is given up on the first frame at or past 52.5.
        const double deadline = Engine::Time::realtimeSinceStartupAsDouble() + regionCheckTimeout;
        while (wait && wait->keepWaiting()) {
            if (regionCheckTimeout > 0 && Engine::Time::realtimeSinceStartupAsDouble() >= deadline) {
                Engine::Log::Info("Region check timed out");
                timedOut = true;
                break;
            }
            co_yield nullptr;
        }
    }
    // After a time-out the region data is not read at all, so the command carries "none" as
    // bestRegionCode and an empty regionsPing object, the same as when there are no regions.
    INetworkRegions* regions = timedOut ? nullptr : GameNetworkHelper::networkRegions();
    const std::string bestRegion = regions != nullptr ? regions->GetBestRegion() : std::string("none");
    Engine::Log::Info("Best region: " + bestRegion);
    GameServerConnectSteps::AddStep("Best realtime region found");

    GameServer* server = GameServer::instance();
    if (server == nullptr || !loginCommand || !profile) {
        Engine::Log::Error("No game server or login command");
        // This exit raises loginFailed itself, because co_return skips the events at the end of
        // the routine.
        loginFailed.Invoke();
        co_return;
    }
    Corvel::Server::ServerCommandPtr command = server->CreateCommand(*loginCommand);
    Json::Hash& data = *command->data;
    auto ids = std::make_shared<Json::JsonList>();
    for (const std::optional<std::string>& id : profile->GetIdentities()) {
        // A missing identity is sent as an empty value instead of being left out, so the others
        // keep their positions: three identities with no second one still make a list of three.
        ids->push_back(id ? Engine::Any(*id) : Engine::Any());
    }
    data.SetValue("ids", Engine::Any(ids));
    auto socialIds = std::make_shared<Json::JsonList>();
    if (social) {
        for (const std::string& id : social->GetSocialIds()) socialIds->push_back(Engine::Any(id));
    }
    data.SetValue("socialIds", Engine::Any(socialIds));
    auto loginOptions = std::make_shared<Json::JsonList>();
    for (const std::string& option : CurrentPlatformHelper::loginOptions())
        loginOptions->push_back(Engine::Any(option));
    data.SetValue("loginOptions", Engine::Any(loginOptions));
    const std::optional<std::string>& defaultName = profile->defaultUserName();
    data.SetValue("defaultUserName", defaultName ? Engine::Any(*defaultName) : Engine::Any());
    data.SetValue("deviceName", Engine::Any(Engine::Device::deviceModel()));
    data.SetValue("platform", Engine::Any(Engine::Application::platform()));
    data.SetValue("appVersion", Engine::Any(Engine::Application::version()));
    // C_PostLogin sets hasData and Logout leaves it, so a login after a completed one sends false.
    data.SetValue("initial", Engine::Any(!hasData));
    App* app = AppModules::GetInstance<App>();
    const BuildInfo* build = app != nullptr ? app->buildInfo().get() : nullptr;
    DB::JsonDBItemUtils::Set(data, "platformInfo", build != nullptr ? build->platformInfo.get() : nullptr);
    data.SetValue("bestRegionCode", Engine::Any(bestRegion));
    auto pings = std::make_shared<Json::Hash>();
    if (regions != nullptr) {
        for (const auto& [code, ping] : regions->GetRegionPings()) pings->SetValue(code, Engine::Any(ping));
    }
    data.SetValue("regionsPing", Engine::Any(Json::JsonObjectPtr(pings)));

    Engine::Log::Info("Wait for server login");
    co_yield command->start();

    GameServerConnectSteps::AddStep("Server login done");
    // Read before the result flag, so a refused login can still report an obsolete version. The
    // event doesn't end the login: a reply with both goes on to post-login.
    _isObsoleteVersion = Json::JsonValuesUtils::GetBool(command->result, "isObsoleteVersion", false);
    if (_isObsoleteVersion) {
        Engine::Log::Info("Is obsolete version");
        clientVersionObsolete.Invoke();
    }
    if (ServerCommandUtils::GetResultFlag(*command)) {
        _postLoginRoutine->Restart(*this, C_PostLogin(command->result));
        while (_postLoginRoutine->inProcess()) co_yield nullptr;
    }
    // A good reply isn't enough: C_PostLogin can return early, for example when the clock sync
    // fails, and then _isLoggedIn is still false and loginFailed is raised. On success loggedIn
    // comes after profileChanged, once the post-login has ended.
    if (_isLoggedIn) {
        loggedIn.Invoke();
    } else {
        loginFailed.Invoke();
    }
}

Engine::Routine ServerProfile::C_PostLogin(Json::HashPtr result) {
    SyncTime::serverTimer().Sync(Json::JsonValuesUtils::GetDateTime(result, "serverDateTime", Engine::DateTime::Now()));
    Engine::Ref<ServerTimeSynchronizer> synchronizer(AppModules::GetInstance<ServerTimeSynchronizer>());
    if (synchronizer) {
        synchronizer->SyncTimer(result);
        while (synchronizer && synchronizer->syncInProcess()) co_yield nullptr;
    }
    GameServerConnectSteps::AddStep("Connecting...");
    // The synchronizer is required: with no such module, or when its sync didn't succeed, the
    // login ends here with nothing of the earlier profile replaced.
    if (!synchronizer || !synchronizer->success) co_return;
    GameServerConnectSteps::AddStep("Connecting...");

    Json::HashPtr profileJson = Json::JsonValuesUtils::GetChildOrCreate<Json::Hash>(result, "profileData");
    _profileData =
        std::make_shared<ServerProfileData>(profileJson, Json::JsonValuesUtils::GetString(result, "id", std::string()));
    // Each login starts with new reload data, so changes queued under an earlier one are not
    // carried over.
    _reloadData = std::make_shared<ProfileReloadData>(_profileData);
    _reloadData->reset = true;
    Engine::Log::Info("Profile id: " + _profileData->id());

    banned = _profileData->GetBool("banned", false);
    // A ban is only reported: the login goes on, the profile is loaded and loggedIn still follows.
    if (banned) {
        Engine::Log::Warning("Profile banned");
        profileBanned.Invoke();
    }
    if (Engine::Ref<RideInputModeInfo> mode =
            DB::JsonDBItemUtils::GetDBItem<RideInputModeInfo>(result, "customInputMode")) {
        Engine::Log::Info(Engine::Format("Set custom input: {0}", mode->name()));
        if (AppRideInputSetting* setting = AppModules::GetInstance<AppRideInputSetting>()) {
            setting->SetDefaultInputMode(mode);
        }
    }
    needClearPrefs = Json::JsonValuesUtils::GetBool(result, "needClearPlayerPrefs", false);

    // Raised before the load, so listeners can still act on what the Profile module held until
    // now; _profileData, though, is already the new one.
    beforeProfileChanged.Invoke();
    // Set before the loaders and listeners run, because SyncChanges refuses changes while it is
    // false and they may call it from there.
    _isLoggedIn = true;
    hasData = true;
    // A loader may start a new login: keep what this run hands out alive across the calls.
    const std::shared_ptr<ProfileReloadData> reloadData = _reloadData;
    if (Profile* profile = AppModules::GetInstance<Profile>()) profile->Load(*reloadData, *result);
    loggedInResult.Invoke(*result);
    profileChanged.Invoke();
    GameServerConnectSteps::AddStep("Connecting...");
}

// Queues changes for the next ReloadProfile and applies the profile part to _profileData at once.
// Custom changes alone also give Change, though _profileData is untouched; null or empty input for
// both gives None. No event is raised here: loaders and profileChanged listeners learn of a Change
// through ReloadProfile.
ServerProfile::SyncResult ServerProfile::SyncChanges(const Json::HashPtr& profileDataChanges,
                                                     const Json::HashPtr& customChanges) {
    if (!_isLoggedIn || !_reloadData) {
        Engine::Log::Error("Not logged in");
        return SyncResult::Error;
    }
    bool changed = false;
    if (customChanges != nullptr && customChanges->Count() > 0) {
        _reloadData->customChangesList.push_back(customChanges);
        changed = true;
    }
    if (profileDataChanges != nullptr && profileDataChanges->Count() > 0) {
        _reloadData->profileChangesList.push_back(profileDataChanges);
        _profileData->SetChanges(*profileDataChanges);
        return SyncResult::Change;
    }
    return changed ? SyncResult::Change : SyncResult::None;
}

void ServerProfile::ReloadProfile(bool reset) {
    beforeProfileChanged.Invoke();
    // The local pointer keeps this object alive if a loader starts a new login that replaces
    // _reloadData. Clear then empties the old object and not the new login's, and it waits until
    // Reload has used the queued lists.
    if (const std::shared_ptr<ProfileReloadData> reloadData = _reloadData) {
        reloadData->reset = reset;
        if (Profile* profile = AppModules::GetInstance<Profile>()) profile->Reload(*reloadData);
        reloadData->Clear();
    }
    profileChanged.Invoke();
}

Engine::RoutineHandle ServerProfile::StartChange(const Engine::Ref<GameServerCommandInfo>& commandInfo, const char* key,
                                                 Engine::Any value) {
    GameServer* server = GameServer::instance();
    // With no server or an unset command nothing is sent and the handle is empty, so callers can't
    // take a returned handle as proof of a request.
    if (server == nullptr || !commandInfo) return {};
    Corvel::Server::ServerCommandPtr command = server->CreateCommand(*commandInfo);
    command->data->SetValue(key, std::move(value));
    return command->start();
}

namespace {

Engine::Any ItemValue(const DB::IDBItem* item) {
    Engine::Any value;
    DB::JsonDBItemUtils::ConvertFromDBItem(item, value);
    return value;
}

}  // namespace

Engine::RoutineHandle ServerProfile::ChangeUserName(const std::string& userName) {
    return StartChange(changeUserNameCommand, "userName", Engine::Any(userName));
}
Engine::RoutineHandle ServerProfile::ChangeUserAvatar(const AvatarInfo* item) {
    return StartChange(changeUserAvatarCommand, "item", ItemValue(item));
}
Engine::RoutineHandle ServerProfile::ChangeUserBackground(const ProfileBackgroundInfo* item) {
    return StartChange(changeUserBackgroundCommand, "item", ItemValue(item));
}
Engine::RoutineHandle ServerProfile::ChangeUserAnimation(const ProfileAnimationInfo* item) {
    return StartChange(changeUserAnimationCommand, "item", ItemValue(item));
}
Engine::RoutineHandle ServerProfile::ChangeUserSmilePack(const SmilePackInfo* item) {
    return StartChange(changeUserSmilePackCommand, "item", ItemValue(item));
}

// Listeners such as ServerItemCache subscribe through the class and not an instance, so their
// entries can outlast a profile component. Clearing drops them without telling the owners; an
// event added to the class needs its own line here.
void ServerProfile::ResetEvents() {
    clientVersionObsolete.Clear();
    profileBanned.Clear();
    beforeProfileChanged.Clear();
    profileChanged.Clear();
    loggedInResult.Clear();
    loggedIn.Clear();
    loginFailed.Clear();
    loggedOut.Clear();
}

void ServerProfile::DescribeType(Engine::Reflect::Module& module) {
    // The quoted names stand apart from the C++ ones: whatever looks a member up by name breaks
    // when its string changes, but not when only the member is renamed.
    Engine::ComponentClass<ServerProfile>(module, "Corvel.Brolt.ServerProfile")
        .Base<Engine::Behaviour>()
        .Field("loginCommand", &ServerProfile::loginCommand)
        .Field("waitForSocialInit", &ServerProfile::waitForSocialInit)
        .Field("regionCheckTimeout", &ServerProfile::regionCheckTimeout)
        .Field("changeUserNameCommand", &ServerProfile::changeUserNameCommand)
        .Field("changeUserAvatarCommand", &ServerProfile::changeUserAvatarCommand)
        .Field("changeUserBackgroundCommand", &ServerProfile::changeUserBackgroundCommand)
        .Field("changeUserAnimationCommand", &ServerProfile::changeUserAnimationCommand)
        .Field("changeUserSmilePackCommand", &ServerProfile::changeUserSmilePackCommand)
        .Property("isLoggedIn", &ServerProfile::isLoggedIn)
        .Property("loginInProcess", &ServerProfile::loginInProcess)
        .Property("isObsoleteVersion", &ServerProfile::isObsoleteVersion)
        .Property("serverId", &ServerProfile::serverId)
        .Event("loggedIn", &ServerProfile::loggedIn)
        .Event("loginFailed", &ServerProfile::loginFailed)
        .Event("loggedOut", &ServerProfile::loggedOut)
        .Event("profileChanged", &ServerProfile::profileChanged)
        .Event("beforeProfileChanged", &ServerProfile::beforeProfileChanged)
        .Method<void(bool)>("Login", &ServerProfile::Login)
        .Method<void()>("Logout", &ServerProfile::Logout);
}

}  // namespace Corvel::Brolt
