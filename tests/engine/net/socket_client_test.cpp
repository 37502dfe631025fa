/*
 * Runs a SocketClient over real loopback sockets against a ScriptedPeer and checks the states,
 * replies, pushes and log texts that result. The script plays the server on the peer's thread, the
 * client reports through callbacks, and the test thread polls atomics or locked data until a
 * deadline. A test usually attaches its StateLog before Connect, starts the handshake from the
 * connect callback and waits for the outcome. Many callbacks capture locals by reference, so where
 * Disconnect is called it also marks the point after which those locals may go.
 */
#include "engine/net/socket_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"
#include "engine/net/scripted_peer.h"

namespace SocketClientTests {

using Engine::Net::NetWorkState;
using Engine::Net::SocketClient;
using Engine::Net::SocketClientOptions;
using Engine::Net::Pomelo::MessageType;
using Engine::Net::Pomelo::PackageType;
using Clock = std::chrono::steady_clock;

// Records the states a client reports, with the thread and time of each.
struct StateLog {
    // Guards the three vectors, whose entries at one index belong to the same report. Tests also
    // lock it themselves to read the vectors directly.
    std::mutex mutex;
    std::vector<NetWorkState> states;
    std::vector<std::thread::id> threads;
    std::vector<Clock::time_point> times;

