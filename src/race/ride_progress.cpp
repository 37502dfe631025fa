// The race controller's running race: progress and checkpoints, spawns, crashes and
// respawns, and the finish. Every call out (events, the concrete race's hooks, the units)
// may destroy the controller, so each is followed by a liveness test of a handle to it.
#include <algorithm>
#include <utility>

#include "bike/assembly/bike_constructor.h"
#include "bike/layer.h"
#include "bike/rider/rider.h"
#include "bike/rider/rider_ragdoll.h"
#include "core/jobs/element_async_job_loop.h"
#include "core/jobs/game_async_job_utils.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/yield.h"
#include "engine/lang/errors.h"
#include "engine/lang/format.h"
#include "race/i_player_respawn_provider.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_player_data.h"
#include "race/ride_unit.h"
#include "race/track/i_track_item.h"
#include "race/track/track_item_utils.h"
#include "race/track/track_markers.h"
#include "utility/scene/scene_node_utils.h"

namespace Corvel::Brolt {

namespace {

// Null when the participant has no unit or the unit has no bike at the moment, so callers test the
// result.
const BikeConstructor* BikeOf(const IRidePlayer& player) {
    const RideUnit* unit = player.unit();
    return unit != nullptr ? unit->bike() : nullptr;
}

}  // namespace

// ---- units

void Ride::InitUnits() {
    const Engine::Ref<Ride> self(this);
    for (size_t i = 0; i < players_.size(); ++i) {
        // Walked by index with a copied pointer, because Init may change the list or drop the
        // racer.
        const PlayerPtr player = players_[i];
        RideUnit* unit = player ? player->unit() : nullptr;
        if (unit == nullptr) continue;
        const std::shared_ptr<RidePlayerData> data = player->playerData();
        // A participant without data is still initialised, with null looks.
        unit->Init(data ? data->bikeData() : nullptr, data ? data->riderData() : nullptr);
        if (!self) return;
    }
    unitsInited.Invoke();
}

std::shared_ptr<Engine::WaitInstruction> Ride::PrepareCache() {
    auto job = std::make_shared<AsyncJobLoop<Engine::Any>>(Engine::Ref<Engine::Behaviour>(this),
                                                           Engine::Enumerator<Engine::Any>(C_PrepareCache()), false);
    return Corvel::AsyncJobUtils::AsYieldInstruction(job, true);
}

Engine::Generator<Engine::Any> Ride::C_PrepareCache() {
    // A copy held in the coroutine's frame: the walk is suspended many times, and a change to
    // `players_` in between would invalidate the loop's iterators.
    const PlayerList participants = players_;
    for (const PlayerPtr& player : participants) {
        // The unit may be destroyed while the walk is suspended. The handle then turns empty, its
        // routine is not stepped again, and the walk goes on to the next racer.
        const Engine::Ref<RideUnit> unit(player ? player->unit() : nullptr);
        if (!unit) continue;
        Engine::Routine assets = unit->C_PrepareAssetsCache();
        while (unit && assets.MoveNext()) co_yield Engine::Any();
        if (!unit) continue;
        Engine::Routine objects = unit->C_PrepareObjectsCache();
        while (unit && objects.MoveNext()) co_yield Engine::Any();
    }
}

Ride::PlayerPtr Ride::FindPlayerOfRider(const Rider* rider) const {
    // A null rider would match the first unit that has no rider and return the wrong racer, so it
    // is refused.
    if (rider == nullptr) throw Engine::ArgumentNullException("rider");
    for (const PlayerPtr& player : players_) {
        const RideUnit* unit = player ? player->unit() : nullptr;
        if (unit != nullptr && unit->rider() == rider) return player;
    }
    return nullptr;
}

// ---- progress

float Ride::GetRideProgress(const IRidePlayer& player) const {
    if (!isRideStarted_ || timeBeforeStart() > 0.0f) return 0.0f;
    const RidePlayerStateData& state = player.stateData();
    if (state.finished) return 1.0f;
    const BikeConstructor* bike = BikeOf(player);
    // A crashed racer, or one without a bike, keeps its last stored progress, so a sliding wreck
    // gains nothing.
    if (state.dead || bike == nullptr) return state.rideProgress;
    return GetRideProgress(bike->transform().position());
}

float Ride::GetRideProgress(const Engine::Vector3& worldPosition) const {
    // Guards the division below against a track of zero length.
    if (startWorldZ_ == endWorldZ_) return 0.0f;
    // With the start at z 10 and the end at 210, a bike at z 60 gives 50 / 200 = 0.25. A bike
    // behind the start line clamps to 0, one past the finish to 1.
    return std::clamp((worldPosition.z - startWorldZ_) / (endWorldZ_ - startWorldZ_), 0.0f, 1.0f);
}

float Ride::GetRidePosition(const IRidePlayer& player) const {
    return GetRidePosition(player.stateData().rideProgress);
}

float Ride::GetRidePosition(float rideProgress) const {
    // The inverse of the progress calculation: on a track from z 10 to 210, progress 0.25 gives
    // 60. The -1 of a reset racer clamps to the start line.
    return startWorldZ_ + std::clamp(rideProgress, 0.0f, 1.0f) * (endWorldZ_ - startWorldZ_);
}

int32_t Ride::GetRidePointId(float positionZ) const {
    // Relies on `itemStartZ_` rising, since the scan stops at the first piece that does not start
    // before the position. With starts 0, 50 and 100, z 70 gives 1, while z 50 still gives 0. An
    // empty list, or a position before the first piece, gives 0 as well.
    int32_t passed = 0;
    for (size_t i = 0; i < itemStartZ_.size(); ++i) {
        if (itemStartZ_[i] >= positionZ) break;
        passed = static_cast<int32_t>(i);
    }
    return passed;
}

int32_t Ride::GetRidePointId(const IRidePlayer& player) const {
    if (!isRideStarted_ || timeBeforeStart() > 0.0f) return 0;
    const RidePlayerStateData& state = player.stateData();
    if (state.finished) return items_.empty() ? 0 : static_cast<int32_t>(items_.size()) - 1;
    const BikeConstructor* bike = BikeOf(player);
    if (!state.dead && bike != nullptr) return GetRidePointId(bike->transform().position().z);
    // Without a live bike the answer is the stored checkpoint, not the piece the wreck lies on; it
    // can be -1 after a state reset.
    return state.pointId;
}

// Allocation-free: the participants are walked by position and held by a copy of their
// shared pointer while the checkpoint hook runs.
Engine::Routine Ride::C_UpdateProgress() {
    const Engine::Ref<Ride> self(this);
    for (;;) {
        if (AllFinished()) co_return;
        for (size_t i = 0; i < players_.size(); ++i) {
            const PlayerPtr player = players_[i];
            if (player == nullptr) continue;
            RidePlayerStateData& state = EditStateData(*player);
            // Runs for crashed and finished racers too, for whom it gives the kept value and 1.
            state.rideProgress = GetRideProgress(*player);
            if (state.dead) {
                state.currentPointId = -1;
                continue;
            }
            const BikeConstructor* bike = BikeOf(*player);
            if (bike == nullptr) continue;
            const int32_t index = GetRidePointId(bike->transform().position().z);
            state.currentPointId = index;
            // With 5 items per checkpoint and 5 stored, piece 10 qualifies but 12 does not, nor
            // does riding back to 5. Once `pointId` holds the index, staying on that piece does
            // not call the hook again. The test for a positive count comes first because the
            // remainder by zero is undefined.
            if (itemsPerCheckpoint > 0 && index % itemsPerCheckpoint == 0 && index > state.pointId) {
                SetLocalPlayerCheckpointId(player, index);
                if (!self) co_return;
            }
        }
        co_yield nullptr;
    }
}

// ---- spawns

Engine::Vector3 Ride::CalculatePoint(int32_t wayId, float y, float z) const {
    // A lane outside the list gets x 0 instead of reading past its end. With lanes at -2 and 2,
    // lane 1 at y 3 and z 40 gives (2, 3.5, 40).
    const bool lane = wayId >= 0 && static_cast<size_t>(wayId) < baseSpawns_.size();
    return {lane ? baseSpawns_[static_cast<size_t>(wayId)] : 0.0f, y + 0.5f, z};
}

Engine::Vector3 Ride::GetSpawnPoint(int32_t wayId, int32_t pointId) {
    const ITrackItem* piece = pointId >= 0 && static_cast<size_t>(pointId) < items_.size()
                                  ? items_[static_cast<size_t>(pointId)].get()
                                  : nullptr;
    if (piece == nullptr) {
        // An empty track, or a racer reset without a checkpoint: the start line's height and z.
        Engine::Log::Warning(Engine::Format("No track item {0} for spawn", pointId), Engine::Ref<Engine::Object>(this));
        return CalculatePoint(wayId, startWorldPoint_.y, startWorldPoint_.z);
    }
    Engine::Vector3 at;
    // A marker placed in the piece takes precedence over the piece's own start point.
    if (const RideSpawnPoint* marker = piece->sceneNode().GetComponentInChildren<RideSpawnPoint>(false)) {
        at = marker->transform().position();
    } else {
        at = TrackItemUtils::GetStartPoint(*piece);
    }
    // Only height and z come from the piece; x is replaced by the lane's.
    return CalculatePoint(wayId, at.y, at.z);
}

Engine::Vector3 Ride::FindSpawnPoint(const PlayerPtr& player) {
    // The provider is asked first; when it returns false, the racer's lane and stored checkpoint
    // decide.
    if (IPlayerRespawnProvider* provider = spawnProvider()) {
        Engine::Vector3 position;
        if (provider->FindPlayerSpawnPoint(*this, player, position)) return position;
    }
    const RidePlayerStateData& state = player->stateData();
    return GetSpawnPoint(state.wayIndex, state.pointId);
}

void Ride::CompleteSpawn(BikeConstructor* bike, const PlayerPtr& player) {
    // A finished racer's bike is not moved.
    if (bike == nullptr || player == nullptr || player->stateData().finished) return;
    // The search for a spawn point may call the provider, which could destroy the bike, so it is
    // reached through a handle afterwards.
    const Engine::Ref<BikeConstructor> held(bike);
    const Engine::Vector3 target = FindSpawnPoint(player);
    if (BikeConstructor* live = held.get()) {
        live->transform().set_position(CalculatePoint(player->stateData().wayIndex, target.y, target.z));
    }
}

void Ride::CompleteSpawn(RiderRagdoll* riderRagdoll, const PlayerPtr& player) {
    // The crash overload moves nothing: it puts the ragdoll and the wrecked bike on the ragdoll
    // layer. Either can be missing without affecting the other.
    if (riderRagdoll != nullptr) Utils::SceneNodeUtils::SetLayerInHierarchy(riderRagdoll->sceneNode(), Layer::Ragdoll);
    const RideUnit* unit = player ? player->unit() : nullptr;
    if (BikeConstructor* bike = unit != nullptr ? unit->bike() : nullptr) {
        Utils::SceneNodeUtils::SetLayerInHierarchy(bike->sceneNode(), Layer::Ragdoll);
    }
}

void Ride::ResetPlayer(IRidePlayer& player) {
    RidePlayerStateData& state = EditStateData(player);
    // Unlike the state's own Reset, this sets checkpoint and progress to 0 rather than -1, so the
    // racer has a valid spawn piece on any track with items. The ready flag is left alone.
    state.pointId = 0;
    state.dead = false;
    state.finished = false;
    state.set_rideTime(-1.0f);
    state.rideProgress = 0.0f;
    state.rideResultPosition = -1;
}

void Ride::SpawnPlayer(const PlayerPtr& player) {
    if (player == nullptr) return;
    const Engine::Ref<Ride> self(this);
    if (RideUnit* unit = player->unit()) unit->RecreateUnit();
    if (!self) return;
    // Cleared before the events below, so their listeners see a living racer.
    EditStateData(*player).dead = false;
    // Fetched again after RecreateUnit, since a pointer taken before that call might no longer be
    // valid.
    RideUnit* unit = player->unit();
    CompleteSpawn(unit != nullptr ? unit->bike() : nullptr, player);
    if (!self) return;
    // The bike, if there is one, has been placed by now, so listeners can read its spawn position.
    // The order is bike, rider, respawn, and last the local racer's own event.
    playerBikeCreated.Invoke(player);
    if (!self) return;
    playerRiderCreated.Invoke(player);
    if (!self) return;
    playerRespawn.Invoke(player);
    if (!self) return;
    if (player == localPlayer_) localPlayerRespawn.Invoke();
}

// ---- crash

bool Ride::PlayerDie(const PlayerPtr& player) {
    if (player == nullptr || !player->isLocal()) return false;
    const RidePlayerStateData& state = player->stateData();
    if (state.dead || state.finished) return false;
    // This only passes the crash on to the concrete race; the dead flag is set in CrashPlayer.
    // True means passed on, not that the racer is already dead.
    LocalPlayerDie(player);
    return true;
}

void Ride::CrashPlayer(const PlayerPtr& player, double crashTime) {
    if (player == nullptr) return;
    // A repeated crash event (another client's echo) must not crash the wreck again or
    // start a second respawn.
    if (player->stateData().dead) {
        Engine::Log::Warning(Engine::Format("Player {0} already dead", player->playerId()),
                             Engine::Ref<Engine::Object>(this));
        return;
    }
    const Engine::Ref<Ride> self(this);
    // Set before any call out, so that a crash reported from inside Crash or a listener stops at
    // the test above.
    EditStateData(*player).dead = true;
    if (RideUnit* unit = player->unit()) unit->Crash();
    if (!self) return;
    RideUnit* unit = player->unit();
    CompleteSpawn(unit != nullptr ? unit->riderRagdoll() : nullptr, player);
    playerRagdollCreated.Invoke(player);
    if (!self) return;
    playerDie.Invoke(player);
    if (!self) return;
    // A listener may have finished the racer meanwhile, and then no respawn is due.
    if (player->stateData().finished) return;
    const float cooldown = player->stateData().respawnCooldown;
    // The delay counts from the crash, not from the event's arrival: a crash at 20 with a delay of
    // 3 respawns at 23, so an event handled at 21 leaves a wait of 2 seconds.
    const double delay = cooldown > 0.0f ? cooldown : respawnTime_;
    StartRoutine(C_Respawn(player, crashTime + delay));
}

// The first test runs inside CrashPlayer, so a crash already past its delay respawns there.
Engine::Routine Ride::C_Respawn(PlayerPtr player, double respawnAt) {
    while (!Engine::Time::Reached(timer(), respawnAt)) co_yield nullptr;
    SpawnPlayer(player);
}

// ---- finish

bool Ride::RidePlayerFinished(const PlayerPtr& player) {
    if (player == nullptr || !player->isLocal()) return false;
    const RidePlayerStateData& state = player->stateData();
    // A crashed racer cannot finish; the finish detector offers it again after the respawn if it
    // is still at progress 1.
    if (state.finished || state.dead) return false;
    Engine::Log::Info(Engine::Format("Player \"{0}\" finished with time: {1} s ", player->playerId(), rideTime()));
    // The `finished` flag is set later, in PlayerFinished, so true means only that the finish was
    // passed on.
    LocalPlayerFinished(player);
    return true;
}

void Ride::PlayerFinished(const PlayerPtr& player, double finishTime) {
    if (player == nullptr) return;
    // A repeated finish event would rewrite the time and finish the race twice.
    if (player->stateData().finished) {
        Engine::Log::Warning(Engine::Format("Player {0} already finished", player->playerId()),
                             Engine::Ref<Engine::Object>(this));
        return;
    }
    const Engine::Ref<Ride> self(this);
    RidePlayerStateData& state = EditStateData(*player);
    state.finished = true;
    // Subtracted as doubles and narrowed last, which keeps the milliseconds on a large clock
    // value. A start at 100, a countdown of 3 and a finish at 145.5 give 42.5 s.
    state.set_rideTime(static_cast<float>(finishTime - rideStartedTime_ - waitStartTime));
    // Comes before the events, so their listeners read places that include this finish.
    UpdatePlayersResultPosition();
    playerFinished.Invoke(player);
    if (!self) return;
    if (player == localPlayer_) {
        localPlayerFinished.Invoke(player->stateData());
        if (!self) return;
        // The local racer's finish ends the race at once, without a grace period.
        FinishRide();
        return;
    }
    // Only the first finish of another racer opens the grace period: a time of 0 or more means one
    // is already set, and a negative `waitFinishTime` turns the period off.
    if (isRideFinished_ || rideFinishedTime_ >= 0.0 || waitFinishTime < 0.0f) return;
    // The clock value at which that racer finished, which the grace period counts from.
    rideFinishedTime_ = timer() - (static_cast<double>(rideTime()) - player->stateData().rideTime());
    ridePreFinish.Invoke();
    if (!self) return;
    StartRoutine(C_WaitFinish());
}

// The first test runs inside PlayerFinished: a grace period already over finishes there.
Engine::Routine Ride::C_WaitFinish() {
    while (timeBeforeFinish() > 0.0f && !isRideFinished_) co_yield nullptr;
    // The race may have ended during the wait, for instance because the local racer finished.
    if (!isRideFinished_) FinishRide();
}

void Ride::FinishRide() {
    if (isRideFinished_) {
        Engine::Log::Warning("Ride already finished", Engine::Ref<Engine::Object>(this));
        return;
    }
    UpdatePlayersResultPosition();
    // Set before the event, so a listener that calls FinishRide again gets the warning instead of
    // a second event; it also ends C_WaitFinish.
    isRideFinished_ = true;
    rideFinish.Invoke();
}

float Ride::timeBeforeFinish() const {
    // -1 means that no grace period is running, as distinct from 0 for one that is over.
    if (rideFinishedTime_ < 0.0 || waitFinishTime < 0.0f) return -1.0f;
    const double left = rideFinishedTime_ + waitFinishTime - timer();
    // With a finish at 50 and a wait of 10, clock 54 gives 6 and clock 63 gives 0.
    return static_cast<float>(std::clamp(left, 0.0, static_cast<double>(waitFinishTime)));
}

Ride::PlayerList Ride::finishedPlayers() const {
    PlayerList finished;
    for (const PlayerPtr& player : players_) {
        if (player != nullptr && player->stateData().finished) finished.push_back(player);
    }
    return finished;
}

bool Ride::allPlayersFinished() const { return AllFinished(); }

bool Ride::AllFinished() const {
    // Empty slots count as finished, and so does an empty list, which ends C_UpdateProgress on its
    // first pass.
    return std::all_of(players_.begin(), players_.end(),
                       [](const PlayerPtr& p) { return p == nullptr || p->stateData().finished; });
}

bool Ride::isLocalPlayerWin() const {
    if (localPlayer_ == nullptr || !localPlayer_->stateData().finished) return false;
    const IRidePlayer* first = nullptr;
    for (const PlayerPtr& player : playersByPosition_) {
        if (player == nullptr || !player->stateData().finished) continue;
        // Compares times rather than stored places. The strict test leaves a tie to whoever comes
        // first in `playersByPosition_`, so the local racer loses a tie when listed later.
        if (first == nullptr || player->stateData().rideTime() < first->stateData().rideTime()) first = player.get();
    }
    return first == localPlayer_.get();
}

}  // namespace Corvel::Brolt
