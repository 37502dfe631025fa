// The online racer unit: the 64-byte state record and its keyed form, the validators and
// the prediction, one correction step, what a unit keeps of the records it hears, the send
// and replay routines, emote and nitro events, and the hand-over of a racer.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "app/scenes/scene_info.h"
#include "app/scenes/scenes.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/bike_data.h"
#include "bike/bike_items.h"
#include "bike/bike_part_data.h"
#include "bike/bike_utils.h"
#include "bike/dynamics/bike_dynamic_input.h"
#include "bike/dynamics/bike_dynamic_nitro.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "bike/rider/rider_data.h"
#include "bike/support/dynamics_track.h"
#include "bike/support/scripted_bike_driver.h"
#include "core/json/json_object.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/bounds.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/net/room_value.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/registry.h"
#include "online/network_data_event.h"
#include "online/ride_network_service.h"
#include "race/i_ride_player.h"
#include "race/io/binary_reader.h"
#include "race/io/binary_writer.h"
#include "race/ride.h"
#include "race/ride_info.h"
#include "race/ride_player_data.h"
#include "race/ride_timer.h"
#include "race/smile_pack_info.h"
#include "race/support/race_test_support.h"
#include "race/unit/network_ride_unit.h"
#include "race/unit/ride_player_sync_state.h"
#include "race/unit/ride_unit_smiles.h"

namespace NetworkRideUnitTests {

using Corvel::Brolt::BinaryReader;
using Corvel::Brolt::BinaryWriter;
using Corvel::Brolt::IRidePlayer;
using Corvel::Brolt::NetworkEventData;
using Corvel::Brolt::NetworkEventReceiver;
using Corvel::Brolt::NetworkRideUnit;
using Corvel::Brolt::Ride;
using Corvel::Brolt::RideNetworkService;
using Corvel::Brolt::RidePlayerSyncData;
using Corvel::Brolt::RidePlayerSyncState;
using Corvel::Brolt::RidePlayerType;
using Engine::LogType;
using Engine::Quaternion;
using Engine::Vector3;
using Engine::Net::RoomProperties;
using Engine::Net::RoomValue;
using Bytes = std::vector<uint8_t>;

// Nearly every number differs from the others, so two fields swapped in writing or reading show up
// in a comparison. The rotation is the identity, which the validators accept.
RidePlayerSyncState Sample() {
    RidePlayerSyncState state;
    state.id = -1;
    state.time = 1.5;
    state.position = {1, 2, 3};
    state.rotation = {0, 0, 0, 1};
    state.velocity = {4, 5, 6};
    state.angularVelocity = {7, 8, 9};
    return state;
}

// The writer appends to an initially empty vector, so the size of the result is the size the
// record really takes.
Bytes Encode(const RidePlayerSyncState& state) {
    Bytes bytes;
    BinaryWriter writer(bytes);
    state.Write(writer);
    return bytes;
}

// Comparing bit patterns lets a NaN equal itself and tells -0 from 0, neither of which float
// comparison does.
uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

// Compares all six fields bit for bit. The thirteen floats are laid out in the same order on both
// sides, so the index in a failure message names one component: 3 to 6, for example, are the
// rotation.
void ExpectSameBits(const RidePlayerSyncState& a, const RidePlayerSyncState& b) {
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(std::bit_cast<uint64_t>(a.time), std::bit_cast<uint64_t>(b.time));
    const float fa[] = {a.position.x,        a.position.y,        a.position.z,       a.rotation.x, a.rotation.y,
                        a.rotation.z,        a.rotation.w,        a.velocity.x,       a.velocity.y, a.velocity.z,
                        a.angularVelocity.x, a.angularVelocity.y, a.angularVelocity.z};
    const float fb[] = {b.position.x,        b.position.y,        b.position.z,       b.rotation.x, b.rotation.y,
                        b.rotation.z,        b.rotation.w,        b.velocity.x,       b.velocity.y, b.velocity.z,
                        b.angularVelocity.x, b.angularVelocity.y, b.angularVelocity.z};
    for (size_t i = 0; i < std::size(fa); ++i) EXPECT_EQ(Bits(fa[i]), Bits(fb[i])) << "float " << i;
}

// ---- The record ----

TEST(RidePlayerSyncState, WritesTheSixFieldsAtTheirOffsetsLittleEndian) {
    // The sizes add up to 4 + 8 + 12 + 16 + 12 + 12 = 64 bytes without padding. Low bytes come
    // first: the double 1.5 is 0x3FF8000000000000 and so ends in F8 3F. Both ends of a connection
    // rely on this layout, so a change here breaks clients that still use the old one.
    const Bytes expected = {
        0xFF, 0xFF, 0xFF, 0xFF,                                                  // id -1
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F,                          // time 1.5
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40,  // position 1, 2, 3
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F,  // rotation
        0x00, 0x00, 0x80, 0x40, 0x00, 0x00, 0xA0, 0x40, 0x00, 0x00, 0xC0, 0x40,  // velocity 4, 5, 6
        0x00, 0x00, 0xE0, 0x40, 0x00, 0x00, 0x00, 0x41, 0x00, 0x00, 0x10, 0x41,  // angular velocity 7, 8, 9
    };
    ASSERT_EQ(expected.size(), RidePlayerSyncState::StateSize);
    EXPECT_EQ(Encode(Sample()), expected);
}

TEST(RidePlayerSyncState, ReadGivesEveryValueBackBitForBitAndCopyTakesAllSix) {
    RidePlayerSyncState odd = Sample();
    odd.id = 123456789;
    odd.time = std::bit_cast<double>(uint64_t{0x7FF8000000000ABCu});  // a NaN with a payload
    odd.position = {-0.0f, std::bit_cast<float>(0x7FC01234u), std::numeric_limits<float>::infinity()};
    // The rotation is deliberately not of unit length: reading must hand the values on unchanged,
    // and judging them is left to the validators.
    odd.rotation = {0.5f, -0.5f, 3.0f, -0.0f};
    odd.velocity = {std::numeric_limits<float>::denorm_min(), -1e30f, 7.25f};
    odd.angularVelocity = {-3.5f, std::bit_cast<float>(0xFFC00001u), 0.0f};
    const Bytes bytes = Encode(odd);
    BinaryReader reader(bytes);
    RidePlayerSyncState read;
    read.Read(reader);
    // Reading consumes exactly one record, no byte less or more.
    EXPECT_EQ(reader.position(), RidePlayerSyncState::StateSize);
    ExpectSameBits(read, odd);

    RidePlayerSyncState copy;
    copy.Copy(odd);
    ExpectSameBits(copy, odd);
}

TEST(RidePlayerSyncState, AShortRecordReadsNothing) {
    Bytes bytes = Encode(Sample());
    bytes.pop_back();
    BinaryReader reader(bytes);
    RidePlayerSyncState read;
    // The odd id is a marker: if it survives, Read stored nothing before it noticed that a byte
    // was lacking.
    read.id = 77;
    EXPECT_ANY_THROW(read.Read(reader));
    EXPECT_EQ(read.id, 77);
    // The reader has not moved either, so the length is checked for the whole record before the
    // first field is taken.
    EXPECT_EQ(reader.position(), 0u);
}

TEST(RidePlayerSyncState, TheKeyedFormRoundTripsAndRefusesMissingOrWrongKinds) {
    RidePlayerSyncState state = Sample();
    state.id = 5;
    state.time = 12.25;
    RoomProperties table;
    state.Write(table);
    // The kinds matter as much as the keys: the id travels as an integer and the time as a double,
    // under the key "tstamp".
    EXPECT_TRUE(table.at("id").isInt());
    EXPECT_TRUE(table.at("tstamp").isDouble());
    EXPECT_EQ(table.at("rotation").asArray().size(), 4u);
    EXPECT_EQ(table.at("angularVelocity").asArray().size(), 3u);
    RidePlayerSyncState read;
    ASSERT_TRUE(read.Read(table));
    ExpectSameBits(read, state);

    // Each case names a fault and the function that puts it into a sound table.
    struct Case {
        const char* what;
        void (*spoil)(RoomProperties&);
    };
    // The faults cover a key that is absent, a value of the wrong kind, an array that is too short
    // and an array with one wrong element. "rotation of three" borrows the position's array, which
    // has three numbers where four are needed.
    const Case cases[] = {
        {"no tstamp", [](RoomProperties& t) { t.erase("tstamp"); }},
        {"text position", [](RoomProperties& t) { t["position"] = RoomValue("1,2,3"); }},
        {"no angularVelocity", [](RoomProperties& t) { t.erase("angularVelocity"); }},
        {"rotation of three", [](RoomProperties& t) { t["rotation"] = t.at("position"); }},
        {"text id", [](RoomProperties& t) { t["id"] = RoomValue("5"); }},
        {"text in velocity",
         [](RoomProperties& t) {
             t["velocity"] = RoomValue(RoomValue::Array{RoomValue(1.0), RoomValue("x"), RoomValue(2.0)});
         }},
    };
    for (const Case& c : cases) {
        // Each fault is applied to a fresh copy, so the cases do not add up.
        RoomProperties spoilt = table;
        c.spoil(spoilt);
        RidePlayerSyncState untouched = Sample();
        EXPECT_FALSE(untouched.Read(spoilt)) << c.what;
        // A refused table leaves the state as it was. Even a fault in a single velocity element
        // must not let the id, time or position through.
        ExpectSameBits(untouched, Sample());
    }
}

// ---- Validators and prediction ----

TEST(NetworkRideUnitMath, Validators) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float v;
        bool floatOk, elementOk;
    };
    // Infinity and NaN fail both checks. A quaternion element must also lie within -2 and 2, both
    // included, so 2.0001 is a valid float but no valid element. The range is wider than a unit
    // quaternion needs and leaves room for rounding.
    for (const Case& c :
         {Case{0.0f, true, true}, Case{inf, false, false}, Case{-inf, false, false}, Case{nan, false, false},
          Case{2.0f, true, true}, Case{2.0001f, true, false}, Case{-2.0f, true, true}, Case{-2.0001f, true, false}}) {
        EXPECT_EQ(NetworkRideUnit::FloatCorrect(c.v), c.floatOk) << c.v;
        EXPECT_EQ(NetworkRideUnit::QuaternionElementCorrect(c.v), c.elementOk) << c.v;
    }
    EXPECT_TRUE(NetworkRideUnit::VectorCorrect({1, -2, 3}));
    // One bad component is enough to refuse the whole vector.
    EXPECT_FALSE(NetworkRideUnit::VectorCorrect({1, nan, 3}));
    EXPECT_FALSE(NetworkRideUnit::VectorCorrect({1, 2, -inf}));
    EXPECT_TRUE(NetworkRideUnit::QuaternionCorrect({0, 0, 0, 1}));
    EXPECT_FALSE(NetworkRideUnit::QuaternionCorrect({0, 0, 2.5f, 1}));
    EXPECT_FALSE(NetworkRideUnit::QuaternionCorrect({0, 0, 0, nan}));
}

