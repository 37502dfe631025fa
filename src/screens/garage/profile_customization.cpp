/*
 * Runs a look preview: a rider cloned from a template shows the player's data, the setters change
 * that data, and the owned differences go to the server when the preview is hidden. Init must come
 * first, as it builds the rider that Show needs. Show loads the data the setters edit, and Hide
 * ends in SaveData, which queues changes for a routine that sends them one after another. Calls
 * into other objects may destroy this component, so methods hold a reference to themselves and
 * test it before touching members again.
 */
#include "screens/garage/profile_customization.h"

#include <utility>

#include "app/app_modules.h"
#include "core/extra/game_extra_utils.h"
#include "economy/prices/payment_data.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/format.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/reflect/member_flags.h"
#include "engine/reflect/module.h"
#include "engine/render/texture.h"
#include "forms/views/gui_item_view.h"
#include "race/ride_player_data.h"
#include "race/smile_pack_info.h"
#include "screens/race/ride_loading.h"
#include "server/profile.h"
#include "server/profile_cosmetics.h"
#include "server/server_profile.h"
#include "utility/scene/scene_node_utils.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

namespace {

// A previewed item worth sending: another than the profile's, and owned.
template <typename T>
bool ShouldSend(const Engine::Ref<T>& previewed, const Engine::Ref<T>& current) {
    // The null test must come first, as IsBought is given the item itself. Sameness means the same
    // object, not equal contents. An item that is not owned can thus be previewed freely, but is
    // not sent.
    return previewed && previewed.get() != current.get() && BuyableUtils::IsBought(*previewed);
}

}  // namespace

void ProfileCustomization::Init() {
    // A component that fails the instance check builds no rider and stays out of the rest of the
    // setup.
    if (!GameExtraUtils::CheckInstance(this, _instance)) return;
    const Engine::Ref<ProfileCustomization> self(this);
    if (Engine::SceneNode* prototype = playerTemplate.get()) {
        // Without a root the rider hangs under this component's own node.
        Engine::Transform* parent = root ? root.get() : &transform();
        Engine::SceneNode& clone = Utils::SceneNodeUtils::CloneTo(*prototype, parent);
        if (!self) return;
        // The template may stand anywhere in the scene; resetting the local pose puts the clone
        // exactly on its parent.
        Engine::Transform& pose = clone.transform();
        pose.set_localPosition(Engine::Vector3::zero);
        pose.set_localRotation(Engine::Quaternion::identity);
        pose.set_localScale(Engine::Vector3::one);
        playerUnit = Engine::Ref<RideUnitLoading>(clone.GetComponentInChildren<RideUnitLoading>(true));
        if (RideUnitLoading* unit = playerUnit.get()) {
            const Engine::Ref<RideUnitLoading> unitRef(unit);
            // The unit receives the texture here, so cameraTexture has to be filled before Init
            // runs; this code does not hand it over again later.
            unit->Init(cameraTexture);
            if (!self || !unitRef) return;
            playerView = Engine::Ref<GUIItemView>(unitRef->sceneNode().GetComponentInChildren<GUIItemView>(true));
        }
        // Also reached when the clone has no RideUnitLoading at all, since the view is searched
        // for below that unit.
        if (!playerView) {
            Engine::Log::Warning(Engine::Format("No player view in {0}", clone.name()),
                                 Engine::Ref<Engine::Object>(this));
        }
    } else {
        Engine::Log::Error("No player template", Engine::Ref<Engine::Object>(this));
    }
    // Either of these may still be empty at this point; Show and the saving code ask again.
    profile = Engine::Ref<Profile>(Profile::instance());
    serverProfile = Engine::Ref<ServerProfile>(AppModules::GetInstance<ServerProfile>());
    // The preview starts hidden. Unless InitPlayerData ran before, there is no player data yet, so
    // the save at the end of Hide returns at once.
    Hide();
}

void ProfileCustomization::OnDestroy() {
    // Only the published instance clears the pointer, so destroying a rejected duplicate leaves
    // the working one in place.
    if (_instance.get() == this) _instance = {};
}

void ProfileCustomization::Show() {
    RideUnitLoading* unit = playerUnit.get();
    // Without a rider nothing happens at all: the root stays as it is, no data is loaded and no
    // event fires.
    if (unit == nullptr) return;
    const Engine::Ref<ProfileCustomization> self(this);
    const Engine::Ref<RideUnitLoading> unitRef(unit);
    if (root) root->sceneNode().SetActive(true);
    if (!self || !unitRef) return;
    // A module made after this component (a late start-up) still counts.
    if (!profile) profile = Engine::Ref<Profile>(Profile::instance());
    if (!serverProfile) serverProfile = Engine::Ref<ServerProfile>(AppModules::GetInstance<ServerProfile>());
    // The data is requested again at each show. The setters later write into this object and
    // refresh the view without passing it to the unit again.
    _playerData = RidePlayerDataUtils::ToRidePlayerData();
    unitRef->SetPlayerData(_playerData);
    if (!self || !unitRef) return;
    unitRef->Show();
    if (!self) return;
    // Listeners may destroy this component; nothing after the call touches a member, so no further
    // test is needed.
    changed.Invoke();
}

