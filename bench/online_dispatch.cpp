// One frame of the race data channel: eight 64-byte racer records arriving as the room
// client's event notices, through RealtimeEvents, the data messenger and the race network
// service's receivers to eight receivers each (every unit hears every record: 64 calls).
// The limit makes the same 64 calls with the same bytes and senders from a hand-written
// loop. "allocs" is the heap allocations per frame of ours in steady state.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/net/room_client.h"
#include "online/realtime_events.h"
#include "online/realtime_network_data_messenger.h"
#include "online/ride_network_service.h"
#include "utility/reflection/corvel_types.h"

namespace {

constexpr int kRecords = 8;
constexpr int kReceivers = 8;
constexpr int kRecordBytes = 64;

// Only counts, as the limit's receiver does.
struct Counter {
    int64_t calls = 0;
    int64_t bytes = 0;
    __attribute__((noinline)) void OnData(std::span<const uint8_t> data, const std::string& sender) {
        ++calls;
        bytes += static_cast<int64_t>(data.size() + sender.size()) + data[0];
        benchmark::DoNotOptimize(bytes);
    }
};

struct Records {
    Records() {
        for (int i = 0; i < kRecords; ++i) {
            Engine::Net::RoomBytes record;
            record.data.assign(kRecordBytes, static_cast<uint8_t>(i + 1));
            values.emplace_back(std::move(record));
            Engine::Net::RoomPlayer sender;
            sender.number = i + 2;
            sender.userId = "peer-profile-" + std::to_string(i);
            senders.push_back(sender);
        }
    }
    std::vector<Engine::Net::RoomValue> values;
    std::vector<Engine::Net::RoomPlayer> senders;
};

void BM_DataChannelFrame(benchmark::State& state) {
    Corvel::RegisterCorvelTypes();
    Engine::TestPlayer player;
    Engine::SceneNode::Create("Realtime").AddComponent<Corvel::Brolt::RealtimeEvents>();
    Engine::SceneNode& node = Engine::SceneNode::Create("RideNetwork");
    node.SetActive(false);
    node.AddComponent<Corvel::Brolt::RealtimeNetworkDataMessenger>();
    node.AddComponent<Corvel::Brolt::RideNetworkService>();
    node.SetActive(true);
    Counter counters[kReceivers];
    for (Counter& counter : counters) {
        Corvel::Brolt::RideNetworkService::AddDataReceiver(
            23, Corvel::Brolt::RideNetworkService::DataReceiver<&Counter::OnData>(counter));
    }
    Engine::Net::RoomClientListener* listener = Corvel::Brolt::RealtimeEvents::listener();
    if (listener == nullptr) {
        state.SkipWithError("no realtime listener");
        return;
    }
    const Records records;
    for (int i = 0; i < kRecords; ++i) listener->OnEvent(23, records.values[i], records.senders[i]);
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = BenchSupport::AllocationCount();
        for (int i = 0; i < kRecords; ++i) listener->OnEvent(23, records.values[i], records.senders[i]);
        allocations += BenchSupport::AllocationCount() - before;
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    if (counters[0].calls != static_cast<int64_t>(state.iterations() + 1) * kRecords) {
        state.SkipWithError("a record missed a receiver");
    }
    Corvel::Brolt::RideNetworkService::ResetStatics();
    Corvel::Brolt::RealtimeEvents::ResetStatics();
}
BENCHMARK(BM_DataChannelFrame);

void BM_DataChannelFrameDirectCalls(benchmark::State& state) {
    Counter counters[kReceivers];
    Counter* table = counters;
    const Records records;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table);
        for (int i = 0; i < kRecords; ++i) {
            const std::vector<uint8_t>& bytes = records.values[i].asBytes().data;
            for (int r = 0; r < kReceivers; ++r) table[r].OnData(bytes, records.senders[i].userId);
        }
    }
}
BENCHMARK(BM_DataChannelFrameDirectCalls);

}  // namespace

BENCHMARK_MAIN();
