/*
 * Feeds the race screens with data from the running race and turns their input into race actions.
 * The frame-level views read `Ride::instance()` afresh in their getters, while the row views read
 * the item they were given; both fall back to empty values when there is nothing to read. Views
 * subscribe to static race events in `OnEnable` and unsubscribe in `OnDisable`, and a handler
 * usually just calls `MarkAsChanged`. That call, `SetItem` and event listeners can destroy the
 * view running them, so longer methods hold a `Ref` to themselves and test it before going on. The
 * `DescribeType` functions at the end register the members by name.
 */
#include "screens/race/gui_view_ride.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "bike/rider/rider.h"
#include "economy/i_playable_info.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/yield.h"
#include "engine/math/quaternion.h"
#include "engine/reflect/member_flags.h"
#include "engine/reflect/module.h"
#include "forms/components/gui_framework_components.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_frame.h"
#include "forms/gui_start_frame.h"
#include "race/i_ride_player.h"
#include "race/ride_player_data.h"
#include "race/ride_player_utils.h"
#include "race/ride_unit.h"
#include "race/smile_pack_info.h"
#include "race/unit/player_durability.h"
#include "race/unit/player_nitro.h"
#include "race/unit/ride_player_perks.h"
#include "race/unit/ride_unit_smiles.h"
#include "social/users/user_data.h"
#include "utility/scene/scene_node_utils.h"