// The position test needs the engine's fixed time step, which this base sets up; the purely
// arithmetic tests use plain TEST.
class NetworkRideUnitMathTest : public RaceTests::RaceTest {};

TEST_F(NetworkRideUnitMathTest, PredictedPosition) {
    // The expected values below hold for a step of 0.02 only, so a different step should stop the
    // test here and not look like a wrong prediction.
    ASSERT_FLOAT_EQ(Engine::Time::fixedDeltaTime(), 0.02f);
    struct Case {
        Vector3 current, received, expected;
    };
    // With a distance of 1 the prediction goes past the received point by 0.02 of the difference.
    // In the last row the difference is (0, 0.6, 0.8), which gives 1.6 + 0.012 and 1.8 + 0.016.
    // The rows show that the upper limit lies above 1 and not above 2.5, but not where exactly.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 2.5f}, {0, 0, 2.5f}},            // far: taken as it is
        {{0, 1, 0}, {0, 1, 0.01f}, {0, 1, 0.01f}},          // not above the step: taken as it is
        {{0, 0, 0}, {0, 0, 1}, {0, 0, 1.02f}},              // received + difference × step
        {{1, 1, 1}, {1, 1.6f, 1.8f}, {1, 1.612f, 1.816f}},  // distance 1
    };
    for (const Case& c : cases) {
        const Vector3 got = NetworkRideUnit::GetPredictedPosition(c.current, c.received);
        EXPECT_NEAR(got.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(got.z, c.expected.z, 1e-5f);
    }
}

TEST(NetworkRideUnitMath, PredictedRotation) {
    const Vector3 up(0, 1, 0);
    const Quaternion received = Quaternion::AngleAxis(30.0f, Vector3(1, 0, 0));
    // The body is turned by 90 degrees about the vertical axis from the received rotation, so the
    // angle between the two is known exactly.
    const Quaternion body = Quaternion::AngleAxis(90.0f, up) * received;
    // Old record: the body's own rotation.
    const Quaternion old = NetworkRideUnit::GetPredictedRotation(body, received, 0.3f);
    // Exact equality is meant: for an old record the body's rotation is returned as it is, without
    // any arithmetic.
    EXPECT_EQ(old, body);
    // 90° apart at an age of 0.1: 9° on from the received one, towards the body.
    const Quaternion near = NetworkRideUnit::GetPredictedRotation(body, received, 0.1f);
    // The share of the angle equals the age, 90 × 0.1 = 9 degrees. The first check measures how
    // far the result is from the received rotation, the second also in which direction.
    EXPECT_NEAR(Quaternion::Angle(near, received), 9.0f, 0.05f);
    EXPECT_NEAR(Quaternion::Angle(near, Quaternion::AngleAxis(9.0f, up) * received), 0.0f, 0.05f);
    // 270° apart is taken as −90°.
    const Quaternion wide = Quaternion::AngleAxis(270.0f, up) * received;
    // Going the short way round, -90 × 0.1 gives -9 degrees. Without that wrap the result would be
    // 27 degrees on the other side.
    const Quaternion back = NetworkRideUnit::GetPredictedRotation(wide, received, 0.1f);
    EXPECT_NEAR(Quaternion::Angle(back, Quaternion::AngleAxis(-9.0f, up) * received), 0.0f, 0.05f);
}

// ---- Units over a stand-in channel ----

// The race's network module as the unit sees it: a clock running at `speed` × game time,
// the room flag, the sent records with their frames, who drives which racer, and race
// events handed to a local-mode race network service (which delivers them here).
class FakeChannel : public Engine::Behaviour, public Corvel::Brolt::IRideStateChannel {
public:
    // The clock follows game time, so it moves only when a test steps the player. A speed other
    // than 1 makes network time and frames drift apart.
    double networkTime() override { return offset + Engine::Time::time() * speed; }
    bool IsInRoom() override { return inRoom; }
    int32_t dataSendRate() override { return rate; }
    // Nothing is transmitted: the code, a copy of the bytes and the frame number are stored under
    // the same index in three lists. The copy is needed because the span belongs to the caller.
    // The hook runs last, so it already finds the record in the lists.
    void SendData(uint8_t code, std::span<const uint8_t> data) override {
        codes.push_back(code);
        sent.emplace_back(data.begin(), data.end());
        sentFrames.push_back(Engine::Time::frameCount());
        if (onSend) onSend(data);
    }
    Corvel::Brolt::NetworkDataEvent& dataReceived() override { return received; }
    // An empty user id drives nobody, and neither does anyone drive a racer that is not in the
    // table.
    bool IsDrivenBy(const IRidePlayer& player, const std::string& userId) override {
        const auto found = drivers.find(player.playerId());
        return !userId.empty() && found != drivers.end() && found->second == userId;
    }
    std::string EventSender(const NetworkEventData&) override { return eventSender; }
    // Notes the event as name and sender id, for example "OnUseSmileEvent#1", then passes it to
    // the local service. The sender is cleared before that, so the unit hears its own event with
    // an empty user id.
    void SendCustomEvent(const NetworkEventReceiver& handler, int32_t senderId,
                         std::shared_ptr<Corvel::Json::JsonObject> data) override {
        events.push_back(RideNetworkService::EventName(handler) + "#" + std::to_string(senderId));
        eventSender.clear();  // a local delivery
        if (service) service->SendCustomEvent(handler, senderId, std::move(data));
    }