    // Attach before Connect, or the CONNECTING report is missed. The listener keeps a pointer to
    // this log, which must outlive the reports.
    void Attach(SocketClient& client) {
        client.AddStateListener([this](NetWorkState state) {
            std::lock_guard lock(mutex);
            states.push_back(state);
            threads.push_back(std::this_thread::get_id());
            times.push_back(Clock::now());
        });
    }
    // Searches the whole history, so a state the client has already left still counts. This lets a
    // test wait for a short-lived state without racing against the next one.
    bool WaitFor(NetWorkState state, int timeoutMs = 5000) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < deadline) {
            {
                // Released before the sleep, so that the listener can append between two looks.
                std::lock_guard lock(mutex);
                for (NetWorkState s : states) {
                    if (s == state) return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Gives the first report of the state, or the clock's epoch if there was none; wait for the
    // state before using the result.
    Clock::time_point TimeOf(NetWorkState state) {
        std::lock_guard lock(mutex);
        for (size_t i = 0; i < states.size(); ++i) {
            if (states[i] == state) return times[i];
        }
        return {};
    }
};

// Polls every 2 ms on the calling thread. The predicate is tried before the clock, so one that
// already holds succeeds whatever the time-out. It must do its own locking or read atomics.
template <typename Predicate>
bool WaitUntil(Predicate predicate, int timeoutMs = 5000) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!predicate()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

SocketClientOptions FastOptions() {
    SocketClientOptions options;
    options.connectTimeout = std::chrono::milliseconds(2000);
    // Keeps the case of an unanswered handshake short: the client gives up after 0.3 s, while the
    // scripts wait up to 3 s for it to close.
    options.handshakeTimeout = std::chrono::milliseconds(300);
    return options;
}

TEST(SocketClient, HandshakesAcknowledgesBeatsAndMatchesReplies) {
    Engine::TestPlayer player;
    TestSupport::ScriptedPeer peer;
    std::atomic<int> heartbeats{0};
    std::string handshake;
    peer.Run([&](TestSupport::ScriptedPeer& p) {
        // The first package is the client's handshake; its text is kept for the checks on "type"
        // and "rsa" at the end.
        handshake = p.Read()->second;
        p.Send(PackageType::Handshake, "{\"code\":200,\"sys\":{\"heartbeat\":0.1}}");
        if (!p.Expect(PackageType::HandshakeAck)) return;
        // Two requests arrive; they are answered in the opposite order.
        std::vector<Engine::Net::Pomelo::Message> requests;
        while (requests.size() < 2) {
            auto package = p.Read();
            if (!package) return;
            // Heartbeats may arrive between the requests. With an interval of 0.1 s they must be
            // answered here too, or the client would report a time-out before both replies are
            // sent.
            if (package->first == PackageType::Heartbeat) {
                ++heartbeats;
                p.Send(PackageType::Heartbeat, "");  // as a real server answers each one
                continue;
            }
            Engine::Net::Pomelo::Message message;
            Engine::Net::Pomelo::DecodeMessage(package->second, message);
            requests.push_back(message);
        }
        // Each reply carries the id of its request and names that request's route. The second
        // request is answered first, so a client that paired replies by arrival would swap the two
        // bodies.
        for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
            p.SendMessage(MessageType::Response, it->id, "", std::nullopt, "{\"route\":\"" + it->route + "\"}");
        }
        // Goes on answering heartbeats so that the connection lives while the test counts them.
        // The 100 ms reads let the loop look at both end conditions often.
        while (!p.stopping() && !p.clientClosed()) {
            auto package = p.Read(100);
            if (!package) continue;
            if (package->first == PackageType::Heartbeat) {
                ++heartbeats;
                p.Send(PackageType::Heartbeat, "");
            }
        }
    });

    SocketClient client(FastOptions());
    StateLog log;
    log.Attach(client);
    std::atomic<bool> answered{false};
    client.Connect("127.0.0.1", peer.port(), [&] { client.Handshake([&](const std::string&) { answered = true; }); });
    {
        // The client's thread may already be appending the next state, so the log is read under
        // its lock.
        std::lock_guard lock(log.mutex);
        ASSERT_FALSE(log.states.empty());  // CONNECTING was reported inside Connect, on this thread
        EXPECT_EQ(log.states[0], NetWorkState::CONNECTING);
        EXPECT_EQ(log.threads[0], std::this_thread::get_id());
    }
    ASSERT_TRUE(WaitUntil([&] { return answered.load(); }));
    EXPECT_TRUE(log.WaitFor(NetWorkState::CONNECTED));
    std::mutex mutex;
    std::vector<std::string> replies(2);
    std::atomic<int> count{0};
    for (int i = 0; i < 2; ++i) {
        const std::string route = i == 0 ? "connector.entry.first" : "connector.entry.second";
        // The index is copied because the loop variable is gone by the time the reply arrives; the
        // rest is captured by reference. The counter rises after the body is stored, so a count of
        // 2 means that both slots are filled.
        ASSERT_TRUE(client.Request(route, "{\"n\":" + std::to_string(i) + "}", [&, i](const std::string& body) {
            std::lock_guard lock(mutex);
            replies[i] = body;
            ++count;
        }));
    }
    ASSERT_TRUE(WaitUntil([&] { return count.load() == 2; }));
    EXPECT_EQ(replies[0], "{\"route\":\"connector.entry.first\"}");
    EXPECT_EQ(replies[1], "{\"route\":\"connector.entry.second\"}");
    // At one heartbeat every 0.1 s, three take about 0.3 s, well inside the 5 s allowed.
    EXPECT_TRUE(WaitUntil([&] { return heartbeats.load() >= 3; }));
    EXPECT_NE(handshake.find("\"type\":\"cpp\""), std::string::npos);
    EXPECT_NE(handshake.find("\"rsa\":{}"), std::string::npos);
    EXPECT_EQ(client.state(), NetWorkState::CONNECTED);
    // Ends the callbacks while the log and the other locals declared after the client still exist;
    // they are destroyed before the client is.
    client.Disconnect();
}

// Each failure of the connection ends in the state the caller expects, in time.
TEST(SocketClient, FailuresReportTheirStates) {
    struct Case {
        const char* name;
        std::function<void(TestSupport::ScriptedPeer&)> script;
        // A state that must turn up at some point, not necessarily the last one.
        NetWorkState state;
        // Text expected in an error or a warning; null when the case asks for no log entry.
        const char* logged;
    };
    std::vector<Case> cases = {
        {"silent after the handshake",
         [](TestSupport::ScriptedPeer& p) {
             // After a good handshake the script sends nothing more, not even heartbeats, so only
             // the client's watch on silence can end the connection.
             p.AcceptHandshake("{\"code\":200,\"sys\":{\"heartbeat\":0.1}}");
             p.WaitClientClosed(3000);
         },
         NetWorkState::TIMEOUT, "stopped answering"},
        {"handshake never answered",
         [](TestSupport::ScriptedPeer& p) {
             // Takes the handshake and leaves it unanswered until the 300 ms of FastOptions run
             // out.
             p.Expect(PackageType::Handshake);
             p.WaitClientClosed(3000);
         },
         NetWorkState::TIMEOUT, "not answered in time"},
        {"handshake refused",
         [](TestSupport::ScriptedPeer& p) {
             p.AcceptHandshake("{\"code\":500}");
             p.WaitClientClosed(3000);
         },
         NetWorkState::ERROR, "Handshake refused: code 500"},
        {"kicked",
         [](TestSupport::ScriptedPeer& p) {
             // The default answer asks for a heartbeat each second, long enough for the kick to
             // arrive before silence could matter.
             p.AcceptHandshake();
             p.Send(PackageType::Kick, "{\"reason\":\"bye\"}");
             p.WaitClientClosed(3000);
         },
         NetWorkState::DISCONNECTED, "kicked by the server: bye"},
        {"peer closes",
         [](TestSupport::ScriptedPeer& p) {
             p.AcceptHandshake();
             p.Close();
         },
         NetWorkState::DISCONNECTED, nullptr},
        {"oversized package",
         [](TestSupport::ScriptedPeer& p) {
             p.AcceptHandshake();
             // One byte over 4 MiB is 0x400001, so the header's length bytes are 0x40, 0x00, 0x01.
             // Only the four header bytes are sent: the client has to refuse on the announced
             // length, without waiting for a body.
             const size_t length = 4 * 1024 * 1024 + 1;
             p.SendRaw(std::string{4, static_cast<char>(length >> 16), static_cast<char>((length >> 8) & 0xFF),
                                   static_cast<char>(length & 0xFF)});
             p.WaitClientClosed(3000);
         },
         NetWorkState::ERROR, "longer than the limit"},
        {"unknown package type",
         [](TestSupport::ScriptedPeer& p) {
             p.AcceptHandshake();
             // The braces make a string of four bytes, not nine characters: type 9 with a length
             // of 0. The package is complete, so the type is the only thing to object to.
             p.SendRaw(std::string{9, 0, 0, 0});
             p.WaitClientClosed(3000);
         },
         NetWorkState::ERROR, "unknown type"},
        {"data before the handshake",
         [](TestSupport::ScriptedPeer& p) {
             p.Expect(PackageType::Handshake);
             // The push is well formed; it is refused only because it comes where the handshake
             // answer is due.
             p.SendMessage(MessageType::Push, 0, "onX", std::nullopt, "{}");
             p.WaitClientClosed(3000);
         },
         NetWorkState::ERROR, "before the handshake"},
        // A mebibyte of open brackets, well under the body limit, is refused at its 513th level.
        {"kicked with a body nested without end, before the handshake",
         [](TestSupport::ScriptedPeer& p) {
             p.Expect(PackageType::Handshake);
             // The unreadable body costs only the reason: the kick itself still counts, so the
             // state is DISCONNECTED and not ERROR.
             p.Send(PackageType::Kick, std::string(1 << 20, '['));
             p.WaitClientClosed(3000);
         },
         NetWorkState::DISCONNECTED, "kicked by the server: "},
        {"handshake answer nested without end",
         [](TestSupport::ScriptedPeer& p) {
             p.Expect(PackageType::Handshake);
             // A readable code 200 at the front is not enough; an answer that cannot be parsed as
             // a whole is refused.
             p.Send(PackageType::Handshake, "{\"code\":200,\"sys\":" + std::string(1 << 20, '['));
             p.WaitClientClosed(3000);
         },
         NetWorkState::ERROR, "not readable"},
    };
    // Heartbeats past a day, negative or too large to count in milliseconds.
    for (const char* heartbeat : {"86401", "-1", "1e300"}) {
        // The name can point at the heartbeat text because that is a string literal. The answer is
        // built now and owned by the script, which runs after this loop. Its code is 200, so the
        // heartbeat is all that can be refused; 86401 is one second more than a day.
        cases.push_back({heartbeat,
                         [answer = std::string("{\"code\":200,\"sys\":{\"heartbeat\":") + heartbeat +
                                   "}}"](TestSupport::ScriptedPeer& p) {
                             p.Expect(PackageType::Handshake);
                             p.Send(PackageType::Handshake, answer);
                             p.WaitClientClosed(3000);
                         },
                         NetWorkState::ERROR, "heartbeat is out of range"});
    }
    for (const Case& c : cases) {
        // The player and the flag live outside the inner block, so they can be checked once the
        // client and the peer are gone.
        Engine::TestPlayer player;
        std::atomic<bool> answered{false};
        {
            TestSupport::ScriptedPeer peer;
            peer.Run(c.script);
            SocketClient client(FastOptions());
            StateLog log;
            log.Attach(client);
            client.Connect("127.0.0.1", peer.port(),
                           [&] { client.Handshake([&](const std::string&) { answered = true; }); });
            EXPECT_TRUE(log.WaitFor(c.state)) << c.name;
            // The unanswered handshake also ends in TIMEOUT, hence the test on the name. It goes
            // through std::string because comparing two char pointers would compare addresses.
            if (c.state == NetWorkState::TIMEOUT && std::string(c.name) == "silent after the handshake") {
                // Two intervals of silence and one tick of the watch (0.3 s), with slack for a loaded machine.
                EXPECT_LT(log.TimeOf(NetWorkState::TIMEOUT) - log.TimeOf(NetWorkState::CONNECTED),
                          std::chrono::milliseconds(1500))
                    << c.name;
            }
            // Needed before the block ends: the log is destroyed ahead of the client whose
            // listener points to it.
            client.Disconnect();
        }
        if (c.logged != nullptr) {
            EXPECT_TRUE(player.log().Contains(Engine::LogType::Error, c.logged) ||
                        player.log().Contains(Engine::LogType::Warning, c.logged))
                << c.name;
        }
        // A refused handshake answer never reaches the caller.
        for (const char* refusal : {"Handshake refused", "heartbeat is out of range", "not readable"}) {
            // Picks the cases by their expected text: the refused code, the three heartbeats and
            // the unreadable answer. Other cases are left out, since in some of them, such as the
            // kick after a good handshake, the answer does reach the caller.
            if (c.logged != nullptr && std::string(c.logged).find(refusal) != std::string::npos) {
                EXPECT_FALSE(answered) << c.name;
            }
        }
    }
}

TEST(SocketClient, AClosedPortIsAnError) {
    Engine::TestPlayer player;
    // Run is never called on the temporary peer, so it has no thread to join and is gone at the
    // end of its statement. Nothing listens on the port then, and the connection is refused at
    // once, which must show as ERROR.
    uint16_t port;
    { port = TestSupport::ScriptedPeer().port(); }  // bound, then closed again
    SocketClient client(FastOptions());
    StateLog log;
    log.Attach(client);
    client.Connect("127.0.0.1", port, [] {});
    EXPECT_TRUE(log.WaitFor(NetWorkState::ERROR));
}

TEST(SocketClient, CompressedPushesReachSubscribersAndStrayMessagesAreDropped) {
    Engine::TestPlayer player;
    TestSupport::ScriptedPeer peer;
    peer.Run([](TestSupport::ScriptedPeer& p) {
        // The answer's dictionary gives the route onChat the code 7. A push may then carry 7 in
        // place of the name, while 8 stands for nothing.
        p.AcceptHandshake("{\"code\":200,\"sys\":{\"dict\":{\"onChat\":7},\"useDict\":true}}");
        p.SendMessage(MessageType::Response, 999, "", std::nullopt, "{}");                     // nobody asked
        p.SendMessage(MessageType::Push, 0, "", 8, "{}");                                      // unknown code
        p.SendMessage(MessageType::Push, 0, "onNobody", std::nullopt, "{}");                   // unsubscribed
        // The package is whole and only the message inside is cut off after one byte, so the
        // client can drop it and still find the start of the next package.
        p.SendRaw(*Engine::Net::Pomelo::EncodePackage(PackageType::Data, std::string{0x04}));  // truncated
        // The good pushes come last, one by code and one by name. Their arrival shows that the
        // four bad messages before them neither closed the connection nor stopped delivery.
        p.SendMessage(MessageType::Push, 0, "", 7, "{\"text\":\"привет\"}");
        p.SendMessage(MessageType::Push, 0, "onChat", std::nullopt, "{\"text\":\"plain\"}");
        p.WaitClientClosed(3000);
    });
    SocketClient client(FastOptions());
    std::mutex mutex;
    std::vector<std::string> pushes;
    // Subscribed before Connect, as the peer starts pushing right after the handshake.
    client.On("onChat", [&](const std::string& body) {
        std::lock_guard lock(mutex);
        pushes.push_back(body);
    });
    client.Connect("127.0.0.1", peer.port(), [&] { client.Handshake([](const std::string&) {}); });
    // The bad messages were sent earlier on the same stream, so they have been dealt with once
    // both pushes are here, and the log can be checked.
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard lock(mutex);
        return pushes.size() == 2;
    }));
    EXPECT_EQ(pushes[0], "{\"text\":\"привет\"}");
    EXPECT_EQ(pushes[1], "{\"text\":\"plain\"}");
    EXPECT_EQ(client.state(), NetWorkState::CONNECTED);
    client.Disconnect();
    for (const char* dropped : {"no pending request", "unknown route code", "nobody subscribed", "truncated"}) {
        EXPECT_TRUE(player.log().Contains(Engine::LogType::Error, dropped)) << dropped;
    }
    // Message bodies must stay out of the log: the text of a delivered push may appear in no
    // entry.
    for (const auto& entry : player.log().entries()) EXPECT_EQ(entry.message.find("привет"), std::string::npos);
}