namespace Corvel::Brolt {

// Rounding up keeps the number above 0 while any time remains: 0.4 seconds left shows 1, where a
// plain cast would already show 0.
int32_t RideCountdown::SecondsBeforeStart(const Ride& ride) {
    return static_cast<int32_t>(std::ceil(TimeBeforeStart(ride)));
}

// --- GUIViewRide ---

Ride::PlayerList GUIViewRide::players() const {
    // The race is looked up on each call and not kept, so a getter never holds a pointer to a race
    // that has ended. Outside a race the list is empty.
    const Ride* race = Ride::instance();
    return race != nullptr ? race->players() : Ride::PlayerList{};
}

Ride::PlayerPtr GUIViewRide::localPlayer() const {
    const Ride* race = Ride::instance();
    return race != nullptr ? race->localPlayer() : nullptr;
}

// True from the start of the countdown on, whereas `rideFullyStarted` also needs the countdown to
// have run out. With 2 seconds left on a started race, this one is true and the other false.
bool GUIViewRide::rideStarted() const {
    const Ride* race = Ride::instance();
    return race != nullptr && race->isRideStarted();
}

bool GUIViewRide::rideFullyStarted() const {
    const Ride* race = Ride::instance();
    return race != nullptr && RideCountdown::FullyStarted(*race);
}

Engine::Ref<DB::IDBItem> GUIViewRide::levelInfo() const {
    const Ride* race = Ride::instance();
    // `levelInfo` yields an `IPlayableInfo`, which need not be a `DB::IDBItem`. The `dynamic_cast`
    // crosses between the two interfaces and gives null for a null level or one of another kind.
    // The `const_cast` is there because `Ref` takes a non-const pointer, not because the level is
    // changed.
    const IPlayableInfo* level = race != nullptr ? race->levelInfo() : nullptr;
    return Engine::Ref<DB::IDBItem>(const_cast<DB::IDBItem*>(dynamic_cast<const DB::IDBItem*>(level)));
}

void GUIViewRide::G_Exit() {
    Ride* race = Ride::instance();
    if (race == nullptr) {
        Engine::Log::Warning("No ride", Engine::Ref<Engine::Object>(this));
        return;
    }
    race->Exit();
}

void GUIViewRide::Restart() {
    Ride* race = Ride::instance();
    if (race == nullptr) {
        Engine::Log::Warning("No ride", Engine::Ref<Engine::Object>(this));
        return;
    }
    // The base race refuses a restart by throwing; only a race that can is asked.
    if (!race->canRestart()) {
        Engine::Log::Warning("Race cannot restart", Engine::Ref<Engine::Object>(this));
        return;
    }
    race->Restart();
}

// Goes through `G_Exit`, so outside a race it only logs the warning. The result is true in both
// cases.
bool GUIViewRide::CustomBack() {
    G_Exit();
    return true;
}

// The getters hold no state, so these handlers have nothing to store: they only mark the view as
// changed, and the next read picks up the new race state.
void GUIViewRide::OnEnable() {
    onPreStart_ = Ride::ridePreStart.Add([this] { MarkAsChanged(); });
    onStart_ = Ride::rideStart.Add([this] { MarkAsChanged(); });
    onUnitsCreated_ = Ride::unitsCreated.Add([this] { MarkAsChanged(); });
}

// The handlers captured a raw `this`, and the events are static and outlive the view. Leaving one
// subscribed would let a later race event call into a destroyed view.
void GUIViewRide::OnDisable() {
    Ride::ridePreStart.Remove(onPreStart_);
    Ride::rideStart.Remove(onStart_);
    Ride::unitsCreated.Remove(onUnitsCreated_);
}

// --- GUIViewRideTimers ---

bool GUIViewRideTimers::rideStarted() const {
    const Ride* race = Ride::instance();
    return race != nullptr && race->isRideStarted();
}

float GUIViewRideTimers::timeBeforeStart() const {
    const Ride* race = Ride::instance();
    return race != nullptr ? RideCountdown::TimeBeforeStart(*race) : 0.0f;
}

int32_t GUIViewRideTimers::secondsBeforeStart() const {
    const Ride* race = Ride::instance();
    return race != nullptr ? RideCountdown::SecondsBeforeStart(*race) : 0;
}

bool GUIViewRideTimers::fullyStarted() const {
    const Ride* race = Ride::instance();
    return race != nullptr && RideCountdown::FullyStarted(*race);
}

// Runs in two phases: it waits, a frame at a time, for the race to start, then polls the clock
// until the countdown is over. It raises `ridePreStartTimeChanged` once per new whole second and
// `rideFullyStarted` once at the end.
Engine::Routine GUIViewRideTimers::C_WaitPreStart() {
    // Tests false once the view is destroyed. It is checked after each call that runs outside
    // code, since touching a member after that would be a use of freed memory.
    const Engine::Ref<GUIViewRideTimers> self(this);
    while (true) {
        const Ride* race = Ride::instance();
        // A missing race counts as not started yet here, so the wait goes on; in the second loop a
        // missing race ends the routine without an event.
        if (race != nullptr && race->isRideStarted()) break;
        co_yield nullptr;
    }
    MarkAsChanged();
    if (!self) co_return;
    // Starting at 0 makes the first second shown count as new. With 3.0 seconds left the value 3
    // is announced; at 2.4 it is still 3 and nothing is raised; at 2.0 it becomes 2 and is
    // announced.
    int32_t announced = 0;
    while (true) {
        const Ride* race = Ride::instance();
        if (race == nullptr) co_return;
        // Tested before the seconds, so the frame on which the countdown reaches 0 raises
        // `rideFullyStarted` alone, with no separate change to 0.
        if (RideCountdown::FullyStarted(*race)) {
            rideFullyStarted.Invoke();
            if (self) MarkAsChanged();
            co_return;
        }
        const int32_t seconds = RideCountdown::SecondsBeforeStart(*race);
        if (seconds != announced) {
            // Stored before the event is raised, while the view is sure to exist.
            announced = seconds;
            ridePreStartTimeChanged.Invoke();
            if (!self) co_return;
            MarkAsChanged();
            if (!self) co_return;
        }
        co_yield nullptr;
    }
}

// Stops the routine already running before starting another. Two at once would announce every
// second twice and raise `rideFullyStarted` twice.
void GUIViewRideTimers::RestartCountdown() {
    if (_routine) StopRoutine(_routine);
    _routine = StartRoutine(C_WaitPreStart());
}

// A new pre-start, as after a restart of the race, begins the countdown again from its waiting
// phase.
void GUIViewRideTimers::OnEnable() {
    onPreStart_ = Ride::ridePreStart.Add([this] { RestartCountdown(); });
}

void GUIViewRideTimers::OnDisable() { Ride::ridePreStart.Remove(onPreStart_); }

void GUIViewRideTimers::OnShow() {
    // The view may be shown after `ridePreStart` was raised and so have missed it; the countdown
    // is therefore started here too. Once the race is fully started it is skipped, or
    // `rideFullyStarted` would be raised again on each show.
    if (!fullyStarted()) RestartCountdown();
    MarkAsChanged();
}

// --- GUIViewRideDelay ---

void GUIViewRideDelay::OnLoadData(const Json::HashPtr&) { _noDelay = true; }

// Nothing needs saving, since `OnLoadData` does not look at the contents.
void GUIViewRideDelay::OnSaveData(const Json::HashPtr&) {}

void GUIViewRideDelay::OnShow() {
    Engine::SceneNode* root = _root.get();
    if (root == nullptr) {
        Engine::Log::Error("No root", Engine::Ref<Engine::Object>(this));
        return;
    }
    // A routine left from an earlier show would otherwise activate the root before the new delay
    // is over.
    if (_routine) StopRoutine(_routine);
    if (_noDelay || _time <= 0.0f) {
        root->SetActive(true);
        return;
    }
    // Hidden first, so that the root is not visible during the wait even if the scene has it
    // active.
    root->SetActive(false);
    _routine = StartRoutine(C_Delay());
}

// Keeps a pending delay from activating the root after the view was hidden.
void GUIViewRideDelay::OnHide() {
    if (_routine) StopRoutine(_routine);
}

Engine::Routine GUIViewRideDelay::C_Delay() {
    co_yield Engine::WaitForSeconds(_time);
    // Fetched again after the wait, because the node may have been destroyed in the meantime.
    if (Engine::SceneNode* root = _root.get()) root->SetActive(true);
}

// --- GUIItemViewRidePlayer ---

std::shared_ptr<RidePlayerData> GUIItemViewRidePlayer::playerData() const {
    const std::shared_ptr<IRidePlayer> player = ridePlayer();
    return player != nullptr ? player->playerData() : nullptr;
}

// Without a racer this is a default-constructed state, so callers can read its fields without a
// check of their own.
RidePlayerStateData GUIItemViewRidePlayer::stateData() const {
    const std::shared_ptr<IRidePlayer> player = ridePlayer();
    return player != nullptr ? player->stateData() : RidePlayerStateData();
}

bool GUIItemViewRidePlayer::isReady() const {
    const std::shared_ptr<IRidePlayer> player = ridePlayer();
    return player != nullptr && player->stateData().ready;
}

// Asks the racer itself, while `isMe` and `isBot` compare its `playerType`. `isMe` is true only
// for exactly `RidePlayerType::LocalPlayer`.
bool GUIItemViewRidePlayer::isLocal() const {
    const std::shared_ptr<IRidePlayer> player = ridePlayer();
    return player != nullptr && player->isLocal();
}

bool GUIItemViewRidePlayer::isBot() const {
    const std::shared_ptr<IRidePlayer> player = ridePlayer();
    return player != nullptr && player->playerType() == RidePlayerType::Bot;
}

bool GUIItemViewRidePlayer::isMe() const {
    const std::shared_ptr<IRidePlayer> player = ridePlayer();
    return player != nullptr && player->playerType() == RidePlayerType::LocalPlayer;
}

bool GUIItemViewRidePlayer::finished() const {
    const std::shared_ptr<IRidePlayer> player = ridePlayer();
    // The flag alone is not enough: a racer marked finished with a ride time of 0 is reported as
    // not finished.
    return player != nullptr && player->stateData().finished && player->stateData().rideTime() > 0.0f;
}

float GUIItemViewRidePlayer::rideTime() const {
    const std::shared_ptr<IRidePlayer> player = ridePlayer();
    return player != nullptr ? player->stateData().rideTime() : 0.0f;
}

int32_t GUIItemViewRidePlayer::rideResultPosition() const {
    const std::shared_ptr<IRidePlayer> player = ridePlayer();
    return player != nullptr ? player->stateData().rideResultPosition : 0;
}

float GUIItemViewRidePlayer::rideProgress() const {
    const std::shared_ptr<IRidePlayer> player = ridePlayer();
    return player != nullptr ? player->stateData().rideProgress : 0.0f;
}

int32_t GUIItemViewRidePlayer::wayIndex() const {
    const std::shared_ptr<IRidePlayer> player = ridePlayer();
    return player != nullptr ? player->stateData().wayIndex : 0;
}

void GUIItemViewRidePlayer::OnEnable() {
    onFinished_ = Ride::playerFinished.Add(this, &GUIItemViewRidePlayer::OnPlayerFinished);
}

void GUIItemViewRidePlayer::OnDisable() { Ride::playerFinished.Remove(onFinished_); }

// The event is static and reports every racer's finish, so each row compares the racer with its
// own and ignores the rest. The null test matters for a row without an item, whose `ridePlayer()`
// is null and would equal a null argument.
void GUIItemViewRidePlayer::OnPlayerFinished(const Ride::PlayerPtr& player) {
    if (player != nullptr && player == ridePlayer()) MarkAsChanged();
}

// --- GUIItemViewRidePlayerData ---

std::shared_ptr<IUserData> GUIItemViewRidePlayerData::userData() const { return playerData(); }

std::string GUIItemViewRidePlayerData::userName() const {
    const std::shared_ptr<RidePlayerData> data = playerData();
    return data != nullptr ? data->userName : std::string();
}

// --- GUIItemViewRidePlayerProgressTable ---

int32_t GUIItemViewRidePlayerProgressTable::resultPosition() const {
    const std::shared_ptr<IRidePlayer> racer = player();
    return racer != nullptr ? racer->stateData().rideResultPosition : 0;
}

int32_t GUIItemViewRidePlayerProgressTable::worstResultPosition() const {
    const Ride* race = Ride::instance();
    return race != nullptr ? static_cast<int32_t>(race->players().size()) : 0;
}

// Maps the place linearly from worst to best. With 4 participants, place 4 gives (4 - 4) / (1 - 4)
// = 0, place 2 gives -2 / -3, about 0.67, and place 1 gives 1.
float GUIItemViewRidePlayerProgressTable::resultPositionProgress() const {
    const int32_t worst = worstResultPosition();
    // With one participant the best and worst places are both 1 and the division below would be by
    // zero. This also covers the case of no race, where the worst place is 0.
    if (worst <= 1) return 0.0f;
    const float progress =
        static_cast<float>(resultPosition() - worst) / static_cast<float>(bestResultPosition() - worst);
    // A place can lie outside 1 to worst: it is 0 when the row has no racer, which with 4
    // participants gives -4 / -3, about 1.33, and is cut to 1. The marker thus stays between
    // `from` and `to`.
    return std::clamp(progress, 0.0f, 1.0f);
}

// Interpolates each axis separately. With `from.x` 0, `to.x` 300 and a progress of 2/3, x is 200.
Engine::Vector3 GUIItemViewRidePlayerProgressTable::position() const {
    const float t = resultPositionProgress();
    return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t};
}

