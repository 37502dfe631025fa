#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/core/scene_node.h"
#include "engine/core/wait_instruction.h"
#include "engine/lang/any.h"
#include "engine/lang/event.h"
#include "engine/lang/generator.h"
#include "engine/math/bounds.h"
#include "engine/math/vector3.h"
#include "race/ride_player_state_data.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {
class SceneInfo;
}

namespace Corvel::Brolt {

class BikeConstructor;
class IPlayableInfo;
class IPlayerRespawnProvider;
class ITrackItem;
class IRidePlayer;
class RideCameraModule;
class RideCustomParams;
class RideInfo;
class RideTimer;
class RideUnit;
class RideUnitInfo;
class Rider;
class RiderRagdoll;
class TrackBase;
class TrackStart;

// The race controller: one per race scene, on the node cloned from the race kind's
// template. It owns the participant lists and the race's flags and times, creates the
// race modules and the racer units, runs the countdown and the exit, and announces every
// step through the static events below. The concrete race (offline or networked) supplies
// the participants and orders the set-up from Initialize.
//
// Everything runs on the main thread. Events are raised on a snapshot of their
// subscribers, so a subscriber may subscribe or unsubscribe others (or itself) meanwhile.
class Ride : public Engine::Behaviour {
public:
    using PlayerPtr = std::shared_ptr<IRidePlayer>;
    using PlayerList = std::vector<PlayerPtr>;

    // --- Static events, for the whole run (components subscribe while enabled) ---
    static inline Engine::Event<> unitsInited;
    static inline Engine::Event<> unitsCreated;
    static inline Engine::Event<> playersChanged;
    static inline Engine::Event<> clearState;
    static inline Engine::Event<> ridePreStart;
    static inline Engine::Event<> rideStart;
    static inline Engine::Event<> trackCreated;
    static inline Engine::Event<> ridePreFinish;
    static inline Engine::Event<> rideFinish;
    static inline Engine::Event<> localPlayerRespawn;
    // With the local player's state record (its place is the finishing place).
    static inline Engine::Event<const RidePlayerStateData&> localPlayerFinished;
    static inline Engine::Event<> rideReady;
    static inline Engine::Event<const PlayerPtr&> playerDie;
    static inline Engine::Event<const PlayerPtr&> playerRespawn;
    static inline Engine::Event<const PlayerPtr&> playerFinished;
    static inline Engine::Event<> rideQuit;
    static inline Engine::Event<const PlayerPtr&> playerBikeCreated;
    static inline Engine::Event<const PlayerPtr&> playerRiderCreated;
    static inline Engine::Event<const PlayerPtr&> playerRagdollCreated;

    // --- Settings, from the controller's template ---
    // Seconds between the start time and the moment the race runs.
    float waitStartTime = 5.0f;
    // Finish grace period after the first other finisher; negative for none.
    float waitFinishTime = -1.0f;
    // A checkpoint at every track piece whose index is a multiple of this (positive).
    int32_t itemsPerCheckpoint = 1;

    // The registered controller of the current scene; none without one (also once it has
    // been destroyed).
    static Ride* instance() { return instance_.get(); }

    // The race module of kind T (a component type or an interface of components) on the
    // controller's node or its active descendants. The warning "No ride" and none without
    // a race; none, without caching, until the module set-up has finished. Each kind is
    // searched once per set-up, a miss included.
    template <typename T>
    static T* GetModule() {
        Ride* ride = instance();
        if (ride == nullptr) {
            Engine::Log::Warning("No ride");
            return nullptr;
        }
        return dynamic_cast<T*>(ride->FindModule(typeid(T), [](const Engine::SceneNode& node) -> Engine::Component* {
            return dynamic_cast<Engine::Component*>(node.GetComponentInChildren<T>(false));
        }));
    }

    // --- Clock ---
    // The clock module's reading in seconds; 0 without a clock module.
    double timer() const;
    // Seconds since the countdown ended.
    float rideTime() const;
    // Seconds left in the countdown, within [0, waitStartTime].
    float timeBeforeStart() const;