TEST(SocketClient, RefusesRequestsThePeerCouldNotTake) {
    Engine::TestPlayer player;
    SocketClientOptions options = FastOptions();
    // Small enough for a body of 1100 bytes to exceed it.
    options.maxBodySize = 1024;
    TestSupport::ScriptedPeer peer;
    // Completes the handshake and then only reads, so a request that is accepted never gets a
    // reply.
    peer.Run([](TestSupport::ScriptedPeer& p) {
        p.AcceptHandshake();
        p.WaitClientClosed(3000);
    });
    SocketClient client(options);
    std::atomic<bool> answered{false};
    client.Connect("127.0.0.1", peer.port(), [&] { client.Handshake([&](const std::string&) { answered = true; }); });
    ASSERT_TRUE(WaitUntil([&] { return answered.load(); }));
    std::atomic<int> called{0};
    // One byte over the longest route, 255, which the third request shows is still accepted. A
    // refusal shows in the return value and never calls the callback.
    EXPECT_FALSE(client.Request(std::string(256, 'r'), "{}", [&](const std::string&) { ++called; }));
    EXPECT_FALSE(client.Request("r", std::string(1100, ' '), [&](const std::string&) { ++called; }));
    EXPECT_TRUE(client.Request(std::string(255, 'r'), "{}", [&](const std::string&) { ++called; }));
    client.Disconnect();
    EXPECT_EQ(called.load(), 0);  // the queued one was released uncalled
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Error, "longer than 255 bytes"));
}

