/*
 * Starts the whole game inside the test process and lets it be ended and started again. SetUp
 * brings up the local server through the base class, clears the process-wide state and gives the
 * player a device folder. StartGame then loads the start scene and steps until start-up ends or
 * fails, keeping the game's server pointed at the local gate all the while. RestartPlayer goes
 * through the same reset and device steps, so a second start finds the first one's files and
 * preferences but none of its statics.
 */
#include "server/support/game_start_test.h"

#include <cstdlib>
#include <memory>

#include "app/app_enter_point.h"
#include "app/app_modules.h"
#include "app/audio/music.h"
#include "app/audio/sfx.h"
#include "app/db/db_item.h"
#include "app/db/db_text.h"
#include "app/stores/registry.h"
#include "bike/icons/bike_part_renderer.h"
#include "bike/rider/rider_data.h"
#include "core/security/sync_time.h"
#include "engine/core/behaviour.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/device/device_services.h"
#include "engine/device/persistent_data_folder.h"
#include "engine/device/preference_store.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/scene_load_operation.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "online/game_network_helper.h"
#include "online/realtime_events.h"
#include "online/realtime_game_network.h"
#include "screens/gui_game.h"
#include "server/profile.h"
#include "support/room_server_process.h"

namespace ServerTests {

namespace GameStartSupport {

// The player's part at the error popup of a refused command: closed once it is Ready, as the
// headless game's scripted player does, so that the command's callback comes.
class ErrorPopupCloser : public Engine::Behaviour {
protected:
    // The record is looked up anew on each frame, so later error popups are closed as well, and
    // one that is still opening is left until it is Ready.
    void Update() override {
        const auto info = Corvel::DB::DBList::GetItem<Corvel::Forms::GUIFormInfo>("ServerError");
        const Corvel::Forms::GUIFormRecordPtr record = Corvel::Forms::GUIFormManagerUtils::FindRecord(info);
        if (record != nullptr && record->formState() == Corvel::Forms::GUILayerFormState::Ready)
            Corvel::Forms::GUIFormManagerUtils::SimpleClose(info, true);
    }
};

}  // namespace GameStartSupport

void GameStartTest::SetUp() {
    LocalServerTest::SetUp();
    // Set before UseDevice, which builds its paths from it.
    device_ = folder_.path() / "device";
    std::filesystem::create_directories(device_ / "files");
    ResetStatics();
    UseDevice();
}

void GameStartTest::TearDown() {
    // The game's statics are dropped while the server still runs; the base class stops it
    // afterwards.
    ResetStatics();
    LocalServerTest::TearDown();
}

// Tests share one process, so what a static holds would outlive the player that filled it. This
// runs before a test, after it and between two players; a new static cache in the game needs its
// own line here.
void GameStartTest::ResetStatics() {
    Corvel::Brolt::AppEnterPoint::Reset();
    Corvel::Brolt::AppModules::Reset();
    Corvel::Brolt::Profile::Reset();
    Corvel::Brolt::GameServer::Reset();
    Corvel::Brolt::Music::ResetState();
    Corvel::Brolt::MusicUtils::ResetState();
    Corvel::Brolt::Sfx::ResetState();
    Corvel::Brolt::SfxQueue::ResetState();
    Corvel::Private::Registry::ResetState();
    Corvel::SyncTime::Reset();
    Corvel::DB::DBList::Clear();
    Corvel::Brolt::GameNetworkHelper::Reset();
    // The profile's rider module reads the suit lists, cached per process over the items.
    Corvel::Brolt::RiderInfoUtils::Reset();
    Corvel::Brolt::RiderSuitInfoUtils::Reset();
    // The garage's part icons are textures of the player that made them.
    Corvel::Brolt::BikePartRenderer::ResetState();
    Corvel::Brolt::RealtimeEvents::ResetStatics();
    Corvel::Brolt::RealtimeGameNetwork::ResetStatics();
    // No room server unless a test starts one: the shipped region's port may be in use.
    Corvel::Brolt::RealtimeGameNetwork::SetRegionsOverride(
        {{"local", "127.0.0.1:" + std::to_string(TestSupport::FreeLoopbackPort())}});
}

void GameStartTest::UseDevice() {
    // Without the variable the data is looked for in "./data", relative to the working directory.
    const char* source = std::getenv("CORVEL_SOURCE_DIR");
    player.context().resources().set_dataRoot(std::filesystem::path(source ? source : ".") / "data");
    // New objects over the same paths in device_: this is how a restarted player finds what the
    // earlier one stored.
    player.context().device().set_dataFolder(std::make_unique<Engine::PersistentDataFolder>(device_ / "files"));
    player.context().device().set_preferences(std::make_unique<Engine::PreferenceStore>(device_ / "prefs.db"));
    Corvel::DB::DBList::Clear();
}

Corvel::Brolt::GameServer* GameStartTest::StartGame() {
    const std::shared_ptr<Engine::SceneLoadOperation> load = Engine::SceneManager::LoadSceneAsync("Start");
    // The gate is set as soon as the server exists: the start-up flow may reconnect it
    // before start-up reports its end.
    const bool ended = StepUntil([this, &load] {
        // Sits in the condition so that it runs before every step; it does nothing until the
        // server exists.
        PointAtGate();
        // A failed load or a failed start-up also ends the wait, so the cause is reported below
        // without running into the time limit.
        return load->failed() || Corvel::Brolt::AppEnterPoint::initFailure().has_value() ||
               Corvel::Brolt::AppEnterPoint::initProgress() >= 1.0f;
    });
    // EXPECT rather than ASSERT, as gtest's fatal checks need a void function. The code therefore
    // runs on after a failure, and callers should test the result for null.
    EXPECT_TRUE(ended);
    EXPECT_FALSE(load->failed()) << load->error();
    // gtest evaluates the streamed part only when the check fails, so the reason is never read
    // from an empty optional.
    EXPECT_FALSE(Corvel::Brolt::AppEnterPoint::initFailure().has_value())
        << Corvel::Brolt::AppEnterPoint::initFailure()->reason;
    PointAtGate();
    Corvel::Brolt::GUIGame* game = closeErrorPopups_ ? Corvel::Brolt::GUIGame::instance().get() : nullptr;
    if (game != nullptr) {
        // Keeps a second StartGame over the same GUIGame from adding a second closer.
        if (game->GetComponent<GameStartSupport::ErrorPopupCloser>() == nullptr)
            game->sceneNode().AddComponent<GameStartSupport::ErrorPopupCloser>();
    }
    return Corvel::Brolt::GameServer::instance();
}

void GameStartTest::PointAtGate() {
    Corvel::Brolt::GameServer* server = Corvel::Brolt::GameServer::instance();
    if (server != nullptr && server->serverInfo) {
        server->serverInfo->host = "127.0.0.1";
        server->serverInfo->port = host_->gatePort();
    }
}

// The player is replaced in its own storage: the old one is destroyed, the statics are reset while
// none is alive, and the new one is built before UseDevice reaches into its context. The server in
// host_ runs on, with its profiles.
void GameStartTest::RestartPlayer() {
    player.~TestPlayer();
    ResetStatics();
    new (&player) Engine::TestPlayer();
    UseDevice();
}

bool GameStartTest::Reconnect() {
    Corvel::Brolt::GameServer* server = Corvel::Brolt::GameServer::instance();
    if (server == nullptr) return false;
    Engine::RoutineHandle routine = server->Reconnect();
    // True says that the routine ended in time, not that the player is logged in.
    return StepUntil([&routine] { return routine.isDone(); });
}

}  // namespace ServerTests
