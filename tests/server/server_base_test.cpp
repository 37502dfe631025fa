/*
 * Drives commands of a scripted game server through their whole run: the pre steps, the send, the
 * wait for a reply, the post steps and the two callbacks. Tests with middlewares register them
 * first, then create the server, then a command, and start it. The middlewares, the send hook and
 * the callbacks all write to the shared Trace() list, and its exact order is what most checks
 * compare. Frames pass only when a test steps the player, so the tests can say in which frame a
 * step happens.
 */
#include "server/server_base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/json/json_values_utils.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "server/server_command_utils.h"
#include "server/support/server_test_support.h"

namespace ServerBaseTests {

using Corvel::Json::JsonValuesUtils;
using Corvel::Server::ServerCommand;
using Corvel::Server::ServerCommandPtr;
using Engine::LogType;
using ServerTests::ScriptedGameServer;
using ServerTests::ServerTest;
using ServerTests::Trace;
using ServerTests::TraceMiddleware;

// Compares pointers, not names, so two commands with the same name stay distinct.
bool Running(const ScriptedGameServer& server, const ServerCommandPtr& command) {
    const auto& list = server.executedCommands();
    return std::find(list.begin(), list.end(), command) != list.end();
}

// Traces the send and both callbacks; the callback also notes whether the command was
// still listed as running.
class PipelineTest : public ServerTest {
protected:
    // The hook puts "send <name>" into the same list the middlewares write to, which shows where
    // the send falls between the pre and the post steps. A trace without that entry means that the
    // command never went out.
    ScriptedGameServer& Server() {
        ScriptedGameServer& server = CreateServer();
        server.onSend = [](const ServerCommand& command) { Trace().push_back("send " + command.commandName); };
        return server;
    }
    // The callbacks keep `this` and a plain pointer to the server, so the fixture and the server
    // have to outlive the run of the command. With the default maxTime of 0 the command waits for
    // its reply without a limit.
    ServerCommandPtr Command(ScriptedGameServer& server, const std::string& name, float maxTime = 0) {
        ServerCommandPtr command = server.CreateCommand(name);
        command->maxTime = maxTime;
        ScriptedGameServer* owner = &server;
        // The command holds this callback. A shared pointer captured in it would make the command
        // own itself and never be freed, so the callback takes a weak one and locks it when it
        // runs.
        std::weak_ptr<ServerCommand> weak = command;
        command->callback = [this, owner, weak] {
            ++callbacks;
            Trace().push_back("callback");
            // Writes an extra entry only when the command is still listed. The exact trace
            // comparisons below do not expect that entry, so they also prove that the command
            // leaves the list before its callback runs.
            if (Running(*owner, weak.lock())) Trace().push_back("still running");
        };
        command->argumentedCallback = [this](std::shared_ptr<ServerCommand> command) {
            ++argumentedCallbacks;
            // The parameter hides the outer `command`, so this stores what the server passed in.
            // The test can then compare it with the command it started.
            argumented = command;
            Trace().push_back("argumentedCallback");
        };
        return command;
    }