    // A record from `userId` as the room hands it over.
    void Deliver(const Bytes& bytes, const std::string& userId) {
        // The call is synchronous: when Deliver returns, the listening units have dealt with the
        // record, and tests may check them without a step.
        received.Invoke(Corvel::Brolt::NetworkRideUnit::SyncUnitDataCode, std::span<const uint8_t>(bytes), userId);
    }
    // A race event from `userId`'s client.
    void DeliverEvent(const std::string& name, int32_t senderId, const std::string& body, const std::string& userId) {
        // EventSender is asked while ReceiveEvent runs, so the user id has to be set before and
        // removed after. Left in place, it would be attached to later events.
        eventSender = userId;
        // The body is inserted just before the closing brace and must therefore be empty or begin
        // with a comma, as in , "item": "Wave".
        service->ReceiveEvent(R"({"eventName": ")" + name + R"(", "senderId": )" + std::to_string(senderId) +
                              R"(, "sendedAt": 0)" + body + "}");
        eventSender.clear();
    }

    // Network time starts far from game time, so code that mixed up the two clocks would produce
    // ages of about 100 s.
    double offset = 100.0;
    double speed = 1.0;
    bool inRoom = true;
    // Records per second; 20 means at least 0.05 s of network time between two of them.
    int32_t rate = 20;
    std::vector<uint8_t> codes;
    std::vector<Bytes> sent;
    std::vector<int32_t> sentFrames;
    // Maps a racer's id to the user id of the client that drives it. Changing an entry hands the
    // racer over.
    std::map<std::string, std::string> drivers;
    std::vector<std::string> events;
    std::string eventSender;
    Corvel::Brolt::NetworkDataEvent received;
    // Not owned. It has to be set before DeliverEvent is used, which calls it without a check.
    RideNetworkService* service = nullptr;
    std::function<void(std::span<const uint8_t>)> onSend;
};

// A bike's dynamics that keeps the inputs it was given.
class InputProbe : public Engine::Behaviour, public Corvel::Brolt::IBikeDynamic {
public:
    Corvel::Brolt::BikeDynamicInput lastInput() const override {
        // Before the first input a default one is returned, so asking early is allowed.
        return inputs.empty() ? Corvel::Brolt::BikeDynamicInput{} : inputs.back();
    }
    Corvel::Brolt::IBikeWheel* frontWheel() const override { return nullptr; }
    Corvel::Brolt::IBikeWheel* rearWheel() const override { return nullptr; }
    Engine::Transform& transform() const override { return Engine::Component::transform(); }
    void CalculateStats(const Corvel::Brolt::BikeData&) override {}
    // Keeps every input instead of the last one only, so that a test can also see that none was
    // given.
    void UpdateInput(const Corvel::Brolt::BikeDynamicInput& input) override { inputs.push_back(input); }
    void ForceBrake(float) override {}
    std::vector<Corvel::Brolt::BikeDynamicInput> inputs;
};

// The engine creates components through its registry, so both classes must be registered before
// the first AddComponent. The SetUp functions call this before the base fixture builds anything.
void RegisterTypes() {
    RaceTests::RegisterTestTypes();
    Engine::Reflect::Registry::RegisterLibrary("network ride unit tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("NetworkRideUnitTests");
        Engine::ComponentClass<FakeChannel>(module, "NetworkRideUnitTests.FakeChannel").Base<Engine::Behaviour>();
        Engine::ComponentClass<InputProbe>(module, "NetworkRideUnitTests.InputProbe").Base<Engine::Behaviour>();
    });
}

class NetworkRideUnitTest : public RaceTests::RaceTest {
protected:
    void SetUp() override {
        RegisterTypes();
        RaceTest::SetUp();
        // Emotes, nitro, the network service and the units all hold static state. It is reset here
        // and again in TearDown, so that neither an earlier test nor a later one is affected.
        Corvel::Brolt::RideUnitSmiles::ResetStatics();
        Corvel::Brolt::BikeDynamicNitro::Reset();
        RideNetworkService::ResetStatics();
        NetworkRideUnit::ResetStatics();
        WriteItem("Smiles/Wave", "Corvel.Brolt.SmileInfo,Corvel.Brolt", "Wave");
        // The emote is registered under the name that the events carry as "item"; without this
        // entry GetItem would not find "Wave".
        WriteLoader(R"([{"name": "Wave", "path": "Smiles/Wave", "guid": "gWave"}])");
        Engine::SceneNode& node = Engine::SceneNode::Create("Network");
        // The service must be in local mode and the channel must know the service before either
        // becomes active.
        node.SetActive(false);
        service = &node.AddComponent<RideNetworkService>();
        service->localMode = true;
        channel = &node.AddComponent<FakeChannel>();
        channel->service = service;
        node.SetActive(true);
    }
    void TearDown() override {
        Corvel::Brolt::RideUnitSmiles::ResetStatics();
        Corvel::Brolt::BikeDynamicNitro::Reset();
        RideNetworkService::ResetStatics();
        NetworkRideUnit::ResetStatics();
        RaceTest::TearDown();
    }

    // A unit of racer `id` with ride id `rideId`, driven by the room user `driver` ("me"
    // is this client), with an emote component; no bike yet.
    NetworkRideUnit& Unit(const std::string& id, int32_t rideId, const std::string& driver) {
        Engine::SceneNode& node = Engine::SceneNode::Create("Unit " + id);
        node.SetActive(false);
        NetworkRideUnit& unit = node.AddComponent<NetworkRideUnit>();
        node.AddComponent<Corvel::Brolt::RideUnitSmiles>();
        // The racer's type says whether this client drives it, and the driver table further down
        // says the same to the channel. The two have to agree, or the unit would send for a racer
        // the channel assigns to somebody else.
        auto racer = Player(id, driver == "me" ? RidePlayerType::LocalPlayer : RidePlayerType::OtherPlayer);
        racer->state.playerRideId = rideId;
        // Racer and unit refer to each other. Both links, the ride id and the channel are set
        // while the node is inactive, so the unit starts with everything in place.
        racer->set_unit(&unit);
        unit.set_ridePlayer(racer);
        unit.set_networkService(channel, channel);
        racers[id] = racer;
        channel->drivers[id] = driver;
        node.SetActive(true);
        return unit;
    }
    // A bike under `unit`: the main body at `at` and a second body 1 m ahead, both without
    // gravity; kinematic ones reach their moves within one physics step.
    Engine::Rigidbody& GiveBike(NetworkRideUnit& unit, Vector3 at, bool kinematic) {
        Engine::SceneNode& node = Engine::SceneNode::Create("Bike");
        node.SetActive(false);
        node.transform().SetParent(&unit.transform(), false);
        node.transform().set_position(at);
        auto& constructor = node.AddComponent<Corvel::Brolt::BikeConstructor>();
        Engine::Rigidbody& body = node.AddComponent<Engine::Rigidbody>();
        body.set_useGravity(false);
        body.set_isKinematic(kinematic);
        node.AddComponent<InputProbe>();
        node.AddComponent<Corvel::Brolt::BikeDynamicNitro>();
        Engine::SceneNode& wheel = Engine::SceneNode::Create("Wheel");
        wheel.transform().SetParent(&node.transform(), false);
        // The wheel is placed 1 m ahead of the main body, so a shift of the whole bike keeps this
        // distance while a move of the main body alone would change it.
        wheel.transform().set_localPosition({0, 0, 1});
        Engine::Rigidbody& wheelBody = wheel.AddComponent<Engine::Rigidbody>();
        wheelBody.set_useGravity(false);
        wheelBody.set_isKinematic(kinematic);
        node.SetActive(true);
        unit.set_bike(&constructor);
        // No real bike is assembled, so the notice that follows an assembly is given by hand. It
        // has to come after set_bike, and afterwards bikeBodies lists the main body first and the
        // wheel second.
        unit.OnBikeCreated();
        return body;
    }
    // Both helpers need GiveBike to have run: this one dereferences the bike without a check, and
    // the next throws when there is no second body.
    static InputProbe& Inputs(NetworkRideUnit& unit) { return *unit.bike()->GetComponent<InputProbe>(); }
    static Engine::Rigidbody& Wheel(NetworkRideUnit& unit) { return *unit.bikeBodies().at(1).get(); }

public:
    // These members are public because the captureless lambdas of the pause table reach them
    // through a reference to this base class, which protected access does not allow from a test's
    // own subclass.
    RideNetworkService* service = nullptr;
    FakeChannel* channel = nullptr;
    std::map<std::string, std::shared_ptr<RaceTests::TestRidePlayer>> racers;
};

