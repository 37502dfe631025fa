#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/json/hash.h"
#include "server/game_server.h"
#include "server/server_command.h"

namespace ServerTests {

// A game server whose transport is a script, for the pipeline and everything built on it.
// Like the socket transport it gives every new command fresh `data` holding "messageGuid"
// and fresh `options`. Each sent command is recorded (transportStartedAt set when it is
// handed over) and answered by its script: at once (inside StartCommand), after a number
// of frames (in that frame's update, before the routines run) or never; transportFinishedAt
// is set when the answer is recorded. Times are SyncTime's UTC clock, as the transport's.
class ScriptedGameServer : public Corvel::Brolt::GameServer {
public:
    enum class Answer { AtOnce, AfterFrames, Never };
    using ReplyMaker = std::function<Corvel::Json::HashPtr(const Corvel::Server::ServerCommand&)>;
    struct Script {
        Answer answer = Answer::AtOnce;
        int32_t frames = 0;
        // None answers {"result": true}.
        ReplyMaker reply;
    };

    // For commands without a script of their own.
    Script defaultScript;
    void ScriptCommand(const std::string& commandName, Script script) { scripts_[commandName] = std::move(script); }

    bool connected() const override { return connected_; }
    // Changes the state and raises stateChanged, as the transport does.
    void SetConnected(bool value);
    // Counted; the connection closes (stateChanged).
    void Disconnect() override;
    int32_t disconnectCalls() const { return disconnectCalls_; }

    void InitCommand(const Corvel::Server::ServerCommandPtr& command) override;
    void StartCommand(const Corvel::Server::ServerCommandPtr& command) override;
    // Records `reply` for the command now, as the transport's drain would.
    void Reply(const Corvel::Server::ServerCommandPtr& command, Corvel::Json::HashPtr reply);

    // In the order they were handed over.
    const std::vector<Corvel::Server::ServerCommandPtr>& sent() const { return sent_; }
    // Called in StartCommand, before any answer (traces).
    std::function<void(const Corvel::Server::ServerCommand&)> onSend;

    using GameServer::OnInit;
    using GameServer::OnStateChanged;

    static Corvel::Json::HashPtr Json(std::string_view text) { return Corvel::Json::Hash::FromString(text); }

protected:
    void Update() override;

private:
    struct Pending {
        Corvel::Server::ServerCommandPtr command;
        int32_t frames;
        Corvel::Json::HashPtr reply;
    };

    bool connected_ = true;
    int32_t disconnectCalls_ = 0;
    std::unordered_map<std::string, Script> scripts_;
    std::vector<Corvel::Server::ServerCommandPtr> sent_;
    std::vector<Pending> pending_;
};

}  // namespace ServerTests
