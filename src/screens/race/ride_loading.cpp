/*
 * Builds a row of preview slots for the loading screen and keeps them in step with the racers
 * known to matchmaking. RideLoading clones the slots in Awake, UpdatePlayers assigns racer data to
 * them, and Show builds the units, starts their animations and turns on the cameras. Each preview
 * can draw into its own render texture, which the item views hand to the screen. Static events
 * tell the views about changes, and a view recognises its own slot by pointer. Building units and
 * raising events can run code that destroys these objects, so the long methods hold a Ref to
 * themselves and test it before going on.
 */
#include "screens/race/ride_loading.h"

#include <utility>

#include "app/app_modules.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/bike_utils.h"
#include "bike/rider/rider.h"
#include "engine/core/animator.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/reflect/member_flags.h"
#include "engine/reflect/module.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "online/room_data.h"
#include "online/server_matchmaking.h"
#include "race/finish/ride_reports_module.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_player_data.h"
#include "race/ride_unit.h"
#include "server/profile_cosmetics.h"
#include "utility/scene/scene_node_utils.h"

namespace Corvel::Brolt {

namespace {

void ResetLocalPose(Engine::Transform& transform) {
    transform.set_localPosition(Engine::Vector3::zero);
    transform.set_localRotation(Engine::Quaternion::identity);
    transform.set_localScale(Engine::Vector3::one);
}

}  // namespace

// --- RideUnitLoading ---

void RideUnitLoading::Init(const Engine::Ref<Engine::RenderTexture>& cameraTexture) {
    // Kept even when there is no camera, so that cameraTexture() can still answer.
    _cameraTexture = cameraTexture;
    // The camera's aspect is read from its target, so a new target is all it takes.
    if (Engine::Camera* view = camera.get()) view->set_targetTexture(cameraTexture);
}

// Only stores the data and marks the change; the unit is built by a later Show().
void RideUnitLoading::SetPlayerData(std::shared_ptr<RidePlayerData> player) {
    _playerData = std::move(player);
    MarkAsChanged();
}

// Does nothing without both player data and a unit, so an empty slot can be shown without harm.
// The unit is initialised and recreated first, and only then are its bike and rider placed on
// their points.
void RideUnitLoading::Show() {
    // The local copy keeps the data alive even if a callback replaces _playerData while the unit
    // is being built.
    const std::shared_ptr<RidePlayerData> data = _playerData;
    RideUnit* racer = unit.get();
    if (data == nullptr || racer == nullptr) return;
    // Building the unit runs the parts' own callbacks, which may destroy anything here.
    const Engine::Ref<RideUnitLoading> self(this);
    const Engine::Ref<RideUnit> unitRef(racer);
    racer->Init(data->bikeData(), data->riderData());
    // A Ref tests false once its object is destroyed, so the test is repeated after each step that
    // can run foreign code. Without it the next line could use a dead unit or a dead preview.
    if (!self || !unitRef) return;
    unitRef->RecreateUnit();
    if (!self || !unitRef) return;
    if (Engine::SceneNode* point = bikePoint.get()) {
        // The bike is read only after RecreateUnit(), and may still be missing, in which case just
        // the rider is placed.
        if (BikeConstructor* bike = unitRef->bike()) {
            Engine::Transform& root = bike->transform();
            root.SetParent(&point->transform(), false);
            // The bike is placed by its wheels instead of by its own origin, so it doesn't get the
            // plain zero pose that the rider gets below.
            BikeUtils::ResetBikeLocalPositionByWheels(root);
            root.set_localScale(Engine::Vector3::one);
            Utils::SceneNodeUtils::SetLayerInHierarchy(root.sceneNode(), point->layer());
        }
    }
    // Placing the bike changes the scene, so both objects are tested again before the rider is
    // touched.
    if (!self || !unitRef) return;
    if (Engine::SceneNode* point = riderPoint.get()) {
        if (Rider* rider = unitRef->rider()) {
            rider->transform().SetParent(&point->transform(), false);
            ResetLocalPose(rider->transform());
        }
    }
}

// Needs a unit that Show() has already built, because the animator is looked up under the rider. A
// missing rider is logged; a missing animator is passed over silently.
void RideUnitLoading::PlayUnitAnimation() {
    Rider* rider = unit ? unit->rider() : nullptr;
    if (rider == nullptr) {
        Engine::Log::Warning("No rider", Engine::Ref<Engine::Object>(this));
        return;
    }
    Engine::Animator* animator = rider->sceneNode().GetComponentInChildren<Engine::Animator>(true);
    if (animator == nullptr) return;
    const Engine::Ref<ProfileAnimationInfo> animation =
        _playerData != nullptr ? _playerData->profileAnimationInfo : Engine::Ref<ProfileAnimationInfo>();
    // The index is set before the trigger so that the animator already has it when the trigger
    // takes effect. Without player data or a chosen animation, index 0 is used.
    animator->SetInteger("ProfileAnimationIndex", animation ? animation->animationIndex : 0);
    animator->SetTrigger("PlayProfileAnimation");
}

// Clears the unit but keeps _playerData, so a later Show() can build the same racer again.
void RideUnitLoading::Hide() {
    if (RideUnit* racer = unit.get()) racer->Clear();
}

// --- RideLoading ---

void RideLoading::ResetState() {
    // These are static and outlive any one RideLoading, so the instance and all the subscriptions
    // have to be dropped by hand.
    _instance = {};
    playersChanged.Clear();
    rideLoadingShowed.Clear();
    rideLoadingHided.Clear();
    gotPlayer.Clear();
    lostPlayer.Clear();
}

void RideLoading::Awake() {
    // The first instance to wake becomes the shared one. A second still builds its own slots but
    // doesn't take over.
    if (!_instance) _instance = Engine::Ref<RideLoading>(this);
    CreatePlayers();
}

// Runs once from Awake and appends to _players, so a second call would add a second set of slots.
// With maxPlayers at zero or below there are no slots and no error.
void RideLoading::CreatePlayers() {
    if (maxPlayers <= 0) return;
    Engine::SceneNode* prototype = playerTemplate.get();
    if (prototype == nullptr) {
        Engine::Log::Error("No player template", Engine::Ref<Engine::Object>(this));
        return;
    }
    // Without a playersRoot the clones go under this object itself.
    Engine::Transform* root = playersRoot ? &playersRoot->transform() : &transform();
    for (int32_t i = 0; i < maxPlayers; ++i) {
        auto slot = std::make_shared<RideLoadingPlayer>();
        slot->index = i;
        Engine::SceneNode& clone = Utils::SceneNodeUtils::CloneTo(*prototype, root);
        ResetLocalPose(clone.transform());
        // Must follow ResetLocalPose, which would put the clone back at zero. With distanceBetween
        // at (3, 0, 0), slot 0 stands at the origin and slot 2 at (6, 0, 0).
        clone.transform().set_localPosition(distanceBetween * static_cast<float>(i));
        RideUnitLoading* preview = clone.GetComponentInChildren<RideUnitLoading>(true);
        if (preview != nullptr) {
            const size_t at = static_cast<size_t>(i);
            // There may be fewer textures than slots: with 4 slots and 2 textures, slots 2 and 3
            // get an empty reference.
            preview->Init(at < cameraTextures.size() ? cameraTextures[at] : Engine::Ref<Engine::RenderTexture>());
            // Only a shown model draws its previews.
            if (Engine::Camera* view = preview->camera.get()) view->set_enabled(false);
            // The clone may carry over a unit from the template, so it is cleared and the slot
            // starts empty.
            if (RideUnit* racer = preview->unit.get()) racer->Clear();
            slot->unitLoading = Engine::Ref<RideUnitLoading>(preview);
        }
        // The slot is added even if the clone had no RideUnitLoading, which keeps the position in
        // _players equal to slot->index. That is why the loops over the slots test unitLoading for
        // null.
        _players.push_back(std::move(slot));
    }
}

void RideLoading::OnEnable() {
    // Subscribing doesn't fill the slots by itself; they follow at the next event or at a direct
    // call to UpdatePlayers().
    onUsersChanged_ = ServerMatchmaking::requestUsersChanged.Add([this] { UpdatePlayers(); });
}

void RideLoading::OnDisable() { ServerMatchmaking::requestUsersChanged.Remove(onUsersChanged_); }

void RideLoading::OnDestroy() {
    // Only the registered instance clears the pointer, so destroying a second RideLoading leaves
    // the first in place.
    if (_instance.get() == this) _instance = {};
}

void RideLoading::SetCamerasEnabled(bool enabled) {
    for (const PlayerPtr& slot : _players) {
        RideUnitLoading* preview = slot->unitLoading.get();
        if (preview == nullptr) continue;
        if (Engine::Camera* view = preview->camera.get()) view->set_enabled(enabled);
    }
}

void RideLoading::Show() {
    const Engine::Ref<RideLoading> self(this);
    // Raised before any unit is built. On a first show _showed is still false here, so a listener
    // that updates the players only stores their data, and the loop below then builds them.
    rideLoadingShowed.Invoke();
    if (!self) return;
    // The slot list is fixed once built, and the slots are shared records.
    const std::vector<PlayerPtr> slots = _players;
    for (const PlayerPtr& slot : slots) {
        if (RideUnitLoading* preview = slot->unitLoading.get()) preview->Show();
        if (!self) return;
    }
    // A second pass, so animations start only after all the units are built. Slots without data
    // are skipped, as they have no rider and would log a warning.
    for (const PlayerPtr& slot : slots) {
        RideUnitLoading* preview = slot->unitLoading.get();
        if (preview != nullptr && preview->hasPlayerData()) preview->PlayUnitAnimation();
    }
    SetCamerasEnabled(true);
    // Set last: from now on UpdatePlayers() builds a newly assigned racer at once instead of
    // leaving it to Show().
    _showed = true;
}

void RideLoading::Hide() {
    const std::vector<PlayerPtr> slots = _players;
    const Engine::Ref<RideLoading> self(this);
    // Walks a copy of the list, as clearing a unit may run code that destroys this object along
    // with _players.
    for (const PlayerPtr& slot : slots) {
        if (RideUnitLoading* preview = slot->unitLoading.get()) preview->Hide();
        if (!self) return;
    }
    SetCamerasEnabled(false);
    // Cleared before the event so that a listener which updates the players doesn't have units
    // built for a hidden screen.
    _showed = false;
    rideLoadingHided.Invoke();
}

void RideLoading::Clear() {
    const std::vector<PlayerPtr> slots = _players;
    // Uses only the copied slots, so unlike Show() and Hide() it needs no test that this object is
    // still alive.
    for (const PlayerPtr& slot : slots) {
        if (RideUnitLoading* preview = slot->unitLoading.get()) preview->Clear();
    }
}

void RideLoading::UpdatePlayers() {
    const ServerMatchmaking* matchmaking = AppModules::GetInstance<ServerMatchmaking>();
    // The local pointer holds the request while the other overload runs. If matchmaking, the
    // request or its loading data is missing, null is passed on, which empties all the slots.
    const std::shared_ptr<MatchmakingRequest> request =
        matchmaking != nullptr ? matchmaking->request() : std::shared_ptr<MatchmakingRequest>();
    UpdatePlayers(request != nullptr ? request->loadingData.get() : nullptr);
}

// Lines up the racers in slot order, local player first, then the other users, then the bots, and
// changes only the slots whose racer differs. Racers beyond the last slot are not shown, and slots
// beyond the last racer are emptied.
void RideLoading::UpdatePlayers(const RoomLoadingData* loadingData) {
    std::vector<std::shared_ptr<RidePlayerData>> racers;
    if (loadingData != nullptr) {
        const std::shared_ptr<RidePlayerData>& local = loadingData->localPlayer;
        if (local != nullptr) racers.push_back(local);
        for (const std::shared_ptr<RidePlayerData>& user : loadingData->users) {
            if (user == nullptr) continue;
            // The users list may contain the local player, who was added above. With local A,
            // users A and B and bot C, the order is A, B, C, so a fourth slot stays empty.
            if (local != nullptr && user->id() == local->id()) continue;
            racers.push_back(user);
        }
        for (const std::shared_ptr<RidePlayerData>& bot : loadingData->bots) {
            if (bot != nullptr) racers.push_back(bot);
        }
    }
    const Engine::Ref<RideLoading> self(this);
    const std::vector<PlayerPtr> slots = _players;
    for (size_t i = 0; i < slots.size(); ++i) {
        const PlayerPtr& slot = slots[i];
        const Engine::Ref<RideUnitLoading> preview = slot->unitLoading;
        if (!preview) continue;
        const std::shared_ptr<RidePlayerData>& current = preview->playerData();
        const std::shared_ptr<RidePlayerData> next = i < racers.size() ? racers[i] : nullptr;
        // Ids compare as text; two empty slots are the same.
        const bool same = (current == nullptr && next == nullptr) ||
                          (current != nullptr && next != nullptr && current->id() == next->id());
        // An unchanged racer keeps its data and its built unit, and raises no event for the slot.
        if (same) continue;
        if (next != nullptr) {
            // Stored before the event so that listeners already find the new racer in the slot.
            preview->SetPlayerData(next);
            gotPlayer.Invoke(slot);
            if (!self) return;
            // The listener may have destroyed the preview or hidden the screen, so both are tested
            // again after the event. Show() may destroy the preview too, hence the second test
            // before the animation.
            if (_showed && preview) {
                preview->Show();
                if (preview) preview->PlayUnitAnimation();
            }
        } else {
            preview->SetPlayerData(nullptr);
            lostPlayer.Invoke(slot);
        }
        if (!self) return;
    }
    // Raised once at the end, when all the slots are settled, and also when none of them changed.
    playersChanged.Invoke();
}

// --- RideLoadingTextures ---

void RideLoadingTextures::Awake() {
    RideLoading* model = sceneNode().GetComponent<RideLoading>();
    if (model == nullptr) {
        Engine::Log::Error("No ride loading", Engine::Ref<Engine::Object>(this));
        return;
    }
    // Textures that are already assigned are kept, even if there are fewer than maxPlayers.
    // CreatePlayers() reads the list while it clones the slots, so it has to be filled before
    // RideLoading wakes for the previews to get these textures.
    if (!model->cameraTextures.empty() || width <= 0 || height <= 0) return;
    for (int32_t i = 0; i < model->maxPlayers; ++i) {
        model->cameraTextures.emplace_back(&Engine::RenderTexture::Create(width, height, depth));
    }
}

// --- GUIViewRideLoading ---

std::vector<RideLoading::PlayerPtr> GUIViewRideLoading::players() const {
    // Returns a copy of the slot list, but the slots in it are shared, so the views see the same
    // records as the model.
    return loading ? loading->players() : std::vector<RideLoading::PlayerPtr>{};
}

void GUIViewRideLoading::OnEnable() {
    onPlayersChanged_ = RideLoading::playersChanged.Add([this] { MarkAsChanged(); });
}

void GUIViewRideLoading::OnDisable() { RideLoading::playersChanged.Remove(onPlayersChanged_); }

void GUIViewRideLoading::OnShow() {
    // Looked up on each show, so the view follows a model that was replaced while it was hidden.
    // If none is awake yet, players() is empty.
    loading = Engine::Ref<RideLoading>(RideLoading::instance());
    MarkAsChanged();
}

// --- GUIItemViewLoadingPlayer ---

Engine::Ref<RideUnitLoading> GUIItemViewLoadingPlayer::unitLoading() const {
    const RideLoading::PlayerPtr slot = loadingPlayer();
    return slot != nullptr ? slot->unitLoading : Engine::Ref<RideUnitLoading>();
}

int32_t GUIItemViewLoadingPlayer::index() const {
    const RideLoading::PlayerPtr slot = loadingPlayer();
    // Counts from 1 for display: slot 0 reads as 1, and 0 means there is no slot.
    return slot != nullptr ? slot->index + 1 : 0;
}

std::shared_ptr<RidePlayerData> GUIItemViewLoadingPlayer::playerData() const {
    const Engine::Ref<RideUnitLoading> preview = unitLoading();
    return preview ? preview->playerData() : nullptr;
}

Engine::Ref<Engine::RenderTexture> GUIItemViewLoadingPlayer::cameraTexture() const {
    const Engine::Ref<RideUnitLoading> preview = unitLoading();
    return preview ? preview->cameraTexture() : Engine::Ref<Engine::RenderTexture>();
}

// The loading data and the race keep separate player records, so they are matched by id. Without
// data, without a race, or with no match in it, the player counts as not ready.
bool GUIItemViewLoadingPlayer::playerReady() const {
    const std::shared_ptr<RidePlayerData> data = playerData();
    const Ride* ride = Ride::instance();
    if (data == nullptr || ride == nullptr) return false;
    for (const Ride::PlayerPtr& participant : ride->players()) {
        if (participant != nullptr && participant->playerId() == data->id()) return participant->stateData().ready;
    }
    return false;
}

void GUIItemViewLoadingPlayer::OnEnable() {
    onGotPlayer_ = RideLoading::gotPlayer.Add(this, &GUIItemViewLoadingPlayer::OnGotPlayer);
}

void GUIItemViewLoadingPlayer::OnDisable() { RideLoading::gotPlayer.Remove(onGotPlayer_); }

void GUIItemViewLoadingPlayer::OnGotPlayer(const RideLoading::PlayerPtr& player) {
    // The event is static and reaches the other rows too, so a row answers only for its own slot.
    // Comparing pointers works because UpdatePlayers() passes on the very slot record the list
    // holds.
    if (player == nullptr || player != loadingPlayer()) return;
    const Engine::Ref<GUIItemViewLoadingPlayer> self(this);
    MarkAsChanged();
    // Marking the change may rebuild the list and destroy this row, so its own event is raised
    // only if it is still there.
    if (self) gotPlayer.Invoke();
}

// --- GUIItemViewRidePlayerReport ---

bool GUIItemViewRidePlayerReport::reported() const { return module && module->PlayerReported(player()); }

std::string GUIItemViewRidePlayerReport::comment() const {
    if (!module) return {};
    // No stored comment reads as an empty string, the same as having no module.
    return module->GetComment(player()).value_or(std::string());
}

void GUIItemViewRidePlayerReport::set_comment(std::string value) {
    if (!module) return;
    // Stored before the change is marked, so a reader that answers at once gets the new text.
    module->SetComment(player(), std::move(value));
    MarkAsChanged();
}

void GUIItemViewRidePlayerReport::Report() {
    if (module) module->ReportPlayer(player());
}

void GUIItemViewRidePlayerReport::OnEnable() {
    // Outside a race the module is left as it was, possibly empty, so the methods above test it
    // before use.
    if (Ride::instance() != nullptr) module = Engine::Ref<RideReportsModule>(Ride::GetModule<RideReportsModule>());
}

// --- Registration ---

void RideLoadingPlayer::DescribeType(Engine::Reflect::Module& module) {
    // Registered as a plain class and not as a component, since slots are shared records made by
    // CreatePlayers() and not parts of a scene node.
    module.Class<RideLoadingPlayer>("Corvel.Brolt.RideLoadingPlayer")
        .Field("index", &RideLoadingPlayer::index)
        .Field("unitLoading", &RideLoadingPlayer::unitLoading);
}

void RideUnitLoading::DescribeType(Engine::Reflect::Module& module) {
    using T = RideUnitLoading;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.RideUnitLoading")
        .Base<Corvel::Binding::DataSource>()
        .Field("bikePoint", &T::bikePoint)
        .Field("riderPoint", &T::riderPoint)
        .Field("unit", &T::unit)
        .Field("camera", &T::camera)
        .Field("_playerData", &T::_playerData, Engine::Reflect::Private)
        .Field("_cameraTexture", &T::_cameraTexture, Engine::Reflect::Private)
        .Property("playerData", &T::playerData)
        .Property("hasPlayerData", &T::hasPlayerData)
        .Property("cameraTexture", &T::cameraTexture)
        .Method("Init", &T::Init)
        .Method("SetPlayerData", &T::SetPlayerData)
        .Method("Show", &T::Show)
        .Method("PlayUnitAnimation", &T::PlayUnitAnimation)
        .Method("Clear", &T::Clear)
        .Method("Hide", &T::Hide);
}

void RideLoading::DescribeType(Engine::Reflect::Module& module) {
    using T = RideLoading;
    // UpdatePlayers is overloaded, so the cast picks the version without arguments for the
    // reflected method. The events are static members, shared by all instances.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.RideLoading")
        .Base<Engine::Behaviour>()
        .Field("maxPlayers", &T::maxPlayers)
        .Field("cameraTextures", &T::cameraTextures)
        .Field("playerTemplate", &T::playerTemplate)
        .Field("playersRoot", &T::playersRoot)
        .Field("distanceBetween", &T::distanceBetween)
        .Field("_players", &T::_players, Engine::Reflect::Private)
        .Field("_showed", &T::_showed, Engine::Reflect::Private)
        .Property("players", &T::players)
        .Event("playersChanged", &T::playersChanged)
        .Event("rideLoadingShowed", &T::rideLoadingShowed)
        .Event("rideLoadingHided", &T::rideLoadingHided)
        .Event("gotPlayer", &T::gotPlayer)
        .Event("lostPlayer", &T::lostPlayer)
        .Method("Show", &T::Show)
        .Method("Hide", &T::Hide)
        .Method("Clear", &T::Clear)
        .Method("UpdatePlayers", static_cast<void (T::*)()>(&T::UpdatePlayers))
        .Method("OnRideReady", &T::OnRideReady);
}

void RideLoadingTextures::DescribeType(Engine::Reflect::Module& module) {
    using T = RideLoadingTextures;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.RideLoadingTextures")
        .Base<Engine::Behaviour>()
        .Field("width", &T::width)
        .Field("height", &T::height)
        .Field("depth", &T::depth);
}

void GUIViewRideLoading::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewRideLoading;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewRideLoading")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("loading", &T::loading)
        .Property("players", &T::players);
}

void GUIItemViewLoadingPlayer::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewLoadingPlayer;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewLoadingPlayer")
        .Base<GUIItemView>()
        .Property("loadingPlayer", &T::loadingPlayer)
        .Property("unitLoading", &T::unitLoading)
        .Property("index", &T::index)
        .Property("hasPlayer", &T::hasPlayer)
        .Property("playerData", &T::playerData)
        .Property("cameraTexture", &T::cameraTexture)
        .Property("playerReady", &T::playerReady)
        .Event("gotPlayer", &T::gotPlayer);
}

void GUIItemViewRidePlayerReport::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewRidePlayerReport;
    // The comment has both a getter and a setter, so it can be written by name, while the other
    // properties here can only be read.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewRidePlayerReport")
        .Base<GUIItemView>()
        .Field("module", &T::module)
        .Property("player", &T::player)
        .Property("reported", &T::reported)
        .Property("comment", &T::comment, &T::set_comment)
        .Property("hasComment", &T::hasComment)
        .Method("Report", &T::Report);
}

}  // namespace Corvel::Brolt