// ---- One correction step ----

TEST_F(NetworkRideUnitTest, ACorrectionStepPullsYAndZAlongTheFormulaAndShiftsTheWholeBike) {
    NetworkRideUnit& unit = Unit("a", 1, "peer");
    Engine::Rigidbody& body = GiveBike(unit, {1, 2, 3}, true);
    ASSERT_EQ(unit.bikeBodies().size(), 2u);
    RidePlayerSyncData data;
    data.rideUnit = &unit;
    // The share of the gap closed in one step is the speed times the fixed step, 10 × 0.02 = 0.2.
    data.lerpSpeed = 10.0f;  // s = k = 0.2
    data.sceneBounds = Engine::Bounds({0, 0, 0}, {1000, 1000, 1000});
    data.currentState.position = {5, 2.5f, 3.5f};  // 4 m off: no extrapolation
    data.currentState.rotation = Quaternion::AngleAxis(20.0f, Vector3(1, 0, 0));
    data.currentState.velocity = {0, 1, 2};
    data.currentState.angularVelocity = {0.1f, 0.2f, 0.3f};
    data.currentState.time = 10.0;
    data.currentTime = 10.1;  // age 0.1
    NetworkRideUnit::SyncUnit(data);
    EXPECT_FALSE(data.corrupted);
    // Position is first carried forward by velocity × age, 0.1 in y and 0.2 in z, and a fifth of
    // the remaining gap is then taken: y becomes 2 + 0.2 × 0.6 = 2.12 and z 3 + 0.2 × 0.7 = 3.14.
    // The record's x of 5 is ignored and x stays 1, which keeps a bike on its own lane.
    const Vector3 expected(1.0f, 2.0f + 0.2f * (2.5f + 0.1f - 2.0f), 3.0f + 0.2f * (3.5f + 0.2f - 3.0f));
    // The body has no rotation and the record has 20 degrees. At age 0.1 the prediction comes back
    // by a tenth, to 18, and a fifth of that is applied, about 3.6 degrees.
    const Quaternion expectedRot = Quaternion::Slerp(
        Quaternion::identity,
        NetworkRideUnit::GetPredictedRotation(Quaternion::identity, data.currentState.rotation, 0.1f), 0.2f);
    // The step only orders the moves; the physics step of this frame carries them out.
    player.Frames(1, 0.02f);
    EXPECT_NEAR(body.position().x, expected.x, 1e-4f);
    EXPECT_NEAR(body.position().y, expected.y, 1e-4f);
    EXPECT_NEAR(body.position().z, expected.z, 1e-4f);
    EXPECT_NEAR(Quaternion::Angle(body.rotation(), expectedRot), 0.0f, 0.05f);
    // Guards against a rotation that was not applied at all and would still lie near a small
    // expected angle.
    EXPECT_GT(Quaternion::Angle(body.rotation(), Quaternion::identity), 0.5f);
    // The second body moved by the same amount.
    EXPECT_NEAR(Wheel(unit).position().y, expected.y, 1e-4f);
    EXPECT_NEAR(Wheel(unit).position().z, expected.z + 1.0f, 1e-4f);
    // The step also remembers where it put the body, here compared exactly and not within a
    // tolerance.
    EXPECT_EQ(data.prevPosition, expected);
    EXPECT_EQ(Count(LogType::Warning, "Bike point corrupted"), 0);
}

TEST_F(NetworkRideUnitTest, ACorrectionStepGivesADynamicMainBodyTheRecordsVelocities) {
    NetworkRideUnit& unit = Unit("a", 1, "peer");
    Engine::Rigidbody& body = GiveBike(unit, {1, 2, 3}, false);
    RidePlayerSyncData data;
    data.rideUnit = &unit;
    data.sceneBounds = Engine::Bounds({0, 0, 0}, {1000, 1000, 1000});
    // The record lies exactly on the body, so there is no gap to close and the velocities are what
    // the test sees.
    data.currentState.position = {1, 2, 3};
    data.currentState.velocity = {0, 1, 2};
    data.currentState.angularVelocity = {0.1f, 0.2f, 0.3f};
    NetworkRideUnit::SyncUnit(data);
    EXPECT_EQ(body.velocity(), Vector3(0, 1, 2));
    EXPECT_EQ(body.angularVelocity(), Vector3(0.1f, 0.2f, 0.3f));
    // The wheel gets nothing from the record: it describes the main body alone.
    EXPECT_EQ(Wheel(unit).velocity(), Vector3());
}

