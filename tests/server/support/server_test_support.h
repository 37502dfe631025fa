#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/jobs/async_job.h"
#include "engine/core/log_entry.h"
#include "engine/core/routine.h"
#include "engine/core/test_player.h"
#include "server/server_middleware.h"
#include "server/support/scripted_game_server.h"
#include "support/item_data_test.h"

namespace ServerTests {

// What the pipeline did, in order: "pre <label>", "post <label>", "send <name>", ...
std::vector<std::string>& Trace();

// A middleware for tests: traces its steps and calls back after `preFrames` or
// `postFrames` frames (0: during the call), failing when told to. A later answer comes in
// that frame's update, before the routines run, so the pipeline sees it in the same frame.
class TraceMiddleware : public Corvel::Server::ServerMiddleware {
public:
    std::string label;
    int32_t preFrames = 0;
    int32_t postFrames = 0;
    bool preFails = false;
    bool postFails = false;
    bool skipsOnError = false;
    bool skipsOnTimeout = false;
    // Fails the pre step of a command whose data holds this key.
    std::string failWhenDataHas;
    // Throws from its pre step instead of answering.
    bool preThrows = false;
    // Calls its pre callback twice (a buggy middleware).
    bool callsBackTwice = false;

    bool skipOnError() const override { return skipsOnError; }
    bool skipOnTimeout() const override { return skipsOnTimeout; }
    void PreProcess(const Corvel::Server::ServerCommandPtr& command, Callback callback) override;
    void PostProcess(const Corvel::Server::ServerCommandPtr& command, Callback callback) override;

    // Runs once when the pre step is called, before it answers (tests hook the held step).
    std::function<void(Corvel::Server::ServerCommand&)> onPre;

protected:
    void Update() override;

private:
    struct Later {
        int32_t frames;
        Callback callback;
        bool success;
    };
    std::vector<Later> later_;
};

void RegisterTestTypes();

// The item data fixture with no live server before and after each test. Items are added
// with AddItem and become visible once the loader is written (CreateServer writes it).
class ServerTest : public TestSupport::ItemDataTest {
protected:
    static constexpr const char* kMiddlewareInfo = "Corvel.Server.ServerMiddlewareInfo,Corvel.Brolt";
    static constexpr const char* kCommandInfo = "Corvel.Brolt.GameServerCommandInfo,Corvel.Brolt";
    static constexpr const char* kContextInfo = "Corvel.Brolt.GameServerCommandContextInfo,Corvel.Brolt";
    static constexpr const char* kMessageInfo = "Corvel.Brolt.GameServerMessageInfo,Corvel.Brolt";
    static constexpr const char* kTrace = "ServerTests.TraceMiddleware,ServerTests";

    void SetUp() override;
    void TearDown() override;

    // An item at "Items/<name>", listed in the loader in the order added.
    void AddItem(std::string_view type, std::string_view name, std::string_view fields = "{}");
    // A template "Items/<name>@Prefab": one node carrying one component.
    void AddTemplate(std::string_view name, std::string_view componentType, std::string_view fields = "{}");
    // A middleware item with its template.
    void AddMiddleware(std::string_view name, std::string_view componentType, std::string_view itemFields,
                       std::string_view componentFields = "{}");
    // A trace middleware labelled after its item.
    void AddTrace(std::string_view name, std::string_view itemFields, std::string_view componentFields = "{}");
    // A command item "<name>" with command name `name` and extra fields.
    void AddCommand(std::string_view name, std::string_view fields = "{}");
    using ItemDataTest::WriteLoader;
    void WriteLoader();

    // Writes the loader and creates a scripted server on a new node.
    ScriptedGameServer& CreateServer();

    // Every captured message, one per line.
    std::string AllLogText() const;

    std::vector<std::string> items_;
};

// Holds the reward queue on its first request until Finish, so what a command queues after
// it can be looked at.
class HoldJob : public Corvel::Jobs::AsyncJob {
public:
    void Finish() { OnCompleted(); }

protected:
    bool StartJob() override { return true; }
};

}  // namespace ServerTests