    // --- State ---
    float respawnTime() const { return respawnTime_; }
    void set_respawnTime(float value) { respawnTime_ = value; }
    const Engine::Ref<RideUnitInfo>& unitInfo() const { return unitInfo_; }
    void set_unitInfo(const Engine::Ref<RideUnitInfo>& value) { unitInfo_ = value; }
    RideCameraModule* rideCameraModule() const;
    // The first respawn provider under the controller when the modules were set up.
    IPlayerRespawnProvider* spawnProvider() const;
    bool hasRideModules() const { return hasRideModules_; }

    // The participants in participant order.
    const PlayerList& players() const { return players_; }
    // The same participants in result order.
    const PlayerList& playersByPosition() const { return playersByPosition_; }
    const PlayerPtr& localPlayer() const { return localPlayer_; }

    bool isRideStarted() const { return isRideStarted_; }
    bool isRideFinished() const { return isRideFinished_; }
    void set_isRideFinished(bool value) { isRideFinished_ = value; }
    bool isRideQuited() const { return isRideQuited_; }
    void set_isRideQuited(bool value) { isRideQuited_ = value; }
    bool isRiderRestarted() const { return isRiderRestarted_; }
    void set_isRiderRestarted(bool value) { isRiderRestarted_ = value; }
    bool isRideReady() const { return isRideReady_; }
    void set_isRideReady(bool value) { isRideReady_ = value; }
    double rideStartedTime() const { return rideStartedTime_; }
    double rideFinishedTime() const { return rideFinishedTime_; }

    // A participant's state record, for the controller's steps, the networked race and
    // the race components that write one field of it.
    static RidePlayerStateData& EditStateData(IRidePlayer& player);

    // --- Overridable answers ---
    virtual bool canRestart() const { return false; }
    // The level being raced; none in the base.
    virtual const IPlayableInfo* levelInfo() const { return nullptr; }
    virtual PlayerList GetAllPlayers() = 0;
    // Uniform in [0, 1] from the engine's random source.
    virtual float GetBotDifficult(const PlayerPtr& player);
    // Starts the race's set-up; called once, when the controller registers.
    virtual void Initialize() = 0;
    // The RideInfo item the controller's node was made for, or none.
    virtual Engine::Ref<RideInfo> GetRideInfo();
    // Called when the countdown is over, just before rideStart.
    virtual void OnStartRide() {}
    // The participants the cameras follow: only the local one.
    virtual PlayerList GetCameraPlayers();
    virtual void SetLocalPlayerCheckpointId(const PlayerPtr& player, int32_t pointId);
    virtual void LocalPlayerDie(const PlayerPtr& player) = 0;
    virtual void LocalPlayerFinished(const PlayerPtr& player) = 0;
    // Goes back to the previous scene.
    virtual void OnExit();
    // NotImplementedException: the base race cannot restart (see canRestart).
    virtual void Restart();
    // The local participant gets lane 0, the others 1, 2, ... in participant order.
    virtual void UpdatePlayerWays();
    virtual Engine::Routine C_ScenePreHide(Engine::Ref<SceneInfo> sceneInfo);
    virtual Engine::Routine C_ScenePreReady(Engine::Ref<SceneInfo> sceneInfo);

    // --- Set-up, called by the concrete race ---
    // Clones every enabled module item that serves this race, by ascending priority (ties
    // in registry order), under the controller; immediate makes them all within the call,
    // otherwise within the job loop's frame budget. The wait ends after the last clone.
    std::shared_ptr<Engine::WaitInstruction> InitModules(bool immediate);
    // Hands the parameters to every custom-parameter handler on the controller's node and
    // its active descendants.
    void SetCustomParams(const std::shared_ptr<RideCustomParams>& customParams);
    // Replaces the participants and their units, numbers them and gives them lanes.
    void CreateUnits();
    void ClearRideState();
    // Begins the countdown to `startTime` + waitStartTime on the race clock.
    void StartRide(double startTime);
    void OnRideReady();
    void PlayersChanged();
    void ResetCamera();

    // --- Result order ---
    // Negative when p1 ranks before p2: finished first (by time), then by progress, then
    // by the previous place.
    static int32_t ComparePlayersResultPosition(const IRidePlayer& p1, const IRidePlayer& p2);
    // Sorts playersByPosition stably and writes places 1..n.
    void UpdatePlayersResultPosition();