// Switches the root off, hides the rider, tells the listeners and saves last. Each step can run
// outside code, hence the test between steps.
void ProfileCustomization::Hide() {
    const Engine::Ref<ProfileCustomization> self(this);
    if (root) root->sceneNode().SetActive(false);
    if (!self) return;
    if (RideUnitLoading* unit = playerUnit.get()) unit->Hide();
    if (!self) return;
    changed.Invoke();
    if (!self) return;
    SaveData();
}

// Loads the data without showing anything, which is enough for the getters, setters and SaveData
// to work.
void ProfileCustomization::InitPlayerData() { _playerData = RidePlayerDataUtils::ToRidePlayerData(); }

void ProfileCustomization::PlayCurrentAnimation() {
    if (RideUnitLoading* unit = playerUnit.get()) unit->PlayUnitAnimation();
}

void ProfileCustomization::RefreshView(bool markAsChanged) {
    const Engine::Ref<ProfileCustomization> self(this);
    if (GUIItemView* view = playerView.get()) {
        // Refresh may destroy the view, so it is marked as changed only if the reference still
        // holds.
        const Engine::Ref<GUIItemView> viewRef(view);
        view->Refresh();
        if (markAsChanged && viewRef) viewRef->MarkAsChanged();
    }
    // The event fires even without a player view, so bound screens still learn of the new choice.
    if (self) changed.Invoke();
}

// Empty until Show or InitPlayerData has loaded the data; the other three getters follow the same
// rule.
Engine::Ref<ProfileBackgroundInfo> ProfileCustomization::backgroundInfo() const {
    return _playerData ? _playerData->profileBackgroundInfo : Engine::Ref<ProfileBackgroundInfo>();
}

// An empty value is accepted and clears the previewed background, but SaveData does not send it.
// Of the setters, only this one also marks the player view as changed.
void ProfileCustomization::set_backgroundInfo(const Engine::Ref<ProfileBackgroundInfo>& value) {
    if (!_playerData) return;
    _playerData->profileBackgroundInfo = value;
    RefreshView(true);
}

Engine::Ref<AvatarInfo> ProfileCustomization::avatarInfo() const {
    return _playerData ? _playerData->userAvatarInfo : Engine::Ref<AvatarInfo>();
}

void ProfileCustomization::set_avatarInfo(const Engine::Ref<AvatarInfo>& value) {
    if (!_playerData) return;
    _playerData->userAvatarInfo = value;
    RefreshView(false);
}

Engine::Ref<ProfileAnimationInfo> ProfileCustomization::animationInfo() const {
    return _playerData ? _playerData->profileAnimationInfo : Engine::Ref<ProfileAnimationInfo>();
}

// Plays the new animation instead of refreshing the player view, then reports the change itself,
// since RefreshView is not involved.
void ProfileCustomization::set_animationInfo(const Engine::Ref<ProfileAnimationInfo>& value) {
    if (!_playerData) return;
    _playerData->profileAnimationInfo = value;
    const Engine::Ref<ProfileCustomization> self(this);
    PlayCurrentAnimation();
    if (self) changed.Invoke();
}

Engine::Ref<SmilePackInfo> ProfileCustomization::smilePackInfo() const {
    return _playerData ? _playerData->smilesPackInfo : Engine::Ref<SmilePackInfo>();
}

void ProfileCustomization::set_smilePackInfo(const Engine::Ref<SmilePackInfo>& value) {
    if (!_playerData) return;
    _playerData->smilesPackInfo = value;
    RefreshView(false);
}