// Unscaled time does not go below 0, so -1 makes the first `Update` after enabling refresh at
// once.
void GUIItemViewRidePlayerProgressTable::OnEnable() { _nextUpdateAt = -1.0f; }

void GUIItemViewRidePlayerProgressTable::Update() {
    // Returns before the timer is touched, so time spent without an item does not push the next
    // refresh back.
    if (item().IsNull()) return;
    const float now = Engine::Time::unscaledTime();
    // The place is polled here, with no event telling of a change of rank. After a refresh at 10.0
    // with a rate of 0.5, frames up to and including 10.5 are skipped.
    if (now <= _nextUpdateAt) return;
    _nextUpdateAt = now + updateRate;
    MarkAsChanged();
}

// --- GUI3DRide ---

bool GUI3DRide::AddPlayer(const std::shared_ptr<IRidePlayer>& player) {
    if (player == nullptr) return false;
    const auto known = _players.find(player);
    // An entry whose marker was destroyed does not count: its `Ref` tests false, and the racer
    // gets a new marker that replaces the old entry.
    if (known != _players.end() && known->second) return false;
    Engine::SceneNode* prototype = _playerTemplate.get();
    if (prototype == nullptr) {
        Engine::Log::Error("No player template", Engine::Ref<Engine::Object>(this));
        return false;
    }
    const Engine::Ref<GUI3DRide> self(this);
    Engine::SceneNode& clone = Utils::SceneNodeUtils::CloneTo(*prototype, &transform());
    const Engine::Ref<Engine::SceneNode> marker(&clone);
    // The copy brings the template's own placement along; resetting it puts the marker at the
    // origin of this node, unrotated and at normal scale.
    clone.transform().set_localPosition(Engine::Vector3::zero);
    clone.transform().set_localRotation(Engine::Quaternion::identity);
    clone.transform().set_localScale(Engine::Vector3::one);
    // Recorded before any view gets its item, so a receiver that calls `AddPlayer` again for the
    // same racer finds the marker and gets false, not a second one. The map's key also shares
    // ownership of the racer.
    _players[player] = marker;
    // The template is kept hidden in the scene; its markers show.
    clone.SetActive(true);
    // Setting an item runs the views' receivers, which may destroy the marker or this.
    std::vector<Engine::Ref<GUIItemView>> views;
    for (GUIItemView* view : clone.GetComponents<GUIItemView>()) views.emplace_back(view);
    for (const Engine::Ref<GUIItemView>& view : views) {
        // Still true when this object is gone, because the marker had been made by then. No member
        // may be touched after that point.
        if (!self) return true;
        // The item is wrapped as `std::shared_ptr<IRidePlayer>`, the type the racer views ask for
        // in `GetItem`.
        if (view) view->SetItem(Engine::Any(player));
    }
    // A marker lives in the scene, outside every layer: a form of its own shows its views.
    if (!self || !marker) return true;
    if (GUICustomForm* form = marker->GetComponent<GUICustomForm>()) form->Show();
    return true;
}