    // --- Leaving ---
    // Open (close) the loading popup of the game scene `sceneInfo` and end once its form
    // is ready (gone); they end at once without a popup or a form layer.
    static Engine::Routine ShowLoadingScreen(Engine::Ref<SceneInfo> sceneInfo);
    static Engine::Routine HideLoadingScreen(Engine::Ref<SceneInfo> sceneInfo);
    void Exit();
    void LoadPrevScene();

    // --- Track ---
    // Finds the scene's track builder and builds the level string on it; the wait ends
    // when the track is ready. None, with the error "No track", in a scene without one.
    std::shared_ptr<Engine::WaitInstruction> CreateTrack(const std::string& trackString, bool immediate);
    // Caches the built track: its pieces, the lanes' x, the start and finish points and the
    // bounds; then raises trackCreated and resets the cameras. A missing start or finish
    // marker is logged and read as the world origin.
    void OnTrackCreated();
    // The box enclosing the track, the world origin and both points.
    const Engine::Bounds& GetSceneBounds() const { return trackBounds; }

    TrackBase* track() const;
    void set_track(TrackBase* value);
    TrackStart* trackStart() const;
    // The built pieces in track order.
    const std::vector<Engine::Ref<ITrackItem>>& items() const { return items_; }
    // The world x of each lane.
    const std::vector<float>& baseSpawns() const { return baseSpawns_; }
    const Engine::Vector3& startWorldPoint() const { return startWorldPoint_; }
    const Engine::Vector3& endWorldPoint() const { return endWorldPoint_; }
    float startWorldZ() const { return startWorldZ_; }
    float endWorldZ() const { return endWorldZ_; }

    // --- Units ---
    // Gives every participant's unit the bike and rider records of its racer data, then
    // raises unitsInited.
    void InitUnits();
    // Runs every unit's asset pre-load and then its object pre-load, participant by
    // participant, one job step per routine step, within the job loop's frame budget.
    std::shared_ptr<Engine::WaitInstruction> PrepareCache();
    // The first participant whose unit's rider is `rider`, as T (none when it is not a T).
    // ArgumentNullException naming "rider" without one.
    template <typename T>
    std::shared_ptr<T> GetPlayer(const Rider* rider) const {
        return std::dynamic_pointer_cast<T>(FindPlayerOfRider(rider));
    }
    PlayerPtr GetPlayer(const Rider* rider) const { return FindPlayerOfRider(rider); }

    // --- Progress ---
    // 0 before the race runs; 1 once finished; the stored progress while crashed or
    // bikeless; else the bike's z between the start (0) and the finish (1), clamped.
    float GetRideProgress(const IRidePlayer& player) const;
    float GetRideProgress(const Engine::Vector3& worldPosition) const;
    // Progress mapped back to world z.
    float GetRidePosition(const IRidePlayer& player) const;
    float GetRidePosition(float rideProgress) const;
    // The index of the last piece whose start lies before `positionZ`; 0 if none. The
    // starts are those of the hand-over (OnTrackCreated).
    int32_t GetRidePointId(float positionZ) const;
    int32_t GetRidePointId(const IRidePlayer& player) const;

    // --- Spawns ---
    // (lane x, or 0 for no lane; y + 0.5; z).
    Engine::Vector3 CalculatePoint(int32_t wayId, float y, float z) const;
    // The spawn marker of piece `pointId` (or its start) on the lane. A `pointId` that is no
    // piece index warns "No track item <id> for spawn" and takes the start point's y and z.
    Engine::Vector3 GetSpawnPoint(int32_t wayId, int32_t pointId);
    // The spawn provider's point, else the racer's checkpoint on its lane.
    Engine::Vector3 FindSpawnPoint(const PlayerPtr& player);
    // Places a respawned bike (nothing for a finished racer or without a bike).
    void CompleteSpawn(BikeConstructor* bike, const PlayerPtr& player);
    // Moves a crash's ragdoll and the unit's bike to the ragdoll layer.
    void CompleteSpawn(RiderRagdoll* riderRagdoll, const PlayerPtr& player);
    static void ResetPlayer(IRidePlayer& player);
    // Rebuilds the racer's unit, places its bike and announces it.
    void SpawnPlayer(const PlayerPtr& player);

