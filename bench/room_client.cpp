#include <benchmark/benchmark.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "bench/support/allocation_counter.h"
#include "engine/net/room_client.h"
#include "engine/net/room_protocol.h"
#include "tests/support/room_server_process.h"

// Round trips of a 64-byte event over loopback, and the hand-over of one frame's events.
//
// Round trips: Ours: RoomClient::SendEvent to all, so the
// room server relays it back to the sender, timed to its OnEvent in a Dispatch polled back to
// back on the bench thread. The limit: a blocking Beast WebSocket client exchanging frames of
// the same encoded size with a bare echo server under Node (bench/support/ws_echo.js). Both
// servers start once, on loopback, and stop when the binary exits.

namespace {

using namespace Engine::Net;
using Clock = std::chrono::steady_clock;

const std::string& SourceDir() {
    static const std::string dir = [] {
        if (const char* set = std::getenv("CORVEL_SOURCE_DIR")) return std::string(set);
        ::setenv("CORVEL_SOURCE_DIR", CORVEL_BENCH_SOURCE_DIR, 1);
        return std::string(CORVEL_BENCH_SOURCE_DIR);
    }();
    return dir;
}

RoomValue Payload() {
    std::vector<uint8_t> bytes(64);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
    return RoomValue(RoomBytes{std::move(bytes)});
}

class Counter : public RoomClientListener {
public:
    int64_t events = 0;
    void OnEvent(int32_t, const RoomValue&, const RoomPlayer&) override { ++events; }
};

// A client alone in a room of the room server, its rate bucket raised for the bench.
struct RoomFixture {
    TestSupport::RoomServerProcess server;
    std::unique_ptr<RoomClient> client;
    Counter counter;
    bool ready = false;

    RoomFixture() {
        SourceDir();
        if (!server.Start({"local", 0, "", "", R"("messagesPerSecond": 100000, "messageBurst": 100000)"})) return;
        RoomClientOptions options;
        options.regions.push_back({"local", "127.0.0.1", server.port()});
        client = std::make_unique<RoomClient>(options);
        client->SetListener(&counter);
        if (!client->Connect({"bench-user", "local"}) || !Wait([&] { return client->isReady(); })) return;
        if (!client->JoinOrCreateRoom("bench-room", {}, TestSupport::RoomTicket("bench-room", "bench-user"))) return;
        ready = Wait([&] { return client->inRoom(); });
    }

    template <typename F>
    bool Wait(F done) {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!done()) {
            client->Dispatch();
            if (Clock::now() > deadline) return false;
        }
        return true;
    }
};

RoomFixture& Room() {
    static RoomFixture fixture;
    return fixture;
}

void RoundTrips(benchmark::State& state, int inFlight) {
    RoomFixture& room = Room();
    if (!room.ready) {
        state.SkipWithError("the room server did not start or the join failed");
        return;
    }
    const RoomValue payload = Payload();
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = BenchSupport::AllocationCount();
        const int64_t target = room.counter.events + inFlight;
        for (int i = 0; i < inFlight; ++i) room.client->SendEvent(23, payload, RoomTargets::All());
        while (room.counter.events < target) room.client->Dispatch();
        allocations += BenchSupport::AllocationCount() - before;
    }
    state.counters["allocs"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(1, state.iterations() * inFlight));
    state.SetItemsProcessed(state.iterations() * inFlight);
}

// The bare echo server and a blocking Beast client connected to it.
struct EchoFixture {
    TestSupport::ChildProcess process;
    std::filesystem::path folder;
    boost::asio::io_context io;
    std::unique_ptr<boost::beast::websocket::stream<boost::asio::ip::tcp::socket>> ws;
    bool ready = false;