    int32_t callbacks = 0;
    int32_t argumentedCallbacks = 0;
    ServerCommandPtr argumented;
};

// The steps are registered out of order so that only the priorities can sort them: 5, 1, 3 must
// run as One, Three, Five, and 20, 10 as Early, Late. Each item switches off one side, so it
// leaves a single entry in the trace.
TEST_F(PipelineTest, PreStepsByPrioritySendWaitPostThenBothCallbacks) {
    AddTrace("Five", R"({"preProcessPriority": 5, "postProcess": false})");
    AddTrace("One", R"({"preProcessPriority": 1, "postProcess": false})");
    AddTrace("Three", R"({"preProcessPriority": 3, "postProcess": false})");
    AddTrace("Late", R"({"preProcess": false, "postProcessPriority": 20})");
    AddTrace("Early", R"({"preProcess": false, "postProcessPriority": 10})");
    ScriptedGameServer& server = Server();
    // The reply arrives two frames after the send. No reply function is set, and the last check
    // shows that the answer then carries a true "result".
    server.defaultScript = {ScriptedGameServer::Answer::AfterFrames, 2, nullptr};

    ServerCommandPtr command = Command(server, "buy");
    Engine::RoutineHandle run = command->start();
    EXPECT_TRUE(run.isRunning());
    EXPECT_TRUE(Running(server, command));
    // Steps that call back at once need no frame: start() itself runs all three pre steps and the
    // send before it returns, and only the wait for the reply is left.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"pre One", "pre Three", "pre Five", "send buy"}));
    player.Step();
    EXPECT_FALSE(command->done);  // the reply comes in the second frame
    player.Step();
    EXPECT_TRUE(command->done);
    EXPECT_TRUE(command->finished);
    // The handle ends in the same step that brings the reply, so the post steps and both callbacks
    // cost no further frame.
    EXPECT_TRUE(run.isDone());
    EXPECT_EQ(Trace(), (std::vector<std::string>{"pre One", "pre Three", "pre Five", "send buy", "post Early",
                                                 "post Late", "callback", "argumentedCallback"}));
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(argumentedCallbacks, 1);
    EXPECT_EQ(argumented, command);
    EXPECT_TRUE(server.executedCommands().empty());
    EXPECT_FALSE(command->hasError);
    EXPECT_FALSE(command->timeout);
    EXPECT_TRUE(JsonValuesUtils::GetBool(command->result, "result"));
}

TEST_F(PipelineTest, ImmediateStepsAndAnAnswerInsideTheSendEndInsideStart) {
    AddTrace("A", "{}");
    AddTrace("B", "{}");
    ScriptedGameServer& server = Server();
    // Taken before the start and compared afterwards, to prove that the whole run fitted into the
    // start() call.
    const int32_t frame = Engine::Time::frameCount();

    ServerCommandPtr command = Command(server, "ping");
    Engine::RoutineHandle run = command->start();
    EXPECT_TRUE(run.isDone());
    EXPECT_TRUE(command->finished);
    EXPECT_EQ(Engine::Time::frameCount(), frame);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"pre A", "pre B", "send ping", "post A", "post B", "callback",
                                                 "argumentedCallback"}));
    // The request body and options came from the transport.
    EXPECT_EQ(JsonValuesUtils::GetString(command->data, "messageGuid"), command->guid);
    // A GUID in text form has 32 hex digits and 4 hyphens, which makes 36 characters.
    EXPECT_EQ(command->guid.size(), 36u);
    // Equal times are allowed, because the answer comes inside the send and both stamps can fall
    // on the same tick.
    EXPECT_LE(command->transportStartedAt.Ticks(), command->transportFinishedAt.Ticks());
}

// With preFrames 3, frames 1 and 2 send nothing. Frame 3 releases the step, and the same frame
// sends the command, takes the immediate answer and finishes, so the hold is the only delay.
TEST_F(PipelineTest, AMiddlewareThatCallsBackLaterHoldsTheCommandThatManyFrames) {
    AddTrace("Slow", R"({"postProcess": false})", R"({"preFrames": 3})");
    ScriptedGameServer& server = Server();
    ServerCommandPtr command = Command(server, "hold");
    command->start();
    for (int32_t frame = 1; frame <= 2; ++frame) {
        player.Step();
        EXPECT_TRUE(server.sent().empty()) << frame;
    }
    player.Step();
    EXPECT_EQ(server.sent().size(), 1u);
    EXPECT_TRUE(command->finished);
}

