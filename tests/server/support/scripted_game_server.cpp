/*
 * Plays the transport end of a game server from scripts instead of a socket. StartCommand stamps
 * and records each command, looks up its script by command name and either answers through Reply,
 * parks the answer in pending_ or leaves the command open. Update counts the parked answers down
 * once a frame and sends the due ones through the same Reply, so both paths stamp and finish a
 * command alike.
 */
#include "server/support/scripted_game_server.h"

#include "core/security/sync_time.h"
#include "engine/lang/date_time.h"

namespace ServerTests {

namespace {

// The transport's clock for both ends of a command.
Engine::DateTime Now() { return Corvel::SyncTime::utcTimer().now(); }

}  // namespace

void ScriptedGameServer::SetConnected(bool value) {
    connected_ = value;
    OnStateChanged();
}

void ScriptedGameServer::Disconnect() {
    ++disconnectCalls_;
    SetConnected(false);
}

void ScriptedGameServer::InitCommand(const Corvel::Server::ServerCommandPtr& command) {
    GameServer::InitCommand(command);
    command->data = std::make_shared<Corvel::Json::Hash>();
    command->data->SetValue("messageGuid", Engine::Any(command->guid));
    command->options = std::make_shared<Corvel::Json::Hash>();
}

void ScriptedGameServer::StartCommand(const Corvel::Server::ServerCommandPtr& command) {
    command->transportStartedAt = Now();
    sent_.push_back(command);
    if (onSend) onSend(*command);
    auto found = scripts_.find(command->commandName);
    const Script& script = found != scripts_.end() ? found->second : defaultScript;
    // The reply is built at hand-over for every kind of answer, so a delayed one holds what the
    // maker saw now, not when it is delivered.
    Corvel::Json::HashPtr reply = script.reply ? script.reply(*command) : Json(R"({"result": true})");
    switch (script.answer) {
        case Answer::AtOnce:
            Reply(command, std::move(reply));
            break;
        case Answer::AfterFrames:
            pending_.push_back({command, script.frames, std::move(reply)});
            break;
        case Answer::Never:
            break;
    }
}

void ScriptedGameServer::Reply(const Corvel::Server::ServerCommandPtr& command, Corvel::Json::HashPtr reply) {
    // Stamped before FinishCommand, so whatever that call runs can already read both times.
    command->transportFinishedAt = Now();
    FinishCommand(command, std::move(reply));
}

void ScriptedGameServer::Update() {
    // Answers due this frame, taken out first: recording one may start or answer others.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // Counts down before testing: frames 2 answers in the second update after the hand-over,
        // while 1, 0 or less answer in the next one.
        if (--it->frames <= 0) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& answer : due) Reply(answer.command, std::move(answer.reply));
}

}  // namespace ServerTests