TEST_F(NetworkRideUnitTest, ABodyOutsideTheTrackFallsBackToTheBoundsWithoutCrashOrDisconnect) {
    NetworkRideUnit& unit = Unit("a", 1, "peer");
    Engine::Rigidbody& body = GiveBike(unit, {1, 8, 0}, false);
    body.set_velocity({3, 3, 3});
    Wheel(unit).set_velocity({1, 1, 1});
    Wheel(unit).set_angularVelocity({1, 1, 1});
    RidePlayerSyncData data;
    data.rideUnit = &unit;
    // A box of size 10 around the origin ends at 5 on each side. The body at height 8 is outside
    // it even though the record's own position is inside.
    data.sceneBounds = Engine::Bounds({0, 0, 0}, {10, 10, 10});
    data.currentState.position = {1, 4, 0};
    data.currentState.velocity = {0, 5, 5};
    NetworkRideUnit::SyncUnit(data);
    EXPECT_TRUE(data.corrupted);
    EXPECT_EQ(Count(LogType::Warning, "Bike point corrupted"), 1);
    // Only the height is out of range, so it alone is brought to the edge, from 8 to 5; x and z
    // stay.
    EXPECT_EQ(data.prevPosition, Vector3(1, 5, 0));
    EXPECT_EQ(data.prevRotation, Quaternion::identity);
    // All velocities are zeroed on both bodies, including the one the record brought. Otherwise
    // the bike would leave the box again in the next step.
    for (const Engine::Rigidbody* part : {&body, &Wheel(unit)}) {
        EXPECT_EQ(part->velocity(), Vector3());
        EXPECT_EQ(part->angularVelocity(), Vector3());
    }
    player.Frames(1, 0.02f);
    EXPECT_NEAR(body.position().y, 5.0f, 1e-4f);
    // The wheel was also at height 8 and comes down by the same 3 m, still 1 m ahead in z.
    EXPECT_NEAR(Wheel(unit).position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(Wheel(unit).position().z, 1.0f, 1e-4f);
    EXPECT_FALSE(racers["a"]->state.dead);
    EXPECT_EQ(Count(LogType::Warning, "Force crash player and disconnect"), 0);
}

// ---- What a unit keeps ----

RidePlayerSyncState Record(int32_t id, double time, Vector3 position) {
    // Velocities and rotation stay at their defaults. The first delivery below is kept, so these
    // defaults pass the validators.
    RidePlayerSyncState state;
    state.id = id;
    state.time = time;
    state.position = position;
    return state;
}

TEST_F(NetworkRideUnitTest, EveryUnitHearsEveryRecordAndKeepsOnlyItsOwnersFromItsDriver) {
    NetworkRideUnit& a = Unit("a", 1, "userA");
    NetworkRideUnit& b = Unit("b", 2, "userB");
    channel->Deliver(Encode(Record(1, 7.0, {1, 2, 3})), "userA");
    ASSERT_TRUE(a.lastState.has_value());
    EXPECT_EQ(a.lastState->position, Vector3(1, 2, 3));
    EXPECT_FALSE(b.lastState.has_value());
    // Reading goes into readState, which is shared by all records a unit hears; lastState is
    // written only once the record has passed every check.
    EXPECT_EQ(b.readState.id, 1);  // heard and decoded, not kept

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Bytes shortRecord = Encode(Record(1, 8.0, {9, 9, 9}));
    // 63 bytes, one short of a record.
    shortRecord.pop_back();
    RidePlayerSyncState badRotation = Record(1, 8.0, {9, 9, 9});
    badRotation.rotation = {0, 0, 2.5f, 1};
    RidePlayerSyncState badTime = Record(1, inf, {9, 9, 9});
    RidePlayerSyncState badVelocity = Record(1, 8.0, {9, 9, 9});
    badVelocity.angularVelocity = {0, nan, 0};
    struct Case {
        const char* what;
        Bytes bytes;
        std::string sender;
    };
    // The faulty records are dated later than the kept one, 8 against 7, so being old cannot be
    // why they are refused. Each has the position (9, 9, 9) or a fault in it, so a change in
    // lastState would show at once.
    const Case cases[] = {
        {"another client claims the racer", Encode(Record(1, 8.0, {9, 9, 9})), "userB"},
        {"63 bytes", shortRecord, "userA"},
        {"NaN position", Encode(Record(1, 8.0, {nan, 9, 9})), "userA"},
        {"rotation out of range", Encode(badRotation), "userA"},
        {"infinite time", Encode(badTime), "userA"},
        {"NaN angular velocity", Encode(badVelocity), "userA"},
    };
    for (const Case& c : cases) {
        channel->Deliver(c.bytes, c.sender);
        ASSERT_TRUE(a.lastState.has_value()) << c.what;
        EXPECT_EQ(a.lastState->position, Vector3(1, 2, 3)) << c.what;
        EXPECT_EQ(a.lastState->time, 7.0) << c.what;
        EXPECT_FALSE(b.lastState.has_value()) << c.what;
    }
    // One record from the wrong client, one of the wrong size and four with bad values: position,
    // rotation, time and angular velocity.
    EXPECT_EQ(a.dropped().sender, 1);
    EXPECT_EQ(a.dropped().size, 1);
    EXPECT_EQ(a.dropped().values, 4);
    // The size is checked before the id can be read, so b counts the short record too. The other
    // faults carry racer 1's id and are no concern of b.
    EXPECT_EQ(b.dropped().size, 1);  // every unit hears the short one
    EXPECT_EQ(b.dropped().values, 0);

    // One warning per sender and kind: the same faults again add none.
    const size_t warnings = player.log().Count(LogType::Warning);
    for (const Case& c : cases) channel->Deliver(c.bytes, c.sender);
    // The counters go on, from 4 to 8 bad values, while the log stays as it is. A client that
    // keeps sending faulty records cannot flood it.
    EXPECT_EQ(player.log().Count(LogType::Warning), warnings);
    EXPECT_EQ(a.dropped().values, 8);

    // A later sound record is kept again.
    channel->Deliver(Encode(Record(1, 9.0, {4, 5, 6})), "userA");
    // Earlier refusals do not block a sender: the next good record replaces the old state.
    EXPECT_EQ(a.lastState->position, Vector3(4, 5, 6));
}

// ---- Sending ----

TEST_F(NetworkRideUnitTest, TheSenderKeepsItsRateOneRecordPerFrameAtMostAndPausesWhenItMayNotSend) {
    // Network time does not divide evenly into frames here. Three frames give 0.039 s and four
    // give 0.052 s, so the earliest frame at which 0.05 s have passed is the fourth.
    channel->speed = 0.65;  // 0.013 s of network time per 0.02 s frame
    NetworkRideUnit& unit = Unit("me", 3, "me");
    player.Frames(5, 0.02f);
    EXPECT_TRUE(channel->sent.empty());  // no bike yet
    Engine::Rigidbody& body = GiveBike(unit, {0, 1, 2}, true);
    player.Frames(60, 0.02f);
    // 60 frames are 0.78 s of network time, which is room for about 15 records.
    ASSERT_GT(channel->sent.size(), 10u);
    double previous = -1.0;
    int32_t previousFrame = -1;
    for (size_t i = 0; i < channel->sent.size(); ++i) {
        // The code and the 64 bytes are written out as numbers, so that changing a constant in the
        // program does not silently change what goes over the network.
        EXPECT_EQ(channel->codes[i], 23);
        ASSERT_EQ(channel->sent[i].size(), 64u);
        BinaryReader reader(channel->sent[i]);
        RidePlayerSyncState state;
        state.Read(reader);
        // The id is the racer's ride id, by which the other clients find the unit.
        EXPECT_EQ(state.id, 3);
        EXPECT_EQ(state.position, body.position());
        // The first record has no predecessor to be compared with.
        if (previous >= 0.0) {
            // Compares the times inside the records and not those of the test. The small margin
            // absorbs rounding in the subtraction.
            EXPECT_GE(state.time - previous, 0.05 - 1e-9);
        }
        // Strictly increasing frame numbers mean that no frame sent twice, even when the sender
        // had fallen behind.
        EXPECT_GT(channel->sentFrames[i], previousFrame);
        previous = state.time;
        previousFrame = channel->sentFrames[i];
    }

    struct Pause {
        const char* what;
        void (*set)(NetworkRideUnitTest&, bool);
    };
    // Each function switches its condition on with true and off with false, so one loop can test
    // both the pause and the return.
    const Pause pauses[] = {
        {"dead", [](NetworkRideUnitTest& t, bool on) { t.racers["me"]->state.dead = on; }},
        {"out of the room", [](NetworkRideUnitTest& t, bool on) { t.channel->inRoom = !on; }},
    };
    for (const Pause& p : pauses) {
        p.set(*this, true);
        // A few frames pass before counting, so a record sent around the switch does not count
        // against the pause.
        player.Frames(5, 0.02f);
        const size_t before = channel->sent.size();
        player.Frames(30, 0.02f);
        EXPECT_EQ(channel->sent.size(), before) << p.what;
        p.set(*this, false);
        player.Frames(30, 0.02f);
        // The pause must end by itself once the condition is gone; no new bike or unit is needed.
        EXPECT_GT(channel->sent.size(), before) << p.what;
    }
}

// ---- Replaying ----

TEST_F(NetworkRideUnitTest, TheFirstSecondAndAHalfOfTheRaceIsDrivenNotCorrected) {
    struct Case {
        float rideTime;
        bool corrected;
    };
    // The limit of 1.5 s belongs to the corrected side. The row 1.49 needs the ride time to stand
    // still: five frames of 0.02 s would otherwise carry it over the limit.
    for (const Case& c : {Case{0.0f, false}, Case{1.49f, false}, Case{1.5f, true}, Case{4.0f, true}}) {
        RaceTests::TestRide& ride = MakeRide("");
        // The ride time is the timer less the start and the waiting time. With the timer at 0, a
        // start of -wait - 1.5 gives exactly 1.5, which the next line verifies.
        ride.StartRide(-ride.waitStartTime - c.rideTime);
        ASSERT_NEAR(ride.rideTime(), c.rideTime, 1e-4f);
        NetworkRideUnit& unit = Unit("a" + std::to_string(c.rideTime), 1, "peer");
        Engine::Rigidbody& body = GiveBike(unit, {0, 0, 0}, false);
        RidePlayerSyncState record = Record(1, 0.0, {0, 0, 0});
        // The record agrees with the body in everything but the angular velocity, so a spinning
        // body is the sign that it was corrected.
        record.angularVelocity = {0, 0, 1};
        for (int i = 0; i < 5; ++i) {
            // The record gets the current time in every round; one from the first frame would grow
            // old during the loop.
            record.time = channel->networkTime();
            channel->Deliver(Encode(record), "peer");
            player.Frames(1, 0.02f);
        }
        // Both outcomes are tested with one line: above 0.5 exactly when correction is expected.
        EXPECT_EQ(body.angularVelocity().z > 0.5f, c.corrected) << c.rideTime;
        const std::vector<Corvel::Brolt::BikeDynamicInput>& inputs = Inputs(unit).inputs;
        if (c.corrected) {
            // The two ways exclude each other: a corrected bike is given no input, while an
            // uncorrected one gets full throttle.
            EXPECT_TRUE(inputs.empty()) << c.rideTime;
        } else {
            ASSERT_FALSE(inputs.empty()) << c.rideTime;
            EXPECT_EQ(inputs.back(), (Corvel::Brolt::BikeDynamicInput{0, 0, 1, 0}));
        }
        // Both objects go immediately. Otherwise the old unit with the same ride id would hear the
        // next row's records, and the old ride would still be there.
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&unit.sceneNode()));
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&ride.sceneNode()));
    }
}

