/*
 * Checks how race events are named, registered, delivered and read from peer text. Each test
 * builds a service with Service(), registers handlers through the static AddEventReceiver, then
 * sends with SendCustomEvent or hands raw text to ReceiveEvent. Listeners write into one journal
 * per test, so receivers, order and repeats are all visible in one list of strings. Registrations
 * are static while the service is a component, so the fixture resets the statics around each test.
 */
#include "online/ride_network_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/json/hash.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "support/item_data_test.h"

namespace RideNetworkServiceTests {

using Corvel::Brolt::NetworkEventData;
using Corvel::Brolt::NetworkEventReceiver;
using Corvel::Brolt::NetworkRideTimer;
using Corvel::Brolt::RideNetworkService;
using Corvel::Json::Hash;
using Engine::LogType;

// A receiver of two race events that notes what it got, in one shared journal.
class Listener : public Engine::Behaviour {
public:
    void OnPlayerReadyEvent(const NetworkEventData& data) {
        journal->push_back(tag + ":ready:" + std::to_string(data.senderId));
        // The entry is written before the hook runs, so a hook that changes registrations finds
        // this delivery already noted. The check is needed because calling an empty std::function
        // throws.
        if (onReady) onReady();
    }
    void OnStartRideEvent(const NetworkEventData& data) {
        journal->push_back(tag + ":start");
        // Keeping the event lets a test compare the payload pointer and both times after the send
        // has returned.
        last = data;
    }

    std::string tag;
    std::shared_ptr<std::vector<std::string>> journal;
    std::function<void()> onReady;
    NetworkEventData last;
};

void Register() {
    Engine::Reflect::Registry::RegisterLibrary("ride network service tests", [] {
        auto& module = Engine::Reflect::Registry::DefineModule("RideNetworkServiceTests");
        Engine::ComponentClass<Listener>(module, "RideNetworkServiceTests.Listener")
            .Base<Engine::Behaviour>()
            .Method("OnPlayerReadyEvent", &Listener::OnPlayerReadyEvent)
            .Method("OnStartRideEvent", &Listener::OnStartRideEvent);
    });
}

class RideNetworkServiceTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        Register();
        // A registration left by an earlier test would still be in the static list, so it is
        // cleared before any handler is added.
        RideNetworkService::ResetStatics();
    }
    void TearDown() override {
        RideNetworkService::ResetStatics();
        ItemDataTest::TearDown();
    }

    // Each call makes another node with its own service and leaves earlier ones in place. The
    // static EventName follows the flag of the service made last, which the naming test relies on
    // when it calls this repeatedly.
    RideNetworkService& Service(bool localMode = true, bool fullNames = false) {
        Engine::SceneNode& node = Engine::SceneNode::Create("RideNetwork");
        // The node stays inactive until both flags are set and the timer is attached, so code that
        // runs on activation meets the finished configuration.
        node.SetActive(false);
        RideNetworkService& service = node.AddComponent<RideNetworkService>();
        service.localMode = localMode;
        service.useFullEventName = fullNames;
        node.AddComponent<NetworkRideTimer>();
        node.SetActive(true);
        return service;
    }
    Listener& MakeListener(const std::string& tag) {
        Listener& listener = Engine::SceneNode::Create(tag).AddComponent<Listener>();
        listener.tag = tag;
        listener.journal = journal;
        return listener;
    }
    // The result both identifies one listener's handler, for adding and removing, and names the
    // event when passed to SendCustomEvent. Sending with Ready(a) therefore reaches every receiver
    // of that event, not just a.
    static NetworkEventReceiver Ready(Listener& l) {
        return RideNetworkService::Receiver(l, &Listener::OnPlayerReadyEvent);
    }
    static NetworkEventReceiver Start(Listener& l) {
        return RideNetworkService::Receiver(l, &Listener::OnStartRideEvent);
    }

    // gtest builds a new fixture object for each test, so the journal starts empty. Listeners
    // share ownership of it.
    std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();
};