    // --- Crash and finish ---
    // For a local racer that is neither crashed nor finished: LocalPlayerDie and true.
    bool PlayerDie(const PlayerPtr& player);
    // The agreed crash: ragdoll, events, and a respawn once the race clock reaches
    // crashTime + the delay (within the call when already past). A racer already crashed
    // warns "Player <id> already dead" and nothing happens.
    void CrashPlayer(const PlayerPtr& player, double crashTime);
    bool Finish(const PlayerPtr& player) { return RidePlayerFinished(player); }
    // For a local racer that is neither crashed nor finished: logs its time,
    // LocalPlayerFinished and true.
    virtual bool RidePlayerFinished(const PlayerPtr& player);
    // The agreed finish at `finishTime` on the race clock. The local racer's finishes the
    // race; another's may begin the grace period. A racer already finished warns "Player
    // <id> already finished" and nothing changes.
    void PlayerFinished(const PlayerPtr& player, double finishTime);
    void FinishRide();
    // Seconds left in the grace period, within [0, waitFinishTime]; -1 without one.
    float timeBeforeFinish() const;
    // The finished participants in participant order.
    PlayerList finishedPlayers() const;
    // True with no participants.
    bool allPlayersFinished() const;
    // The local racer has finished and comes first among the finished racers of the
    // result order (finish time first, ties in the previous order).
    bool isLocalPlayerWin() const;

    // Tests: no race running.
    static void ResetStatics() { instance_ = {}; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Ride() = default;

    void Awake() override;
    void OnDestroy() override;

    // Names the running race (none: the race is over).
    static void set_instance(Ride* value) { instance_ = Engine::Ref<Ride>(value); }

    // CreateUnits fills them; a concrete race whose player slots change keeps them current.
    PlayerList players_;
    PlayerList playersByPosition_;
    PlayerPtr localPlayer_;

private:
    using ModuleSearch = Engine::Component* (*)(const Engine::SceneNode&);

    Engine::Component* FindModule(std::type_index kind, ModuleSearch search);
    Engine::Generator<Engine::Any> C_InitModules();
    void FinishModules();
    Engine::Routine C_StartRide();
    Engine::Routine C_UpdateResultPositions();
    Engine::Routine C_UpdateProgress();
    Engine::Routine C_Respawn(PlayerPtr player, double respawnAt);
    Engine::Routine C_WaitFinish();
    Engine::Generator<Engine::Any> C_PrepareCache();
    PlayerPtr FindPlayerOfRider(const Rider* rider) const;
    bool AllFinished() const;
    void BeginRide();

    static inline Engine::Ref<Ride> instance_;

    float respawnTime_ = 3.0f;
    Engine::Ref<RideUnitInfo> unitInfo_;

    Engine::Ref<RideTimer> _rideTimer;
    Engine::Ref<RideCameraModule> _rideCameraModule;
    Engine::Ref<Engine::Component> _spawnProvider;
    bool hasRideModules_ = false;
    std::unordered_map<std::type_index, Engine::Ref<Engine::Component>> modulesCache;

    bool isRideStarted_ = false;
    bool isRideFinished_ = false;
    bool isRideQuited_ = false;
    bool isRiderRestarted_ = false;
    bool isRideReady_ = false;
    double rideStartedTime_ = -1.0;
    double rideFinishedTime_ = -1.0;

    Engine::RoutineHandle _startRoutine;
    Engine::RoutineHandle _resultRoutine;
    Engine::RoutineHandle _progressRoutine;

    Engine::Ref<TrackBase> track_;
    Engine::Ref<TrackStart> trackStart_;
    std::vector<Engine::Ref<ITrackItem>> items_;
    // The pieces' world start z at the hand-over (pieces stay put once built), so that the
    // per-frame piece lookup reads no transforms.
    std::vector<float> itemStartZ_;
    std::vector<float> baseSpawns_;
    Engine::Vector3 startWorldPoint_;
    Engine::Vector3 endWorldPoint_;
    float startWorldZ_ = 0.0f;
    float endWorldZ_ = 0.0f;
    Engine::Bounds trackBounds;
};

}  // namespace Corvel::Brolt