void GUI3DRide::Start() {
    const Ride* race = Ride::instance();
    if (race == nullptr) return;
    // A copy of the list, so the loop stays valid if code run by `AddPlayer` changes the race's
    // players or ends the race.
    const Ride::PlayerList players = race->players();
    const Engine::Ref<GUI3DRide> self(this);
    for (const Ride::PlayerPtr& player : players) {
        if (!self) return;
        AddPlayer(player);
    }
}

void GUI3DRide::OpenFrame() {
    // The start-frame component is optional. Without it, or with no frame set on it, no frame is
    // opened and the markers work as usual.
    const GUIStartFrame* start = sceneNode().GetComponent<GUIStartFrame>();
    if (start == nullptr || !start->frameInfo) return;
    Forms::GUIFormManagerUtils::SimpleOpen(Engine::Ref<Forms::IGUIFormInfo>(start->frameInfo), true);
}

void GUI3DRide::OnEnable() {
    onPreStart_ = Ride::ridePreStart.Add([this] { OpenFrame(); });
    // Covers racers that were not in the list when `Start` ran and those whose marker is gone. For
    // a racer with a living marker `AddPlayer` returns false, so repeated respawns add nothing.
    onRespawn_ = Ride::playerRespawn.Add([this](const Ride::PlayerPtr& player) { AddPlayer(player); });
}