// Fails raises the error at priority 1. Skips leaves no entry because it skips on errors, while
// Runs has no such setting and still runs. On the post side PostRuns skips only on a timeout, and
// this is an error without one, so it runs; PostSkips does not.
TEST_F(PipelineTest, APreFailureSendsNothingAndStillRunsTheStepsThatDoNotSkip) {
    AddTrace("Fails", R"({"preProcessPriority": 1, "postProcess": false})", R"({"preFails": true})");
    AddTrace("Skips", R"({"preProcessPriority": 2, "postProcess": false})", R"({"skipsOnError": true})");
    AddTrace("Runs", R"({"preProcessPriority": 3, "postProcess": false})");
    AddTrace("PostRuns", R"({"preProcess": false, "postProcessPriority": 1})", R"({"skipsOnTimeout": true})");
    AddTrace("PostSkips", R"({"preProcess": false, "postProcessPriority": 2})", R"({"skipsOnError": true})");
    ScriptedGameServer& server = Server();

    ServerCommandPtr command = Command(server, "bad");
    command->start();
    EXPECT_TRUE(command->finished);
    EXPECT_TRUE(command->hasError);
    // `done` stands for a recorded reply and `finished` for the end of the run. Nothing was sent
    // here, so the command finishes without being done and its result stays null.
    EXPECT_FALSE(command->done);
    EXPECT_EQ(command->result, nullptr);
    EXPECT_TRUE(server.sent().empty());
    EXPECT_EQ(Count(LogType::Error, "Error in pre process: Fails"), 1);
    EXPECT_EQ(Trace(),
              (std::vector<std::string>{"pre Fails", "pre Runs", "post PostRuns", "callback", "argumentedCallback"}));
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(argumentedCallbacks, 1);
}

// The reply was recorded before First failed, so `done` stays true next to `hasError`. Second runs
// in spite of the error; SkipsOnError comes after it, sees the error and leaves no entry. The
// callbacks run as after a success.
TEST_F(PipelineTest, APostFailureMarksTheErrorAndTheLaterStepsStillRun) {
    AddTrace("First", R"({"preProcess": false, "postProcessPriority": 1})", R"({"postFails": true})");
    AddTrace("Second", R"({"preProcess": false, "postProcessPriority": 2})");
    AddTrace("SkipsOnError", R"({"preProcess": false, "postProcessPriority": 3})", R"({"skipsOnError": true})");
    ScriptedGameServer& server = Server();
    ServerCommandPtr command = Command(server, "post");
    command->start();
    EXPECT_TRUE(command->hasError);
    EXPECT_TRUE(command->done);
    EXPECT_EQ(Count(LogType::Error, "Error in post process: First"), 1);
    EXPECT_EQ(Trace(),
              (std::vector<std::string>{"send post", "post First", "post Second", "callback", "argumentedCallback"}));
}

// Each call back moves the pipeline on by one step, so acting on the second one would run the rest
// twice. One send and one callback show that it changed nothing but the log.
TEST_F(PipelineTest, ASecondCallbackOfAMiddlewareIsIgnoredAndLogged) {
    AddTrace("Twice", R"({"postProcess": false})", R"({"callsBackTwice": true})");
    ScriptedGameServer& server = Server();
    ServerCommandPtr command = Command(server, "twice");
    command->start();
    EXPECT_EQ(Count(LogType::Error, "Middleware called back twice: Twice"), 1);
    EXPECT_EQ(server.sent().size(), 1u);
    EXPECT_EQ(callbacks, 1);
}

// A throw ends like a reported failure: the error is set, nothing is sent, and the post step and
// both callbacks still run. The log gets two entries, the exception itself and the pre process
// error with the name of the middleware.
TEST_F(PipelineTest, AThrowingMiddlewareFailsTheCommandWhichStillEnds) {
    AddTrace("Throws", R"({"postProcess": false})", R"({"preThrows": true})");
    AddTrace("Post", R"({"preProcess": false})");
    ScriptedGameServer& server = Server();
    ServerCommandPtr command = Command(server, "broken");
    command->start();
    EXPECT_TRUE(command->finished);
    EXPECT_TRUE(command->hasError);
    EXPECT_TRUE(server.sent().empty());
    EXPECT_EQ(Count(LogType::Error, "Error in pre process: Throws"), 1);
    EXPECT_EQ(player.log().Count(LogType::Exception), 1u);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"pre Throws", "post Post", "callback", "argumentedCallback"}));
}