// While replies pour in, Disconnect returns with no callback running and none to come.
TEST(SocketClient, NoCallbackRunsAfterDisconnectReturns) {
    Engine::TestPlayer player;
    TestSupport::ScriptedPeer peer;
    peer.Run([](TestSupport::ScriptedPeer& p) {
        if (!p.AcceptHandshake()) return;
        int answered = 0;
        // Answers up to 100 requests as they come, so replies are still arriving while the client
        // disconnects.
        while (answered < 100) {
            auto package = p.Read(2000);
            if (!package) return;
            // Heartbeats are passed over unanswered. They are a second apart, while a hundred
            // callbacks of 200 microseconds need little more than 20 ms of sleep.
            if (package->first != PackageType::Data) continue;
            Engine::Net::Pomelo::Message message;
            Engine::Net::Pomelo::DecodeMessage(package->second, message);
            p.SendMessage(MessageType::Response, message.id, "", std::nullopt, "{\"ok\":true}");
            ++answered;
        }
        p.WaitClientClosed(3000);
    });
    SocketClient client(FastOptions());
    std::atomic<bool> answered{false};
    client.Connect("127.0.0.1", peer.port(), [&] { client.Handshake([&](const std::string&) { answered = true; }); });
    ASSERT_TRUE(WaitUntil([&] { return answered.load(); }));
    // Set as soon as Disconnect is back. A callback looks at it before and after its sleep: the
    // first look catches one that starts too late, the second one that was still running when
    // Disconnect returned.
    std::atomic<bool> returned{false};
    std::atomic<int> late{0};
    std::atomic<int> replies{0};
    for (int i = 0; i < 100; ++i) {
        client.Request("echo", "{}", [&](const std::string&) {
            if (returned) ++late;
            std::this_thread::sleep_for(std::chrono::microseconds(200));  // a slow callback
            if (returned) ++late;
            ++replies;
        });
    }
    // Waits for ten replies so that Disconnect falls in the middle of the stream, with up to 90
    // still to come.
    WaitUntil([&] { return replies.load() >= 10; });
    client.Disconnect();
    returned = true;
    // Gives a stray callback time to run and be counted; each takes a fraction of a millisecond.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(late.load(), 0);
    // All 100 may have run on a quick machine, so the check is only that no request was answered
    // twice.
    EXPECT_LT(replies.load(), 100 + 1);
}