void GUI3DRide::OnDisable() {
    Ride::ridePreStart.Remove(onPreStart_);
    Ride::playerRespawn.Remove(onRespawn_);
}

// --- GUI3DRidePlayer ---

void GUI3DRidePlayer::LateUpdate() {
    const RideUnit* unit = _racer != nullptr ? _racer->unit() : nullptr;
    if (const Rider* rider = unit != nullptr ? unit->rider() : nullptr) _position = rider->transform().position();
    if (Engine::SceneNode* root = _followRoot.get()) root->transform().set_position(_position);
}

// --- GUIItemViewRideSmileInfo ---

Engine::Ref<SmileInfo> GUIItemViewRideSmileInfo::info() const {
    // Null when the item is empty or is a data item of another kind; `keyCode` and `keyboardKey`
    // then give their empty values.
    return Engine::Ref<SmileInfo>(dynamic_cast<SmileInfo*>(dbItem().get()));
}

Engine::KeyCode GUIItemViewRideSmileInfo::keyCode() const {
    const Engine::Ref<SmileInfo> smile = info();
    return smile ? smile->keyCode : Engine::KeyCode::None;
}

Engine::Ref<KeyboardInputKeyInfo> GUIItemViewRideSmileInfo::keyboardKey() const {
    const Engine::Ref<SmileInfo> smile = info();
    return smile ? smile->keyboardKey : Engine::Ref<KeyboardInputKeyInfo>();
}

// Walks from the race to the local racer, its unit and the emote component on the unit's node.
// Each missing step has its own warning, so the log tells how far the lookup came.
void GUIItemViewRideSmileInfo::Use() {
    const Ride* race = Ride::instance();
    if (race == nullptr) {
        Engine::Log::Warning("No ride", Engine::Ref<Engine::Object>(this));
        return;
    }
    const Ride::PlayerPtr& local = race->localPlayer();
    RideUnit* unit = local != nullptr ? local->unit() : nullptr;
    if (unit == nullptr) {
        Engine::Log::Warning("No local player unit", Engine::Ref<Engine::Object>(this));
        return;
    }
    RideUnitSmiles* smiles = unit->sceneNode().GetComponent<RideUnitSmiles>();
    if (smiles == nullptr) {
        Engine::Log::Warning("No smiles on the local player unit", Engine::Ref<Engine::Object>(this));
        return;
    }
    smiles->UseSmile(info());
}

