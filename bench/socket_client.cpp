/*
 * Measures how long a request takes to come back from an echo peer over loopback TCP, once with
 * plain blocking sockets and once through SocketClient. Both runs open a listener on a free port
 * and start a server thread that accepts one connection and stays in Serve until the client side
 * closes. BareEcho gets its own packages back unchanged and counts them, while ClientRequests does
 * a handshake first and counts reply callbacks. In both, the connection must be ended before the
 * server thread is joined, and the listener is closed last.
 */
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "bench/support/allocation_counter.h"
#include "engine/net/pomelo_codec.h"
#include "engine/net/socket_client.h"

// Round trips of a 200-byte request over loopback. The limit is a blocking client and an
// echo thread exchanging the same framed bytes; the measured path is SocketClient::Request
// against a peer that decodes each request and answers with its body, timed from the call
// to the reply callback (the bench thread waits on an atomic). Loopback only; every server
// thread ends with its benchmark.

namespace {

using namespace Engine::Net;

// The port is left at zero so the kernel picks a free one, and getsockname reads it back for
// `port` in host byte order. The socket is already listening on return, so a client may connect
// before the server thread reaches accept.
int Listen(uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd, 1);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
    return fd;
}

int ConnectTo(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// Blocks until a client connects. TCP_NODELAY is set here and in ConnectTo, since without it a
// small package could wait for the acknowledgement of an earlier one and that wait would be timed.
int AcceptOne(int listener) {
    const int fd = ::accept(listener, nullptr, nullptr);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// send may take only part of the bytes, so the loop resumes at `sent`. MSG_NOSIGNAL turns a write
// to a closed peer into a false return instead of a SIGPIPE, which would end the process.
bool SendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Reads whole packages from `fd` and hands each to `onPackage` until the peer closes.
template <typename F>
void Serve(int fd, F&& onPackage) {
    Pomelo::PackageReader reader;
    char buffer[65536];
    Pomelo::PackageType type;
    std::string body;
    while (true) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        // One recv can bring part of a package or several at once, so the inner loop hands out
        // packages until the reader has no whole one left.
        reader.Append({buffer, static_cast<size_t>(n)});
        while (reader.Next(type, body)) onPackage(type, body);
    }
}

// 176 bytes: 16 up to the guid, 36 for the guid, 10 up to the filler, 112 of filler and 2 to
// close.
const std::string kBody =
    "{\"messageGuid\":\"5f0c3a52-6a8e-4f0e-9a55-0d1f2b3c4d5e\",\"data\":\"" + std::string(112, 'x') + "\"}";

void BareEcho(benchmark::State& state, int inFlight) {
    uint16_t port;
    const int listener = Listen(port);
    std::thread server([listener] {
        const int fd = AcceptOne(listener);
        Serve(fd, [fd](Pomelo::PackageType type, const std::string& body) {
            SendAll(fd, *Pomelo::EncodePackage(type, body));
        });
        ::close(fd);
    });
    const int fd = ConnectTo(port);
    std::string message;
    Pomelo::EncodeMessage(Pomelo::MessageType::Request, 1, "connector.entryHandler.echo", std::nullopt, kBody, message);
    // Encoded once ahead of the timed loop, so every request carries id 1 and replies are told
    // apart by count alone.
    const std::string package = *Pomelo::EncodePackage(Pomelo::PackageType::Data, message);
    Pomelo::PackageReader reader;
    char buffer[65536];
    Pomelo::PackageType type;
    std::string body;
    for (auto _ : state) {
        for (int i = 0; i < inFlight; ++i) SendAll(fd, package);
        int received = 0;
        // Packages already in the reader are taken before recv is called, because recv would block
        // if the last reply had already arrived.
        while (received < inFlight) {
            while (received < inFlight && reader.Next(type, body)) ++received;
            if (received == inFlight) break;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            reader.Append({buffer, static_cast<size_t>(n)});
        }
        benchmark::DoNotOptimize(body.data());
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    // The shutdown above makes the server's recv return 0, which ends Serve and lets this join
    // finish.
    server.join();
    ::close(listener);
    state.SetItemsProcessed(state.iterations() * inFlight);
}

void ClientRequests(benchmark::State& state, int inFlight) {
    uint16_t port;
    const int listener = Listen(port);
    std::thread server([listener] {
        const int fd = AcceptOne(listener);
        Serve(fd, [fd](Pomelo::PackageType type, const std::string& body) {
            if (type == Pomelo::PackageType::Handshake) {
                SendAll(fd, *Pomelo::EncodePackage(Pomelo::PackageType::Handshake, "{\"code\":200,\"sys\":{}}"));
                return;
            }
            if (type != Pomelo::PackageType::Data) return;
            Pomelo::Message request;
            if (Pomelo::DecodeMessage(body, request) != Pomelo::DecodeError::None) return;
            std::string reply;
            // The reply repeats the request's id, which is what ties a response to its request; it
            // needs no route.
            Pomelo::EncodeMessage(Pomelo::MessageType::Response, request.id, "", std::nullopt, request.body, reply);
            SendAll(fd, *Pomelo::EncodePackage(Pomelo::PackageType::Data, reply));
        });
        ::close(fd);
    });
    {
        // The client lives in its own block so that its connection is over before the join below;
        // the server thread leaves Serve only then.
        SocketClient client;
        std::atomic<bool> ready{false};
        client.Connect("127.0.0.1", port, [&] { client.Handshake([&](const std::string&) { ready = true; }); });
        while (!ready) std::this_thread::yield();
        std::atomic<int> answered{0};
        int64_t allocations = 0;
        for (auto _ : state) {
            // Reset before the first request goes out, since a reply may arrive while later ones
            // are still being sent. No callback from the previous round is left, as that round
            // waited for all of them.
            answered = 0;
            const int64_t before = BenchSupport::AllocationCount();
            for (int i = 0; i < inFlight; ++i) {
                client.Request("connector.entryHandler.echo", kBody, [&answered](const std::string& body) {
                    benchmark::DoNotOptimize(body.data());
                    answered.fetch_add(1, std::memory_order_release);
                });
            }
            // Spins instead of sleeping, so no thread wake-up is added to the measured time. The
            // acquire load pairs with the release in the callback.
            while (answered.load(std::memory_order_acquire) < inFlight) {
            }
            allocations += BenchSupport::AllocationCount() - before;
        }
        // Per request, not per round: 1,000 rounds of 64 divide by 64,000. The max keeps the
        // divisor above zero.
        state.counters["allocs"] =
            static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(1, state.iterations() * inFlight));
        client.Disconnect();
    }
    server.join();
    ::close(listener);
    state.SetItemsProcessed(state.iterations() * inFlight);
}

void BM_BareEcho1InFlight(benchmark::State& state) { BareEcho(state, 1); }
void BM_BareEcho64InFlight(benchmark::State& state) { BareEcho(state, 64); }
void BM_SocketClientRequest1InFlight(benchmark::State& state) { ClientRequests(state, 1); }
void BM_SocketClientRequest64InFlight(benchmark::State& state) { ClientRequests(state, 64); }

}  // namespace

// Wall time is used because much of a round trip passes on other threads or in a blocked recv,
// which the bench thread's CPU time would leave out.
BENCHMARK(BM_BareEcho1InFlight)->UseRealTime();
BENCHMARK(BM_SocketClientRequest1InFlight)->UseRealTime();
BENCHMARK(BM_BareEcho64InFlight)->UseRealTime();
BENCHMARK(BM_SocketClientRequest64InFlight)->UseRealTime();

BENCHMARK_MAIN();
