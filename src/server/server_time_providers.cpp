/*
 * Two ways to ask for the server's time, each handing back a ServerTimeRequest that
 * ServerTimeSynchronizer polls. One sends a game server command and fills the request from the
 * command's callback; the other runs a routine around an HTTP request. On success both write
 * startedAt and finishedAt before Finish, because the synchronizer ranks answers by the round trip
 * these two give. A failed query is finished too, with success false, which spares the poller the
 * rest of its time-out.
 */
#include "server/server_time_providers.h"

#include <charconv>

#include "core/json/json_values_utils.h"
#include "core/security/sync_time.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/lang/errors.h"
#include "engine/net/web_request.h"
#include "engine/reflect/module.h"
#include "server/game_server.h"
#include "server/server_command.h"
#include "server/server_command_utils.h"

namespace Corvel::Brolt {

std::shared_ptr<ServerTimeRequest> DefaultServerTimeProvider::CreateRequest(Json::JsonView) {
    auto request = std::make_shared<ServerTimeRequest>();
    GameServer* server = GameServer::instance();
    if (server == nullptr || !getServerTimeCommand) {
        Engine::Log::Error(server == nullptr ? "No GameServer for the server time" : "No server time command");
        // Finished before it is returned, so the synchronizer finds done already set and does not
        // wait.
        request->Finish(false, Engine::DateTime());
        return request;
    }
    Corvel::Server::ServerCommandPtr command = server->CreateCommand(*getServerTimeCommand);
    // The callback must not keep the request alive: the synchronizer drops one that timed out, the
    // lock then fails and a late reply is ignored.
    std::weak_ptr<ServerTimeRequest> weak = request;
    command->argumentedCallback = [weak](std::shared_ptr<Corvel::Server::ServerCommand> finished) {
        std::shared_ptr<ServerTimeRequest> query = weak.lock();
        if (!query || !finished) return;
        Engine::DateTime serverTime;
        // A reply without a readable time would set the server clock to the device's own.
        const bool readable = finished->result && Json::JsonValuesUtils::TryGet(finished->result, "serverDateTime",
                                                                                serverTime, Engine::DateTime());
        if (!ServerCommandUtils::GetResultFlag(*finished) || !readable) {
            query->Finish(false, Engine::DateTime());
            return;
        }
        query->startedAt = finished->transportStartedAt;
        query->finishedAt = finished->transportFinishedAt;
        query->Finish(true, serverTime);
    };
    // Started only after the callback is set, as a command that ends inside start() would
    // otherwise have nobody to tell.
    command->start();
    return request;
}

std::shared_ptr<ServerTimeRequest> WebServiceServerTimeProvider::CreateRequest(Json::JsonView data) {
    StopAllRoutines();  // an earlier attempt's query is abandoned; its record never ends
    auto request = std::make_shared<ServerTimeRequest>();
    // The coroutine takes both arguments by value, so they live on in its frame after this call
    // has returned.
    StartRoutine(C_Query(request, Json::JsonValuesUtils::GetString(data, "serverTimeHost")));
    return request;
}

Engine::Routine WebServiceServerTimeProvider::C_Query(std::shared_ptr<ServerTimeRequest> request, std::string host) {
    request->startedAt = SyncTime::utcTimer().now();
    // The address comes from a server reply: the engine request only speaks http and https.
    std::unique_ptr<Engine::Net::WebRequest> query = Engine::Net::WebRequest::Get(host);
    while (!query->isDone()) co_yield nullptr;
    request->finishedAt = SyncTime::utcTimer().now();
    Engine::DateTime time;
    if (!query->error().empty()) {
        Engine::Log::Warning("Server time request failed: " + query->error());
        request->Finish(false, Engine::DateTime());
        co_return;
    }
    if (!ParseMilliseconds(query->text(), time)) {
        Engine::Log::Exception(Engine::FormatException("Server time is not a millisecond count"));
        request->Finish(false, Engine::DateTime());
        co_return;
    }
    request->Finish(true, time);
}

bool WebServiceServerTimeProvider::ParseMilliseconds(std::string_view body, Engine::DateTime& time) {
    // std::isspace would depend on the locale and is undefined for negative char values.
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!body.empty() && isSpace(body.front())) body.remove_prefix(1);
    while (!body.empty() && isSpace(body.back())) body.remove_suffix(1);
    int64_t milliseconds = 0;
    const char* end = body.data() + body.size();
    auto [pointer, error] = std::from_chars(body.data(), end, milliseconds);
    // from_chars stops at the first character that does not fit: "12ab" parses as 12 with pointer
    // short of the end, and a number too large for int64_t comes back as an error. Both are
    // refused, and time keeps its old value.
    if (body.empty() || error != std::errc() || pointer != end) return false;
    // Ticks are 100 ns since 0001-01-01: check the range before multiplying.
    constexpr int64_t kEpochTicks = 621355968000000000;
    constexpr int64_t kTicksPerMs = 10000;
    // Dividing the bounds, rather than multiplying the input, keeps a huge count from overflowing
    // int64_t. Division truncates towards zero, so both limits fall inside the allowed range.
    const int64_t maxMs = (Engine::DateTime::MaxTicks - kEpochTicks) / kTicksPerMs;
    const int64_t minMs = (Engine::DateTime::MinTicks - kEpochTicks) / kTicksPerMs;
    if (milliseconds > maxMs || milliseconds < minMs) return false;
    // For "1000" this is 1000 * 10000 + 621355968000000000 = 621355968010000000 ticks, one second
    // into 1970.
    time = Engine::DateTime(milliseconds * kTicksPerMs + kEpochTicks, Engine::DateTimeKind::Utc);
    return true;
}

void WebServiceServerTimeProvider::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<WebServiceServerTimeProvider>(module, "Corvel.Brolt.WebServiceServerTimeProvider")
        .Base<Engine::Behaviour>()
        .Interface<IServerTimeProvider>();
}

void DefaultServerTimeProvider::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<DefaultServerTimeProvider>(module, "Corvel.Brolt.DefaultServerTimeProvider")
        .Base<Engine::Behaviour>()
        .Interface<IServerTimeProvider>()
        .Field("getServerTimeCommand", &DefaultServerTimeProvider::getServerTimeCommand);
}

}  // namespace Corvel::Brolt
