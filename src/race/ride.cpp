/*
 * Runs a race from the controller's wake-up to the return to the previous scene. InitModules
 * clones the modules, and FinishModules then finds the clock, cameras and respawn provider among
 * them. CreateUnits numbers the racers and builds their units, and OnTrackCreated measures the
 * track. StartRide opens the countdown, C_StartRide waits it out on the module clock, and
 * BeginRide starts the progress and result-order routines. Event handlers may destroy the race, so
 * methods that go on after raising an event first check a handle to themselves.
 */
#include "race/ride.h"

#include <algorithm>
#include <utility>

#include "app/db/db_resources.h"
#include "app/scenes/scenes.h"
#include "core/jobs/element_async_job_loop.h"
#include "core/jobs/game_async_job_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/yield.h"
#include "engine/lang/errors.h"
#include "engine/lang/format.h"
#include "engine/lang/generator.h"
#include "engine/lang/text.h"
#include "engine/reflect/module.h"
#include "forms/gui_extra_utils.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_popup_info.h"
#include "race/game_scene_info.h"
#include "race/i_player_respawn_provider.h"
#include "race/i_ride_custom_params_handler.h"
#include "race/i_ride_player.h"
#include "race/ride_camera_module.h"
#include "race/ride_finish_point.h"
#include "race/ride_info.h"
#include "race/ride_player_type.h"
#include "race/ride_timer.h"
#include "race/ride_unit.h"
#include "race/track/track_base.h"
#include "race/track/track_item_bounds.h"
#include "race/track/track_item_utils.h"
#include "race/track/track_markers.h"
#include "utility/scene/component_utils.h"
#include "utility/scene/transform_utils.h"