TEST_F(PipelineTest, ASecondStartRunsNoSecondPipeline) {
    AddTrace("A", "{}");
    ScriptedGameServer& server = Server();
    // Without an answer the first run stays in its wait, so the second start meets a pipeline that
    // is still alive.
    server.defaultScript = {ScriptedGameServer::Answer::Never, 0, nullptr};
    ServerCommandPtr command = Command(server, "again");
    Engine::RoutineHandle first = command->start();
    Engine::RoutineHandle second = command->start();
    EXPECT_EQ(Count(LogType::Error, "Command already started: again"), 1);
    // The refused start hands back the handle of the first run, so a caller can wait on either
    // one.
    EXPECT_TRUE(second == first);
    EXPECT_EQ(server.sent().size(), 1u);
    EXPECT_EQ(server.executedCommands().size(), 1u);
    // Reply() only records the answer. The waiting routine picks it up in the next frame, hence
    // the step before the check.
    server.Reply(command, ScriptedGameServer::Json(R"({"result": true})"));
    player.Step();
    EXPECT_TRUE(command->finished);
    // After the run the handle has ended and a start still does nothing.
    EXPECT_TRUE(command->start().isDone());
    EXPECT_EQ(Count(LogType::Error, "Command already started: again"), 2);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"pre A", "send again", "post A", "callback", "argumentedCallback"}));
    EXPECT_EQ(server.sent().size(), 1u);
}

// The pre step holds for three frames and the reply is recorded after the first. When the hold
// ends two frames later, the pipeline finds the result already there, leaves out the send and goes
// straight to the post steps and callbacks.
TEST_F(PipelineTest, ACommandAnsweredDuringAHeldPreStepIsNeverSent) {
    AddTrace("Login", R"({"postProcess": false})", R"({"preFrames": 3})");
    AddTrace("After", R"({"preProcess": false})");
    ScriptedGameServer& server = Server();
    ServerCommandPtr command = Command(server, "buy");
    command->start();
    player.Step();
    // The transport fails every running command when the connection drops.
    server.Reply(command, ScriptedGameServer::Json(
                              R"({"result": false, "error": "Disconnected from server", "errorCode": 161})"));
    player.Frames(2);
    EXPECT_TRUE(command->finished);
    EXPECT_TRUE(server.sent().empty());
    EXPECT_EQ(JsonValuesUtils::GetInt32(command->result, "errorCode"), 161);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"pre Login", "post After", "callback", "argumentedCallback"}));
}

// maxTime 0 and below wait for the reply however long; a positive one raises `timeout`
// in the first frame at or after the deadline and gives up one frame later.
TEST_F(PipelineTest, TimeOutTable) {
    AddTrace("Post", R"({"preProcess": false})");
    ScriptedGameServer& server = Server();
    server.defaultScript = {ScriptedGameServer::Answer::Never, 0, nullptr};
    // Each command is answered at the end of its round, so the endless wait does not carry over
    // into the next one.
    for (float maxTime : {0.0f, -1.0f}) {
        SCOPED_TRACE(maxTime);
        ServerCommandPtr command = Command(server, "forever", maxTime);
        command->start();
        player.Frames(1000);
        EXPECT_FALSE(command->finished);
        EXPECT_FALSE(command->timeout);
        server.Reply(command, ScriptedGameServer::Json(R"({"result": true})"));
        player.Step();
        EXPECT_TRUE(command->finished);
        EXPECT_FALSE(command->timeout);
    }
    EXPECT_EQ(Count(LogType::Warning, "Command timeout: forever"), 0);

    // Both rounds time out. Without a reply in the last frame the command ends with `done` false;
    // with one it ends with `done` true, but `timeout` stays set all the same.
    for (bool replyInGraceFrame : {false, true}) {
        SCOPED_TRACE(replyInGraceFrame);
        // Makes the count of one warning at the end hold for each round by itself.
        player.log().Clear();
        ServerCommandPtr command = Command(server, "slow", 10);
        const double started = Engine::Time::realtimeSinceStartupAsDouble();
        command->start();
        int32_t frames = 0;
        // The limit of 1000 frames keeps a timeout that is never raised from hanging the test; the
        // checks after the loop then fail instead.
        while (!command->timeout && frames < 1000) {
            player.Step();
            ++frames;
            const double elapsed = Engine::Time::realtimeSinceStartupAsDouble() - started;
            if (command->timeout) {
                EXPECT_GE(elapsed, 10.0);
            } else {
                EXPECT_LT(elapsed, 10.0);
            }
        }
        EXPECT_FALSE(command->finished);
        // A reply recorded before the next frame's routines still counts.
        if (replyInGraceFrame) server.Reply(command, ScriptedGameServer::Json(R"({"result": true})"));
        player.Step();
        EXPECT_TRUE(command->finished);
        EXPECT_TRUE(command->timeout);
        EXPECT_EQ(command->done, replyInGraceFrame);
        EXPECT_EQ(Count(LogType::Warning, "Command timeout: slow"), 1);
    }
}