TEST_F(NetworkRideUnitTest, ADeadRemoteRacerIsNotCorrectedAndWaitsForARecordAfterItsRespawn) {
    NetworkRideUnit& unit = Unit("a", 1, "peer");
    Engine::Rigidbody& body = GiveBike(unit, {0, 0, 0}, false);
    RidePlayerSyncState record = Record(1, channel->networkTime(), {0, 0, 0});
    record.angularVelocity = {0, 0, 1};
    channel->Deliver(Encode(record), "peer");
    player.Frames(2, 0.02f);
    EXPECT_GT(body.angularVelocity().z, 0.5f);  // corrected while alive

    racers["a"]->state.dead = true;
    // The spin from the first record is removed, so any later spin must come from a new
    // correction.
    body.set_angularVelocity({});
    channel->Deliver(Encode(record), "peer");
    player.Frames(5, 0.02f);
    EXPECT_EQ(body.angularVelocity(), Vector3());
    // The record that arrived during death is not kept for later.
    EXPECT_FALSE(unit.lastState.has_value());

    racers["a"]->state.dead = false;  // respawned: the old record is gone
    player.Frames(5, 0.02f);
    // Being alive again is not enough: with no record since the respawn, the bike is left alone
    // for these five frames and not pulled back to where it died.
    EXPECT_EQ(body.angularVelocity(), Vector3());
    // The new record carries the present time, as one sent after the respawn would.
    record.time = channel->networkTime();
    channel->Deliver(Encode(record), "peer");
    player.Frames(2, 0.02f);
    EXPECT_GT(body.angularVelocity().z, 0.5f);
}

TEST_F(NetworkRideUnitTest, ACorruptedReplayStartsAfreshAtTheNextRecordAndNobodyIsCrashedOrDisconnected) {
    // No race controller: the replay's bounds are empty at the origin, so a record 3 m up
    // makes the step fall back.
    NetworkRideUnit& unit = Unit("a", 1, "peer");
    Engine::Rigidbody& body = GiveBike(unit, {0, 0, 0}, false);
    RidePlayerSyncState up = Record(1, channel->networkTime(), {0, 0, 0});
    up.velocity = {0, 30, 0};
    up.time -= 0.1;  // age 0.1: 3 m up
    channel->Deliver(Encode(up), "peer");
    player.Frames(1, 0.02f);
    EXPECT_EQ(Count(LogType::Warning, "Bike point corrupted"), 1);
    player.Frames(5, 0.02f);
    EXPECT_EQ(Count(LogType::Warning, "Bike point corrupted"), 1);  // dropped, waiting
    // After the fallback the record is discarded. Keeping it would repeat the same step and the
    // same warning in every frame.
    EXPECT_FALSE(unit.lastState.has_value());
    EXPECT_FALSE(racers["a"]->state.dead);
    EXPECT_TRUE(channel->inRoom);

    // This record sits where the body is and has no velocity, so the prediction stays inside the
    // empty bounds and the step succeeds.
    RidePlayerSyncState still = Record(1, channel->networkTime(), body.position());
    still.angularVelocity = {0, 0, 1};
    channel->Deliver(Encode(still), "peer");
    player.Frames(2, 0.02f);
    EXPECT_GT(body.angularVelocity().z, 0.5f);
    EXPECT_EQ(Count(LogType::Warning, "Bike point corrupted"), 1);
}

// ---- Emotes and nitro ----

TEST_F(NetworkRideUnitTest, OwnEventsComeBackLocallyAndAreIgnoredAPeersShowHere) {
    NetworkRideUnit& mine = Unit("me", 1, "me");
    NetworkRideUnit& theirs = Unit("peer", 2, "userP");
    NetworkRideUnit& third = Unit("third", 3, "userT");
    GiveBike(mine, {0, 0, 0}, true);
    GiveBike(theirs, {0, 0, 0}, true);
    const auto wave = Corvel::DB::DBList::GetItem<Corvel::Brolt::SmileInfo>("Wave");
    ASSERT_TRUE(wave);

    Engine::SceneNode& ownFlame = Engine::SceneNode::Create("OwnFlame");
    ownFlame.SetActive(false);
    // The effect template is an inactive node; it is needed because UseNitro below would otherwise
    // have no effect to show.
    mine.nitro->nitroEffectTemplate = Engine::Ref<Engine::SceneNode>(&ownFlame);
    // Our own emote and nitro: sent once each, delivered locally, shown nowhere else.
    mine.smiles->UseSmile(wave);
    mine.nitro->UseNitro(0.5f);
    // One entry each and both with ride id 1: the unit sent them, and the copies that came back
    // were not sent again.
    EXPECT_EQ(channel->events, (std::vector<std::string>{"OnUseSmileEvent#1", "OnNitroUsedEvent#1"}));
    // One use and not two. The event also returns through the local service, and the unit skips it
    // because its sender is empty.
    EXPECT_EQ(mine.smiles->currenUsages(), 1);
    EXPECT_EQ(theirs.smiles->currenUsages(), 0);
    EXPECT_FALSE(theirs.nitro->usingNitro());

    // The peer's emote for its own racer shows here; for another racer's id it is ignored.
    channel->DeliverEvent("OnUseSmileEvent", 2, R"(, "item": "Wave")", "userP");
    EXPECT_EQ(theirs.smiles->currenUsages(), 1);
    EXPECT_EQ(theirs.smiles->lastSmileUsage(), wave);
    // User userP drives racer 2 and names racer 3. The unit of racer 3 compares the sender with
    // its own driver, refuses the event and counts it.
    channel->DeliverEvent("OnUseSmileEvent", 3, R"(, "item": "Wave")", "userP");
    EXPECT_EQ(third.smiles->currenUsages(), 0);
    EXPECT_EQ(third.dropped().events, 1);
    // Nor may the peer speak for this client's racer.
    channel->DeliverEvent("OnUseSmileEvent", 1, R"(, "item": "Wave")", "userP");
    // The count is still the one from this client's own use.
    EXPECT_EQ(mine.smiles->currenUsages(), 1);
    // A name that names no emote is refused by the emote component.
    channel->DeliverEvent("OnUseSmileEvent", 2, R"(, "item": "Nope")", "userP");
    // The sender is right this time, so the unit passes the event on and it is the unknown item
    // name that stops it.
    EXPECT_EQ(theirs.smiles->currenUsages(), 1);

    // The peer's boost shows its effect on the peer's bike here, from the peer only.
    Engine::SceneNode& flame = Engine::SceneNode::Create("Flame");
    flame.SetActive(false);
    theirs.nitro->nitroEffectTemplate = Engine::Ref<Engine::SceneNode>(&flame);
    // The effect is added as a child of the nitro component's node, so the number of children
    // tells whether it was shown.
    const int32_t before = theirs.nitro->transform().childCount();
    channel->DeliverEvent("OnNitroUsedEvent", 2, "", "userT");
    // User userT does not drive racer 2, and nothing is added.
    EXPECT_EQ(theirs.nitro->transform().childCount(), before);
    channel->DeliverEvent("OnNitroUsedEvent", 2, "", "userP");
    EXPECT_EQ(theirs.nitro->transform().childCount(), before + 1);
    EXPECT_FALSE(theirs.nitro->usingNitro());  // the effect only: the peer's bike boosts there
    EXPECT_EQ(channel->events.size(), 2u);     // nothing echoed back
    EXPECT_EQ(player.log().Count(LogType::Exception), 0u);
}