void ProfileCustomization::SaveData() {
    // The local shared pointer keeps this data alive for the whole method, even if the member is
    // replaced.
    const std::shared_ptr<RidePlayerData> data = _playerData;
    if (!data) return;
    if (!profile) profile = Engine::Ref<Profile>(Profile::instance());
    const Profile* current = profile.get();
    if (current == nullptr) return;
    // The order is the server's to see: background, avatar, animation, emote pack.
    if (ShouldSend(data->profileBackgroundInfo, current->profileBackgroundInfo())) {
        // The item is captured now, so previewing another one later does not alter a change
        // already queued. If the profile has background A and avatar A, and the preview has
        // background A and an owned avatar B, only the avatar change is queued.
        _pendingChanges.emplace_back([item = data->profileBackgroundInfo](ServerProfile& server) {
            return server.ChangeUserBackground(item.get());
        });
    }
    if (ShouldSend(data->userAvatarInfo, current->userAvatarInfo())) {
        _pendingChanges.emplace_back(
            [item = data->userAvatarInfo](ServerProfile& server) { return server.ChangeUserAvatar(item.get()); });
    }
    if (ShouldSend(data->profileAnimationInfo, current->profileAnimationInfo())) {
        _pendingChanges.emplace_back([item = data->profileAnimationInfo](ServerProfile& server) {
            return server.ChangeUserAnimation(item.get());
        });
    }
    if (ShouldSend(data->smilesPackInfo, current->smilesPackInfo())) {
        _pendingChanges.emplace_back(
            [item = data->smilesPackInfo](ServerProfile& server) { return server.ChangeUserSmilePack(item.get()); });
    }
    // The change commands are synchronous foreground commands: the pipeline refuses one
    // while another runs, so a save made during an earlier one joins its queue.
    if (_pendingChanges.empty() || _saveRoutine.isRunning()) return;
    // The handle is kept so that later saves can see the routine running and leave their entries
    // to its loop.
    _saveRoutine = StartRoutine(&ProfileCustomization::C_SaveData);
}

Engine::Routine ProfileCustomization::C_SaveData() {
    // The queue is tested again after every change, so entries added while waiting are sent in the
    // same run.
    while (!_pendingChanges.empty()) {
        // The change is moved into the routine and popped before it runs, so entries added during
        // the wait cannot disturb it.
        const Change change = std::move(_pendingChanges.front());
        _pendingChanges.pop_front();
        if (!serverProfile) serverProfile = Engine::Ref<ServerProfile>(AppModules::GetInstance<ServerProfile>());
        ServerProfile* server = serverProfile.get();
        // Without a server module the change is dropped and the loop goes on to the next.
        if (server == nullptr) continue;
        // A refused or failed change ends its run like any other; the next one still goes.
        const Engine::RoutineHandle run = change(*server);
        // Waits for the command to end before taking the next one; a command that has already
        // ended costs no wait.
        if (run.isRunning()) co_yield run;
    }
}

// --- ProfileCustomizationTexture ---

void ProfileCustomizationTexture::Awake() {
    // The preview must sit on the same node; children and parents are not searched.
    ProfileCustomization* preview = sceneNode().GetComponent<ProfileCustomization>();
    if (preview == nullptr) {
        Engine::Log::Error("No profile customization", Engine::Ref<Engine::Object>(this));
        return;
    }
    // A texture assigned beforehand takes precedence, and a width or height of zero or less
    // creates none.
    if (preview->cameraTexture || width <= 0 || height <= 0) return;
    // Has to happen before the preview's Init, which passes the texture to the rider.
    preview->cameraTexture = Engine::Ref<Engine::RenderTexture>(&Engine::RenderTexture::Create(width, height, depth));
}

// --- Registration ---

void ProfileCustomization::DescribeType(Reflect::Module& module) {
    using T = ProfileCustomization;
    // The plus sign turns the captureless lambda into a plain function pointer, and the lambda
    // wraps the raw instance in a reference. Player data is registered read-only; changes go
    // through the four choice properties, whose setters also update the preview.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.ProfileCustomization")
        .Base<CustomizationBase>()
        .Field("root", &T::root)
        .Field("playerTemplate", &T::playerTemplate)
        .Field("cameraTexture", &T::cameraTexture)
        .Field("playerUnit", &T::playerUnit)
        .Field("playerView", &T::playerView)
        .Field("profile", &T::profile)
        .Field("serverProfile", &T::serverProfile)
        .Event("changed", &T::changed)
        .Property(
            "instance", +[]() -> Engine::Ref<T> { return Engine::Ref<T>(T::instance()); })
        .Property("playerData", &T::playerData)
        .Property("backgroundInfo", &T::backgroundInfo, &T::set_backgroundInfo)
        .Property("avatarInfo", &T::avatarInfo, &T::set_avatarInfo)
        .Property("animationInfo", &T::animationInfo, &T::set_animationInfo)
        .Property("smilePackInfo", &T::smilePackInfo, &T::set_smilePackInfo)
        .Method("Show", &T::Show)
        .Method("Hide", &T::Hide)
        .Method("InitPlayerData", &T::InitPlayerData)
        .Method("PlayCurrentAnimation", &T::PlayCurrentAnimation)
        .Method("SaveData", &T::SaveData)
        .Method("C_SaveData", &T::C_SaveData, Reflect::Private);
}

void ProfileCustomizationTexture::DescribeType(Reflect::Module& module) {
    using T = ProfileCustomizationTexture;
    // Only the size and depth are registered; the created texture itself is reached through the
    // preview's cameraTexture.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.ProfileCustomizationTexture")
        .Base<Engine::Behaviour>()
        .Field("width", &T::width)
        .Field("height", &T::height)
        .Field("depth", &T::depth);
}

}  // namespace Corvel::Brolt