    EchoFixture() {
        folder = TestSupport::MakeTempFolder("corvel-ws-echo-");
        const std::string script = SourceDir() + "/bench/support/ws_echo.js";
        if (!process.Start({"node", script}, folder / "echo.log", true)) return;
        const std::string line = process.WaitForLine("echo ", std::chrono::seconds(20));
        if (line.empty()) return;
        const std::string port = line.substr(5);
        boost::asio::ip::tcp::resolver resolver(io);
        ws = std::make_unique<boost::beast::websocket::stream<boost::asio::ip::tcp::socket>>(io);
        boost::system::error_code error;
        boost::asio::connect(ws->next_layer(), resolver.resolve("127.0.0.1", port), error);
        if (error) return;
        ws->next_layer().set_option(boost::asio::ip::tcp::no_delay(true));
        ws->handshake("127.0.0.1:" + port, "/", error);
        ws->binary(true);
        ready = !error;
    }
    ~EchoFixture() {
        ws.reset();
        process.Stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

EchoFixture& Echo() {
    static EchoFixture fixture;
    return fixture;
}

void BareEcho(benchmark::State& state, int inFlight) {
    EchoFixture& echo = Echo();
    if (!echo.ready) {
        state.SkipWithError("the echo server did not start");
        return;
    }
    // The same bytes the client sends for one event.
    std::string frame;
    Engine::Net::RoomProtocol::EncodeEvent(23, Payload(), Engine::Net::RoomProtocol::Targets::All(), frame);
    boost::beast::flat_buffer buffer;
    for (auto _ : state) {
        for (int i = 0; i < inFlight; ++i) echo.ws->write(boost::asio::buffer(frame));
        for (int i = 0; i < inFlight; ++i) {
            echo.ws->read(buffer);
            buffer.consume(buffer.size());
        }
    }
    state.SetItemsProcessed(state.iterations() * inFlight);
}

// One frame's hand-over of 64 event notices: queued on the socket thread, taken by Dispatch
// and passed to the listener. The limit hands the same 64 records over from a thread of its
// own through a mutex and a vector, to a listener behind the same kind of virtual call.
constexpr int kHandOver = 64;

struct Record {
    int32_t code;
    RoomValue data;
    int32_t sender;
};

class RecordListener {
public:
    virtual ~RecordListener() = default;
    virtual void OnRecord(int32_t code, const RoomValue& data, int32_t sender) = 0;
};

class RecordCounter final : public RecordListener {
public:
    int64_t records = 0;
    void OnRecord(int32_t, const RoomValue&, int32_t) override { ++records; }
};

void BM_RoomClientDispatch64(benchmark::State& state) {
    RoomFixture& room = Room();
    if (!room.ready) {
        state.SkipWithError("the room server did not start or the join failed");
        return;
    }
    const RoomValue data(int64_t{7});
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = BenchSupport::AllocationCount();
        const int64_t target = room.counter.events + kHandOver;
        room.client->QueueEventsForBenchmark(kHandOver, 23, data);
        while (room.counter.events < target) room.client->Dispatch();
        allocations += BenchSupport::AllocationCount() - before;
    }
    state.counters["allocs"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

void BM_HandWrittenHandOver64(benchmark::State& state) {
    boost::asio::io_context io;
    auto work = boost::asio::make_work_guard(io);
    std::thread worker([&] { io.run(); });
    std::mutex mutex;
    std::vector<Record> queue;
    std::vector<Record> batch;
    RecordCounter counter;
    RecordListener* listener = &counter;
    const RoomValue data(int64_t{7});
    for (auto _ : state) {
        const int64_t target = counter.records + kHandOver;
        boost::asio::post(io, [&] {
            for (int i = 0; i < kHandOver; ++i) {
                std::lock_guard lock(mutex);
                queue.push_back({23, data, 1});
            }
        });
        while (counter.records < target) {
            batch.clear();
            {
                std::lock_guard lock(mutex);
                batch.swap(queue);
            }
            for (const Record& record : batch) listener->OnRecord(record.code, record.data, record.sender);
        }
    }
    work.reset();
    worker.join();
}

void BM_RoomClientEvent1InFlight(benchmark::State& state) { RoundTrips(state, 1); }
void BM_RoomClientEvent64InFlight(benchmark::State& state) { RoundTrips(state, 64); }
void BM_BareWsEcho1InFlight(benchmark::State& state) { BareEcho(state, 1); }
void BM_BareWsEcho64InFlight(benchmark::State& state) { BareEcho(state, 64); }

}  // namespace

BENCHMARK(BM_BareWsEcho1InFlight)->UseRealTime();
BENCHMARK(BM_RoomClientEvent1InFlight)->UseRealTime();
BENCHMARK(BM_BareWsEcho64InFlight)->UseRealTime();
BENCHMARK(BM_RoomClientEvent64InFlight)->UseRealTime();
BENCHMARK(BM_HandWrittenHandOver64)->UseRealTime();
BENCHMARK(BM_RoomClientDispatch64)->UseRealTime();

BENCHMARK_MAIN();
