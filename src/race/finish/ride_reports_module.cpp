/*
 * Keeps the player reports of a networked race and sends them to the server. A comment is stored
 * per participant first, then ReportPlayer packs it with the finish data of the reported racer and
 * the sender into a command. The participant is marked as reported only when the server accepts,
 * and listeners are told at that moment. Participants are keyed by their shared pointer, so the
 * same object must be passed to each call.
 */
#include "race/finish/ride_reports_module.h"

#include "core/json/hash.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/reflect/module.h"
#include "online/base_ride_network.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/server_command.h"
#include "server/server_command_utils.h"

namespace Corvel::Brolt {

namespace {

// These names go into the request as text; a value outside the enum is sent as "None".
const char* PlayerTypeName(RidePlayerType type) {
    switch (type) {
        case RidePlayerType::None:
            return "None";
        case RidePlayerType::LocalPlayer:
            return "LocalPlayer";
        case RidePlayerType::OtherPlayer:
            return "OtherPlayer";
        case RidePlayerType::Bot:
            return "Bot";
        case RidePlayerType::Ghost:
            return "Ghost";
    }
    return "None";
}

}  // namespace

bool RideReportsModule::PlayerReported(const std::shared_ptr<IRidePlayer>& player) const {
    return reportedPlayers_.contains(player);
}

std::optional<std::string> RideReportsModule::GetComment(const std::shared_ptr<IRidePlayer>& player) const {
    const auto it = comments_.find(player);
    return it != comments_.end() ? std::optional<std::string>(it->second) : std::nullopt;
}

// Replaces an earlier comment. An empty string is stored too, and GetComment then returns it
// rather than nothing.
void RideReportsModule::SetComment(const std::shared_ptr<IRidePlayer>& player, std::string comment) {
    comments_[player] = std::move(comment);
}

void RideReportsModule::ReportPlayer(const std::shared_ptr<IRidePlayer>& player) {
    // The cast of a null ride is null as well, so having no race and having an offline race both
    // end here.
    const auto* network = dynamic_cast<const BaseRideNetwork*>(Ride::instance());
    if (network == nullptr) {
        Engine::Log::Warning("No network ride", Engine::Ref<Engine::Object>(this));
        return;
    }
    GameServer* server = GameServer::instance();
    if (player == nullptr || server == nullptr || !reportCommand) {
        Engine::Log::Error("No report command", Engine::Ref<Engine::Object>(this));
        return;
    }
    const Server::ServerCommandPtr command = server->CreateCommand(*reportCommand);
    Json::Hash& data = *command->data;
    const std::optional<std::string> comment = GetComment(player);
    // The key is present even without a comment; its value is then null.
    data.SetValue("comment", comment ? Engine::Any(*comment) : Engine::Any());
    data.SetValue("playerId", Engine::Any(player->playerId()));
    data.SetValue("playerType", Engine::Any(std::string(PlayerTypeName(player->playerType()))));
    const RidePlayerStateData& state = player->stateData();
    data.SetValue("playerFinished", Engine::Any(state.finished));
    data.SetValue("playerFinishTime", Engine::Any(state.rideTime()));
    data.SetValue("playerFinishPosition", Engine::Any(state.rideResultPosition));
    const std::shared_ptr<IRidePlayer>& local = network->localPlayer();
    // -1 stands for the sender's time and place when there is no local player.
    data.SetValue("senderFinishTime", Engine::Any(local != nullptr ? local->stateData().rideTime() : -1.0f));
    data.SetValue("senderFinishPosition",
                  Engine::Any(local != nullptr ? local->stateData().rideResultPosition : int32_t{-1}));
    data.SetValue("wasConnected", Engine::Any(network->wasConnected()));
    data.SetValue("connected", Engine::Any(BaseRideNetwork::inRoom()));
    // The callback may come after this module is gone.
    const Engine::Ref<RideReportsModule> self(this);
    // The lambda holds the participant's pointer, so the object lives until the answer comes. A
    // failed command leaves the participant unreported, and a new attempt is possible.
    command->argumentedCallback = [self, player](const std::shared_ptr<Server::ServerCommand>& done) {
        if (!self || done == nullptr || !ServerCommandUtils::GetResultFlag(*done)) return;
        self->reportedPlayers_.insert(player);
        somePlayerReported.Invoke();
    };
    // Started last, once the data and the callback are in place.
    command->start();
}

void RideReportsModule::OnEnable() {
    onRideStart_ = Ride::rideStart.Add([this] { OnRideStart(); });
}

void RideReportsModule::OnDisable() {
    Ride::rideStart.Remove(onRideStart_);
    onRideStart_ = {};
}

// Clearing also releases the module's shared ownership of the previous race's participants.
void RideReportsModule::OnRideStart() {
    reportedPlayers_.clear();
    comments_.clear();
}

// Only the command reference is registered; the comments and the reported set are runtime state.
void RideReportsModule::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideReportsModule>(module, "Corvel.Brolt.RideReportsModule")
        .Base<Engine::Behaviour>()
        .Field("reportCommand", &RideReportsModule::reportCommand);
}

}  // namespace Corvel::Brolt