// --- GUIItemViewRidePlayerSmiles ---

Engine::Ref<RideUnit> GUIItemViewRidePlayerSmiles::unit() const {
    const std::shared_ptr<IRidePlayer> racer = player();
    return Engine::Ref<RideUnit>(racer != nullptr ? racer->unit() : nullptr);
}

std::shared_ptr<RidePlayerData> GUIItemViewRidePlayerSmiles::playerData() const {
    const std::shared_ptr<IRidePlayer> racer = player();
    return racer != nullptr ? racer->playerData() : nullptr;
}

// Returns a copy of the pack's list, or an empty one when the racer, its record or its pack is
// missing.
std::vector<Engine::Ref<SmileInfo>> GUIItemViewRidePlayerSmiles::smiles() const {
    const std::shared_ptr<RidePlayerData> data = playerData();
    if (data == nullptr || !data->smilesPackInfo) return {};
    return data->smilesPackInfo->smiles;
}

Engine::Ref<RideUnitSmiles> GUIItemViewRidePlayerSmiles::unitSmiles() const {
    // Only a successful lookup is kept. While the unit does not exist yet, each call tries again,
    // and a component that was destroyed tests false and is looked up anew.
    if (!_unitSmiles) {
        if (const Engine::Ref<RideUnit> racerUnit = unit()) {
            _unitSmiles = Engine::Ref<RideUnitSmiles>(racerUnit->sceneNode().GetComponent<RideUnitSmiles>());
        }
    }
    return _unitSmiles;
}

bool GUIItemViewRidePlayerSmiles::hasSmilesToUse() const {
    const Engine::Ref<RideUnitSmiles> found = unitSmiles();
    // The limit itself is excluded: with `maxUsages` 3, two uses leave one more, and three leave
    // none.
    return found && found->currenUsages() < found->maxUsages;
}

Engine::Ref<SmileInfo> GUIItemViewRidePlayerSmiles::lastUsedSmile() const {
    const Engine::Ref<RideUnitSmiles> found = unitSmiles();
    return found ? found->lastSmileUsage() : Engine::Ref<SmileInfo>();
}

void GUIItemViewRidePlayerSmiles::OnEnable() {
    onUsed_ = RideUnitSmiles::unitUsedSmile.Add(this, &GUIItemViewRidePlayerSmiles::OnUsed);
    onCleared_ = RideUnitSmiles::unitClearSmile.Add(this, &GUIItemViewRidePlayerSmiles::OnCleared);
}

void GUIItemViewRidePlayerSmiles::OnDisable() {
    RideUnitSmiles::unitUsedSmile.Remove(onUsed_);
    RideUnitSmiles::unitClearSmile.Remove(onCleared_);
}

void GUIItemViewRidePlayerSmiles::OnUsed(const Engine::Ref<RideUnitSmiles>& smiles) {
    // The event is static and comes from every unit, so others are filtered out by identity.
    // Requiring a smile on display also drops a notice that has been overtaken by a clear.
    if (!smiles || smiles != unitSmiles() || !smiles->lastSmileUsage()) return;
    const Engine::Ref<GUIItemViewRidePlayerSmiles> self(this);
    MarkAsChanged();
    // Raised after the view is marked as changed, and only if that did not destroy it, since the
    // event is a member.
    if (self) usedSmile.Invoke();
}

void GUIItemViewRidePlayerSmiles::OnCleared(const Engine::Ref<RideUnitSmiles>& smiles) {
    // Mirror of `OnUsed`: it goes on only when no smile is on display any more, so a clear already
    // followed by a new smile is ignored.
    if (!smiles || smiles != unitSmiles() || smiles->lastSmileUsage()) return;
    const Engine::Ref<GUIItemViewRidePlayerSmiles> self(this);
    MarkAsChanged();
    if (self) clearSmile.Invoke();
}

// --- GUIViewRideLocalPlayerPerks ---

Engine::Ref<PlayerNitro> GUIViewRideLocalPlayerPerks::playerNitro() const {
    return _perks ? Engine::Ref<PlayerNitro>(_perks->GetPerk<PlayerNitro>()) : Engine::Ref<PlayerNitro>();
}