TEST_F(RideNetworkServiceTest, EventNamesFollowTheHandlerAndTheNamingFlag) {
    Listener& a = MakeListener("a");
    Service();
    EXPECT_EQ(RideNetworkService::EventName(Ready(a)), "OnPlayerReadyEvent");
    Service(true, true);
    EXPECT_EQ(RideNetworkService::EventName(Ready(a)), "Listener@OnPlayerReadyEvent");

    // Registered and sent under the same rule, the event arrives.
    RideNetworkService& service = Service(true, true);
    RideNetworkService::AddEventReceiver(Ready(a));
    service.SendCustomEvent(Ready(a), 2);
    EXPECT_EQ(*journal, (std::vector<std::string>{"a:ready:2"}));
    // The text overload uses the name as given, without adding "Listener@". Under full naming the
    // short name matches no receiver, so the journal stays at one entry.
    service.SendCustomEvent("OnPlayerReadyEvent", 3, nullptr);
    EXPECT_EQ(journal->size(), 1u);
}

TEST_F(RideNetworkServiceTest, ASendSetsTheHeaderOnThePayloadAndDeliversItInOrder) {
    RideNetworkService& service = Service();
    // Moves the clock off its start, so that a time left at zero cannot pass the comparisons
    // below.
    player.Step(0.5f);
    Listener& a = MakeListener("a");
    Listener& b = MakeListener("b");
    RideNetworkService::AddEventReceiver(Start(a));
    RideNetworkService::AddEventReceiver(Start(b));
    auto payload = std::make_shared<Hash>();
    payload->SetValue("item", Engine::Any(std::string("Wave")));
    service.SendCustomEvent(Start(a), 4, payload);
    EXPECT_EQ(*journal, (std::vector<std::string>{"a:start", "b:start"}));
    // This compares pointers: the listener gets the caller's own Hash, not a copy. That is why the
    // header keys can be read from `payload` further down, next to "item".
    EXPECT_EQ(b.last.data, payload);
    EXPECT_EQ(b.last.name, "OnStartRideEvent");
    EXPECT_EQ(b.last.senderId, 4);
    EXPECT_DOUBLE_EQ(b.last.sendedAt, Engine::Time::timeAsDouble());
    EXPECT_DOUBLE_EQ(b.last.receivedAt, Engine::Time::timeAsDouble());
    EXPECT_GT(b.last.sendedAt, 0.0);
    EXPECT_EQ(payload->Get("item")->As<std::string>(), "Wave");
    EXPECT_EQ(payload->Get("eventName")->As<std::string>(), "OnStartRideEvent");
    EXPECT_EQ(payload->Get("senderId")->As<int32_t>(), 4);

    // A null payload becomes an empty object with the header.
    service.SendCustomEvent(Start(a), 1);
    ASSERT_NE(a.last.data, nullptr);
    // With no keys from the caller, the count is the header alone. A payload with one key of its
    // own, like "item" above, would hold four.
    EXPECT_EQ(a.last.data->Count(), 3);
}

TEST_F(RideNetworkServiceTest, RegistrationsCountAndAHandlerMayRemoveAnotherMidDelivery) {
    RideNetworkService& service = Service();
    Listener& a = MakeListener("a");
    Listener& b = MakeListener("b");
    RideNetworkService::AddEventReceiver(Ready(a));
    // The same handler is added twice on purpose: registrations form a list, not a set, so one
    // send gives two entries and one removal leaves one.
    RideNetworkService::AddEventReceiver(Ready(a));
    service.SendCustomEvent(Ready(a), 1);
    EXPECT_EQ(journal->size(), 2u);
    RideNetworkService::RemoveEventReceiver(Ready(a));
    journal->clear();
    service.SendCustomEvent(Ready(a), 1);
    EXPECT_EQ(journal->size(), 1u);

    // a removes b while the event is delivered: b still gets this one, not the next.
    RideNetworkService::AddEventReceiver(Ready(b));
    // Only one registration of a is left and it precedes b's, so the hook runs before b's turn.
    // The hook stays set, so the second send asks to remove b when it is no longer registered,
    // which must do no harm.
    a.onReady = [&] { RideNetworkService::RemoveEventReceiver(Ready(b)); };
    journal->clear();
    service.SendCustomEvent(Ready(a), 1);
    EXPECT_EQ(*journal, (std::vector<std::string>{"a:ready:1", "b:ready:1"}));
    journal->clear();
    service.SendCustomEvent(Ready(a), 1);
    EXPECT_EQ(*journal, (std::vector<std::string>{"a:ready:1"}));
}

