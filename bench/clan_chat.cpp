// Clan chat pushes into a full chat: code 1 pushes (ids of 24 characters, 40-character texts,
// each newer than the last) handed to ClanChat as the push dispatch hands them, a parsed
// message object, into a chat holding 10,000 lines at its cap, with one subscriber on
// messagesChanged. The limit decodes the same parsed objects by hand (the same date reader)
// into a plain struct, inserts it into a std::deque by upper_bound on the time, pops the front
// and calls one std::function. "allocs" is heap allocations per push.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "core/json/hash.h"
#include "core/json/json_values_utils.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/lang/date_time.h"
#include "server/game_server_message.h"
#include "social/clans/clan_chat.h"
#include "utility/reflection/corvel_types.h"

namespace {

constexpr int kLines = 10000;
constexpr int kPushes = 4096;  // parsed ahead, cycled with ever later times

std::string Two(int64_t value) { return std::string(value < 10 ? "0" : "") + std::to_string(value); }

// A valid ISO-8601 time that grows with `second` (months of 28 days are enough here).
std::string Time(int64_t second) {
    const int64_t days = second / 86400;
    return std::to_string(2001 + days / 336) + "-" + Two(1 + days % 336 / 28) + "-" + Two(1 + days % 28) + "T" +
           Two(second / 3600 % 24) + ":" + Two(second / 60 % 60) + ":" + Two(second % 60) + ".000Z";
}

// Parsed push objects of seconds `first`, `first` + 1, ...
std::vector<Corvel::Json::HashPtr> Pushes(int count, int64_t first) {
    std::vector<Corvel::Json::HashPtr> pushes;
    for (int i = 0; i < count; ++i) {
        const std::string text = ("line " + std::to_string(i) + std::string(40, 'x')).substr(0, 40);
        pushes.push_back(Corvel::Json::Hash::FromString(
            R"({"messageType":1,"userId":"0123456789abcdef01234567","clanId":"abcdef0123456789abcdef01",)"
            R"("createdAt":")" +
            Time(first + i) + R"(","text":")" + text + R"("})"));
    }
    return pushes;
}

// Runs `push` on each parsed object of ever later batches; the next batch is parsed untimed.
template <typename Push>
void PushLoop(benchmark::State& state, Push&& push) {
    int64_t next = kLines;
    std::vector<Corvel::Json::HashPtr> batch = Pushes(kPushes, next);
    size_t index = 0;
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = BenchSupport::AllocationCount();
        push(batch[index]);
        allocations += BenchSupport::AllocationCount() - before;
        if (++index == batch.size()) {
            state.PauseTiming();
            next += kPushes;
            batch = Pushes(kPushes, next);
            index = 0;
            state.ResumeTiming();
        }
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_ClanChatPushAtCap(benchmark::State& state) {
    Corvel::RegisterCorvelTypes();
    Engine::TestPlayer player;
    auto& chat = Engine::SceneNode::Create("ClanChat").AddComponent<Corvel::Brolt::ClanChat>();
    chat.maxMessages = kLines;
    int64_t raised = 0;
    const auto token = Corvel::Brolt::ClanChat::messagesChanged.Add([&raised] { ++raised; });
    for (const auto& push : Pushes(kLines, 0)) chat.OnServerChatMessage({"onClanChat", push});
    PushLoop(state, [&chat](const Corvel::Json::HashPtr& data) { chat.OnServerChatMessage({"onClanChat", data}); });
    Corvel::Brolt::ClanChat::messagesChanged.Remove(token);
    if (chat.messages().size() != static_cast<size_t>(kLines)) state.SkipWithError("the chat is not at its cap");
    benchmark::DoNotOptimize(raised);
}
BENCHMARK(BM_ClanChatPushAtCap);

struct PlainLine {
    std::string userId;
    std::string clanId;
    std::string text;
    Engine::DateTime createdAt;
};

void BM_PlainDequePushAtCap(benchmark::State& state) {
    using Corvel::Json::JsonValuesUtils;
    std::deque<std::shared_ptr<PlainLine>> lines;
    int64_t raised = 0;
    const std::function<void()> changed = [&raised] { ++raised; };
    const auto insert = [&](const Corvel::Json::HashPtr& data) {
        if (JsonValuesUtils::GetInt32(data, "messageType") != 1) return;
        auto line = std::make_shared<PlainLine>();
        line->userId = JsonValuesUtils::GetString(data, "userId");
        line->clanId = JsonValuesUtils::GetString(data, "clanId");
        line->createdAt = JsonValuesUtils::GetDateTime(data, "createdAt", Engine::DateTime::MinValue);
        line->text = JsonValuesUtils::GetString(data, "text");
        const auto at = std::upper_bound(lines.begin(), lines.end(), line->createdAt,
                                         [](const Engine::DateTime& time, const std::shared_ptr<PlainLine>& other) {
                                             return time < other->createdAt;
                                         });
        lines.insert(at, std::move(line));
        if (lines.size() > static_cast<size_t>(kLines)) lines.pop_front();
        changed();
    };
    for (const auto& push : Pushes(kLines, 0)) insert(push);
    PushLoop(state, insert);
    if (lines.size() != static_cast<size_t>(kLines)) state.SkipWithError("the list is not at its cap");
    benchmark::DoNotOptimize(raised);
}
BENCHMARK(BM_PlainDequePushAtCap);

}  // namespace

BENCHMARK_MAIN();
