#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "economy/i_playable_info.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "online/base_ride_network.h"
#include "online/i_game_network.h"
#include "online/ride_network_service.h"
#include "online/room_data.h"
#include "race/support/race_test_support.h"
#include "screens/flow/tutorial/tutorial.h"

namespace OfflineRaceTests {

// One player of the fake room.
class FakeRoomPlayer : public Corvel::Brolt::IRoomPlayer {
public:
    FakeRoomPlayer(std::string id, bool local, bool master) : id(std::move(id)), local(local), master(master) {}
    std::string userId() const override { return id; }
    bool isLocal() const override { return local; }
    bool isRoomMaster() const override { return master; }

    std::string id;
    bool local;
    bool master;
};

// A room network whose state the test sets. A kick takes the player out of the room and
// raises the realtime room's disconnect notice, as the room would.
class FakeNetwork : public Engine::Behaviour, public Corvel::Brolt::IGameNetwork {
public:
    std::string networkName() const override { return "fake"; }
    double GetNetworkTime() override { return 0.0; }
    int32_t GetNetworkTimeMilliseconds() override { return networkMs; }
    bool IsNetworkConnected() override { return true; }
    bool IsNetworkReady() override { return true; }
    bool IsInRoom() override { return inRoom; }
    bool IsRoomMaster() override { return master; }
    bool IsConnecting() override { return false; }
    bool IsDisconnecting() override { return false; }
    int32_t GetRoomPlayerCount() override { return static_cast<int32_t>(players.size()); }
    void CloseRoom() override { ++closes; }
    std::shared_ptr<Corvel::Brolt::IRoomPlayer> GetRoomMasterPlayer() override;
    std::vector<std::shared_ptr<Corvel::Brolt::IRoomPlayer>> GetRoomPlayers() override;
    void KickPlayer(const std::shared_ptr<Corvel::Brolt::IRoomPlayer>& player) override;

    // Puts the players (ids) in the room; `masterId` is the master.
    void SetRoom(const std::vector<std::string>& ids, const std::string& masterId);
    void Remove(const std::string& id);

    bool inRoom = false;
    bool master = false;
    std::vector<std::shared_ptr<FakeRoomPlayer>> players;
    std::vector<std::string> kicked;
    // The room clock's reading; 0: no time known.
    int32_t networkMs = 0;
    int32_t closes = 0;
};

// A tutorial level that is no item.
class TutorialLevel : public virtual Corvel::Brolt::IPlayableInfo {
public:
    const std::string& name() const override { return name_; }
    Corvel::Brolt::IPlayableModuleBase* GetModule() const override { return nullptr; }
    std::string name_ = "Tutorial1";
};

// A tutorial that has a level to play when told so.
class FakeTutorial : public Corvel::Brolt::Tutorial {
public:
    const Corvel::Brolt::IPlayableInfo* currentTutorialLevel() const override { return level; }
    void StartNextTutorialLevel(std::function<void(bool)> done) override {
        ++starts;
        this->done = std::move(done);
    }

    const Corvel::Brolt::IPlayableInfo* level = nullptr;
    int32_t starts = 0;
    // The last start's answer, for the test to give.
    std::function<void(bool)> done;
};

// Hears the four race events under their plain names and notes them.
class EventProbe : public Engine::Behaviour {
public:
    void OnPlayerReadyEvent(const Corvel::Brolt::NetworkEventData& data) { Note("ready", data); }
    void OnStartRideEvent(const Corvel::Brolt::NetworkEventData& data) { Note("start", data); }
    void OnPlayerDieEvent(const Corvel::Brolt::NetworkEventData& data) { Note("die", data); }
    void OnPlayerFinishedEvent(const Corvel::Brolt::NetworkEventData& data) { Note("finished", data); }

    struct Heard {
        std::string kind;
        int32_t senderId;
        double sendedAt;
    };
    std::vector<Heard> heard;
    std::function<void(const Heard&)> onHeard;
    int32_t Count(const std::string& kind) const;
    const Heard* First(const std::string& kind) const;

private:
    void Note(const std::string& kind, const Corvel::Brolt::NetworkEventData& data);
};

void RegisterOfflineRaceTestTypes();

// The game's data, the placeholder race scene loaded after the empty stacked scene "Shop",
// and the offline race's controller cloned from the `OfflineRide` template.
class OfflineRaceTest : public RaceTests::RaceTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh controller from the template; its request is set by the test.
    Corvel::Brolt::BaseRideNetwork& MakeRace();
    // The placeholder test room.
    static std::shared_ptr<Corvel::Brolt::RoomData> TestRoom();
    // A room on the placeholder track with users and bots of those ids and no bike records
    // (bikeless racers: quick, for the protocol's tests).
    static std::shared_ptr<Corvel::Brolt::RoomData> BareRoom(const std::vector<std::string>& users,
                                                             const std::vector<std::string>& bots);
    static void SetRequest(Corvel::Brolt::BaseRideNetwork& race, std::shared_ptr<Corvel::Brolt::RoomData> room);
    // Frames of 0.02 s until the local player's ready event has been sent (at most 600).
    void RunSetUp(Corvel::Brolt::BaseRideNetwork& race);
    void Frames(int32_t count);
    // The room network on a network helper node; the race sees it from then on.
    FakeNetwork& Network();
    // A probe listening to the race events (registered after the controller's handlers).
    EventProbe& Probe();
    Corvel::Brolt::RideNetworkService& Service(Corvel::Brolt::BaseRideNetwork& race);
    // An event as it arrives from another client, stamped as sent by `senderUserId` (by
    // default the local profile id of a logged-out test).
    static Corvel::Brolt::NetworkEventData Event(int32_t senderId, double sendedAt,
                                                 const std::string& senderUserId = "");

    // Log lines and the race's events in one order: an event is placed before the log line
    // that followed it.
    std::vector<std::string> Timeline();
    void ListenToRaceEvents();

    Engine::Ref<Corvel::SceneInfo> shop;
    std::vector<std::pair<size_t, std::string>> events_;
};

}  // namespace OfflineRaceTests