namespace Corvel::Brolt {

namespace {

// Seconds between two sorts of the racers, so a shown place can lag behind the real order by about
// this long.
constexpr float ResultOrderPeriod = 0.5f;

}  // namespace

// ---- registration and clock

void Ride::Awake() {
    // The first controller stays registered. A second one is switched off and destroyed before
    // Initialize, so it does not set up a race of its own.
    if (Ride* registered = instance(); registered != nullptr && registered != this) {
        Engine::Log::Error("Ride object duplicated");
        sceneNode().SetActive(false);
        Engine::Object::Destroy(Engine::Ref<Engine::Object>(&sceneNode()));
        return;
    }
    set_instance(this);
    Initialize();
}

void Ride::OnDestroy() {
    // A destroyed duplicate must not unregister the live race, hence the comparison.
    if (instance() == this) set_instance(nullptr);
}

// Reads 0 until FinishModules has found a clock, and also when no module brings one.
double Ride::timer() const {
    const RideTimer* clock = _rideTimer.get();
    return clock != nullptr ? clock->timer() : 0.0;
}

// Counts from the end of the countdown and is negative before it. With a start at 100 and a wait
// of 3, a timer of 105 gives 2 and one of 101 gives -2.
float Ride::rideTime() const { return static_cast<float>(timer() - rideStartedTime_ - waitStartTime); }

float Ride::timeBeforeStart() const {
    // The countdown's last step is the same step whenever the race began.
    if (Engine::Time::Reached(timer(), rideStartedTime_ + waitStartTime)) return 0.0f;
    const double left = rideStartedTime_ + waitStartTime - timer();
    // Clamped because the start time may lie ahead of the clock: with a start at 100 and a wait of
    // 3, a timer of 98 would leave 5 but answers 3.
    return static_cast<float>(std::clamp(left, 0.0, static_cast<double>(waitStartTime)));
}

RideCameraModule* Ride::rideCameraModule() const { return _rideCameraModule.get(); }

IPlayerRespawnProvider* Ride::spawnProvider() const {
    // The handle is kept as a plain component, so the interface is recovered by a cross-cast; null
    // when there is no provider.
    return dynamic_cast<IPlayerRespawnProvider*>(_spawnProvider.get());
}

RidePlayerStateData& Ride::EditStateData(IRidePlayer& player) { return player.mutableStateData(); }

// ---- base answers

float Ride::GetBotDifficult(const PlayerPtr& player) {
    (void)player;
    // Drawn anew at each call, whoever the player is: a caller that needs a steady value has to
    // keep it.
    return Engine::Random::value();
}

Engine::Ref<RideInfo> Ride::GetRideInfo() { return DB::DBUtils::GetDBItem<RideInfo>(&sceneNode()); }

Ride::PlayerList Ride::GetCameraPlayers() {
    PlayerList cameraPlayers;
    if (localPlayer_) cameraPlayers.push_back(localPlayer_);
    return cameraPlayers;
}

void Ride::SetLocalPlayerCheckpointId(const PlayerPtr& player, int32_t pointId) {
    if (player) EditStateData(*player).pointId = pointId;
}

void Ride::Restart() { throw Engine::NotImplementedException(); }

// ---- modules

std::shared_ptr<Engine::WaitInstruction> Ride::InitModules(bool immediate) {
    auto job = std::make_shared<AsyncJobLoop<Engine::Any>>(Engine::Ref<Engine::Behaviour>(this),
                                                           Engine::Enumerator<Engine::Any>(C_InitModules()), immediate);
    return Corvel::AsyncJobUtils::AsYieldInstruction(job, true);
}

// One clone per step; the loop's budget decides how many steps a frame takes. The steps
// before the first clone run inside InitModules (the loop's first step does).
Engine::Generator<Engine::Any> Ride::C_InitModules() {
    // Turns FindModule off while clones are still being added. A search made halfway would cache a
    // miss for a module yet to come.
    hasRideModules_ = false;
    modulesCache.clear();
    const Engine::Ref<RideInfo> rideInfo = GetRideInfo();
    std::vector<Engine::Ref<RideModuleInfo>> modules;
    for (const Engine::Ref<RideModuleInfo>& info : DB::DBList::GetItems<RideModuleInfo>()) {
        if (info && info->enabled && info->IsCompatible(rideInfo.get())) modules.push_back(info);
    }
    // Stable: equal priorities keep registry order, so a race is built the same way each time.
    std::stable_sort(modules.begin(), modules.end(),
                     [](const Engine::Ref<RideModuleInfo>& a, const Engine::Ref<RideModuleInfo>& b) {
                         // Lower priorities are built first: priorities 5, 1, 5 become 1, then the
                         // two 5s in the order they came.
                         return a->priority < b->priority;
                     });
    for (const Engine::Ref<RideModuleInfo>& info : modules) {
        // Checked again although null entries were filtered out above, because frames may pass
        // between steps and an info can go away meanwhile.
        if (info) DB::DBUtils::InstantiateTemplate(info.get(), &transform());
        co_yield Engine::Any();
    }
    FinishModules();
}

void Ride::FinishModules() {
    // Must come before the searches below, as FindModule answers null while the flag is off.
    hasRideModules_ = true;
    modulesCache.clear();
    _rideTimer = Engine::Ref<RideTimer>(
        dynamic_cast<RideTimer*>(FindModule(typeid(RideTimer), [](const Engine::SceneNode& node) -> Engine::Component* {
            return node.GetComponentInChildren<RideTimer>(false);
        })));
    _rideCameraModule = Engine::Ref<RideCameraModule>(dynamic_cast<RideCameraModule*>(
        FindModule(typeid(RideCameraModule), [](const Engine::SceneNode& node) -> Engine::Component* {
            return node.GetComponentInChildren<RideCameraModule>(false);
        })));
    // Searched by interface, which FindModule's component-typed search does not cover; it is
    // stored as a component so that the handle can tell when the provider is destroyed.
    _spawnProvider = Engine::Ref<Engine::Component>(
        dynamic_cast<Engine::Component*>(sceneNode().GetComponentInChildren<IPlayerRespawnProvider>(false)));
}

Engine::Component* Ride::FindModule(std::type_index kind, ModuleSearch search) {
    if (!hasRideModules_) return nullptr;
    if (auto cached = modulesCache.find(kind); cached != modulesCache.end()) return cached->second.get();
    Engine::Component* found = search(sceneNode());
    // A miss is cached too: after a null answer the kind stays null until modulesCache is cleared.
    modulesCache.emplace(kind, Engine::Ref<Engine::Component>(found));
    return found;
}

void Ride::SetCustomParams(const std::shared_ptr<RideCustomParams>& customParams) {
    // Collected first and held by handle: a handler may destroy others (or the race).
    std::vector<Engine::Ref<IRideCustomParamsHandler>> handlers;
    for (IRideCustomParamsHandler* handler : sceneNode().GetComponentsInChildren<IRideCustomParamsHandler>(false)) {
        handlers.emplace_back(handler);
    }
    for (const Engine::Ref<IRideCustomParamsHandler>& handler : handlers) {
        if (IRideCustomParamsHandler* live = handler.get()) live->HandleCustomParams(customParams);
    }
}

// ---- units

void Ride::CreateUnits() {
    const Engine::Ref<Ride> self(this);
    // The old units are destroyed while players_ still holds the old list; after the assignment
    // below, racers who left could no longer be reached.
    for (const PlayerPtr& player : players_) {
        if (player == nullptr) continue;
        if (RideUnit* unit = player->unit()) Engine::Object::Destroy(Engine::Ref<Engine::Object>(&unit->sceneNode()));
    }
    players_ = GetAllPlayers();

    // Every client must number the racers alike: ordinal over UTF-16 code units, and a
    // stable sort so that equal ids keep their participant order.
    PlayerList byId = players_;
    // The comparison below dereferences both sides, so null entries have to go first.
    std::erase(byId, nullptr);
    std::stable_sort(byId.begin(), byId.end(), [](const PlayerPtr& a, const PlayerPtr& b) {
        return Engine::Text::CompareOrdinal(a->playerId(), b->playerId()) < 0;
    });
    // Ids start at 1: players "c", "a", "b" get 3, 1 and 2, whatever their order in the list.
    for (size_t i = 0; i < byId.size(); ++i) EditStateData(*byId[i]).playerRideId = static_cast<int32_t>(i + 1);

    localPlayer_ = nullptr;
    for (const PlayerPtr& player : players_) {
        // The first local player found is taken; without one localPlayer_ stays null, and the
        // camera list is empty.
        if (player != nullptr && player->playerType() == RidePlayerType::LocalPlayer) {
            localPlayer_ = player;
            break;
        }
    }
    playersByPosition_.assign(players_.begin(), players_.end());

    Engine::Ref<RideUnit> unitTemplate;
    if (unitInfo_) unitTemplate = DB::DBUtils::LoadTemplate<RideUnit>(unitInfo_.get());
    // Without a template the error is logged and the racers get no units, but lanes, places,
    // cameras and unitsCreated still follow.
    if (!unitTemplate) {
        Engine::Log::Error(Engine::Format("No unit template for {0}", unitInfo_ ? unitInfo_->name() : "null"),
                           Engine::Ref<Engine::Object>(this));
    } else {
        // A copy: a unit's own wake-up may change the participant list.
        const PlayerList participants = players_;
        for (const PlayerPtr& player : participants) {
            if (player == nullptr) continue;
            RideUnit* unit = Utils::ComponentUtils::Instantiate<RideUnit>(*unitTemplate, [&](RideUnit& clone) {
                // Links clone and player in both directions: the player's unit is what the next
                // CreateUnits destroys.
                clone.set_ridePlayer(player);
                player->set_unit(&clone);
            });
            // Creating a unit can run code that destroys the race, and the lines below use its
            // members.
            if (!self) return;
            if (unit != nullptr) Utils::TransformUtils::ResetPRS(unit->transform(), &transform());
        }
    }
    // Lanes and places are settled before the cameras and the unitsCreated listeners see the
    // racers.
    UpdatePlayerWays();
    UpdatePlayersResultPosition();
    if (RideCameraModule* cameras = rideCameraModule()) {
        cameras->SetPlayers(GetCameraPlayers());
        if (!self) return;
    }
    unitsCreated.Invoke();
}

void Ride::UpdatePlayerWays() {
    int32_t lane = 1;
    for (const PlayerPtr& player : players_) {
        if (player == nullptr) continue;
        // The local player gets lane 0 and the others count up from 1 in list order: other, local,
        // other gives 1, 0, 2.
        EditStateData(*player).wayIndex = player == localPlayer_ ? 0 : lane++;
    }
}

// ---- track

TrackBase* Ride::track() const { return track_.get(); }

void Ride::set_track(TrackBase* value) { track_ = Engine::Ref<TrackBase>(value); }

TrackStart* Ride::trackStart() const { return trackStart_.get(); }

std::shared_ptr<Engine::WaitInstruction> Ride::CreateTrack(const std::string& trackString, bool immediate) {
    track_ = Engine::Ref<TrackBase>(Engine::SceneManager::FindObjectOfType<TrackBase>());
    TrackBase* builder = track_.get();
    if (builder == nullptr) {
        Engine::Log::Error("No track", Engine::Ref<Engine::Object>(this));
        // The caller gets null, not an instruction that is already done, and has to allow for it.
        return nullptr;
    }
    return builder->CreateTrack(trackString, immediate);
}

namespace {

// The world position of the scene's marker of type T; the world origin, logged, without
// one (a track missing its start or finish piece).
template <typename T>
Engine::Vector3 MarkerPoint(const char* missing) {
    if (const T* marker = Engine::SceneManager::FindObjectOfType<T>()) return marker->transform().position();
    Engine::Log::Warning(missing);
    return Engine::Vector3();
}

}  // namespace

void Ride::OnTrackCreated() {
    const Engine::Ref<Ride> self(this);
    const TrackBase* builder = track_.get();
    items_.clear();
    itemStartZ_.clear();
    baseSpawns_.clear();
    if (builder != nullptr) {
        items_ = builder->generatedItems();
        for (const Engine::Ref<ITrackItem>& item : items_) {
            const ITrackItem* piece = item.get();
            // A piece that is gone still adds an entry, 0, so that itemStartZ_ keeps the same
            // indices as items_.
            itemStartZ_.push_back(piece != nullptr ? TrackItemUtils::GetStartPoint(*piece).z : 0.0f);
        }
        const float x = builder->transform().position().x;
        // Lane positions are offsets from the builder's x: a builder at 10 with lines -2, 0 and 2
        // gives 8, 10 and 12.
        for (const float offset : builder->playerLines) baseSpawns_.push_back(x + offset);
    }
    trackStart_ = Engine::Ref<TrackStart>(Engine::SceneManager::FindObjectOfType<TrackStart>());
    startWorldPoint_ = MarkerPoint<RideStartPoint>("No ride start point");
    endWorldPoint_ = MarkerPoint<RideFinishPoint>("No ride finish point");
    startWorldZ_ = startWorldPoint_.z;
    endWorldZ_ = endWorldPoint_.z;

    // Each piece's box is centred on the start line across the track and widened there, so
    // that the racers' lanes fall inside it.
    Engine::Bounds bounds{Engine::Vector3(), Engine::Vector3()};
    for (const Engine::Ref<ITrackItem>& item : items_) {
        const ITrackItem* piece = item.get();
        if (piece == nullptr) continue;
        TrackItemBounds& pieceBounds = TrackItemBounds::CreateBounds(*piece);
        Engine::Bounds box = pieceBounds.bounds;
        box.center.x = startWorldPoint_.x;
        Engine::Vector3 size = box.size();
        // Adds 10 on either side: a piece 6 wide with the start at x = 2 becomes 26 wide and
        // reaches from -11 to 15.
        size.x += 20.0f;
        box.set_size(size);
        // The widened box is written back to the piece's own bounds component, so its readers see
        // the lanes inside it as well.
        pieceBounds.bounds = box;
        bounds.Encapsulate(box);
    }
    // The start and finish points are added on their own, so they lie inside trackBounds even if
    // no piece covers them.
    bounds.Encapsulate(startWorldPoint_);
    bounds.Encapsulate(endWorldPoint_);
    trackBounds = bounds;

    trackCreated.Invoke();
    if (!self) return;
    ResetCamera();
}

// ---- result order

int32_t Ride::ComparePlayersResultPosition(const IRidePlayer& p1, const IRidePlayer& p2) {
    const RidePlayerStateData& s1 = p1.stateData();
    const RidePlayerStateData& s2 = p2.stateData();
    // A negative answer puts p1 ahead. Any finisher is ahead of any racer still riding, whatever
    // their progress.
    if (s1.finished != s2.finished) return s1.finished ? -1 : 1;
    if (s1.finished) {
        // Finishers with the same time compare as equal and keep their present order in the stable
        // sort.
        if (s1.rideTime() == s2.rideTime()) return 0;
        return s1.rideTime() < s2.rideTime() ? -1 : 1;
    }
    if (s1.rideProgress != s2.rideProgress) return s1.rideProgress > s2.rideProgress ? -1 : 1;
    // Equal progress falls back on the places from the last sort, so racers side by side do not
    // swap at each pass.
    if (s1.rideResultPosition == s2.rideResultPosition) return 0;
    return s1.rideResultPosition < s2.rideResultPosition ? -1 : 1;
}

void Ride::UpdatePlayersResultPosition() {
    // An insertion sort in place: stable, allocation-free, and a race holds few racers.
    PlayerList& order = playersByPosition_;
    for (size_t i = 1; i < order.size(); ++i) {
        for (size_t j = i; j > 0; --j) {
            // A null entry cannot be compared, so it stays in its slot and the move stops there.
            if (order[j] == nullptr || order[j - 1] == nullptr) break;
            if (ComparePlayersResultPosition(*order[j - 1], *order[j]) <= 0) break;
            std::swap(order[j - 1], order[j]);
        }
    }
    int32_t place = 1;
    for (const PlayerPtr& player : order) {
        // Written only after the sort is over, because the comparison reads the old places to
        // break ties. Null entries use up no number.
        if (player != nullptr) EditStateData(*player).rideResultPosition = place++;
    }
}

Engine::Routine Ride::C_UpdateResultPositions() {
    for (;;) {
        const bool allFinished = AllFinished();
        // Sorts even when the test above found everyone finished, so the last finisher is in the
        // final order before the routine ends.
        UpdatePlayersResultPosition();
        if (allFinished) co_return;
        co_yield Engine::Yield::Seconds(ResultOrderPeriod);
    }
}

// ---- countdown and start

void Ride::ClearRideState() {
    isRideStarted_ = false;
    isRideFinished_ = false;
    isRiderRestarted_ = false;
    rideStartedTime_ = -1.0;
    rideFinishedTime_ = -1.0;
    // Raised last, so listeners find the flags and times already cleared. The countdown routine is
    // not stopped here; StartRide does that.
    clearState.Invoke();
}

void Ride::StartRide(double startTime) {
    if (isRideStarted_) {
        Engine::Log::Warning("Ride already started");
        return;
    }
    UpdatePlayersResultPosition();
    Engine::Log::Info(Engine::Format("Ride started at {0}; current time {1}", startTime, timer()));
    isRideStarted_ = true;
    // The moment the countdown begins, on the timer() clock, not the moment the race does: with a
    // start at 100 and a wait of 3, BeginRide runs at 103. It is set before ridePreStart so that
    // listeners can already read timeBeforeStart.
    rideStartedTime_ = startTime;
    const Engine::Ref<Ride> self(this);
    ridePreStart.Invoke();
    if (!self) return;
    // A countdown left over from before a ClearRideState must not start the race twice.
    if (_startRoutine) StopRoutine(_startRoutine);
    // The first test runs inside this call: a countdown already over starts the race now.
    _startRoutine = StartRoutine(C_StartRide());
}

Engine::Routine Ride::C_StartRide() {
    while (timeBeforeStart() > 0.0f) co_yield nullptr;
    BeginRide();
}

void Ride::BeginRide() {
    // Routines left from an earlier start are replaced, so one of each kind runs at a time.
    if (_resultRoutine) StopRoutine(_resultRoutine);
    _resultRoutine = StartRoutine(C_UpdateResultPositions());
    if (_progressRoutine) StopRoutine(_progressRoutine);
    _progressRoutine = StartRoutine(C_UpdateProgress());
    const Engine::Ref<Ride> self(this);
    OnStartRide();
    if (!self) return;
    rideStart.Invoke();
}

void Ride::OnRideReady() {
    // Raises rideReady once for this controller; ClearRideState leaves the flag set, so a cleared
    // race does not raise it again.
    if (isRideReady_) return;
    isRideReady_ = true;
    rideReady.Invoke();
}

void Ride::PlayersChanged() { playersChanged.Invoke(); }

void Ride::ResetCamera() {
    // Does nothing while there is no camera module, as before FinishModules.
    if (RideCameraModule* cameras = rideCameraModule()) cameras->ResetCameras();
}

// ---- leaving

// Static on purpose: these run while the scene loader hands over, after the race scene
// (and this controller) may be gone.
Engine::Routine Ride::ShowLoadingScreen(Engine::Ref<SceneInfo> sceneInfo) {
    const Engine::Ref<GameSceneInfo> gameScene = sceneInfo.As<GameSceneInfo>();
    // A scene of another kind, or one without a popup, has nothing to show, and the routine ends
    // at once.
    if (!gameScene || !gameScene->loadingPopup) co_return;
    const Engine::Ref<Forms::IGUIFormInfo> popup(gameScene->loadingPopup);
    Forms::GUIFormManagerUtils::SimpleOpen(popup, false);
    co_yield GUIExtraUtils::C_WaitForState(popup, Forms::GUILayerFormState::Ready);
}

Engine::Routine Ride::HideLoadingScreen(Engine::Ref<SceneInfo> sceneInfo) {
    const Engine::Ref<GameSceneInfo> gameScene = sceneInfo.As<GameSceneInfo>();
    if (!gameScene || !gameScene->loadingPopup) co_return;
    const Engine::Ref<Forms::IGUIFormInfo> popup(gameScene->loadingPopup);
    Forms::GUIFormManagerUtils::SimpleClose(popup, false);
    // The counterpart of ShowLoadingScreen: it waits for the popup to reach None, where that one
    // waits for Ready.
    co_yield GUIExtraUtils::C_WaitForState(popup, Forms::GUILayerFormState::None);
}

Engine::Routine Ride::C_ScenePreHide(Engine::Ref<SceneInfo> sceneInfo) {
    // Not a coroutine itself: it hands on the routine it is given, and sceneInfo is moved into
    // that one.
    return ShowLoadingScreen(std::move(sceneInfo));
}

Engine::Routine Ride::C_ScenePreReady(Engine::Ref<SceneInfo> sceneInfo) {
    return HideLoadingScreen(std::move(sceneInfo));
}

void Ride::Exit() {
    if (isRideQuited_) {
        Engine::Log::Warning("Already quited");
        return;
    }
    // Set before the event, so a listener that calls Exit again gets the warning instead of a
    // second exit.
    isRideQuited_ = true;
    const Engine::Ref<Ride> self(this);
    rideQuit.Invoke();
    if (self) OnExit();
}

void Ride::OnExit() { LoadPrevScene(); }

void Ride::LoadPrevScene() {
    Scenes* scenes = Scenes::instance();
    if (scenes == nullptr) return;
    const Engine::Ref<SceneInfo> previous = scenes->prevScene();
    // Without a previous scene nothing is loaded and the race scene stays.
    if (!previous) return;
    // The first routine shows the previous scene's loading popup and the last one hides it; both
    // hold that scene's info, not this race.
    scenes->LoadPrevScene(C_ScenePreHide(previous), Engine::Routine(), C_ScenePreReady(previous));
}

void Ride::DescribeType(Engine::Reflect::Module& module) {
    // The names are strings of their own: respawnTime and unitInfo stand for members that end in
    // an underscore, so renaming a member need not change the registered name.
    Engine::ComponentClass<Ride>(module, "Corvel.Brolt.Ride")
        .Base<Engine::Behaviour>()
        .Field("waitStartTime", &Ride::waitStartTime)
        .Field("respawnTime", &Ride::respawnTime_)
        .Field("waitFinishTime", &Ride::waitFinishTime)
        .Field("unitInfo", &Ride::unitInfo_)
        .Field("itemsPerCheckpoint", &Ride::itemsPerCheckpoint)
        .Method("Exit", &Ride::Exit)
        .Method("ResetCamera", &Ride::ResetCamera)
        // Bound by the shipped flows.
        .Event("ridePreStart", &Ride::ridePreStart)
        .Event("localPlayerFinished", &Ride::localPlayerFinished)
        .Event("rideStart", &Ride::rideStart);
}

}  // namespace Corvel::Brolt