Engine::Ref<PlayerDurability> GUIViewRideLocalPlayerPerks::playerDurability() const {
    return _perks ? Engine::Ref<PlayerDurability>(_perks->GetPerk<PlayerDurability>())
                  : Engine::Ref<PlayerDurability>();
}

// Finds the perks component on the local racer's unit and replaces the stored one, with null if
// the racer, unit or component is missing. `sourceEnabled` depends on `_perks`, so the view counts
// as a source only after a successful lookup.
void GUIViewRideLocalPlayerPerks::LookUp() {
    const Ride* race = Ride::instance();
    if (race == nullptr) {
        Engine::Log::Error("No Ride.instance", Engine::Ref<Engine::Object>(this));
        _perks = {};
        return;
    }
    const Ride::PlayerPtr& local = race->localPlayer();
    RideUnit* unit = local != nullptr ? local->unit() : nullptr;
    _perks =
        Engine::Ref<RidePlayerPerks>(unit != nullptr ? unit->sceneNode().GetComponent<RidePlayerPerks>() : nullptr);
    MarkAsChanged();
}

void GUIViewRideLocalPlayerPerks::OnEnable() {
    onUnitsCreated_ = Ride::unitsCreated.Add([this] { LookUp(); });
    // The units may exist already when the view is enabled, in which case `unitsCreated` will not
    // tell of them; if they do not, the handler repeats the lookup later.
    LookUp();
}

void GUIViewRideLocalPlayerPerks::OnDisable() {
    Ride::unitsCreated.Remove(onUnitsCreated_);
    // Dropped so that a disabled view does not keep pointing at the perks of an earlier unit;
    // `OnEnable` looks them up again.
    _perks = {};
}

// --- Gauges ---

bool GUIItemViewPlayerNitro::cooldownReady() const {
    const Engine::Ref<PlayerNitro> nitro = playerNitro();
    return nitro && nitro->cooldownReady();
}

// Without a nitro perk the gauge reads 0 and `cooldownReady` is false, so an empty item looks like
// a nitro that is not ready.
float GUIItemViewPlayerNitro::cooldownProgress() const {
    const Engine::Ref<PlayerNitro> nitro = playerNitro();
    return nitro ? nitro->cooldownProgress() : 0.0f;
}

float GUIItemViewPlayerDurability::durabilityProgress() const {
    const Engine::Ref<PlayerDurability> durability = playerDurability();
    return durability ? durability->durabilityProgress() : 0.0f;
}

// --- Registration ---

void GUIViewRide::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewRide;
    // The strings here and in the registrations below are separate from the C++ names: renaming a
    // member does not change the name it is registered under, and whatever looks it up by that
    // name depends on the string.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewRide")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("ride", &T::ride)
        .Property("players", &T::players)
        .Property("localPlayer", &T::localPlayer)
        .Property("rideStarted", &T::rideStarted)
        .Property("rideFullyStarted", &T::rideFullyStarted)
        .Property("levelInfo", &T::levelInfo)
        .Method("G_Exit", &T::G_Exit)
        .Method("DefaultExit", &T::DefaultExit)
        .Method("Restart", &T::Restart)
        .Method("CustomBack", &T::CustomBack);
}

void GUIViewRideTimers::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewRideTimers;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewRideTimers")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("rideStarted", &T::rideStarted)
        .Property("timeBeforeStart", &T::timeBeforeStart)
        .Property("secondsBeforeStart", &T::secondsBeforeStart)
        .Property("fullyStarted", &T::fullyStarted)
        .Event("rideFullyStarted", &T::rideFullyStarted)
        .Event("ridePreStartTimeChanged", &T::ridePreStartTimeChanged)
        .Method("C_WaitPreStart", &T::C_WaitPreStart);
}

void GUIViewRideDelay::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewRideDelay;
    // `_noDelay` lacks the `Stored` flag that `_root` and `_time` carry: it is run-time state, set
    // by `OnLoadData`.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewRideDelay")
        .Base<Forms::GUIView>()
        .Field("_root", &T::_root, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_time", &T::_time, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_noDelay", &T::_noDelay, Engine::Reflect::Private);
}