TEST(SocketClient, DisconnectFromItsOwnCallbackDoesNotDeadlock) {
    Engine::TestPlayer player;
    TestSupport::ScriptedPeer peer;
    peer.Run([](TestSupport::ScriptedPeer& p) {
        p.AcceptHandshake();
        p.WaitClientClosed(3000);
    });
    SocketClient client(FastOptions());
    std::atomic<bool> answered{false};
    client.Connect("127.0.0.1", peer.port(), [&] {
        client.Handshake([&](const std::string&) {
            // Disconnect otherwise waits for running callbacks, and here the running one is its
            // own caller. The flag is set after it returns, so a client waiting for itself would
            // fail the wait below.
            client.Disconnect();
            answered = true;
        });
    });
    ASSERT_TRUE(WaitUntil([&] { return answered.load(); }));
    // A disconnect asked for by the caller ends in CLOSED, unlike a drop by the peer, which gives
    // DISCONNECTED.
    EXPECT_EQ(client.state(), NetWorkState::CLOSED);
}

// The CONNECTING report runs inside Connect, on the caller's thread; the calls that wait for
// running callbacks must not wait for that one.
TEST(SocketClient, TheConnectingListenerMayRemoveItselfOrDisconnect) {
    struct Case {
        const char* name;
        bool disconnect;
    };
    for (const Case c : {Case{"RemoveStateListener", false}, Case{"Disconnect", true}}) {
        SCOPED_TRACE(c.name);
        Engine::TestPlayer player;
        TestSupport::ScriptedPeer peer;  // listening; a connection would complete in its backlog
        // When nothing connects, a started script would wait its full 5 s for a client and hold up
        // the peer's destructor. Without Run the port still listens, so a connection attempted by
        // mistake would succeed and be noticed.
        if (!c.disconnect) {
            peer.Run([](TestSupport::ScriptedPeer& p) { p.WaitClientClosed(3000); });
        }
        SocketClient client(FastOptions());
        StateLog others;
        // A second listener that stays attached, to show what is still reported once the one under
        // test has dropped out.
        others.Attach(client);
        std::vector<NetWorkState> heard;  // by the listener under test
        // Declared ahead and captured by reference, because the listener needs the value that
        // AddStateListener returns only after taking it. It is assigned before Connect makes the
        // first report.
        uint64_t token = 0;
        token = client.AddStateListener([&](NetWorkState state) {
            heard.push_back(state);
            if (state != NetWorkState::CONNECTING) return;
            if (c.disconnect) {
                client.Disconnect();
            } else {
                client.RemoveStateListener(token);
            }
        });
        std::atomic<bool> connected{false};
        std::thread caller([&] { client.Connect("127.0.0.1", peer.port(), [&] { connected = true; }); });
        // Connect runs on one thread and is joined on another, which leaves the test thread free
        // to give up after 10 s.
        auto returned = std::async(std::launch::async, [&] { caller.join(); });
        if (returned.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "Connect hangs in its CONNECTING report";
            // Returning is no way out: the destructor of a future from std::async waits for its
            // task, which would be stuck in the join.
            std::abort();  // the caller's thread is stuck on this test's objects
        }
        if (c.disconnect) {
            // Disconnected before the connection began: nothing connects.
            EXPECT_EQ(client.state(), NetWorkState::CLOSED);
            // Time for a connection begun by mistake to reach its callback.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            EXPECT_FALSE(connected.load());
            std::lock_guard lock(others.mutex);
            // The Disconnect made inside the report shows in state() but is not reported to the
            // listeners.
            EXPECT_EQ(others.states, std::vector<NetWorkState>{NetWorkState::CONNECTING});
        } else {
            // The connection goes on without the removed listener.
            // The state report comes before the connect callback, on the client's thread.
            EXPECT_TRUE(others.WaitFor(NetWorkState::CONNECTED));
            EXPECT_TRUE(WaitUntil([&] { return connected.load(); }));
        }
        client.Disconnect();
        // The same in both cases: the listener was removed, or the client disconnected, before
        // another state could be reported to it.
        EXPECT_EQ(heard, std::vector<NetWorkState>{NetWorkState::CONNECTING});
    }
}

