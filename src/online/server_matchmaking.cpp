/*
 * Takes a race start from request to running race through three routines in a row: C_StartRide
 * sends the command, C_WaitRoomData polls for the room, C_LoadScene loads and clones the race.
 * They meet the server pushes in `_request`: the push handlers write the room and player lists
 * there, and the polling routine sees them. The request leaves `_request` before the race is
 * ready, so the loading routine works on its own shared pointer. Failures up to that point go
 * through StartFailure, which cleans up the screens and tells the caller.
 */
#include "online/server_matchmaking.h"

#include <utility>

#include "app/app_modules.h"
#include "app/db/db_resources.h"
#include "app/scenes/scenes.h"
#include "bike/profile_bike.h"
#include "core/json/json_values_utils.h"
#include "core/security/sync_time.h"
#include "economy/i_playable_info.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "forms/gui_extra_utils.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_popup_info.h"
#include "online/base_ride_network.h"
#include "online/game_network_helper.h"
#include "race/ride_info.h"
#include "race/ride_player_data.h"
#include "race/track/ride_scene_info.h"
#include "screens/race/ride_loading.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/middlewares/middleware_command_execution_event.h"
#include "server/server_command_utils.h"
#include "server/server_profile.h"

namespace Corvel::Brolt {

namespace {

// The race controller the room's kind clones, or none when the room names no scene, no
// kind or a kind whose template carries no race controller.
bool CanLoad(const RoomData& room) {
    if (!room.sceneInfo || !room.roomInfo || !room.roomInfo->rideInfo) return false;
    // This only tests that the template loads. C_LoadScene clones from the same `rideInfo` later
    // and relies on the three pointers checked above.
    return static_cast<bool>(DB::DBUtils::LoadTemplate<BaseRideNetwork>(room.roomInfo->rideInfo.get()));
}

}  // namespace

bool ServerMatchmaking::StartRide(const IPlayableInfo* target, std::function<void(bool)> callback) {
    if (_request != nullptr) {
        Engine::Log::Error("Already has request");
        return false;
    }
    auto request = std::make_shared<MatchmakingRequest>();
    request->target = target;
    request->callback = std::move(callback);
    // Set before the routine starts, because LoadingDataChanged and the push handlers work on
    // `_request` and do nothing while it is null.
    _request = request;
    StartRoutine(C_StartRide(std::move(request)));
    // True means only that the attempt has begun; its outcome comes through the callback.
    return true;
}

Engine::Routine ServerMatchmaking::C_StartRide(std::shared_ptr<MatchmakingRequest> request) {
    auto loading = std::make_shared<RoomLoadingData>();
    loading->localPlayer = RidePlayerDataUtils::ToRidePlayerData();
    if (const ProfileBike* bikes = AppModules::GetInstance<ProfileBike>())
        loading->localPlayer->bikeData_ = bikes->currentBikeData;
    request->loadingData = loading;

    if (RideLoading* screen = RideLoading::instance()) screen->Show();
    LoadingDataChanged();
    if (playersPopup) {
        const Engine::Ref<Forms::IGUIFormInfo> popup(playersPopup);
        Forms::GUIFormManagerUtils::SimpleOpen(popup, false);
        // The command is sent only after the popup is fully open, so a refusal closes a popup that
        // has finished opening.
        co_yield GUIExtraUtils::C_WaitForState(popup, Forms::GUILayerFormState::Ready);
    }

    GameServer* server = GameServer::instance();
    IPlayableModuleBase* module = request->target ? request->target->GetModule() : nullptr;
    const Engine::Ref<GameServerCommandInfo> commandInfo = module ? module->startRideCommand() : nullptr;
    // A null target, a target without a module and a module without a command all end here, before
    // anything is sent. Past this check `target` can't be null, since the command info came
    // through it.
    if (server == nullptr || !commandInfo) {
        Engine::Log::Error("No start-ride command");
        StartFailure();
        co_return;
    }
    Corvel::Server::ServerCommandPtr command = server->CreateCommand(*commandInfo);
    command->data->SetValue("item", Engine::Any(request->target->name()));
    {
        // A refused start's error popup opens in a layer under the players popup and holds the
        // command until the player closes it, which the players popup keeps them from doing: it
        // goes as soon as the pipeline reports the command's end, which comes before the error.
        const std::weak_ptr<Corvel::Server::ServerCommand> watched = command;
        const Engine::Ref<GameServerCommandInfo> startInfo = commandInfo;
        const Engine::Ref<ServerMatchmaking> self(this);
        const Server::MiddlewareCommandExecutionEvent::CommandEvent::Handler onFinished =
            Server::MiddlewareCommandExecutionEvent::commandFinished.Add(
                [watched, startInfo, self](const Engine::Ref<GameServerCommandInfo>& item) {
                    const std::shared_ptr<Corvel::Server::ServerCommand> ended = watched.lock();
                    // The event is shared by all commands and names only the command info, so
                    // other commands are filtered out by it. The result is read through the weak
                    // pointer, which doesn't keep the command alive.
                    if (!self || ended == nullptr || item.get() != startInfo.get()) return;
                    // The popup stays open only for a result flag without an error code, as it
                    // then goes on showing the waiting room.
                    if (ServerCommandUtils::GetResultFlag(*ended) && !ServerCommandUtils::HasErrorCode(*ended)) return;
                    self->ClosePlayersPopup();
                });
        // Removed however the wait ends, the module's destruction included.
        const struct Unsubscribe {
            Server::MiddlewareCommandExecutionEvent::CommandEvent::Handler handler;
            ~Unsubscribe() { Server::MiddlewareCommandExecutionEvent::commandFinished.Remove(handler); }
        } unsubscribe{onFinished};
        // The wait sits inside the block so that the subscription covers the command's whole run
        // and ends with it.
        co_yield command->start();
    }
    if (!ServerCommandUtils::GetResultFlag(*command)) {
        // The server's reason, for whoever reads the log; the caller only hears false.
        Engine::Log::Warning(Engine::Format("Start ride refused: {0} ({1})",
                                            Json::JsonValuesUtils::GetString(command->result, "error"),
                                            Json::JsonValuesUtils::GetInt32(command->result, "errorCode")));
        StartFailure();
        co_return;
    }
    // Without "roomDataAt" the deadline is MinValue, which has already passed: the start then
    // succeeds only if the room push came before the command ended.
    StartRoutine(
        C_WaitRoomData(Json::JsonValuesUtils::GetDateTime(command->result, "roomDataAt", Engine::DateTime::MinValue)));
}

Engine::Routine ServerMatchmaking::C_WaitRoomData(Engine::DateTime roomDataAt) {
    Engine::Log::Info("Wait for server data");
    // The deadline is on the synchronised server clock. With `roomDataAt` 12:00:10 and the clock
    // at 12:00:04, this polls for up to 6 seconds and stops early when OnStartRide stores a room.
    while (_request != nullptr && _request->roomData == nullptr && SyncTime::serverTimer().now() < roomDataAt) {
        co_yield nullptr;
    }
    if (_request == nullptr) co_return;
    // The room decides here, not the clock, so a room that arrived just as the deadline passed is
    // still accepted.
    if (_request->roomData == nullptr) {
        Engine::Log::Error("No room data from server");
        StartFailure();
        co_return;
    }
    if (!CanLoad(*_request->roomData)) {
        // The scene load could only clone nothing after the caller heard of a success.
        Engine::Log::Error("Unknown room scene or type");
        StartFailure();
        co_return;
    }
    // The routine gets its own shared pointer, which keeps the request alive after CloseRequest
    // empties `_request`.
    StartRoutine(C_LoadScene(_request));
    CloseRequest(true);
}

Engine::Routine ServerMatchmaking::C_LoadScene(std::shared_ptr<MatchmakingRequest> request) {
    startRide.Invoke(request->target);
    const std::shared_ptr<RoomData> room = request->roomData;
    RoomLoadingData& loading = *request->loadingData;
    if (const ServerProfile* profile = AppModules::GetInstance<ServerProfile>()) {
        for (const std::shared_ptr<RidePlayerData>& user : room->users) {
            // If no user matches the profile's server id, the locally built player stays.
            if (user && user->id() == profile->serverId()) {
                loading.localPlayer = user;
                break;
            }
        }
    }
    loading.users = room->users;
    loading.bots = room->bots;
    // Done by hand because LoadingDataChanged works on `_request`, which no longer holds this
    // request once it is closed.
    ++loading.version;
    requestUsersChanged.Invoke();

    Scenes* scenes = Scenes::instance();
    if (scenes != nullptr) {
        co_yield scenes->LoadScene(Engine::Ref<SceneInfo>(room->sceneInfo));
    }
    const Engine::Ref<BaseRideNetwork> race =
        DB::DBUtils::InstantiateTemplate<BaseRideNetwork>(room->roomInfo->rideInfo.get(), nullptr);
    if (!race) co_return;
    // The controller gets the request before the wait below, so it has the room while it becomes
    // ready. `race` is tested on each pass, so a reference that turns empty ends the wait.
    race->matchmakingRequest = request;
    while (race && !race->isRideReady()) co_yield nullptr;

    if (RideLoading* screen = RideLoading::instance()) screen->Hide();
    if (RideLoading* screen = RideLoading::instance()) screen->Clear();
    // The popup closes last and so covers the scene load and the race's setup.
    if (playersPopup) {
        const Engine::Ref<Forms::IGUIFormInfo> popup(playersPopup);
        Forms::GUIFormManagerUtils::SimpleClose(popup, false);
        co_yield GUIExtraUtils::C_WaitForState(popup, Forms::GUILayerFormState::None);
    }
}

void ServerMatchmaking::OnStartRide(const GameServerMessage& message) {
    if (_request == nullptr) return;
    auto room = std::make_shared<RoomData>();
    room->Decode(message.data.get());
    // This ends the polling in C_WaitRoomData. The push may arrive while the command is still
    // running, as only an open request is needed.
    _request->roomData = room;
    _request->loadingData->users = room->users;
    _request->loadingData->bots = room->bots;
    LoadingDataChanged();
}

void ServerMatchmaking::OnRefreshRoomPlayers(const GameServerMessage& message) {
    // Refreshes after the request closes are ignored, so they can't overwrite the lists taken from
    // the room.
    if (_request == nullptr) return;
    _request->loadingData->Decode(message.data.get());
    LoadingDataChanged();
}

void ServerMatchmaking::LoadingDataChanged() {
    if (_request == nullptr || _request->loadingData == nullptr) return;
    // A start with one refresh counts 1 when the waiting room opens, 2 at the refresh, 3 at the
    // room push and 4 in C_LoadScene.
    ++_request->loadingData->version;
    requestUsersChanged.Invoke();
}

void ServerMatchmaking::CloseRequest(bool result) {
    std::shared_ptr<MatchmakingRequest> request = std::move(_request);
    // Emptied before the callback runs, so the callback sees no open request and may call
    // StartRide again. A second close finds null and returns, which keeps the callback to one
    // call.
    _request = nullptr;
    if (request == nullptr) return;
    request->failed = !result;
    if (request->callback) request->callback(result);
}

void ServerMatchmaking::ClosePlayersPopup() {
    if (playersPopup) Forms::GUIFormManagerUtils::SimpleClose(Engine::Ref<Forms::IGUIFormInfo>(playersPopup), false);
}

void ServerMatchmaking::StartFailure() {
    // On a refused command the finished handler may already have closed the popup, so this can be
    // a second close.
    ClosePlayersPopup();
    if (RideLoading* screen = RideLoading::instance()) screen->Hide();
    if (RideLoading* screen = RideLoading::instance()) screen->Clear();
    if (GameNetworkHelper* helper = GameNetworkHelper::instance()) helper->CheckDisconnection();
    CloseRequest(false);
    // Raised after the request is closed and its callback has run.
    startRideFailed.Invoke();
}

void ServerMatchmaking::OnEnable() {
    if (startRideMessageInfo)
        GameServer::messageEvents.AddReceiver(startRideMessageInfo, {this, &ServerMatchmaking::OnStartRide});
    if (refreshRoomPlayersMessageInfo) {
        GameServer::messageEvents.AddReceiver(refreshRoomPlayersMessageInfo,
                                              {this, &ServerMatchmaking::OnRefreshRoomPlayers});
    }
}

void ServerMatchmaking::OnDisable() {
    // The object and method pair must match the one given in OnEnable, under the same null checks.
    if (startRideMessageInfo)
        GameServer::messageEvents.RemoveReceiver(startRideMessageInfo, {this, &ServerMatchmaking::OnStartRide});
    if (refreshRoomPlayersMessageInfo) {
        GameServer::messageEvents.RemoveReceiver(refreshRoomPlayersMessageInfo,
                                                 {this, &ServerMatchmaking::OnRefreshRoomPlayers});
    }
}

void ServerMatchmaking::ResetEvents() {
    requestUsersChanged.Clear();
    startRideFailed.Clear();
    startRide.Clear();
}

void ServerMatchmaking::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ServerMatchmaking>(module, "Corvel.Brolt.ServerMatchmaking")
        .Base<Engine::Behaviour>()
        .Field("startRideMessageInfo", &ServerMatchmaking::startRideMessageInfo)
        .Field("refreshRoomPlayersMessageInfo", &ServerMatchmaking::refreshRoomPlayersMessageInfo)
        .Field("playersPopup", &ServerMatchmaking::playersPopup)
        .Property("hasRequest", &ServerMatchmaking::hasRequest)
        .Event("requestUsersChanged", &ServerMatchmaking::requestUsersChanged)
        .Event("startRideFailed", &ServerMatchmaking::startRideFailed)
        .Event("startRide", &ServerMatchmaking::startRide);
}

}  // namespace Corvel::Brolt