void GUIItemViewRidePlayer::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewRidePlayer;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewRidePlayer")
        .Base<GUIItemView>()
        .Property("ridePlayer", &T::ridePlayer)
        .Property("playerData", &T::playerData)
        .Property("stateData", &T::stateData)
        .Property("hasData", &T::hasData)
        .Property("isReady", &T::isReady)
        .Property("isLocal", &T::isLocal)
        .Property("isBot", &T::isBot)
        .Property("isMe", &T::isMe)
        .Property("finished", &T::finished)
        .Property("rideTime", &T::rideTime)
        .Property("rideResultPosition", &T::rideResultPosition)
        .Property("rideProgress", &T::rideProgress)
        .Property("wayIndex", &T::wayIndex);
}

void GUIItemViewRidePlayerData::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewRidePlayerData;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewRidePlayerData")
        .Base<GUIItemView>()
        .Property("playerData", &T::playerData)
        .Property("userData", &T::userData)
        .Property("userName", &T::userName);
}

void GUIItemViewRidePlayerProgressTable::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewRidePlayerProgressTable;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewRidePlayerProgressTable")
        .Base<GUIItemView>()
        .Field("from", &T::from)
        .Field("to", &T::to)
        .Field("updateRate", &T::updateRate)
        .Field("_nextUpdateAt", &T::_nextUpdateAt, Engine::Reflect::Private)
        .Property("player", &T::player)
        .Property("resultPosition", &T::resultPosition)
        .Property("bestResultPosition", &T::bestResultPosition)
        .Property("worstResultPosition", &T::worstResultPosition)
        .Property("resultPositionProgress", &T::resultPositionProgress)
        .Property("position", &T::position);
}

void GUI3DRide::DescribeType(Engine::Reflect::Module& module) {
    using T = GUI3DRide;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUI3DRide")
        .Base<Engine::Behaviour>()
        .Field("_playerTemplate", &T::_playerTemplate, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_players", &T::_players, Engine::Reflect::Private)
        .Method("AddPlayer", &T::AddPlayer);
}

void GUI3DRidePlayer::DescribeType(Engine::Reflect::Module& module) {
    using T = GUI3DRidePlayer;
    // `_position` is registered without `Stored`, as it is recomputed from the rider; `_racer` is
    // not registered at all and follows the item through `OnUpdateItem` and `OnClear`.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUI3DRidePlayer")
        .Base<GUIItemView>()
        .Field("_followRoot", &T::_followRoot, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_position", &T::_position, Engine::Reflect::Private)
        .Property("player", &T::player);
}

void GUIItemViewRideSmileInfo::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewRideSmileInfo;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewRideSmileInfo")
        .Base<GUIDBItemView>()
        .Property("info", &T::info)
        .Property("keyCode", &T::keyCode)
        .Property("keyboardKey", &T::keyboardKey)
        .Method("Use", &T::Use);
}

void GUIItemViewRidePlayerSmiles::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewRidePlayerSmiles;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewRidePlayerSmiles")
        .Base<GUIItemView>()
        .Property("player", &T::player)
        .Property("unit", &T::unit)
        .Property("playerData", &T::playerData)
        .Property("smiles", &T::smiles)
        .Property("unitSmiles", &T::unitSmiles)
        .Property("hasSmilesToUse", &T::hasSmilesToUse)
        .Property("lastUsedSmile", &T::lastUsedSmile)
        .Property("hasUsedSmile", &T::hasUsedSmile)
        .Event("usedSmile", &T::usedSmile)
        .Event("clearSmile", &T::clearSmile);
}

void GUIViewRideLocalPlayerPerks::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewRideLocalPlayerPerks;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewRideLocalPlayerPerks")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("_perks", &T::_perks, Engine::Reflect::Private)
        .Property("playerNitro", &T::playerNitro)
        .Property("playerDurability", &T::playerDurability);
}

void GUIItemViewPlayerNitro::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewPlayerNitro;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewPlayerNitro")
        .Base<GUIItemView>()
        .Property("playerNitro", &T::playerNitro)
        .Property("cooldownReady", &T::cooldownReady)
        .Property("cooldownProgress", &T::cooldownProgress);
}

void GUIItemViewPlayerDurability::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewPlayerDurability;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewPlayerDurability")
        .Base<GUIItemView>()
        .Property("playerDurability", &T::playerDurability)
        .Property("durabilityProgress", &T::durabilityProgress);
}

}  // namespace Corvel::Brolt