// Once the peer dropped the connection its loop has ended: calls that would post work to it
// are refused at once, and their callbacks released.
TEST(SocketClient, RequestsAndHandshakesAfterThePeerDroppedAreRefused) {
    Engine::TestPlayer player;
    TestSupport::ScriptedPeer peer;
    peer.Run([](TestSupport::ScriptedPeer& p) {
        p.AcceptHandshake();
        p.Close();
    });
    SocketClient client(FastOptions());
    StateLog log;
    log.Attach(client);
    std::atomic<bool> answered{false};
    client.Connect("127.0.0.1", peer.port(), [&] { client.Handshake([&](const std::string&) { answered = true; }); });
    // The peer sends its answer before it closes, so by the time the drop is reported the
    // handshake callback has already run.
    ASSERT_TRUE(log.WaitFor(NetWorkState::DISCONNECTED));
    EXPECT_TRUE(answered.load());
    // The callback holds a copy of this pointer. Once the test gives up its own, the weak pointer
    // expires only if the client has let go of the callback as well, which shows a release without
    // any call into the client.
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    EXPECT_FALSE(client.Request("connector.entry.late", "{}", [held](const std::string&) { ++*held; }));
    held.reset();
    EXPECT_TRUE(watch.expired());  // released, not kept until the next Disconnect
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Error, "a request without a connection"));
    auto heldAnswer = std::make_shared<int>(0);
    // The weak pointer now follows the second object, for the same check on Handshake. No return
    // value is looked at there, so the release and the log entry are the signs of the refusal.
    watch = heldAnswer;
    client.Handshake([heldAnswer](const std::string&) { ++*heldAnswer; });
    heldAnswer.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Error, "handshake without a connection"));
    client.Disconnect();
}

}  // namespace SocketClientTests