TEST_F(NetworkRideUnitTest, OnTheMasterABotsEmoteAndNitroAreSent) {
    NetworkRideUnit& bot = Unit("bot", 4, "me");
    GiveBike(bot, {0, 0, 0}, true);
    // Sets the type on the racer that Unit made; the unit itself is given a different racer object
    // below.
    racers["bot"]->type = RidePlayerType::Bot;
    // A bot driven here: isLocal as the owner rule gives it on the master.
    struct LocalBot : RaceTests::TestRidePlayer {
        using TestRidePlayer::TestRidePlayer;
        bool isLocal() const override { return true; }
    };
    // The replacement has the same id, "bot", so the driver table still assigns it to this client.
    // It also needs ride id 4 before it is handed to the unit, since the events carry that number.
    auto driven = std::make_shared<LocalBot>("bot", RidePlayerType::Bot);
    driven->state.playerRideId = 4;
    bot.set_ridePlayer(driven);
    bot.smiles->UseSmile(Corvel::DB::DBList::GetItem<Corvel::Brolt::SmileInfo>("Wave"));
    bot.nitro->UseNitro(0.5f);
    // The decisive question is whether the racer is local, not whether it is a human player. The
    // events go out under the bot's ride id.
    EXPECT_EQ(channel->events, (std::vector<std::string>{"OnUseSmileEvent#4", "OnNitroUsedEvent#4"}));
}

// ---- Hand-over ----

TEST_F(NetworkRideUnitTest, ARacerTakenOverStartsSendingAndOneHandedAwayStartsReplaying) {
    NetworkRideUnit& unit = Unit("a", 1, "peer");
    Engine::Rigidbody& body = GiveBike(unit, {0, 0, 0}, false);
    player.Frames(10, 0.02f);
    // Ten frames with a bike and nothing sent: this client does not speak for a racer that the
    // peer drives.
    EXPECT_TRUE(channel->sent.empty());

    // The peer left: this client now drives the racer.
    racers["a"]->type = RidePlayerType::LocalPlayer;
    // Both the racer's type and the driver table change, as they do together in a real hand-over.
    // The unit is not told; it has to notice by itself.
    channel->drivers["a"] = "me";
    player.Frames(10, 0.02f);
    ASSERT_FALSE(channel->sent.empty());
    const size_t sent = channel->sent.size();
    channel->Deliver(Encode(Record(1, channel->networkTime(), {0, 0, 0})), "peer");
    // No error is involved. The record is well formed, but its sender no longer matches the
    // driver.
    EXPECT_FALSE(unit.lastState.has_value());  // the peer no longer drives it

    // Handed back: sending stops and the replay takes records again.
    racers["a"]->type = RidePlayerType::OtherPlayer;
    channel->drivers["a"] = "peer";
    player.Frames(10, 0.02f);
    const size_t afterSwitch = channel->sent.size();
    // The unit may notice the change only after a record or two, which is allowed. Going on at the
    // full rate would give about three in these ten frames.
    EXPECT_LE(afterSwitch, sent + 2);
    player.Frames(20, 0.02f);
    // From here on not a single record may leave, for a span in which the old rate would have
    // produced several.
    EXPECT_EQ(channel->sent.size(), afterSwitch);
    RidePlayerSyncState record = Record(1, channel->networkTime(), body.position());
    record.angularVelocity = {0, 0, 1};
    channel->Deliver(Encode(record), "peer");
    player.Frames(2, 0.02f);
    // The body took up the record's spin, so the same unit replays again without having been
    // rebuilt.
    EXPECT_GT(body.angularVelocity().z, 0.5f);
}

// ---- Following a run ----

constexpr const char* kParts[] = {"Frame", "Engine", "Fork", "Swingarm", "FrontWheel", "RearWheel", "Exhaust", "Seat"};

// The placeholder track and the placeholder online unit, two racers: this client's own,
// driven at full throttle by a script, and a peer's on the next lane, replayed from records
// the peer sends. The peer's client is played by the stand-in channel: every record this
// client sends goes back out under the peer's racer id, as the peer would send its own run.
class NetworkRideUnitRaceTest : public RaceTests::RaceTest {
protected:
    void SetUp() override {
        RegisterTypes();
        RaceTest::SetUp();
        RideNetworkService::ResetStatics();
        BikeTests::DynamicsTrackTest::UseGameData(player);
        // Cached items are dropped after the change of data, so that the lookups below read the
        // game's data.
        Corvel::DB::DBList::Clear();
        Corvel::Scenes::Reset();
        Engine::SceneNode& node = Engine::SceneNode::Create("Scenes");
        node.SetActive(false);
        Corvel::Scenes& scenes = node.AddComponent<Corvel::Scenes>();
        // The main scene is assigned while the node is inactive, so the scene manager starts with
        // it set.
        scenes._mainScene = Corvel::DB::DBList::GetItem<Corvel::SceneInfo>("Main");
        node.SetActive(true);
        // The scene manager has to survive the very scene change it carries out.
        Engine::Object::DontDestroyOnLoad(Engine::Ref<Engine::Object>(&node));
        scenes.LoadScene(Corvel::DB::DBList::GetItem<Corvel::SceneInfo>("TestRace"));
        for (int32_t frames = 0; scenes.sceneLoading() && frames < 500; ++frames) player.Step();
        // A fatal failure in SetUp makes the test framework skip the test body, so the pointers
        // set further down are not used when loading fails.
        ASSERT_FALSE(scenes.sceneLoading());
        ride = &MakeRide("");
        ride->sceneNode().AddComponent<Corvel::Brolt::LocalRideTimer>();
        Engine::SceneNode& network = Engine::SceneNode::Create("Network");
        // The network node is placed under the ride before InitModules runs, which is how the
        // units later find the channel without being given it.
        network.transform().SetParent(&ride->transform(), false);
        service = &network.AddComponent<RideNetworkService>();
        service->localMode = true;
        channel = &network.AddComponent<FakeChannel>();
        channel->service = service;
        // Here network time equals game time, so the recorded times can be read as seconds of the
        // run.
        channel->offset = 0.0;
        ride->InitModules(true);
        ride->set_unitInfo(Corvel::DB::DBList::GetItem<Corvel::Brolt::RideUnitInfo>("OnlineRacerUnit"));
        ride->agreeAtOnce = true;
        // The bike exists only after the ride has created it, so the driver script is attached in
        // this event. Only this client's racer gets one; the peer's bike must move by records and
        // its unit alone.
        Ride::playerBikeCreated.Add([](const Ride::PlayerPtr& racer) {
            if (racer->playerId() != "me") return;
            Corvel::Brolt::BikeConstructor* bike = racer->unit()->bike();
            if (bike != nullptr)
                bike->sceneNode().AddComponent<BikeTests::ScriptedBikeDriver>().script = {{0, {0, 0, 1, 0}}};
        });
    }
    void TearDown() override {
        Corvel::Scenes::Reset();
        Corvel::Brolt::BikeDynamicNitro::Reset();
        Corvel::Brolt::BikeUtils::Reset();
        RideNetworkService::ResetStatics();
        RaceTest::TearDown();
    }