TEST_F(PipelineTest, AReplyAfterTheWaitIsDroppedAndTheCheckedResultStaysFalse) {
    AddMiddleware("CheckResult", "Corvel.Brolt.MiddlewareCheckResult,Corvel.Brolt", R"({"preProcess": false})");
    ScriptedGameServer& server = Server();
    server.defaultScript = {ScriptedGameServer::Answer::Never, 0, nullptr};
    ServerCommandPtr command = Command(server, "late", 1);
    // The flag has to be set before the start, because the check step reads it during the run.
    Corvel::Brolt::ServerCommandUtils::SetCheckResultFlag(*command, true);
    // Starts as true, so a false afterwards proves that the callback ran and read a false flag.
    bool seen = true;
    // Replaces the counting callback from Command(). The plain pointer avoids a command that owns
    // itself, and `command` below keeps the object alive.
    command->callback = [&seen, command = command.get()] {
        seen = Corvel::Brolt::ServerCommandUtils::GetResultFlag(*command);
    };
    command->start();
    player.Frames(120);
    ASSERT_TRUE(command->finished);
    EXPECT_FALSE(seen);
    // No reply came, yet the command ends with a result object that says false, so later readers
    // find a value instead of null.
    EXPECT_EQ(command->result->ToString(), R"({"result":false})");

    server.Reply(command, ScriptedGameServer::Json(R"({"result": true})"));
    EXPECT_EQ(Count(LogType::Warning, "Late result for command late"), 1);
    EXPECT_EQ(command->result->ToString(), R"({"result":false})");
}

// Masking goes by key: "ids", "token" and "socialIds" lose their values in the log, in the request
// as well as in the reply, while "name" stays readable.
TEST_F(PipelineTest, StartAndFinishLinesMaskSecrets) {
    ScriptedGameServer& server = Server();
    server.set_debugSettings(Corvel::DebugSettings{true, true, true});
    server.defaultScript.reply = [](const ServerCommand&) {
        return ScriptedGameServer::Json(R"({"result": true, "token": "reply-token-3"})");
    };
    ServerCommandPtr command = Command(server, "login");
    // The values are set before the start because the start line prints the request data. Each one
    // is different, so a failing check names the one that leaked.
    command->data->SetValue("ids", Engine::Any(std::string("profile-token-1")));
    command->data->SetValue("token", Engine::Any(std::string("transfer-token-2")));
    command->data->SetValue("socialIds", Engine::Any(std::string("account-4")));
    command->data->SetValue("name", Engine::Any(std::string("Rider")));
    command->start();
    ASSERT_TRUE(command->finished);

    const std::string log = AllLogText();
    EXPECT_NE(log.find(R"("ids":"***","token":"***","socialIds":"***","name":"Rider")"), std::string::npos) << log;
    EXPECT_NE(log.find("Start command login\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Finish command login\n"), std::string::npos) << log;
    EXPECT_NE(log.find(R"({"result":true,"token":"***"})"), std::string::npos) << log;
    // Searches the whole log for the raw values, which also catches a leak in a line that the
    // checks above do not look at.
    for (const char* secret : {"profile-token-1", "transfer-token-2", "reply-token-3", "account-4"}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
    // The command itself keeps its values.
    EXPECT_EQ(JsonValuesUtils::GetString(command->data, "ids"), "profile-token-1");
}

// The debug settings stay at their defaults here. "command quiet" is part of both the start line
// and the finish line, so one search covers both.
TEST_F(PipelineTest, WithTheLogOffNoCommandLineIsWritten) {
    ScriptedGameServer& server = Server();
    ServerCommandPtr command = Command(server, "quiet");
    command->start();
    EXPECT_EQ(AllLogText().find("command quiet"), std::string::npos);
}

}  // namespace ServerBaseTests
