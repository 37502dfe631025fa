// The socket client against a real server of its protocol: the pomelo app in
// tests/interop/pomelo (node, pinned in its package-lock.json), started once for the suite on
// free loopback ports in its own process group.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"
#include "engine/net/socket_client.h"

namespace {

namespace fs = std::filesystem;
using Engine::Net::NetWorkState;
using Engine::Net::SocketClient;
using Clock = std::chrono::steady_clock;

// Binding to port 0 makes the kernel pick an unused loopback port, and getsockname reads back
// which one it was. The socket is closed before returning so that the server can bind the number
// itself.
uint16_t FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // getsockname reads the buffer size from this variable and writes the real length back, so a
    // plain sizeof expression would not do.
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A completed connect shows that something listens on the port; nothing is sent. Set-up uses it to
// learn that the server is up, teardown that it is gone.
bool Accepts(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// Tests the predicate before the first sleep, so a condition that already holds returns at once.
// The calling thread does nothing but sleep here, so whatever the predicate waits for has to be
// done by another thread; the tests therefore pass their flags through atomics.
template <typename Predicate>
bool WaitUntil(Predicate predicate, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!predicate()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The server's folder, process group and port are static because the suite's set-up and teardown
// are static and run once around all the tests; each test brings its own client.
class PomeloInterop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        ASSERT_NE(source, nullptr) << "CORVEL_SOURCE_DIR names the source tree";
        const fs::path app = fs::path(source) / "tests" / "interop" / "pomelo";
        // The app's packages are installed in the build tree (scripts/test does it), so no
        // third-party file sits among the sources.
        const char* modulesSetting = std::getenv("CORVEL_POMELO_MODULES");
        const fs::path modules = modulesSetting != nullptr ? fs::path(modulesSetting) : app / "node_modules";
        ASSERT_TRUE(fs::exists(modules / "pomelo")) << "install the app's packages (npm ci) into " << modules;
        // mkdtemp overwrites the six X's in place, so it needs a writable string, and `pattern`
        // holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "corvel-pomelo-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        // The app runs from a copy because two of its config files are written below with this
        // run's ports, and the source tree must stay untouched.
        fs::copy(app / "app.js", folder_ / "app.js");
        fs::copy(app / "app", folder_ / "app", fs::copy_options::recursive);
        fs::create_directories(folder_ / "config");
        fs::copy(app / "config" / "dictionary.json", folder_ / "config" / "dictionary.json");
        fs::copy(app / "config" / "log4js.json", folder_ / "config" / "log4js.json");
        // Node looks for packages in node_modules beside app.js. A link spares copying them, and
        // remove_all later deletes the link without following it.
        fs::create_directory_symlink(modules, folder_ / "node_modules");
        port_ = FreePort();
        const uint16_t master = FreePort();
        const uint16_t internal = FreePort();
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete on disk before the server is started. Clients use clientPort, which is port_;
        // the other two ports are for the server's own processes.
        std::ofstream(folder_ / "config" / "servers.json")
            << "{\"development\":{\"connector\":[{\"id\":\"connector-server-1\",\"host\":\"127.0.0.1\",\"port\":"
            << internal << ",\"clientHost\":\"127.0.0.1\",\"clientPort\":" << port_ << ",\"frontend\":true}]}}";
        std::ofstream(folder_ / "config" / "master.json")
            << "{\"development\":{\"id\":\"master-server-1\",\"host\":\"127.0.0.1\",\"port\":" << master << "}}";

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child becomes leader of a new process group whose id equals its pid. That is why
            // the parent can store the pid as group_ and later signal the whole group, while the
            // test process stays outside it.
            setsid();
            // _exit ends the forked copy without running the parent's exit handlers or flushing
            // its copied stdio buffers. 127 is the shell's code for a command that could not be
            // run.
            if (chdir(folder_.c_str()) != 0) _exit(127);
            const int log = ::open((folder_ / "server.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(log, 1);
            dup2(log, 2);
            // execlp returns only on failure, so the line after it is reached just when node could
            // not be started.
            execlp("node", "node", "app.js", "env=development", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Stored before the wait, so that teardown kills the group even if the port does not open
        // within 30 seconds.
        group_ = child;
        ASSERT_TRUE(WaitUntil([] { return Accepts(port_); }, 30000)) << "the server did not start; see " << folder_;
    }

    static void TearDownTestSuite() {
        if (group_ > 0) {
            // The minus sign addresses the group instead of one process. waitpid then reaps the
            // direct child; other members are not children of this process, so their end is seen
            // by polling the port.
            kill(-group_, SIGKILL);
            int status = 0;
            waitpid(group_, &status, 0);
            // The connector is in the group too; give the kernel a moment to reap it.
            WaitUntil([] { return !Accepts(port_); }, 5000);
        }
        // The error_code overload reports a failed removal without throwing, so leftovers do not
        // fail the suite. server.log goes away with the folder.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // Connects and handshakes; the answer text lands in `answer`.
    bool Open(SocketClient& client, std::string& answer) {
        std::atomic<bool> done{false};
        client.Connect("127.0.0.1", port_, [&] {
            client.Handshake([&](const std::string& text) {
                // The text is written before the flag is set; a thread that sees `done` as true
                // therefore also sees the whole answer.
                answer = text;
                done = true;
            });
        });
        return WaitUntil([&] { return done.load(); }, 5000);
    }

    static inline fs::path folder_;
    // -1 means no server was started, and teardown then signals nothing.
    static inline pid_t group_ = -1;
    static inline uint16_t port_ = 0;
};

TEST_F(PomeloInterop, HandshakeEchoAndManyRequestsInFlight) {
    Engine::TestPlayer player;
    SocketClient client;
    std::string answer;
    ASSERT_TRUE(Open(client, answer));
    EXPECT_NE(answer.find("\"code\":200"), std::string::npos) << answer;
    EXPECT_NE(answer.find("\"heartbeat\":1"), std::string::npos) << answer;

    std::string echoed;
    std::atomic<bool> done{false};
    // The Cyrillic letters and the check mark take several bytes each in UTF-8, so the reply
    // checks below cover text lengths in both directions as well as a number.
    ASSERT_TRUE(client.Request("connector.entryHandler.echo", "{\"text\":\"Привет, мир ✓\",\"n\":42}",
                               [&](const std::string& body) {
                                   echoed = body;
                                   done = true;
                               }));
    ASSERT_TRUE(WaitUntil([&] { return done.load(); }, 5000));
    EXPECT_NE(echoed.find("\"text\":\"Привет, мир ✓\""), std::string::npos) << echoed;
    EXPECT_NE(echoed.find("\"n\":42"), std::string::npos) << echoed;
    EXPECT_NE(echoed.find("\"__route__\":\"connector.entryHandler.echo\""), std::string::npos) << echoed;

    std::mutex mutex;
    // Sized in advance, so a callback writes to its own slot whatever order the replies come in.
    std::vector<std::string> replies(100);
    std::atomic<int> count{0};
    // The loop does not wait for replies, so many requests can be open together. `i` is captured
    // by value because it changes before the callbacks run.
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(client.Request("connector.entryHandler.echo", "{\"i\":" + std::to_string(i) + "}",
                                   [&, i](const std::string& body) {
                                       std::lock_guard lock(mutex);
                                       replies[i] = body;
                                       ++count;
                                   }));
    }
    ASSERT_TRUE(WaitUntil([&] { return count.load() == 100; }, 10000));
    // The comma ends the number: for i = 1 the search is for "i":1, and a reply holding "i":10,
    // does not match, so a reply given to the wrong request is caught.
    for (int i = 0; i < 100; ++i)
        EXPECT_NE(replies[i].find("\"i\":" + std::to_string(i) + ","), std::string::npos) << replies[i];
    client.Disconnect();
}

TEST_F(PomeloInterop, CompressedPushReachesItsSubscriber) {
    Engine::TestPlayer player;
    SocketClient client;
    std::string pushed;
    std::atomic<bool> arrived{false};
    // Subscribed before connecting, so no push can come ahead of its handler.
    client.On("onPush", [&](const std::string& body) {
        pushed = body;
        arrived = true;
    });
    std::string answer;
    ASSERT_TRUE(Open(client, answer));
    EXPECT_NE(answer.find("\"onPush\""), std::string::npos) << answer;  // in the route dictionary
    // The request's own reply is ignored; what counts is the push it triggers, which comes through
    // the subscription. Its body must equal the sent text exactly.
    ASSERT_TRUE(client.Request("connector.entryHandler.push", "{\"text\":\"ðŸ\"}", [](const std::string&) {}));
    ASSERT_TRUE(WaitUntil([&] { return arrived.load(); }, 5000));
    EXPECT_EQ(pushed, "{\"text\":\"ðŸ\"}");
    EXPECT_FALSE(player.log().Contains(Engine::LogType::Error, "unknown route code"));
    client.Disconnect();
}

TEST_F(PomeloInterop, HeartbeatsKeepTheConnectionAndTheirLossEndsIt) {
    Engine::TestPlayer player;
    SocketClient client;
    std::atomic<NetWorkState> last{NetWorkState::CLOSED};
    std::atomic<bool> disconnected{false};
    client.AddStateListener([&](NetWorkState state) {
        last = state;
        if (state == NetWorkState::DISCONNECTED) disconnected = true;
    });
    std::string answer;
    ASSERT_TRUE(Open(client, answer));
    // The handshake in the first test announces a heartbeat of 1 second, so three seconds span
    // several periods and the link lasts only if heartbeats are exchanged.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_EQ(client.state(), NetWorkState::CONNECTED);
    EXPECT_FALSE(disconnected.load());

    client.set_heartbeatsPaused(true);
    const auto paused = Clock::now();
    ASSERT_TRUE(WaitUntil([&] { return disconnected.load(); }, 6000));
    // The wait allows 6 seconds but the loss must come within 3.5, which tells a late disconnect
    // from one that does not come at all.
    EXPECT_LT(Clock::now() - paused, std::chrono::milliseconds(3500));
    client.Disconnect();
}

TEST_F(PomeloInterop, KickArrivesWithItsReason) {
    Engine::TestPlayer player;
    SocketClient client;
    std::atomic<bool> disconnected{false};
    client.AddStateListener([&](NetWorkState state) {
        if (state == NetWorkState::DISCONNECTED) disconnected = true;
    });
    std::string answer;
    ASSERT_TRUE(Open(client, answer));
    ASSERT_TRUE(client.Request("connector.entryHandler.kick", "{}", [](const std::string&) {}));
    ASSERT_TRUE(WaitUntil([&] { return disconnected.load(); }, 5000));
    client.Disconnect();
    // The state listener receives only a state, so the reason is looked up in the log.
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Warning, "kicked by the server: bye"));
}

}  // namespace