    // Gives the racer a complete bike and rider description, without which no bike could be
    // assembled.
    std::shared_ptr<RaceTests::TestRidePlayer> Racer(const std::string& id, RidePlayerType type) {
        auto racer = Player(id, type);
        racer->data = std::make_shared<Corvel::Brolt::RidePlayerData>();
        racer->data->bikeData_ = std::make_shared<Corvel::Brolt::BikeData>();
        for (const char* part : kParts) {
            auto data = std::make_shared<Corvel::Brolt::BikePartData>();
            // The names are composed: for "Frame" the type is "FixtureFrame" and the model
            // "FixtureFrameModel". A new entry in the list of parts therefore needs data items
            // under both names.
            const std::string name = std::string("Fixture") + part;
            data->partType = Corvel::DB::DBList::GetItem<Corvel::Brolt::BikePartType>(name);
            data->partInfo = Corvel::DB::DBList::GetItem<Corvel::Brolt::BikePartInfo>(name + "Model");
            data->styleInfo = Corvel::DB::DBList::GetItem<Corvel::Brolt::BikePartStyleInfo>("FixtureRed");
            racer->data->bikeData_->parts.push_back(data);
        }
        racer->data->riderData_ = std::make_shared<Corvel::Brolt::RiderData>(
            Corvel::DB::DBList::GetItem<Corvel::Brolt::RiderSuitInfo>("PlaceholderSuit"),
            Corvel::DB::DBList::GetItem<Corvel::Brolt::RiderSuitStyleInfo>("PlaceholderStyle"));
        return racer;
    }

    RaceTests::TestRide* ride = nullptr;
    RideNetworkService* service = nullptr;
    FakeChannel* channel = nullptr;
};

TEST_F(NetworkRideUnitRaceTest, TheReplayedBikeFollowsThePeersRun) {
    auto me = Racer("me", RidePlayerType::LocalPlayer);
    auto peer = Racer("peer", RidePlayerType::OtherPlayer);
    // The peer is driven by another user than this client, and Deliver further down must use
    // exactly this user id.
    channel->drivers = {{"me", "me"}, {"peer", "userP"}};
    ride->participants = {me, peer};
    ride->CreateUnits();
    // The units come from the game's data, so the casts also check that it names the online kind
    // of unit for both racers.
    auto* mine = dynamic_cast<NetworkRideUnit*>(me->unit());
    auto* theirs = dynamic_cast<NetworkRideUnit*>(peer->unit());
    ASSERT_TRUE(mine != nullptr && theirs != nullptr);
    // The value comes from the unit's own data. With 1 a step closes only 1 × 0.02 of the gap, so
    // following is gentle and small errors take time to vanish.
    EXPECT_EQ(theirs->lerpSpeed, 1.0f);
    EXPECT_TRUE(theirs->smiles);
    EXPECT_EQ(mine->networkService(), channel);  // found among the race's modules
    ride->InitUnits();
    // The order is fixed: units are made and initialised, then the track, then the cache, and only
    // after that are the racers reset and spawned on the finished track.
    ASSERT_NE(ride->CreateTrack("Start|Flat|Ramp|Bumps|Hill|Finish", true), nullptr);
    ride->OnTrackCreated();
    const std::shared_ptr<Engine::WaitInstruction> cache = ride->PrepareCache();
    ASSERT_NE(cache, nullptr);
    for (int32_t frames = 0; cache->keepWaiting() && frames < 200; ++frames) player.Step();
    for (const Ride::PlayerPtr& racer : ride->players()) {
        Ride::ResetPlayer(*racer);
        ride->SpawnPlayer(racer);
    }
    ASSERT_NE(theirs->bike(), nullptr);
    ASSERT_GE(theirs->bikeBodies().size(), 2u);
    // Subtracting the waiting time puts the ride time at 0 now, so the run starts without a
    // countdown.
    ride->StartRide(ride->timer() - ride->waitStartTime);

    // The peer's run: our own bike's records, sent back under the peer's id as they come.
    std::vector<RidePlayerSyncState> recorded;
    std::vector<Vector3> replayed;
    channel->onSend = [&](std::span<const uint8_t> bytes) {
        BinaryReader reader(bytes);
        RidePlayerSyncState state;
        state.Read(reader);
        // The replayed position is taken before the new record is delivered. It shows how far the
        // replay got with the records it had, at the same moment as the recorded position.
        replayed.push_back(theirs->mainBody()->position());
        recorded.push_back(state);
        // The unit keeps only records with its own ride id, so the id is the one field that is
        // exchanged. The recorded copy above keeps the original.
        state.id = theirs->playerNetworkId;
        Bytes out(RidePlayerSyncState::StateSize);
        // This writer fills a buffer of fixed size instead of appending, so the buffer must
        // already have the size of a record.
        BinaryWriter writer{std::span<uint8_t>(out)};
        state.Write(writer);
        // The delivery happens within the sending, in the same frame, so this run has no network
        // delay. The lambda refers to local variables and is used only while this function runs.
        channel->Deliver(out, "userP");
    };
    for (int32_t step = 0; step < 600; ++step) BikeTests::DynamicsTrackTest::Steps(player, 1);  // 12 s
    // At 0.06 s apart 12 s would give 200 records; 150 leaves room for a late start.
    ASSERT_GE(recorded.size(), 150u);  // every third 0.02 s frame: 0.05 s apart at least
    // A wrong id, user or size would have been refused quietly, and the replay would then be
    // checked against nothing.
    EXPECT_EQ(theirs->dropped().sender + theirs->dropped().values + theirs->dropped().size, 0);
    const double start = recorded.front().time;
    float worst = 0.0f;
    for (size_t i = 0; i < recorded.size(); ++i) {
        // In the first 1.5 s the peer's bike is driven and not corrected. The half second after
        // that lets the correction close the gap before it is measured.
        if (recorded[i].time - start < 2.0) continue;
        // Takes the largest single deviation in height or distance, so one bad moment fails the
        // test even if the average is good. The lanes differ in x by design, so x is left out.
        worst = std::max(worst, std::max(std::abs(replayed[i].y - recorded[i].position.y),
                                         std::abs(replayed[i].z - recorded[i].position.z)));
    }
    EXPECT_LT(worst, 1.0f);
    const Vector3 end = theirs->mainBody()->position();
    const Vector3 recordedEnd = mine->mainBody()->position();
    // The replayed bike must also be near at the very end and not only at the moments when records
    // were sent.
    EXPECT_LT(std::abs(end.y - recordedEnd.y), 1.0f);
    EXPECT_LT(std::abs(end.z - recordedEnd.z), 1.0f);
    // Two bikes that never left the start would agree as well; 50 m of progress rules that out.
    EXPECT_GT(recordedEnd.z - ride->startWorldZ(), 50.0f);  // it did ride
    EXPECT_NE(end.x, recordedEnd.x);                        // on its own lane: x is never corrected
    EXPECT_EQ(Count(LogType::Warning, "Bike point corrupted"), 0);
    EXPECT_EQ(player.log().Count(LogType::Exception), 0u);
}

}  // namespace NetworkRideUnitTests