TEST_F(RideNetworkServiceTest, PeerTextIsBoundedAndReadStrictly) {
    struct Row {
        const char* what;
        std::string text;
        std::vector<std::string> journal;
        int32_t warnings;
    };
    // Text that is no JSON object, or is too long, is dropped with one warning. An object without
    // a name is dropped silently. A sender id of the wrong type reads as 0 and the event still
    // arrives. In the long row the padding alone is 65,536 characters, so the text around it
    // passes the limit.
    const std::vector<Row> rows = {
        {"a valid event", R"({"eventName": "OnPlayerReadyEvent", "senderId": 3, "sendedAt": 1.5})", {"a:ready:3"}, 0},
        {"not JSON", "{eventName: OnPlayerReadyEvent", {}, 1},
        {"an array", R"([{"eventName": "OnPlayerReadyEvent"}])", {}, 1},
        {"over 64 KiB", R"({"eventName": "OnPlayerReadyEvent", "pad": ")" + std::string(64 * 1024, 'x') + "\"}", {}, 1},
        {"no eventName", R"({"senderId": 3})", {}, 0},
        {"senderId as text", R"({"eventName": "OnPlayerReadyEvent", "senderId": "3"})", {"a:ready:0"}, 0},
    };
    RideNetworkService& service = Service();
    Listener& a = MakeListener("a");
    RideNetworkService::AddEventReceiver(Ready(a));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        journal->clear();
        // The log keeps growing across rows, so only the difference belongs to this row.
        const size_t before = player.log().Count(LogType::Warning);
        service.ReceiveEvent(row.text);
        EXPECT_EQ(*journal, row.journal);
        EXPECT_EQ(player.log().Count(LogType::Warning) - before, static_cast<size_t>(row.warnings));
        // Warnings must not repeat what the peer sent, so no message in the log may contain the
        // event name from the rows.
        for (const auto& entry : player.log().entries()) {
            EXPECT_EQ(entry.message.find("OnPlayerReadyEvent"), std::string::npos);
        }
    }
}

TEST_F(RideNetworkServiceTest, LocalModeRunsOnTheGameClockWithNothingToWaitFor) {
    RideNetworkService& service = Service();
    // Seven steps of 0.02 s bring the clock to about 0.14, a sum with rounding in it, so the
    // near-exact comparisons hold only if all readings come from the same clock.
    for (int i = 0; i < 7; ++i) player.Step(0.02f);
    EXPECT_DOUBLE_EQ(service.networkTime(), Engine::Time::timeAsDouble());
    EXPECT_DOUBLE_EQ(service.sceneNode().GetComponent<NetworkRideTimer>()->timer(), service.networkTime());
    // A null result means the caller has nothing to wait for; a null argument is accepted in this
    // mode.
    EXPECT_EQ(service.JoinRoom(nullptr), nullptr);
    EXPECT_EQ(service.DisconnectFromNetwork(), nullptr);
    EXPECT_EQ(RideNetworkService::networkName(), "local");
    EXPECT_EQ(player.log().Count(LogType::Warning), 0u);
}

TEST_F(RideNetworkServiceTest, AServiceWithoutNetworkOrLocalModeWarnsOnceAndStaysLocal) {
    RideNetworkService& service = Service(false);
    Listener& a = MakeListener("a");
    RideNetworkService::AddEventReceiver(Ready(a));
    // Joining, two sends and disconnecting all run without a network, yet the warning count at the
    // end must be 1, not one per call.
    EXPECT_EQ(service.JoinRoom(nullptr), nullptr);
    service.SendCustomEvent(Ready(a), 1);
    service.SendCustomEvent(Ready(a), 2);
    EXPECT_EQ(service.DisconnectFromNetwork(), nullptr);
    EXPECT_EQ(*journal, (std::vector<std::string>{"a:ready:1", "a:ready:2"}));
    EXPECT_EQ(Count(LogType::Warning, "No game network: race events stay local"), 1);
}

}  // namespace RideNetworkServiceTests
