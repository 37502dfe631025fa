/*
 * Waits for the social platforms to initialise, then keeps the friends, the avatar address and the
 * server's list of social ids in step with the logged-in accounts. Awake starts C_Init, which
 * raises socialsInited and makes the first avatar and friends refresh; later logins and logouts
 * reach OnSocialStateChanged, which refreshes all three. The friends pass and the server update
 * are routines spread over frames, while the avatar address is built at once. Ids sent to the
 * server carry their platform's key in front, a form shared by the encoding, decoding and lookup
 * methods.
 */
#include "social/game_social/game_social.h"

#include <memory>

#include "app/app.h"
#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "core/extra/game_extra_utils.h"
#include "core/json/json_list.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/yield.h"
#include "engine/lang/errors.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "forms/gui_extra_utils.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_popup_info.h"
#include "server/game_server.h"
#include "server/server_profile.h"
#include "social/platforms/social_platforms.h"
#include "utility/debugging/print_utils.h"

namespace Corvel::Brolt {

namespace {

using Social::SocialBase;
using Social::SocialPlatforms;

// Every byte but RFC 3986's unreserved characters and ":" percent-encoded, so that a player
// id cannot change the picture address's host, path or query.
std::string EscapePlayerId(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: a byte above 127 would be negative as a signed char, and the
    // shift below would then index outside kHex.
    for (unsigned char c : text) {
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~' || c == ':';
        if (kept) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // The high four bits come first: "/" is 0x2F, so 2 and 15 give "%2F".
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    return out;
}

std::string NameOf(const Engine::Ref<Social::SocialPlatformInfo>& info) { return info ? info->name() : std::string(); }

}  // namespace

void GameSocial::ResetEvents() {
    friendsUpdated.Clear();
    socialsInited.Clear();
}

void GameSocial::Awake() {
    // An instance that fails this check keeps _accepted false and starts no routine.
    if (!GameExtraUtils::CheckGlobalInstance(this, _instance)) return;
    _accepted = true;
    StartRoutine(C_Init());
}

void GameSocial::OnEnable() {
    SocialBase::loggedIn.Add(this, &GameSocial::OnSocialStateChanged);
    SocialBase::loggedOut.Add(this, &GameSocial::OnSocialStateChanged);
}

void GameSocial::OnDisable() {
    SocialBase::loggedIn.Remove(this, &GameSocial::OnSocialStateChanged);
    SocialBase::loggedOut.Remove(this, &GameSocial::OnSocialStateChanged);
}

void GameSocial::OnDestroy() {
    // Only the registered instance clears the pointer; the end of a rejected one leaves it alone.
    if (_instance.get() == this) _instance = {};
}

void GameSocial::OnSocialStateChanged(Engine::Ref<Social::SocialPlatformInfo>) {
    // OnEnable subscribes a rejected instance too, so this test is what keeps it from acting on
    // the events.
    if (!_accepted) return;
    InitFriends();
    UpdateSocialAvatarUrl();
    UpdateServerProfileSocialIds();
}

void GameSocial::UpdateServerProfileSocialIds() {
    // Set before the routine is looked at, so that both a running and a new one find the request.
    _needUpdateServerProfileSocialIds = true;
    // A running update picks the request up.
    if (!_updateSocialIdsCoroutine.inProcess())
        _updateSocialIdsCoroutine.Start(*this, C_UpdateServerProfileSocialIds());
}

Engine::Routine GameSocial::C_UpdateServerProfileSocialIds() {
    while (!App::isAppInited()) co_yield nullptr;
    while (_needUpdateServerProfileSocialIds) {
        co_yield nullptr;
        // Lowered before the ids are read: a login during the command raises it again and causes
        // another pass with fresh ids.
        _needUpdateServerProfileSocialIds = false;
        ServerProfile* profile = AppModules::GetInstance<ServerProfile>();
        GameServer* server = GameServer::instance();
        // The flag is already down, so continue ends the loop and nothing is sent; a later call
        // has to ask again.
        if (profile == nullptr || !profile->isLoggedIn() || server == nullptr || !updateSocialIdsCommand) continue;
        Server::ServerCommandPtr command = server->CreateCommand(*updateSocialIdsCommand);
        auto ids = std::make_shared<Json::JsonList>();
        // With nobody logged in the list is empty and is still sent, so the server also hears of
        // the last logout.
        for (const std::string& id : GetSocialIds()) ids->push_back(Engine::Any(id));
        command->data->SetValue("socialIds", Engine::Any(ids));
        co_yield command->start();
    }
}

Engine::Routine GameSocial::C_Init() {
    // One deadline for all platforms: once it has passed, the rest are not waited for. Each
    // look is at the end of a frame, so a platform that finishes in a frame ends the wait in
    // that same frame whatever the order of the frame's routines.
    const float deadline = Engine::Time::time() + _maxInitTime;
    const std::vector<Engine::Ref<SocialBase>> socials = SocialPlatforms::GetSocials();
    // Platforms are waited for in turn against the shared deadline. With a limit of 10 seconds and
    // a first platform that takes 7, the others have 3 left between them.
    for (const Engine::Ref<SocialBase>& social : socials) {
        while (social && !social->isInitialized() && Engine::Time::time() < deadline)
            co_yield Engine::Yield::EndOfFrame();
    }
    // Looked at only after all the waits, since a platform passed over at one point may have
    // finished by now.
    std::vector<std::string> missing;
    for (const Engine::Ref<SocialBase>& social : socials)
        if (social && !social->isInitialized()) missing.push_back(NameOf(social->info));
    if (!missing.empty())
        Engine::Log::Error("Can't initialize platforms: " + Debugging::PrintUtils::PrintAll(missing)->ToString());
    // Must be set before InitFriends, which does nothing while it is false. It is set even when
    // platforms are missing, so waiting code is not held up for good.
    _isInited = true;
    socialsInited.Invoke();
    UpdateSocialAvatarUrl();
    InitFriends();
}

std::vector<Engine::Ref<SocialBase>> GameSocial::initedSocials() {
    std::vector<Engine::Ref<SocialBase>> result;
    for (const Engine::Ref<SocialBase>& social : SocialPlatforms::GetSocials())
        if (social && social->isInitialized()) result.push_back(social);
    return result;
}

std::vector<Engine::Ref<SocialBase>> GameSocial::loggedSocials() {
    std::vector<Engine::Ref<SocialBase>> result;
    // initedSocials has already dropped the null entries, so no test is needed here.
    for (const Engine::Ref<SocialBase>& social : initedSocials())
        if (social->isLoggedIn()) result.push_back(social);
    return result;
}

// Joins the lists platform by platform, with the ids as the platforms gave them; an id found in
// two lists appears twice.
std::vector<std::string> GameSocial::allFriends() const {
    std::vector<std::string> result;
    for (const auto& [info, ids] : _friends) result.insert(result.end(), ids.begin(), ids.end());
    return result;
}

// A null platform gives an empty list. The cast is there only to build the Ref that serves as the
// key.
std::vector<std::string> GameSocial::GetFriends(const Social::SocialPlatformInfo* info) const {
    std::vector<std::string> ids;
    if (info != nullptr)
        _friends.TryGetValue(Engine::Ref<Social::SocialPlatformInfo>(const_cast<Social::SocialPlatformInfo*>(info)),
                             ids);
    return ids;
}

std::vector<std::string> GameSocial::GetSocialIds() const {
    std::vector<std::string> ids;
    for (const Engine::Ref<SocialBase>& social : loggedSocials()) {
        const auto* info = dynamic_cast<const GameSocialPlatformInfo*>(social->info.get());
        if (info == nullptr || info->encodeKey.empty()) {
            const std::string name = NameOf(social->info);
            // Add succeeds only for a name not seen before, so each platform name is warned about
            // once, however often the ids are collected.
            if (_warnedWithoutKey.Add(name))
                Engine::Log::Warning("Social platform " + name + " has no encode key; its id is not sent");
            continue;
        }
        ids.push_back(EncodeId(social->playerId(), *info));
    }
    return ids;
}

void GameSocial::InitFriends() {
    // A login during initialisation needs no pass of its own, because C_Init calls this at its
    // end.
    if (!_isInited) return;
    // The old pass is stopped first; otherwise two passes would fill the same _friends in turns.
    if (_friendsRoutine) StopRoutine(_friendsRoutine);
    _friendsRoutine = StartRoutine(C_UpdateFriends());
}

Engine::Routine GameSocial::C_UpdateFriends() {
    _friendsInited = false;
    _friends.Clear();
    for (const Engine::Ref<SocialBase>& social : SocialPlatforms::GetSocials()) {
        if (!social || !social->isInitialized() || !social->isLoggedIn()) continue;
        // The answer may come after this pass gave up on it (or was restarted): it then
        // lands in a record nobody reads.
        auto answer = std::make_shared<std::optional<std::vector<std::string>>>();
        // The optional tells an empty answer from no answer: a player without friends ends the
        // wait at once instead of running into the timeout.
        social->GetFriends([answer](const std::vector<std::string>& ids) { *answer = ids; });
        // Each platform gets a deadline of its own, so two silent platforms hold the pass for
        // about twice kFriendsAnswerTimeout.
        const float deadline = Engine::Time::realtimeSinceStartup() + kFriendsAnswerTimeout;
        while (!answer->has_value() && Engine::Time::realtimeSinceStartup() < deadline) co_yield nullptr;
        if (!answer->has_value()) Engine::Log::Warning("No friends answer from " + NameOf(social->info));
        // A silent platform is entered with an empty list, and the pass goes on to the next one.
        _friends.Set(social->info, answer->value_or(std::vector<std::string>{}));
    }
    _friendsInited = true;
    friendsUpdated.Invoke();
}

void GameSocial::UpdateSocialAvatarUrl() {
    // Cleared first, so that after a logout the old player's address does not remain.
    _socialAvatarUrl.reset();
    for (const Engine::Ref<SocialBase>& social : loggedSocials()) {
        const auto* info = dynamic_cast<const GameSocialPlatformInfo*>(social->info.get());
        if (info == nullptr || info->userAvatarUrlFormat.empty()) continue;
        try {
            _socialAvatarUrl = Engine::Format(info->userAvatarUrlFormat, EscapePlayerId(social->playerId()),
                                              avatarWidth, avatarHeight);
        } catch (const Engine::FormatException& error) {
            Engine::Log::Error("Picture address format of " + info->name() + " does not format: " + error.what());
        }
        // The first logged-in platform with a format decides. If that format fails, the address
        // stays unset and no other platform is tried.
        return;
    }
}

// This is a plain function, not a coroutine: the popup is told to open during the call itself, and
// the returned routine only waits until it is ready.
Engine::Routine GameSocial::ShowLoadScreen() {
    const Engine::Ref<Forms::IGUIFormInfo> popup(_loadingPopup.get());
    Forms::GUIFormManagerUtils::SimpleOpen(popup);
    return GUIExtraUtils::C_WaitForState(popup, Forms::GUILayerFormState::Ready);
}

// Closing also starts at the call; the returned routine waits for the popup to reach the None
// state.
Engine::Routine GameSocial::HideLoadScreen() {
    const Engine::Ref<Forms::IGUIFormInfo> popup(_loadingPopup.get());
    Forms::GUIFormManagerUtils::SimpleClose(popup);
    return GUIExtraUtils::C_WaitForState(popup, Forms::GUILayerFormState::None);
}

std::string GameSocial::EncodeId(const std::string& id, const GameSocialPlatformInfo& platformInfo) {
    // Encoding twice is harmless: with the key "ab", "12" becomes "ab:12", and "ab:12" comes back
    // unchanged.
    if (IsPlatformId(id, platformInfo)) return id;
    return platformInfo.encodeKey + ":" + id;
}

bool GameSocial::IsPlatformId(const std::string& id, const GameSocialPlatformInfo& platformInfo) {
    // The colon is part of the comparison, so the key "a" does not claim "ab:12". An id shorter
    // than the prefix simply does not match.
    const std::string prefix = platformInfo.encodeKey + ":";
    return id.compare(0, prefix.size(), prefix) == 0;
}

std::string GameSocial::DecodeId(const std::string& id, const GameSocialPlatformInfo& platformInfo) {
    if (!IsPlatformId(id, platformInfo)) return std::string();
    // The extra 1 skips the colon: for "ab:12" the cut is at 3 and leaves "12". An id of another
    // platform has already returned empty.
    return id.substr(platformInfo.encodeKey.size() + 1);
}

Engine::Ref<GameSocialPlatformInfo> GameSocial::FindPlatformInfo(const std::string& id) {
    // The first item whose prefix fits wins, so keys have to differ between platforms for the
    // answer to be unique.
    for (const Engine::Ref<GameSocialPlatformInfo>& item : DB::DBList::GetItems<GameSocialPlatformInfo>())
        if (item && IsPlatformId(id, *item)) return item;
    return {};
}

void GameSocial::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    // The quoted names are separate from the C++ members: renaming a member leaves its registered
    // name as it is until the string changes too.
    Engine::ComponentClass<GameSocial>(module, "Corvel.Brolt.GameSocial")
        .Base<Engine::Behaviour>()
        .Field("facebookInfo", &GameSocial::facebookInfo)
        .Field("updateSocialIdsCommand", &GameSocial::updateSocialIdsCommand)
        .Field("avatarWidth", &GameSocial::avatarWidth)
        .Field("avatarHeight", &GameSocial::avatarHeight)
        .Field("_maxInitTime", &GameSocial::_maxInitTime, Reflect::Private | Reflect::Stored)
        .Field("_loadingPopup", &GameSocial::_loadingPopup, Reflect::Private | Reflect::Stored)
        .Property("isInited", &GameSocial::isInited)
        .Property("friendsInited", &GameSocial::friendsInited)
        .Property("isUpdating", &GameSocial::isUpdating);
}

}  // namespace Corvel::Brolt
