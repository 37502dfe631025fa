#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/app_enter_point.h"
#include "app/app_modules.h"
#include "app/app_state_handler.h"
#include "app/db/db_item.h"
#include "app/scenes/scenes.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/bike_utils.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "bike/profile_bike.h"
#include "core/fix_culture_runtime.h"
#include "core/json/json_values_utils.h"
#include "economy/battle_pass/battle_pass_feature.h"
#include "economy/cases/game_cases.h"
#include "economy/counters/game_counters.h"
#include "economy/daily_bonus/daily_bonus.h"
#include "economy/global_ranked_levels.h"
#include "economy/quests/profile_quests.h"
#include "economy/ranks/player_rank_utils.h"
#include "economy/rewards/reward_data.h"
#include "economy/shop/game_shop.h"
#include "economy/shop/shop_new_items.h"
#include "engine/audio/sound_device.h"
#include "engine/core/application.h"
#include "engine/core/application_state.h"
#include "engine/core/input_state.h"
#include "engine/core/log.h"
#include "engine/core/log_sink.h"
#include "engine/core/logger.h"
#include "engine/core/player_context.h"
#include "engine/core/random_source.h"
#include "engine/core/ref.h"
#include "engine/core/routine_handle.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scripted_input_backend.h"
#include "engine/core/time.h"
#include "engine/core/time_source.h"
#include "engine/debug_gui/debug_gui_context.h"
#include "engine/device/device_info.h"
#include "engine/device/device_services.h"
#include "engine/device/local_advert_service.h"
#include "engine/engine.h"
#include "engine/lang/format.h"
#include "engine/lang/time_span.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_render_backend.h"
#include "engine/render/png_codec.h"
#include "engine/render/texture2d.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/scene_load_operation.h"
#include "engine/widgets/widget_camera.h"
#include "engine/window/frame_pacer.h"
#include "engine/window/window.h"
#include "engine/window/window_player.h"
#include "forms/gui_events.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_frames.h"
#include "online/realtime_game_network.h"
#include "online/ride_network_service.h"
#include "online/server_matchmaking.h"
#include "race/finish/ride_reward.h"
#include "race/i_ride_player.h"
#include "race/input/bike_control_by_input.h"
#include "race/input/ride_input_controller.h"
#include "race/ride.h"
#include "race/ride_camera_module.h"
#include "race/ride_player_data.h"
#include "race/ride_unit.h"
#include "race/track/ride_scene_info.h"
#include "screens/flow/app_action_root.h"
#include "screens/flow/app_actions_manager.h"
#include "screens/flow/race/race_check_steps.h"
#include "screens/flow/tutorial/tutorial.h"
#include "screens/flow/tutorial/tutorial_steps.h"
#include "screens/flow/wait_steps.h"
#include "screens/garage/bike_menu.h"
#include "screens/garage/rider_menu.h"
#include "screens/race/gui_view_ride.h"
#include "screens/race/ride_loading.h"
#include "screens/startup/app_init_views.h"
#include "screens/views/ads/gui_item_view_ads_target_info.h"
#include "screens/views/progression/gui_item_view_playable_base_info.h"
#include "server/country_detection.h"
#include "server/game_server.h"
#include "server/profile.h"
#include "server/server_command.h"
#include "server/server_command_utils.h"
#include "server/server_profile.h"
#include "services/ads/ads_types.h"
#include "services/ads/game_ads.h"
#include "services/devtools/rig/moto_dynamics_custom.h"
#include "services/devtools/rig/rig_drive.h"
#include "services/service_keys.h"
#include "services/tables/google_spreadsheets_utils.h"
#include "social/game_social/game_social.h"
#include "social/leaderboards/game_leaderboard.h"
#include "social/leaderboards/game_leaderboard_info.h"
#include "social/leaderboards/game_leaderboards.h"
#include "social/platforms/game_social_platform_info.h"
#include "social/platforms/social_platforms.h"
#include "social/users/picture_address_policy.h"
#include "tools/game_server/game_server_host.h"
#include "tools/game_server/session.h"
#include "utility/reflection/corvel_types.h"
#include "widgets/buttons/gui_button_input_key.h"

namespace {

using Clock = std::chrono::steady_clock;
using Corvel::Brolt::AppEnterPoint;

// The scene that holds the entry point and its start-up steps.
constexpr std::string_view kStartScene = "Start";

volatile std::sig_atomic_t stopRequested = 0;
Engine::Window* keptWindow = nullptr;
void RequestStop(int) { stopRequested = 1; }

// Set while an online race runs: its frames keep to the wall clock, which the room's network
// clock follows, and a frame that falls behind says so once.
bool onlineRaceRunning = false;

enum class WindowChoice { Auto, Required, Never };

struct Options {
    bool keepRunning = false;
    WindowChoice window = WindowChoice::Auto;
    // After the login, run this many frames and exit (0: as --keep-running or not).
    int32_t frames = 0;
    // Where to write the last drawn frame as a PNG at exit (a window's only).
    std::string screenshot;
    // Write it after this many frames instead (start-up screens), 0 for at exit.
    int32_t screenshotFrame = 0;
    // A script of input events to play instead of the window's own input.
    std::string inputScript;
    bool startupStats = false;
    // A scene to load after the first one and then go back from (smoke runs).
    std::string visitScene;
    // "host:port" of a game server's gate; empty: the embedded local server.
    std::string server;
    // The sound device is opened in a window or when asked for; --no-sound keeps the run
    // silent whatever else asks.
    bool sound = false;
    bool noSound = false;
    // The developers' debug GUI (the start-up timings, tool windows); off for players.
    bool debugGui = false;
    // After the login, race a ranked level against the server's bots (off: start-up and
    // login only).
    bool race = true;
    // The ranked level to race; empty: the first one.
    std::string level;
    int32_t seed = 1;
    // Tests: the embedded server holds its login reply back this long.
    int32_t loginDelayMs = 0;
    // Race the online level (a room of the server's making, with other players when they come).
    bool online = false;
    // "host:port" of the room server for the one region "local"; empty: the data's regions.
    std::string roomServer;
    // The embedded server's join ticket key (hex in a file only its owner may read).
    std::string roomTicketKeyFile;
    // The local racer holds the throttle this long after the start (seconds).
    double throttleDelay = 0;
    // Tests: the embedded server refuses the finish command.
    bool refuseFinish = false;
    // Tests: a folder for what a race in a window shows (the local bike's place in the main
    // camera's view each frame of the race, a screenshot at the start and one during it).
    std::string raceTrace;
    // The physics test rig instead of the race, and how long it runs headless.
    bool rig = false;
    int32_t rigSeconds = 5;
    // Every flow step's start and end lines through the flows' manager.
    bool flowLog = false;
    // After the login, buy this shop item (empty: none).
    std::string buy;
    // After the login, watch one rewarded advert of this target (empty: none).
    std::string watchAdvert;
};

// The level --online races unless --level names another.
constexpr const char* kOnlineLevel = "OnlineTestLevel";

// Where the game server's gate is, once known.
struct GateAddress {
    std::string host;
    int32_t port = 0;
    // The embedded server's HTTP face ("http://127.0.0.1:<port>"); empty for a remote gate.
    std::string httpRoot;
};

void PrintUsage(std::FILE* to) {
    std::fprintf(
        to,
        "usage: corvel_game [--keep-running] [--startup-stats] [--server HOST:PORT] [--visit SCENE]\n"
        "                   [--no-race] [--flow-log] [--level NAME] [--seed N] [--buy ITEMID] [--watch-advert TARGET]\n"
        "                   [--online] [--room-server HOST:PORT] [--room-ticket-key-file FILE]\n"
        "                   [--throttle-delay SECONDS] [--rig [--rig-seconds N]]\n"
        "                   [--sound] [--no-sound] [--debug-gui]\n"
        "                   [--window | --headless] [--frames N] [--screenshot FILE] [--input-script FILE]\n"
        "  --keep-running      go on running frames after the first scene is ready, or after the race\n"
        "                      (until interrupted)\n"
        "  --no-race           after the login, do not race (start-up and login only)\n"
        "  --flow-log          log every flow step's start and end\n"
        "  --buy ITEMID        after the login, buy the shop item ITEMID with game currency\n"
        "  --watch-advert TARGET  after the login, watch one rewarded advert of TARGET and print its reward\n"
        "  --level NAME        click the main menu's row of the ranked level NAME instead of the first\n"
        "  --seed N            seed the race's random source with N (default 1)\n"
        "  --online            race the online level OnlineTestLevel in a room of the server's making,\n"
        "                      paced to the wall clock (--level still picks another)\n"
        "  --room-server HOST:PORT  the room server of the one region \"local\"\n"
        "  --room-ticket-key-file FILE  the embedded game server signs room tickets with this key\n"
        "  --throttle-delay SECONDS  hold the throttle only this long after the start\n"
        "  --rig               after the login, load the physics test rig instead of racing: in a\n"
        "                      window the keyboard and its buttons drive it until the window is\n"
        "                      closed; headless a built-in drive (or --input-script) runs it,\n"
        "                      printing its speed once a second\n"
        "  --rig-seconds N     headless, run the rig N seconds of game time (default 5); in a window\n"
        "                      --frames N closes it after N frames\n"
        "  --window            require a window (exit 1 when no display answers); by default a window\n"
        "                      opens when one does, and the game then runs until it is closed\n"
        "  --headless          never open a window\n"
        "  --frames N          after the login, run N frames and exit (smoke runs)\n"
        "  --screenshot FILE   write the window's last drawn frame to FILE as a PNG before exiting\n"
        "  --screenshot-frame N  write it after the window's N-th frame instead (start-up screens)\n"
        "  --input-script FILE play the input events of FILE (a JSON array) instead of the window's\n"
        "  --startup-stats     print the start-up's wall time and the peak memory at the end\n"
        "  --server HOST:PORT  log in to the game server whose gate is there instead of starting the\n"
        "                      embedded local server\n"
        "  --visit SCENE       then load the scene SCENE through the scene loader and go back\n"
        "  --sound             play sound headless too (a window plays it unless --no-sound), on the\n"
        "                      device CORVEL_AUDIO_DEVICE names (the default one when unset);\n"
        "                      without a device the run goes on silent\n"
        "  --no-sound          stay silent\n"
        "  --debug-gui         draw the developers' debug GUI (the start-up timings); so does\n"
        "                      CORVEL_DEBUG_GUI=1\n");
}

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in kilobytes on Linux
}

// The start-up progress as one terminal line: rewritten in place on a terminal, else one
// line per change of step or whole percent. Other output ends an in-place line first
// (`Close`), from any thread: log lines and the embedded server's lines come from several.
class ProgressLine {
public:
    ProgressLine() : terminal_(::isatty(STDOUT_FILENO) == 1) {}

    void Show(int32_t step, int32_t steps, double elapsed) {
        const int32_t percent = static_cast<int32_t>(AppEnterPoint::initProgress() * 100.0f);
        const std::string text =
            Engine::Format("Start-up: step {0}/{1}, {2}%, {3:0.00} s", step, steps, percent, elapsed);
        if (terminal_) {
            std::printf("\r%s\033[K", text.c_str());
            shown_.store(true);
        } else if (step != lastStep_ || percent != lastPercent_) {
            std::printf("%s\n", text.c_str());
        }
        lastStep_ = step;
        lastPercent_ = percent;
        std::fflush(stdout);
    }
    // Ends an in-place line before other output; the next `Show` starts a new one.
    void Close() {
        if (shown_.exchange(false)) {
            std::printf("\n");
            std::fflush(stdout);
        }
    }

private:
    bool terminal_;
    std::atomic<bool> shown_ = false;
    int32_t lastStep_ = -2;
    int32_t lastPercent_ = -1;
};

// One line per platform of the social registry: who is signed in there, with the social id
// the server knows.
void PrintSocialPlatforms() {
    for (const auto& [info, social] : Corvel::Social::SocialPlatforms::GetSocialPlatforms()) {
        if (!info) continue;
        const auto* item = dynamic_cast<const Corvel::Brolt::GameSocialPlatformInfo*>(info.get());
        bool signedIn = false;
        try {
            signedIn = social && social->isInitialized() && social->isLoggedIn();
            if (signedIn) {
                const std::string id = social->playerId();
                std::printf("Social %s: signed in as %s (%s)\n", info->name().c_str(), social->playerName().c_str(),
                            (item != nullptr ? Corvel::Brolt::GameSocial::EncodeId(id, *item) : id).c_str());
                continue;
            }
        } catch (const std::exception&) {
            // A platform without these operations counts as not signed in.
        }
        std::printf("Social %s: not signed in\n", info->name().c_str());
    }
}

// "Screen shown: <layer>/<form>" and "Screen hidden: <layer>/<form>" for the forms of the
// layers the form event hub follows. A frame stack cleared at a scene change hides its frames
// without a hide event: they are told hidden then.
class ScreenLines {
public:
    explicit ScreenLines(ProgressLine& progress) : progress_(progress) {
        shown_ = Corvel::Brolt::GUIEvents::afterShow.Add([this](const Engine::Ref<Corvel::Forms::IGUIFormInfo>& info) {
            if (Find(info) != shownForms_.end()) return;
            shownForms_.push_back(info);
            Print("shown", info.get());
        });
        hidden_ = Corvel::Brolt::GUIEvents::afterHide.Add([this](const Engine::Ref<Corvel::Forms::IGUIFormInfo>& info) {
            const auto found = Find(info);
            if (found == shownForms_.end()) return;
            shownForms_.erase(found);
            Print("hidden", info.get());
        });
        cleared_ = Corvel::GUIFrames::stackCleared.Add([this] {
            const Corvel::GUIFrames* frames = Corvel::GUIFrames::instance().get();
            if (frames == nullptr) return;
            const Engine::Ref<Corvel::Forms::IGUIFormLayerInfo> layer = frames->layerInfo();
            // Copied: printing runs nothing, but the list is changed while it is walked.
            const std::vector<Engine::Ref<Corvel::Forms::IGUIFormInfo>> forms = shownForms_;
            for (const Engine::Ref<Corvel::Forms::IGUIFormInfo>& info : forms) {
                const Corvel::Forms::IGUIFormInfo* live = info.get();
                if (live == nullptr || live->layer().get() != layer.get()) continue;
                shownForms_.erase(Find(info));
                Print("hidden", live);
            }
        });
    }
    ~ScreenLines() {
        Corvel::Brolt::GUIEvents::afterShow.Remove(shown_);
        Corvel::Brolt::GUIEvents::afterHide.Remove(hidden_);
        Corvel::GUIFrames::stackCleared.Remove(cleared_);
    }
    ScreenLines(const ScreenLines&) = delete;
    ScreenLines& operator=(const ScreenLines&) = delete;

private:
    std::vector<Engine::Ref<Corvel::Forms::IGUIFormInfo>>::iterator Find(
        const Engine::Ref<Corvel::Forms::IGUIFormInfo>& info) {
        return std::find_if(shownForms_.begin(), shownForms_.end(),
                            [&info](const auto& shown) { return shown.get() == info.get(); });
    }
    void Print(const char* what, const Corvel::Forms::IGUIFormInfo* info) {
        if (info == nullptr) return;
        const Engine::Ref<Corvel::Forms::IGUIFormLayerInfo> layer = info->layer();
        progress_.Close();
        std::printf("Screen %s: %s/%s\n", what, layer ? layer->name().c_str() : "none", info->name().c_str());
        std::fflush(stdout);
    }

    ProgressLine& progress_;
    std::vector<Engine::Ref<Corvel::Forms::IGUIFormInfo>> shownForms_;
    Corvel::Brolt::GUIEvents::FormEvent::Handler shown_;
    Corvel::Brolt::GUIEvents::FormEvent::Handler hidden_;
    Engine::Event<>::Handler cleared_;
};

// "Start-up text: <text>" each time the loading screen's hint changes to a new text.
class StartupTextLines {
public:
    explicit StartupTextLines(ProgressLine& progress) : progress_(progress) {}

    // Once a frame during start-up.
    void Poll() {
        if (!view_) {
            auto* found = Engine::SceneManager::FindObjectOfType<Corvel::Brolt::GUIViewAppInitText>();
            if (found == nullptr) return;
            view_ = Engine::Ref<Corvel::Brolt::GUIViewAppInitText>(found);
        }
        const Corvel::Brolt::GUIViewAppInitText* view = view_.get();
        if (view == nullptr || view->currentText().empty() || view->currentText() == last_) return;
        last_ = view->currentText();
        progress_.Close();
        std::printf("Start-up text: %s\n", last_.c_str());
        std::fflush(stdout);
    }

private:
    ProgressLine& progress_;
    Engine::Ref<Corvel::Brolt::GUIViewAppInitText> view_;
    std::string last_;
};

// Every currency in registry order with its count, as the counters read the profile.
void PrintBalance() {
    std::string line = "Balance:";
    bool first = true;
    for (const auto& currency : Corvel::DB::DBList::GetItems<Corvel::Brolt::GameCurrencyInfo>()) {
        if (!currency) continue;
        line += Engine::Format("{0}{1} {2}", first ? " " : ", ", currency->name(),
                               Corvel::Brolt::GameCountersUtils::GetCount(currency.get()));
        first = false;
    }
    if (first) line += " none";
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The catalogue's size and the special offers not looked at yet.
void PrintShop() {
    using namespace Corvel::Brolt;
    const GameShop* shop = AppModules::GetInstance<GameShop>();
    const ShopNewItems* marks = AppModules::GetInstance<ShopNewItems>();
    std::printf("Shop: %d items, %d new offers\n", shop != nullptr ? static_cast<int32_t>(shop->shopItems.size()) : 0,
                marks != nullptr ? marks->newItems.Count() : 0);
    std::fflush(stdout);
}

// The player's division and league of the current season for the profile's rating; no season
// number or time, so seeded runs print the same line.
void PrintSeason() {
    const auto* profile = Corvel::Brolt::AppModules::GetInstance<Corvel::Brolt::Profile>();
    const int32_t rating = profile != nullptr ? profile->rating() : 0;
    const auto division = Corvel::Brolt::PlayerRankUtils::GetDivision(rating);
    if (!division) {
        std::printf("Season: no division, rating %d\n", rating);
    } else {
        const auto league = Corvel::Brolt::PlayerRankUtils::GetLeague(division);
        std::printf("Season: %s (%s), rating %d\n", division->name().c_str(),
                    league ? league->name().c_str() : "no league", rating);
    }
    std::fflush(stdout);
}

// The garage's menu bike, once it has first been built after the login: the parts the
// player owns and the built bike's power. False while there is nothing to print yet.
bool PrintGarage() {
    using namespace Corvel::Brolt;
    const ServerProfile* profile = AppModules::GetInstance<ServerProfile>();
    const BikeMenu* menu = BikeMenu::instance();
    if (profile == nullptr || !profile->isLoggedIn() || menu == nullptr || !menu->currentBike() || !menu->bikeData())
        return false;
    const ProfileBike* bikes = AppModules::GetInstance<ProfileBike>();
    std::printf("Garage: %d parts, bike power %d\n",
                bikes != nullptr ? static_cast<int32_t>(bikes->bikeParts().size()) : 0,
                BikeUtils::CalculateBikePower(*menu->bikeData()));
    std::fflush(stdout);
    return true;
}

// The rider menu's look, once it has first shown the profile's look after the login: the
// suit and its style by item name. False while there is nothing to print yet.
bool PrintRider() {
    using namespace Corvel::Brolt;
    const ServerProfile* profile = AppModules::GetInstance<ServerProfile>();
    const RiderMenu* menu = RiderMenu::instance();
    if (profile == nullptr || !profile->isLoggedIn() || menu == nullptr || !menu->rider() || !menu->riderData())
        return false;
    const RiderData& data = *menu->riderData();
    std::printf("Rider: %s, %s\n", data.suitInfo() ? data.suitInfo()->name().c_str() : "none",
                data.styleInfo() ? data.styleInfo()->name().c_str() : "none");
    std::fflush(stdout);
    return true;
}

// The outcome of the start-up's login, one line; when not logged in, the reason (for the
// failure line) is returned.
std::optional<std::string> PrintLogin(const Corvel::Brolt::GameServer* server, const GateAddress& gate) {
    const std::string where = Engine::Format("{0}:{1}", gate.host, gate.port);
    if (server == nullptr || !server->connected()) {
        std::printf("Game server: not connected\n");
        return Engine::Format("no connection to the game server at {0} (is its gate there?)", where);
    }
    const Corvel::Brolt::ServerProfile* profile =
        Corvel::Brolt::AppModules::GetInstance<Corvel::Brolt::ServerProfile>();
    if (profile == nullptr || !profile->isLoggedIn()) {
        std::printf("Game server: connected to %s, not logged in\n", server->host().c_str());
        return Engine::Format("the game server at {0} did not log the player in", where);
    }
    const auto* data = Corvel::Brolt::AppModules::GetInstance<Corvel::Brolt::Profile>();
    std::printf("Game server: logged in, profile %s, rating %d\n", profile->serverId().c_str(),
                data != nullptr ? data->rating() : 0);
    PrintBalance();
    PrintShop();
    PrintSocialPlatforms();
    return std::nullopt;
}

// The console log, ending an in-place progress line before each entry. The last error or
// warning logged is kept: a refused race start names its reason there.
class ConsoleSinkAfterProgress final : public Engine::LogSink {
public:
    explicit ConsoleSinkAfterProgress(ProgressLine& progress) : progress_(progress) {}
    void Write(const Engine::LogEntry& entry) override {
        progress_.Close();
        console_.Write(entry);
        if (entry.type == Engine::LogType::Error || entry.type == Engine::LogType::Warning) lastError_ = entry.message;
        if (entry.type == Engine::LogType::Error && entry.message == kNoRideReward) rewardFailed_ = true;
    }
    // The race's finish flow gave up on the reward.
    static constexpr const char* kNoRideReward = "Could not take ride reward";
    bool rewardFailed() const { return rewardFailed_; }
    const std::string& lastError() const { return lastError_; }
    void ClearLastError() { lastError_.clear(); }

private:
    ProgressLine& progress_;
    Engine::ConsoleLogSink console_;
    std::string lastError_;
    bool rewardFailed_ = false;
};

// The headless player's clock: it moves by exactly one fixed step a frame, game and real
// time alike, so every frame holds one physics step. It starts at 0, so every run reads the
// same times at the same frame. The wall clock goes on from the machine's reading at the
// start. Read by the network threads too.
class StepClock final : public Engine::TimeSource {
public:
    static constexpr double kStep = 0.02;

    double Seconds() const override { return static_cast<double>(steps_.load()) * kStep; }
    int64_t UtcTicks() const override { return utcStart_ + steps_.load() * kStepTicks; }
    void Step() { steps_.fetch_add(1); }

private:
    static constexpr int64_t kStepTicks = 200000;  // 0.02 s in 100 ns ticks
    const int64_t utcStart_ = Engine::SystemTimeSource().UtcTicks();
    std::atomic<int64_t> steps_ = 0;
};

// The first keyboard key bound to the race's throttle, or none.
std::optional<Engine::KeyCode> ThrottleKey() {
    using namespace Corvel::Brolt;
    const RideInputController* controller = Ride::GetModule<RideInputController>();
    const BikeControlByInput* keyboard = Ride::GetModule<BikeControlByInput>();
    if (controller == nullptr || keyboard == nullptr || !controller->torqueKey) return std::nullopt;
    for (const BikeControlByInput::InputKey& entry : keyboard->inputKeys) {
        if (entry.info.get() == controller->torqueKey.get() && !entry.keys.empty()) return entry.keys.front();
    }
    return std::nullopt;
}

// The result table: one line for the race, one per racer in result order.
void PrintRaceResult(const std::string& level, const std::string& scene, int32_t seed) {
    using namespace Corvel::Brolt;
    std::printf("Race %s on %s, seed %d\n", level.c_str(), scene.c_str(), seed);
    const Ride* ride = Ride::instance();
    if (ride == nullptr) return;
    int32_t place = 0;
    for (const Ride::PlayerPtr& racer : ride->playersByPosition()) {
        ++place;
        if (racer == nullptr) continue;
        const RidePlayerStateData& state = racer->stateData();
        const std::string time = state.finished ? Engine::Format("{0:0.000}", state.rideTime()) : std::string("-");
        const std::shared_ptr<RidePlayerData> data = racer->playerData();
        const std::string name = data ? data->userName : racer->playerId();
        std::printf("%d %s %s%s\n", place, time.c_str(), name.c_str(), racer == ride->localPlayer() ? " (you)" : "");
    }
    std::fflush(stdout);
}

// "host:port" with a port of 1 to 65535.
bool ParseAddress(std::string_view text, GateAddress& address) {
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size()) return false;
    int32_t port = 0;
    for (const char c : text.substr(colon + 1)) {
        if (c < '0' || c > '9' || port > 65535) return false;
        port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535) return false;
    address.host = std::string(text.substr(0, colon));
    address.port = port;
    return true;
}

// The game's data home for the embedded server's database: the desktop's data folder
// (XDG_DATA_HOME or ~/.local/share), whatever CORVEL_DATA_DIR says, since that names the
// game's own data here.
std::filesystem::path UserDataFolder() {
    const Engine::EnvironmentReader process = Engine::ProcessEnvironment();
    const Engine::EnvironmentReader environment = [process](std::string_view name) -> std::optional<std::string> {
        if (name == "CORVEL_DATA_DIR") return std::nullopt;
        return process(name);
    };
    return Engine::DeviceServices::DataHome("corvel", environment);
}

int Fail(ProgressLine& progress, const std::string& reason) {
    progress.Close();
    std::fflush(stdout);
    std::fprintf(stderr, "Start-up failed: %s\n", reason.c_str());
    return 1;
}

// Loads `name` forward through the scene loader and goes back, printing each scene that
// becomes ready; false (with the reason) when a load is refused or fails.
template <typename Frame>
bool VisitScene(const std::string& name, Frame frame) {
    auto waitForLoader = [&frame](const char* what) {
        Corvel::Scenes* loader = Corvel::Scenes::instance();
        while (stopRequested == 0 && !Engine::Application::isQuitRequested() && loader != nullptr &&
               loader->sceneLoading()) {
            frame();
            loader = Corvel::Scenes::instance();
        }
        if (loader == nullptr || loader->loadingProgress() < 1.0f) {
            std::fprintf(stderr, "Scene visit failed: %s\n", what);
            return false;
        }
        std::printf("Scene ready: %s\n", loader->currentScene()->name().c_str());
        std::fflush(stdout);
        return true;
    };
    Corvel::Scenes* loader = Corvel::Scenes::instance();
    const Engine::Ref<Corvel::SceneInfo> item = Corvel::DB::DBList::GetItem<Corvel::SceneInfo>(name);
    if (loader == nullptr || !item || !loader->LoadScene(item)) {
        std::fprintf(stderr, "Scene visit failed: no scene %s to load\n", name.c_str());
        return false;
    }
    if (!waitForLoader("the forward load")) return false;
    if (!Corvel::Scenes::instance()->LoadPrevScene()) {
        std::fprintf(stderr, "Scene visit failed: no scene to go back to\n");
        return false;
    }
    return waitForLoader("the back load");
}

// Opens the window when one is wanted and a display answers; none (with the reason printed,
// or returned as the failure for --window) otherwise.
std::unique_ptr<Engine::Window> OpenWindow(const Options& options, const Engine::DeviceInfo& screen,
                                           std::string& failure) {
    if (options.window == WindowChoice::Never) {
        std::printf("Window: none (--headless)\n");
        return nullptr;
    }
    std::string reason;
    std::unique_ptr<Engine::Window> window;
    if (Engine::Window::VideoAvailable(reason)) {
        Engine::WindowOptions made;
        made.width = screen.screenWidth;
        made.height = screen.screenHeight;
        window = Engine::Window::Create(made, reason);
    }
    if (!window) {
        if (options.window == WindowChoice::Required) {
            failure = "no window: " + reason;
        } else {
            std::printf("Window: none (%s)\n", reason.c_str());
        }
        return nullptr;
    }
    std::printf("Window: %dx%d, OpenGL %s, %s\n", window->drawableWidth(), window->drawableHeight(),
                window->glVersion().c_str(), window->glRenderer().c_str());
    std::fflush(stdout);
    return window;
}

bool WriteScreenshot(Engine::WindowPlayer& player, const std::string& path) {
    Engine::Window& window = player.window();
    Engine::Texture2D shot(window.drawableWidth(), window.drawableHeight());
    player.backend().ReadScreen(shot);
    const std::vector<uint8_t> png = shot.EncodeToPNG();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const bool written =
        file != nullptr && std::fwrite(png.data(), 1, png.size(), file) == png.size() && std::fclose(file) == 0;
    if (!written) {
        if (file != nullptr) std::fclose(file);
        std::fprintf(stderr, "Screenshot: %s could not be written\n", path.c_str());
        return false;
    }
    std::printf("Screenshot: %s (%dx%d)\n", path.c_str(), shot.width(), shot.height());
    std::fflush(stdout);
    return true;
}

// What a race in a window shows, written for tests into a folder: frames.txt holds one line a
// frame from the start to the finish, "<frame> <x> <y> <z> <camera>", the local bike's point in
// the main camera's viewport (x and y from 0 to 1 inside it, z its distance in front) and
// whether that camera is the race camera module's first ("race", else "other"), or "<frame>
// none" while the racer has no bike or is crashed; start.png is the first frame of the race
// and race.png the frame kShotAfter seconds of game time later.
class RaceTrace {
public:
    static constexpr double kShotAfter = 4.0;

    RaceTrace(const std::string& folder, Engine::WindowPlayer& player) : folder_(folder), player_(player) {
        std::error_code ignored;
        std::filesystem::create_directories(folder_, ignored);
        file_ = std::fopen((folder_ / "frames.txt").string().c_str(), "w");
        if (file_ == nullptr) std::fprintf(stderr, "Race trace: %s could not be written\n", folder.c_str());
    }
    ~RaceTrace() {
        if (file_ != nullptr) std::fclose(file_);
    }
    RaceTrace(const RaceTrace&) = delete;
    RaceTrace& operator=(const RaceTrace&) = delete;

    // After each frame of the running race, `raceTime` seconds after its start.
    void Frame(double raceTime) {
        using namespace Corvel::Brolt;
        // Each once, written or not.
        if (!startShot_) {
            startShot_ = true;
            WriteScreenshot(player_, (folder_ / "start.png").string());
        }
        if (!raceShot_ && raceTime >= kShotAfter) {
            raceShot_ = true;
            WriteScreenshot(player_, (folder_ / "race.png").string());
        }
        if (file_ == nullptr) return;
        ++frame_;
        const Ride* ride = Ride::instance();
        const Ride::PlayerPtr racer = ride != nullptr ? ride->localPlayer() : nullptr;
        const RideUnit* unit = racer != nullptr ? racer->unit() : nullptr;
        const BikeConstructor* bike = unit != nullptr ? unit->bike() : nullptr;
        const Engine::Camera* main = Engine::Camera::main();
        if (bike == nullptr || racer->stateData().dead || main == nullptr) {
            std::fprintf(file_, "%d none\n", frame_);
            return;
        }
        const RideCameraModule* cameras = ride->rideCameraModule();
        const bool race = cameras != nullptr && !cameras->cameras().empty() && cameras->cameras().front().get() == main;
        const Engine::Vector3 point = main->WorldToViewportPoint(bike->transform().position());
        // What the bike was last driven with, whichever source gave it.
        const IBikeDynamic* dynamic = unit->GetComponentInChildren<IBikeDynamic>();
        const BikeDynamicInput input = dynamic != nullptr ? dynamic->lastInput() : BikeDynamicInput{};
        std::fprintf(file_, "%d %.4f %.4f %.4f %s %.3f %.3f\n", frame_, point.x, point.y, point.z,
                     race ? "race" : "other", input.torque, input.tilt);
    }

private:
    std::filesystem::path folder_;
    Engine::WindowPlayer& player_;
    std::FILE* file_ = nullptr;
    int32_t frame_ = 0;
    bool startShot_ = false;
    bool raceShot_ = false;
};

// The line of what the finish reply granted: only what it holds.
void PrintRewards(const Corvel::Brolt::RideReward& reward) {
    std::string line = "Rewards: ";
    // In a room of several humans the server decides the places: its place comes first.
    if (reward.serverPosition > 0) line += Engine::Format("place {0}, ", reward.serverPosition);
    line += Engine::Format("rating {0}{1}", reward.ratingDelta >= 0 ? "+" : "", reward.ratingDelta);
    if (reward.placePoints > 0) line += Engine::Format(", place points {0}", reward.placePoints);
    for (const Corvel::Brolt::CurrencyRewardData& currency : reward.rewardCurrencies) {
        if (currency.gameResource) line += Engine::Format(", {0} {1}", currency.gameResource->name(), currency.count);
    }
    if (reward.gameCaseInfo) line += ", case " + reward.gameCaseInfo->name();
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The case slots in index order, each empty, locked, unlocking or ready.
void PrintCases() {
    using namespace Corvel::Brolt;
    const GameCases* cases = AppModules::GetInstance<GameCases>();
    std::vector<const GameCaseSlotEntry*> slots;
    if (cases != nullptr) {
        for (const auto& entry : cases->slots()) slots.push_back(entry.get());
    }
    std::stable_sort(slots.begin(), slots.end(), [](const GameCaseSlotEntry* a, const GameCaseSlotEntry* b) {
        return a->info->index < b->info->index;
    });
    std::string line = "Cases:";
    for (size_t i = 0; i < slots.size(); ++i) {
        const GameCaseSlotEntry& slot = *slots[i];
        const char* state = !slot.unlocking ? "locked" : slot.caseUnlocked() ? "ready" : "unlocking";
        line += Engine::Format("{0}{1} ", i == 0 ? " " : ", ", slot.info->name());
        line += slot.hasCase() ? Engine::Format("{0} ({1})", slot.gameCaseInfo->name(), state) : std::string("empty");
    }
    if (slots.empty()) line += " none";
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The first daily bonus's row, slot and reward, and whether it can be claimed; a bonus that
// can is claimed, so that the next run finds it cooling down.
template <typename Frame>
void PrintDailyBonus(Frame& frame) {
    using namespace Corvel::Brolt;
    DailyBonus* bonus = AppModules::GetInstance<DailyBonus>();
    if (bonus == nullptr || bonus->entries().empty()) {
        std::printf("Daily bonus: none\n");
        std::fflush(stdout);
        return;
    }
    const DailyBonusEntry& entry = *bonus->entries().front();
    const DailyBonusSlotEntry* slot = entry.currentSlot();
    std::string reward = "none";
    if (slot != nullptr && slot->rewardData->item())
        reward = Engine::Format("{0} {1}", slot->rewardData->item()->name(), slot->rewardData->count());
    const bool cooling = entry.hasCooldown();
    std::printf("%s\n",
                Engine::Format("Daily bonus: {0} row {1}, slot {2} of {3}: {4} ({5})", entry.info->name(),
                               entry.currentRowIndex + 1, entry.currentSlotIndex + 1,
                               static_cast<int32_t>(entry.slotEntries().size()), reward, cooling ? "cooldown" : "ready")
                    .c_str());
    std::fflush(stdout);
    if (cooling) return;
    const Engine::Ref<DailyBonus> alive(bonus);
    bool claimed = false;
    const auto onClaim = DailyBonus::rewardClaimed.Add([&] { claimed = true; });
    const Engine::RoutineHandle claim = bonus->ClaimDailyBonus(entry.info);
    if (!claim) return;
    // Bounded: the claim's reply comes within the command time-out.
    for (int32_t frames = 0; frames < 600 && stopRequested == 0 && alive && !claimed && frame(); ++frames) {
    }
    DailyBonus::rewardClaimed.Remove(onClaim);
}

// The profile quests in profile order as "<type> <current>/<total>", a completed one marked
// " (done)" and one not started yet " (later)".
void PrintQuests() {
    using namespace Corvel::Brolt;
    std::string line = "Quests:";
    bool first = true;
    for (const std::shared_ptr<ProfileQuestData>& quest : ProfileQuests::quests()) {
        const Engine::Ref<QuestTypeInfo> type = quest->questType();
        line += Engine::Format("{0}{1} {2}/{3}", first ? " " : ", ", type ? type->name() : std::string("unknown"),
                               quest->currentSteps(), quest->totalSteps());
        if (!QuestUtils::IsStarted(*quest)) {
            line += " (later)";
        } else if (quest->completed()) {
            line += " (done)";
        }
        first = false;
    }
    if (first) line += " none";
    std::printf("%s\n", line.c_str());
}

// The battle-pass progress after the race: the level reached of the season's levels and the
// points towards the next; no season number or time, so seeded runs print the same line.
void PrintBattlePass() {
    const auto* feature = Corvel::Brolt::AppModules::GetInstance<Corvel::Brolt::BattlePass::BattlePassFeature>();
    const auto season = feature != nullptr ? feature->currentSeason() : nullptr;
    if (season == nullptr || season->timeLeft() <= 0) {
        std::printf("Battle pass: none\n");
    } else {
        const auto next = season->GetLevelData(season->level() + 1);
        std::printf("Battle pass: level %d of %d, points %d of %d\n", season->level(), season->maxLevel(),
                    season->points(), next != nullptr ? next->points() : 0);
    }
    std::fflush(stdout);
}

// What a command's reply granted, as "<item> <count>, ..." (a case as "case <item> <count>",
// a part as "part <type>"); empty when it granted nothing.
std::string GrantedText(const Corvel::Server::ServerCommand& command) {
    std::string granted;
    const auto reward =
        command.result ? Corvel::Json::JsonValuesUtils::GetChild<Corvel::Json::JsonObjectPtr>(command.result, "reward")
                       : nullptr;
    for (const Corvel::Json::JsonObjectPtr& item :
         Corvel::Json::JsonValuesUtils::GetChildren<Corvel::Json::JsonObjectPtr>(reward, "rewardItems")) {
        if (!item) continue;
        const std::string type = Corvel::Json::JsonValuesUtils::GetString(item, "type");
        std::string text;
        if (type == "BikePart") {
            const auto part = Corvel::Json::JsonValuesUtils::GetChild<Corvel::Json::JsonObjectPtr>(item, "bikePart");
            text = "part " + Corvel::Json::JsonValuesUtils::GetString(part, "partType");
        } else {
            text = Engine::Format("{0}{1} {2}", type == "Crate" ? "case " : "",
                                  Corvel::Json::JsonValuesUtils::GetString(item, "item"),
                                  Corvel::Json::JsonValuesUtils::GetInt32(item, "count"));
        }
        granted += (granted.empty() ? "" : ", ") + text;
    }
    return granted;
}

// Buys the shop item with game currency and prints what the server granted, then the
// balance; false, after the failure line with the server's reason, when it refused. The id
// goes to the server as given: only the server knows what is on sale.
template <typename Frame>
bool BuyShopItemOnce(const std::string& itemId, Frame& frame) {
    using namespace Corvel::Brolt;
    GameShop* shop = AppModules::GetInstance<GameShop>();
    GameServer* server = GameServer::instance();
    const auto fail = [&itemId](const std::string& reason) {
        std::printf("Purchase of %s failed: %s\n", itemId.c_str(), reason.c_str());
        std::fflush(stdout);
        return false;
    };
    if (shop == nullptr || server == nullptr || !shop->buyShopItemWithGamePriceCommand) return fail("no shop");
    for (const auto& item : shop->shopItems) {
        if (item->id() == itemId && item->price.iapData) return fail("a store product, and no store here");
    }
    const Corvel::Server::ServerCommandPtr command = server->CreateCommand(*shop->buyShopItemWithGamePriceCommand);
    command->data->SetValue("itemId", Engine::Any(itemId));
    const Engine::RoutineHandle running = command->start();
    // Bounded: the reply comes within the command time-out.
    for (int32_t frames = 0; frames < 3000 && stopRequested == 0 && !command->done && frame(); ++frames) {
    }
    if (!command->done) return fail("no answer");
    if (!ServerCommandUtils::GetResultFlag(*command)) {
        const std::string error =
            command->result ? Corvel::Json::JsonValuesUtils::GetString(command->result, "error") : std::string();
        return fail(error.empty() ? std::string("refused") : error);
    }
    const std::string granted = GrantedText(*command);
    std::printf("Bought %s: %s\n", itemId.c_str(), granted.empty() ? "nothing" : granted.c_str());
    PrintBalance();
    return true;
}

// Watches one rewarded advert of `targetName` as a screen's advert button would (the target
// view's ShowAds) and prints what the reply granted, or why nothing was, then the balance.
template <typename Frame>
void WatchAdvertOnce(const std::string& targetName, ConsoleSinkAfterProgress& sink, Frame& frame) {
    using namespace Corvel::Brolt;
    const auto done = [&targetName](const std::string& outcome) {
        std::printf("Advert %s: %s\n", targetName.c_str(), outcome.c_str());
        PrintBalance();
    };
    const Engine::Ref<Ads::AdsTargetInfo> target = Corvel::DB::DBList::GetItem<Ads::AdsTargetInfo>(targetName);
    Ads::GameAds* ads = Ads::GameAds::instance();
    GameServer* server = GameServer::instance();
    if (!target || ads == nullptr || server == nullptr)
        return done(!target ? "not watched (no such advert target)" : "not watched (no advert module)");
    Engine::SceneNode& node = Engine::SceneNode::Create("WatchAdvert");
    auto& view = node.AddComponent<Views::GUIItemViewAdsTargetInfo>();
    view.set_item(Engine::Any(target));
    bool claimed = false;
    const auto onClaimed = Ads::GameAds::adsRewardClaimed.Add(
        [&claimed, &target](Engine::Ref<Ads::AdsTargetInfo> shown) { claimed = claimed || shown == target; });
    sink.ClearLastError();
    view.ShowAds();
    Corvel::Server::ServerCommandPtr command;
    std::string outcome;
    if (!ads->showing()) {
        outcome = "not watched (" + sink.lastError() + ")";
    } else {
        // Bounded: the advert is player-paced, but ends within its placeholder time and the
        // command time-out.
        for (int32_t frames = 0; frames < 6000 && stopRequested == 0 && !claimed && frame(); ++frames) {
            for (const Corvel::Server::ServerCommandPtr& running : server->executedCommands()) {
                if (running && Corvel::Json::JsonValuesUtils::GetString(running->options, "adsTarget") == targetName)
                    command = running;
            }
        }
        if (!claimed) {
            outcome = "not watched (no end)";
        } else if (command == nullptr) {
            outcome = "not watched (canceled)";
        } else if (!ServerCommandUtils::GetResultFlag(*command)) {
            const std::string error =
                command->result ? Corvel::Json::JsonValuesUtils::GetString(command->result, "error") : std::string();
            outcome = "not watched (" + (error.empty() ? std::string("refused") : error) + ")";
        } else {
            const std::string granted = GrantedText(*command);
            outcome = "watched, reward " + (granted.empty() ? std::string("nothing") : granted);
        }
    }
    Ads::GameAds::adsRewardClaimed.Remove(onClaimed);
    Engine::Object::Destroy(Engine::Ref<Engine::Object>(&node));
    done(outcome);
}

// Sends the race's finish command and prints its line: 0 when the rewards came, 1 when the
// command failed, -1 when interrupted, -2 when the window was closed.
template <typename Frame>
int32_t GetRewards(ConsoleSinkAfterProgress& sink, Frame& frame) {
    using namespace Corvel::Brolt;
    RideReward* reward = Ride::instance() != nullptr ? Ride::GetModule<RideReward>() : nullptr;
    if (reward == nullptr) {
        std::printf("Rewards: none (the race has no reward module)\n");
        std::fflush(stdout);
        return 1;
    }
    // The race's finish flow sends the finish command and retries it; this only waits for its
    // outcome, which may have come already.
    const Engine::Ref<RideReward> alive(reward);
    bool open = true;
    while (stopRequested == 0 && alive && !alive->hasReward && !sink.rewardFailed() && open) open = frame();
    if (!open) return -2;
    if (stopRequested != 0 || !alive) return -1;
    if (!alive->hasReward) {
        std::printf("Rewards: none (%s)\n", ConsoleSinkAfterProgress::kNoRideReward);
        std::fflush(stdout);
        return 1;
    }
    PrintRewards(*alive);
    PrintBalance();
    PrintSeason();
    PrintCases();
    PrintDailyBonus(frame);
    PrintQuests();
    return 0;
}

// Loads the first leaderboard of the ranked levels and prints the player's place on it; false
// when the window was closed on the way.
template <typename Frame>
bool PrintLeaderboard(Frame& frame) {
    using namespace Corvel::Brolt;
    const auto* ranked = AppModules::GetInstance<GlobalRankedLevels>();
    if (ranked == nullptr || ranked->leaderboards.empty() || !ranked->leaderboards.front()) return true;
    const std::string name = ranked->leaderboards.front()->name();
    const Engine::Ref<GameLeaderboard> board(GameLeaderboards::GetLeaderboard(ranked->leaderboards.front().get()));
    if (board) {
        const Engine::RoutineHandle load = board->LoadPlayers();
        bool open = true;
        while (stopRequested == 0 && board && load.isRunning() && open) open = frame();
        if (!open) return false;
        if (stopRequested != 0) return true;
    }
    const GameLeaderboardPlayerPtr local = board ? board->leaderboardData()->localPlayer() : nullptr;
    if (local == nullptr) {
        std::printf("Leaderboard %s: no place\n", name.c_str());
    } else {
        std::printf("Leaderboard %s: place %d, %d %s (%d rows)\n", name.c_str(),
                    board->leaderboardData()->localPlayerPosition() + 1, local->points,
                    local->pointType ? local->pointType->name().c_str() : "points",
                    static_cast<int32_t>(board->leaderboardData()->players().size()));
    }
    std::fflush(stdout);
    return true;
}

// The flows of the game's run, read by the run: a flow's root by its item's name.
Engine::Ref<Corvel::Brolt::AppActionRoot> FlowRoot(std::string_view name) {
    Corvel::Brolt::AppActionsManager* manager = Corvel::Brolt::AppActionsManager::instance();
    if (manager == nullptr) return {};
    for (const auto& [info, root] : manager->_actions) {
        if (info && root && info->name() == name) return root;
    }
    return {};
}

// The offline ranked race of a plain run; the tutorial's races come first while one is pending.
bool RacesTutorial(const Options& options) {
    return options.race && !options.rig && !options.online && options.visitScene.empty() && options.frames == 0;
}

// A tutorial level is still to be raced.
bool TutorialPending() {
    const Corvel::Brolt::Tutorial* tutorial = Corvel::Brolt::AppModules::GetInstance<Corvel::Brolt::Tutorial>();
    return tutorial != nullptr && tutorial->currentTutorialLevel() != nullptr;
}

// Every race start, whoever asked for it (the run itself, or a flow and the race's exit for the
// tutorial's races): its level and scene, in order.
class RaceStarts {
public:
    struct Start {
        std::string level;
        std::string scene;
    };

    RaceStarts() {
        handler_ = Corvel::Brolt::ServerMatchmaking::startRide.Add([this](const Corvel::Brolt::IPlayableInfo* level) {
            Start start{level != nullptr ? level->name() : std::string(), {}};
            const auto* matchmaking = Corvel::Brolt::AppModules::GetInstance<Corvel::Brolt::ServerMatchmaking>();
            if (matchmaking != nullptr) {
                if (const auto& request = matchmaking->request();
                    request && request->roomData && request->roomData->sceneInfo)
                    start.scene = request->roomData->sceneInfo->name();
            }
            starts_.push_back(std::move(start));
            if (onStart) onStart();
        });
    }
    RaceStarts(const RaceStarts&) = delete;
    RaceStarts& operator=(const RaceStarts&) = delete;
    ~RaceStarts() { Corvel::Brolt::ServerMatchmaking::startRide.Remove(handler_); }

    size_t count() const { return starts_.size(); }
    const Start& at(size_t index) const { return starts_[index]; }

    // Run at every start, after it is recorded.
    std::function<void()> onStart;

private:
    std::vector<Start> starts_;
    Engine::Event<const Corvel::Brolt::IPlayableInfo*>::Handler handler_;
};

// The main menu is the top frame and Ready, no popup is Ready and no flow runs: the player
// may start a race.
bool MainMenuIdle() {
    const Engine::Ref<Corvel::GUIFrames> frames = Corvel::GUIFrames::instance();
    if (!frames) return false;
    const Engine::Ref<Corvel::Forms::IGUIFormInfo> top = frames->GetCurrentFrameInfo();
    if (!top || top->name() != "MainMenu") return false;
    const Corvel::Forms::GUIFormRecordPtr record = Corvel::Forms::GUIFormManagerUtils::FindRecord(top);
    if (record == nullptr || record->formState() != Corvel::Forms::GUILayerFormState::Ready) return false;
    if (const Engine::Ref<Corvel::GUIPopups> popups = Corvel::GUIPopups::instance()) {
        for (const Engine::Ref<Corvel::Forms::GUIForm>& popup : popups->GetCurrentPopups()) {
            if (popup) return false;
        }
    }
    Corvel::Brolt::AppActionsManager* manager = Corvel::Brolt::AppActionsManager::instance();
    if (manager == nullptr) return true;
    for (const auto& [info, root] : manager->_actions) {
        if (root && root->executing()) return false;
    }
    return true;
}

// The screen point of the Play button of `level`'s row in the main menu's level list; none when
// the menu holds no row for it.
std::optional<Engine::Vector2> LevelPlayPoint(const std::string& level) {
    const Engine::Ref<Corvel::GUIFrames> frames = Corvel::GUIFrames::instance();
    const Engine::Ref<Corvel::Forms::IGUIFormInfo> top = frames ? frames->GetCurrentFrameInfo() : nullptr;
    const Engine::Ref<Corvel::Forms::GUIForm> menu =
        top ? Corvel::Forms::GUIFormManagerUtils::FindFormInstance(top) : Engine::Ref<Corvel::Forms::GUIForm>();
    if (!menu) return std::nullopt;
    for (auto* row : menu->sceneNode().GetComponentsInChildren<Corvel::Brolt::GUIItemViewPlayableBaseInfo>(false)) {
        const Engine::Ref<Corvel::Brolt::IPlayableInfo> info = row->info();
        if (!info || info->name() != level) continue;
        const Engine::Transform* button = row->transform().Find("Play/Button");
        if (button == nullptr) continue;
        Engine::WidgetCamera* camera = Engine::WidgetCamera::FindCameraForLayer(button->sceneNode().layer());
        if (camera == nullptr || camera->cachedCamera() == nullptr) continue;
        const Engine::Vector3 point = camera->cachedCamera()->WorldToScreenPoint(button->position());
        return Engine::Vector2(point.x, point.y);
    }
    return std::nullopt;
}

// The headless stand-in for the player at the screens: a second of game time after a form
// has become the topmost Ready form, when it holds an enabled key button for Return, it
// presses Return (down one frame, up the next), once per opening.
class ScriptedPlayer {
public:
    static constexpr double kDelay = 1.0;

    explicit ScriptedPlayer(std::shared_ptr<Engine::ScriptedInputBackend> input) : input_(std::move(input)) {}

    // After every frame.
    void Poll() {
        const Engine::Ref<Corvel::Forms::GUIForm> top = TopReadyForm();
        if (top.get() != form_.get()) {
            form_ = top;
            since_ = Engine::Time::timeAsDouble();
            pressed_ = false;
        }
        if (!form_ || pressed_ || Engine::Time::timeAsDouble() - since_ < kDelay - 1e-6) return;
        if (!HasReturnButton(*form_)) return;
        pressed_ = true;
        const int32_t next = input_->framesPumped();
        input_->AddKey(next, Engine::KeyCode::Return, true);
        input_->AddKey(next + 1, Engine::KeyCode::Return, false);
    }

private:
    // The last Ready popup, else the top frame when it is Ready.
    static Engine::Ref<Corvel::Forms::GUIForm> TopReadyForm() {
        Engine::Ref<Corvel::Forms::GUIForm> top;
        if (const Engine::Ref<Corvel::GUIPopups> popups = Corvel::GUIPopups::instance()) {
            for (const Engine::Ref<Corvel::Forms::GUIForm>& popup : popups->GetCurrentPopups()) {
                if (popup) top = popup;
            }
        }
        if (top) return top;
        const Engine::Ref<Corvel::GUIFrames> frames = Corvel::GUIFrames::instance();
        if (!frames) return {};
        const Engine::Ref<Corvel::Forms::IGUIFormInfo> info = frames->GetCurrentFrameInfo();
        const Corvel::Forms::GUIFormRecordPtr record =
            info ? Corvel::Forms::GUIFormManagerUtils::FindRecord(info) : Corvel::Forms::GUIFormRecordPtr();
        if (record == nullptr || record->formState() != Corvel::Forms::GUILayerFormState::Ready) return {};
        return record->formInstance();
    }
    static bool HasReturnButton(const Corvel::Forms::GUIForm& form) {
        for (const auto* button : form.sceneNode().GetComponentsInChildren<Corvel::Widgets::GUIButtonInputKey>(false)) {
            if (button->keyCode == Engine::KeyCode::Return && button->isActiveAndEnabled()) return true;
        }
        return false;
    }

    std::shared_ptr<Engine::ScriptedInputBackend> input_;
    Engine::Ref<Corvel::Forms::GUIForm> form_;
    double since_ = 0;
    bool pressed_ = false;
};

// Races a level against the server's bots and prints the result table: 0 once the race has
// finished and the previous scene is ready again, 1 (with the reason) when the start was
// refused or failed, the race did not finish in time or the window was closed. With a level,
// once the main menu is idle, the player picks it (headless the scripted input clicks its row's
// Play button; a level without a row ends the run); without one the run follows the race that
// `starts` records at `startIndex` (a tutorial race, started by a flow or the race's exit).
// Headless, frames run back to back from the start's success to the finish and the local
// racer holds the throttle; in a window the race keeps to the wall clock and the player drives.
// RunRace's answer when the window was closed once the race's outcome was printed: the run
// ends there, successfully.
constexpr int32_t kClosedAfterTheRace = -2;
// How far a headless run's clock may run ahead of the wall clock while the game itself starts
// a race: well inside the server's window for the start's answer.
constexpr double kLeadOverTheServer = 3.0;

template <typename Frame>
int32_t RunRace(const Options& options, Engine::PlayerContext& context, ConsoleSinkAfterProgress& sink,
                bool& backToBack, Engine::WindowPlayer* window, Frame frame, const RaceStarts& starts,
                size_t startIndex, const std::string* level, Engine::ScriptedInputBackend* click,
                const std::function<void(double)>& catchUpWithWallClock) {
    using namespace Corvel::Brolt;
    const auto closed = [] {
        std::fflush(stdout);
        std::fprintf(stderr, "Window closed\n");
        return 1;
    };
    constexpr double kRaceTimeLimit = 600.0;
    auto* matchmaking = AppModules::GetInstance<ServerMatchmaking>();
    if (matchmaking == nullptr) {
        std::fprintf(stderr, "Race failed: the game has no matchmaking module\n");
        return 1;
    }
    (void)context;
    // The level and scene of the race followed, known at its start.
    std::string levelName = level != nullptr ? *level : std::string();
    std::string scene;
    sink.ClearLastError();
    // The seed and the pace are set at the start event (RaceStarts' handler).
    bool startFailed = false;
    const auto onStartFailed = ServerMatchmaking::startRideFailed.Add([&] { startFailed = true; });
    struct Unsubscribe {
        std::function<void()> run;
        ~Unsubscribe() { run(); }
    };
    std::optional<Engine::KeyCode> held;
    std::optional<double> raceStarted;
    bool throttleDue = false;
    bool finished = false;
    const auto onPreStart = Ride::ridePreStart.Add([&] {
        // In a window the player holds the keys.
        if (window != nullptr) return;
        held = ThrottleKey();
        throttleDue = held.has_value() && options.throttleDelay > 0;
        if (held && !throttleDue) context.input().PressKey(*held);
    });
    const auto onStart = Ride::rideStart.Add([&] {
        raceStarted = Engine::Time::timeAsDouble();
        if (options.online) {
            const RideNetworkService* network = Ride::GetModule<RideNetworkService>();
            std::printf("Race started at %s\n",
                        Engine::Format("{0:0.000}", network ? network->networkTime() : 0.0).c_str());
            std::fflush(stdout);
        }
    });
    const auto finish = [&] {
        if (finished) return;
        finished = true;
        if (held) context.input().ReleaseKey(*held);
        backToBack = false;
        // Online the others' finishes are still on their way: the table waits for them below.
        if (!options.online) PrintRaceResult(levelName, scene, options.seed);
    };
    const auto onFinish = Ride::rideFinish.Add(finish);
    // The local finish ends the race, and comes before the finish flow starts.
    const auto onLocalFinish = Ride::playerFinished.Add([&](const Ride::PlayerPtr& racer) {
        const Ride* ride = Ride::instance();
        if (racer != nullptr && ride != nullptr && racer == ride->localPlayer()) finish();
    });
    // The loading screen's racers, in slot order, each time they change.
    std::string loadingLine;
    const auto onLoading = RideLoading::playersChanged.Add([&] {
        const RideLoading* loading = RideLoading::instance();
        if (loading == nullptr) return;
        std::string line = "Loading: ";
        bool first = true;
        for (const RideLoading::PlayerPtr& slot : loading->players()) {
            const RideUnitLoading* preview = slot->unitLoading.get();
            if (preview == nullptr || !preview->hasPlayerData()) continue;
            line += (first ? "" : ", ") + preview->playerData()->userName;
            first = false;
        }
        if (line == loadingLine) return;
        loadingLine = line;
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    // The HUD's countdown, from its timers view's events, printed as one line at the full start.
    // The view comes with the race's frame; its first event comes after the race has started.
    std::string countdown;
    Engine::Ref<GUIViewRideTimers> timers;
    Engine::Event<>::Handler onSecond;
    Engine::Event<>::Handler onGo;
    const auto watchCountdown = [&] {
        if (timers) return;
        GUIViewRideTimers* found = Engine::SceneManager::FindObjectOfType<GUIViewRideTimers>();
        if (found == nullptr) return;
        timers = Engine::Ref<GUIViewRideTimers>(found);
        countdown = "Countdown:";
        onSecond = found->ridePreStartTimeChanged.Add([&] {
            if (timers) countdown += " " + std::to_string(timers->secondsBeforeStart());
        });
        onGo = found->rideFullyStarted.Add([&] {
            std::printf("%s go\n", countdown.c_str());
            std::fflush(stdout);
        });
    };
    const auto onCountdownPreStart = Ride::ridePreStart.Add(watchCountdown);
    const Unsubscribe unsubscribeCountdown{[&] {
        Ride::ridePreStart.Remove(onCountdownPreStart);
        if (!timers) return;
        timers->ridePreStartTimeChanged.Remove(onSecond);
        timers->rideFullyStarted.Remove(onGo);
    }};
    const Unsubscribe unsubscribe{[&] {
        ServerMatchmaking::startRideFailed.Remove(onStartFailed);
        RideLoading::playersChanged.Remove(onLoading);
        Ride::ridePreStart.Remove(onPreStart);
        Ride::rideStart.Remove(onStart);
        Ride::rideFinish.Remove(onFinish);
        Ride::playerFinished.Remove(onLocalFinish);
    }};

    // The player picks the race at the main menu: it starts once the menu is idle.
    constexpr double kMenuTimeLimit = 120.0;
    bool menuLoaded = false;
    const auto onMenu = App::mainMenuLoaded.Add([&] { menuLoaded = true; });
    const Unsubscribe unsubscribeMenu{[&] { App::mainMenuLoaded.Remove(onMenu); }};
    const double menuWait = Engine::Time::timeAsDouble();
    if (level != nullptr) {
        while (stopRequested == 0 && !MainMenuIdle()) {
            if (!frame()) return closed();
            if (window == nullptr && Engine::Time::timeAsDouble() - menuWait > kMenuTimeLimit) {
                std::fprintf(stderr, "Race failed: the main menu did not open\n");
                return 1;
            }
        }
        if (stopRequested != 0) return 1;
        onlineRaceRunning = options.online;
        startIndex = starts.count();
        // Headless, the scripted player clicks the level's Play button; in a window the player
        // picks a level.
        if (click != nullptr) {
            const std::optional<Engine::Vector2> point = LevelPlayPoint(*level);
            if (!point) {
                std::fprintf(stderr, "No level %s\n", level->c_str());
                return 1;
            }
            const int32_t next = click->framesPumped();
            click->AddMousePosition(next, *point);
            click->AddMouseButton(next, 0, true);
            click->AddMouseButton(next + 1, 0, false);
        }
        const double clicked = Engine::Time::timeAsDouble();
        while (stopRequested == 0 && !startFailed && starts.count() <= startIndex) {
            if (!frame()) return closed();
            if (window == nullptr && Engine::Time::timeAsDouble() - clicked > kMenuTimeLimit) {
                std::fprintf(stderr, "Race start failed: the Play button started nothing\n");
                return 1;
            }
        }
        if (stopRequested != 0) return 1;
        if (startFailed) {
            const std::string reason = sink.lastError().empty() ? std::string("no answer") : sink.lastError();
            std::fprintf(stderr, "Race start failed: %s\n", reason.c_str());
            return 1;
        }
    }
    if (starts.count() <= startIndex) {
        std::fprintf(stderr, "Race failed: the tutorial race did not start\n");
        return 1;
    }
    levelName = starts.at(startIndex).level;
    scene = starts.at(startIndex).scene;
    onlineRaceRunning = options.online;
    struct EndOnline {
        ~EndOnline() { onlineRaceRunning = false; }
    } endOnline;
    std::optional<RaceTrace> trace;
    if (window != nullptr && !options.raceTrace.empty()) trace.emplace(options.raceTrace, *window);
    while (stopRequested == 0 && !finished) {
        if (!frame()) return closed();
        watchCountdown();
        if (trace && raceStarted && !finished) trace->Frame(Engine::Time::timeAsDouble() - *raceStarted);
        if (throttleDue && raceStarted && Engine::Time::timeAsDouble() - *raceStarted >= options.throttleDelay) {
            throttleDue = false;
            context.input().PressKey(*held);
        }
        if (raceStarted && Engine::Time::timeAsDouble() - *raceStarted > kRaceTimeLimit) {
            std::fprintf(stderr, "Race did not finish\n");
            return 1;
        }
    }
    if (stopRequested != 0) return 1;
    if (options.online) {
        // As long as the race itself waits for the others after a finish.
        const Ride* ride = Ride::instance();
        const double until = Engine::Time::timeAsDouble() + (ride != nullptr ? ride->waitFinishTime : 0.0);
        const auto allFinished = [] {
            const Ride* current = Ride::instance();
            if (current == nullptr) return true;
            for (const Ride::PlayerPtr& racer : current->playersByPosition()) {
                if (racer != nullptr && !racer->stateData().finished) return false;
            }
            return true;
        };
        while (stopRequested == 0 && !allFinished() && Engine::Time::timeAsDouble() < until) {
            if (!frame()) return closed();
        }
        if (stopRequested != 0) return 1;
        PrintRaceResult(levelName, scene, options.seed);
    }
    // The post-race flow's reward step: the finish command and its one line.
    const int32_t rewards = GetRewards(sink, frame);
    if (rewards == -2) return closed();
    if (rewards < 0) return 1;
    // The race's outcome is printed by now: a window closed on the way ends the run with it.
    if (!PrintLeaderboard(frame)) return rewards != 0 ? rewards : kClosedAfterTheRace;
    PrintBattlePass();
    // The finish flow leaves the race; back in the main scene the menu flow opens the menu, and
    // the run ends with it. The race's outcome is printed by now: a window closed on the way
    // ends the run with it.
    const double leaving = Engine::Time::timeAsDouble();
    while (stopRequested == 0) {
        const Engine::Ref<AppActionRoot> menu = FlowRoot("BackToMenu");
        const Corvel::Scenes* scenes = Corvel::Scenes::instance();
        if (menuLoaded && !(menu && menu->executing()) && Ride::instance() == nullptr && scenes != nullptr &&
            !scenes->sceneLoading())
            break;
        // The race's exit started the next tutorial race instead of going back to the menu.
        if (starts.count() > startIndex + 1) break;
        // That start is the game's own, made while these frames run: the server dates its
        // answer on its clock, so a clock that ran ahead by the window it gives would find the
        // answer late before it arrived. Headless, these frames keep within a few seconds of it.
        if (TutorialPending()) catchUpWithWallClock(kLeadOverTheServer);
        if (!frame()) return rewards != 0 ? rewards : kClosedAfterTheRace;
        if (window == nullptr && Engine::Time::timeAsDouble() - leaving > kMenuTimeLimit) {
            std::fprintf(stderr, "Race failed: the game did not return to the main menu\n");
            return 1;
        }
    }
    return stopRequested != 0 || rewards != 0 ? 1 : 0;
}

// The run's races: the pending tutorial races first (the start-up flow starts the first, each
// race's exit the next), then the ranked level against the server's bots.
template <typename Frame>
int32_t RaceLevel(const Options& options, Engine::PlayerContext& context, ConsoleSinkAfterProgress& sink,
                  bool& backToBack, Engine::WindowPlayer* window, Frame frame, const RaceStarts& starts,
                  Engine::ScriptedInputBackend* click, const std::function<void(double)>& catchUpWithWallClock) {
    using namespace Corvel::Brolt;
    auto* ranked = AppModules::GetInstance<GlobalRankedLevels>();
    if (ranked == nullptr) {
        std::fprintf(stderr, "Race failed: the game has no ranked levels or no matchmaking module\n");
        return 1;
    }
    // The level whose row the player clicks: the named one, else the first.
    std::string level = options.level;
    if (level.empty() && !ranked->items().empty() && ranked->items().front()) level = ranked->items().front()->name();
    if (level.empty()) {
        std::fprintf(stderr, "Race failed: no ranked level to race\n");
        return 1;
    }
    size_t next = 0;
    while (RacesTutorial(options) && TutorialPending() && stopRequested == 0) {
        const int32_t raced = RunRace(options, context, sink, backToBack, window, frame, starts, next, nullptr, click,
                                      catchUpWithWallClock);
        if (raced == kClosedAfterTheRace) return 0;
        if (raced != 0) return raced;
        ++next;
    }
    if (stopRequested != 0) return 1;
    // A tutorial race ran back to back: the server's answers to the next start, dated on its
    // clock, must not look late to a clock that ran ahead.
    if (next > 0) catchUpWithWallClock(0.0);
    const int32_t raced =
        RunRace(options, context, sink, backToBack, window, frame, starts, next, &level, click, catchUpWithWallClock);
    return raced == kClosedAfterTheRace ? 0 : raced;
}

// Loads the physics test rig through the scene loader and runs it with a speed line each
// second of game time: in a window until it is closed (or for --frames N frames), headless
// for --rig-seconds. `play(script)` starts the input script from the rig's first frame:
// the developer's, else headless the built-in drive.
template <typename Frame, typename Play>
int32_t RunRig(const Options& options, bool windowed, std::shared_ptr<Engine::ScriptedInputBackend> script,
               bool& backToBack, Frame frame, Play play) {
    using Corvel::MotoPhysics::RigDrive;
    Corvel::Scenes* loader = Corvel::Scenes::instance();
    const Engine::Ref<Corvel::SceneInfo> item = Corvel::DB::DBList::GetItem<Corvel::SceneInfo>(RigDrive::kScene);
    if (loader == nullptr || !item || !loader->LoadScene(item)) {
        std::fprintf(stderr, "Rig failed: no scene %s to load\n", RigDrive::kScene);
        return 1;
    }
    while (stopRequested == 0) {
        loader = Corvel::Scenes::instance();
        if (loader == nullptr || !loader->sceneLoading()) break;
        if (!frame()) return 0;
    }
    if (RigDrive::Find() == nullptr) {
        std::fprintf(stderr, "Rig failed: the scene %s has no rig\n", RigDrive::kScene);
        return 1;
    }
    std::printf("Rig: %s\n", RigDrive::kScene);
    std::fflush(stdout);
    if (!script && !windowed) script = RigDrive::Script(StepClock::kStep);
    if (script) play(script);
    // Headless the run needs no wall clock: game time only.
    if (!windowed) backToBack = true;
    const double start = Engine::Time::timeAsDouble();
    int32_t next = 1;
    for (int32_t frames = 0; stopRequested == 0 && !Engine::Application::isQuitRequested(); ++frames) {
        if (windowed ? options.frames > 0 && frames >= options.frames : next > options.rigSeconds) break;
        // A closed window is the ordinary way out of a windowed rig.
        if (!frame()) return windowed ? 0 : 1;
        const double elapsed = Engine::Time::timeAsDouble() - start;
        if (elapsed + 1e-6 < next) continue;
        const Corvel::MotoPhysics::MotoDynamicsCustom* rig = RigDrive::Find();
        const float speed = rig != nullptr && rig->body() != nullptr ? rig->body()->velocity().magnitude() : 0.0f;
        std::printf("%s\n", RigDrive::SpeedLine(next, speed).c_str());
        std::fflush(stdout);
        ++next;
    }
    return stopRequested != 0 ? 1 : 0;
}

// Follows the flows once a frame: "Flow started: <item>" when a flow's root starts executing
// and "Flow ended: <item>" when it stops (the duration, in game time, to the engine log), and
// the start-up flow's reconnect step. It points the game server at the gate as soon as the
// server exists, before the start-up flow can reconnect it.
class FlowWatch {
public:
    FlowWatch(const Options& options, const GateAddress& gate, ProgressLine& progress)
        : options_(options), gate_(gate), progress_(progress) {}
    FlowWatch(const FlowWatch&) = delete;
    FlowWatch& operator=(const FlowWatch&) = delete;
    ~FlowWatch() {
        if (auto* step = reconnect_.get()) step->actionStart.Remove(reconnectHandler_);
        Detach();
    }

    // Before and after every frame.
    void Poll() {
        if (!gatePointed_) {
            if (Corvel::Brolt::GameServer* server = Corvel::Brolt::GameServer::instance()) {
                gatePointed_ = true;
                if (server->serverInfo) {
                    server->serverInfo->host = gate_.host;
                    server->serverInfo->port = gate_.port;
                }
            }
        }
        Corvel::Brolt::AppActionsManager* manager = Corvel::Brolt::AppActionsManager::instance();
        if (manager == nullptr) return;
        if (manager != manager_.get()) Attach(*manager);
        for (Followed& flow : flows_) {
            const Corvel::Brolt::AppActionRoot* root = flow.root.get();
            const bool running = root != nullptr && root->executing();
            if (running == flow.running) continue;
            flow.running = running;
            progress_.Close();
            if (running) {
                flow.began = Engine::Time::timeAsDouble();
                std::printf("Flow started: %s\n", flow.name.c_str());
            } else {
                std::printf("Flow ended: %s\n", flow.name.c_str());
                Engine::Log::Info(Engine::Format("Flow {0} ran {1:0.000} s of game time", flow.name,
                                                 Engine::Time::timeAsDouble() - flow.began));
                if (flow.name == kStartup) startupEnded_ = true;
            }
            std::fflush(stdout);
        }
    }

    bool hasStartup() const { return startup_; }
    bool startupEnded() const { return startupEnded_; }
    // The start-up flow's reconnect step has run and ended, and the game is disconnected.
    bool reconnectFailed() const {
        if (!reconnectStarted_ || reconnect_ == nullptr || reconnect_.get()->executing()) return false;
        const auto* state = Corvel::Brolt::AppModules::GetInstance<Corvel::Brolt::AppStateHandler>();
        if (state != nullptr) return state->state() == Corvel::Brolt::AppState::ServerDisconnected;
        const Corvel::Brolt::GameServer* server = Corvel::Brolt::GameServer::instance();
        return server == nullptr || server->disconnected();
    }

private:
    static constexpr const char* kStartup = "Startup";

    struct Followed {
        std::string name;
        Engine::Ref<Corvel::Brolt::AppActionRoot> root;
        bool running = false;
        double began = 0;
        Engine::Event<>::Handler startHandler;
    };

    // A flow whose run begins and ends inside one frame is still told, its start line at its
    // start, before the lines of the screens it shows.
    void Started(size_t index) {
        if (index >= flows_.size() || flows_[index].running) return;
        Followed& flow = flows_[index];
        flow.running = true;
        flow.began = Engine::Time::timeAsDouble();
        progress_.Close();
        std::printf("Flow started: %s\n", flow.name.c_str());
        std::fflush(stdout);
    }
    void Detach() {
        for (Followed& flow : flows_) {
            const Corvel::Brolt::AppActionRoot* root = flow.root.get();
            if (root != nullptr && root->_action) root->_action->actionStart.Remove(flow.startHandler);
        }
        flows_.clear();
    }

    void Attach(Corvel::Brolt::AppActionsManager& manager) {
        manager_ = Engine::Ref<Corvel::Brolt::AppActionsManager>(&manager);
        if (options_.flowLog) manager._debugSettings.log = true;
        Detach();
        for (const auto& [info, root] : manager._actions) {
            if (!info || !root) continue;
            flows_.push_back({info->name(), root, false, 0, {}});
            if (root->_action) {
                const size_t index = flows_.size() - 1;
                flows_.back().startHandler = root->_action->actionStart.Add([this, index] { Started(index); });
            }
            // A run that races nothing, or only online, leaves the tutorial's races out.
            if (!RacesTutorial(options_)) {
                for (auto* step :
                     root->sceneNode().GetComponentsInChildren<Corvel::Brolt::Actions::TutorialActionStartNextLevel>(
                         true))
                    step->sceneNode().SetActive(false);
            }
            if (info->name() != kStartup) continue;
            startup_ = true;
            auto* step =
                root->sceneNode().GetComponentInChildren<Corvel::Brolt::Actions::AppActionServerReconnect>(true);
            if (step != nullptr) {
                reconnect_ = Engine::Ref<Corvel::Brolt::Actions::AppActionServerReconnect>(step);
                reconnectHandler_ = step->actionStart.Add([this] { reconnectStarted_ = true; });
            }
        }
    }

    const Options& options_;
    const GateAddress& gate_;
    ProgressLine& progress_;
    bool gatePointed_ = false;
    Engine::Ref<Corvel::Brolt::AppActionsManager> manager_;
    std::vector<Followed> flows_;
    bool startup_ = false;
    bool startupEnded_ = false;
    Engine::Ref<Corvel::Brolt::Actions::AppActionServerReconnect> reconnect_;
    bool reconnectStarted_ = false;
    Engine::Event<>::Handler reconnectHandler_;
};

// Runs frames at the target frame rate, from the window when there is one, until the first
// scene is ready (or, when asked, until interrupted or the window is closed).
int Run(const Options& options, const GateAddress& gate, ProgressLine& progress, Clock::time_point launched) {
    // Headless unless a window is wanted and a display may answer; a run whose window then
    // fails to open stays on the machine's clock.
    const Engine::EnvironmentReader process = Engine::ProcessEnvironment();
    const bool displayNamed = process("DISPLAY").has_value() || process("WAYLAND_DISPLAY").has_value();
    StepClock* clock = nullptr;
    std::unique_ptr<Engine::TimeSource> ownedClock;
    if (options.window == WindowChoice::Never || (options.window == WindowChoice::Auto && !displayNamed)) {
        auto stepClock = std::make_unique<StepClock>();
        clock = stepClock.get();
        ownedClock = std::move(stepClock);
    }
    Engine::PlayerContext context(std::move(ownedClock));
    const auto sink = std::make_shared<ConsoleSinkAfterProgress>(progress);
    context.logger().set_sink(sink);
    // The desktop's preferences and data folder; CORVEL_DATA_DIR names the game's data here,
    // not the player's.
    context.set_device(Engine::DeviceServices::ForDesktop("corvel", [process](std::string_view name) {
        return name == "CORVEL_DATA_DIR" ? std::nullopt : process(name);
    }));
    // The placeholder advert: views from the embedded server's advert network, instant headless.
    if (auto* adverts = dynamic_cast<Engine::LocalAdvertService*>(&context.device().advertService())) {
        if (!gate.httpRoot.empty()) adverts->set_viewSource(std::make_unique<Engine::HttpAdViewSource>(gate.httpRoot));
        if (clock != nullptr) adverts->set_placeholderSeconds(0);
    }
    // The outside services' keys: configuration only, never in code or data.
    Corvel::Brolt::ServiceKeys::ReadFromEnvironment(process);
    // The design tables' spreadsheet service: configuration only, none built in.
    if (const std::optional<std::string> root = process("CORVEL_SPREADSHEETS_ROOT")) {
        Corvel::GoogleDocs::GoogleSpreadsheetsUtils::SetServiceRoot(*root);
    }
    context.debugGui().set_enabled(options.debugGui || process("CORVEL_DEBUG_GUI") == std::optional<std::string>("1"));
    // A desktop has no pause: every way out (window close, SIGINT, SIGTERM, the end of a
    // run) sends the quit once, which saves the local stores.
    struct QuitOnExit {
        Engine::PlayerContext& context;
        ~QuitOnExit() { context.SendQuit(); }
    } quitOnExit{context};

    std::shared_ptr<Engine::ScriptedInputBackend> script;
    // The rig plays its script from the rig's first frame: it waits here until then.
    std::shared_ptr<Engine::ScriptedInputBackend> rigScript;
    if (!options.inputScript.empty()) {
        script = std::make_shared<Engine::ScriptedInputBackend>();
        std::string error;
        if (!script->LoadFile(options.inputScript, error)) return Fail(progress, error);
        if (options.rig) rigScript = std::move(script);
    }
    std::string noWindow;
    // Made after the context and gone before it: the player hands the render world back first.
    std::unique_ptr<Engine::Window> window = OpenWindow(options, context.device().info(), noWindow);
    if (!noWindow.empty()) return Fail(progress, noWindow);
    // A window plays sound unless told not to; headless runs only when asked.
    if ((options.sound || window) && !options.noSound) {
        std::printf("%s\n",
                    Engine::OpenSoundDevice(context.audio(), process("CORVEL_AUDIO_DEVICE").value_or("")).c_str());
    }
    // The window (with SDL's video and the OpenGL driver) stays until the process exits, so
    // that the driver's own allocations are still reachable and named when the sanitizers'
    // leak check runs at exit; the operating system closes it with the process.
    struct KeepWindow {
        std::unique_ptr<Engine::Window>& window;
        ~KeepWindow() { keptWindow = window.release(); }
    } keepWindow{window};
    FlowWatch flows(options, gate, progress);
    // The login line, at the login itself.
    const auto printLogin = Corvel::Brolt::ServerProfile::loggedIn.Add([&progress, &gate] {
        progress.Close();
        PrintLogin(Corvel::Brolt::GameServer::instance(), gate);
        std::fflush(stdout);
    });
    struct RemoveLoginLine {
        Engine::Event<>::Handler handler;
        ~RemoveLoginLine() { Corvel::Brolt::ServerProfile::loggedIn.Remove(handler); }
    } removeLoginLine{printLogin};
    // The garage line, after the login line: at the login when the menu bike is already
    // built, else at its first build after it. The rider line follows it, at once when the
    // rider menu already shows the login's look, else at the end of the first frame where it
    // does.
    bool loginSeen = false;
    bool garagePrinted = false;
    bool riderPrinted = false;
    const auto garageAtLogin = Corvel::Brolt::ServerProfile::loggedIn.Add([&loginSeen, &garagePrinted, &riderPrinted] {
        loginSeen = true;
        if (!garagePrinted) garagePrinted = PrintGarage();
        if (garagePrinted && !riderPrinted) riderPrinted = PrintRider();
    });
    const auto garageAtBuild = Corvel::Brolt::BikeMenu::bikeChanged.Add([&loginSeen, &garagePrinted, &riderPrinted] {
        if (loginSeen && !garagePrinted) garagePrinted = PrintGarage();
        if (garagePrinted && !riderPrinted) riderPrinted = PrintRider();
    });
    struct RemoveGarageLine {
        Engine::Event<>::Handler login;
        Engine::Event<>::Handler build;
        ~RemoveGarageLine() {
            Corvel::Brolt::ServerProfile::loggedIn.Remove(login);
            Corvel::Brolt::BikeMenu::bikeChanged.Remove(build);
        }
    } removeGarageLine{garageAtLogin, garageAtBuild};
    std::unique_ptr<Engine::WindowPlayer> windowPlayer;
    if (window) {
        windowPlayer = std::make_unique<Engine::WindowPlayer>(*window, context);
        if (script) windowPlayer->set_inputBackend(script);
    }
    struct Shot {
        Engine::WindowPlayer* player;
        const std::string& path;
        bool taken = false;
        ~Shot() {
            if (player != nullptr && !path.empty() && !taken && player->framesRun() > 0) WriteScreenshot(*player, path);
        }
    } shot{windowPlayer.get(), options.screenshot};
    if (!window && !options.screenshot.empty()) {
        std::fprintf(stderr, "Screenshot: none without a window\n");
    }
    // In a window the game runs until the window is closed.
    const bool keepRunning = options.keepRunning || window != nullptr;

    // Headless, the scripted player answers the screens that wait for the player.
    std::shared_ptr<Engine::ScriptedInputBackend> playerInput;
    std::optional<ScriptedPlayer> scriptedPlayer;
    if (!window) {
        playerInput = std::make_shared<Engine::ScriptedInputBackend>();
        scriptedPlayer.emplace(playerInput);
    }
    const ScreenLines screenLines(progress);
    const std::shared_ptr<Engine::SceneLoadOperation> load = Engine::SceneManager::LoadSceneAsync(kStartScene);
    Engine::Ref<AppEnterPoint> enterPoint;
    bool sawEnterPoint = false;
    int32_t steps = 0;
    // Headless: wait for the next frame's time, read anew from the target frame rate each
    // frame; behind time, run it at once (no burst to catch up). The window paces its own.
    auto seconds = [] { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); };
    double lastBegan = seconds();
    bool firstFrame = true;
    // While the race runs, headless frames run back to back; otherwise they are paced.
    bool backToBack = false;
    // Races start from the run or from the flows (the tutorial's, inside the start-up flow).
    RaceStarts starts;
    starts.onStart = [&context, &options, &backToBack, &windowPlayer] {
        // From here on the run depends on nothing but the seed.
        context.random().InitState(options.seed);
        // Offline and headless the race runs as fast as it can; online the other clients and
        // the room keep real time, and in a window the player does.
        backToBack = !options.online && windowPlayer == nullptr;
    };
    constexpr double kLateFrameSeconds = 0.1;
    bool lateWarned = false;
    // One frame; false once the window was closed (or the game asked to quit).
    auto frame = [&]() -> bool {
        flows.Poll();
        if (windowPlayer) {
            const bool open = windowPlayer->Frame();
            flows.Poll();
            if (open && options.screenshotFrame > 0 && !shot.taken && !options.screenshot.empty() &&
                windowPlayer->framesRun() >= options.screenshotFrame) {
                shot.taken = WriteScreenshot(*windowPlayer, options.screenshot);
            }
            return open;
        }
        if (!firstFrame && !backToBack) {
            // The manual clock moves one step a frame, so frames last at least a step: game
            // time never runs ahead of the wall clock.
            const double rate = clock != nullptr ? 1.0 / StepClock::kStep : context.application().targetFrameRate();
            const double next = Engine::FramePacer::NextFrameStart(lastBegan, seconds(), rate, false);
            const double now = seconds();
            if (onlineRaceRunning && !lateWarned && now - (lastBegan + 1.0 / rate) > kLateFrameSeconds) {
                lateWarned = true;
                Engine::Log::Warning(
                    Engine::Format("A race frame began {0:0.000} s late: the online race falls "
                                   "behind the network clock",
                                   now - (lastBegan + 1.0 / rate)));
            }
            std::this_thread::sleep_for(std::chrono::duration<double>(next - now));
        }
        firstFrame = false;
        lastBegan = seconds();
        if (clock != nullptr) clock->Step();
        if (script) script->Pump(context.input());
        if (playerInput) playerInput->Pump(context.input());
        context.RunFrame();
        if (garagePrinted && !riderPrinted) riderPrinted = PrintRider();
        flows.Poll();
        if (scriptedPlayer) scriptedPlayer->Poll();
        return true;
    };
    auto closed = [&progress] {
        progress.Close();
        std::fflush(stdout);
        std::fprintf(stderr, "Window closed\n");
        return 1;
    };
    StartupTextLines startupTexts(progress);
    while (stopRequested == 0) {
        if (!frame()) return closed();
        if (!window) startupTexts.Poll();

        if (load->failed()) return Fail(progress, load->error());
        if (!load->isDone()) continue;
        if (!sawEnterPoint) {
            AppEnterPoint* found = Engine::SceneManager::FindObjectOfType<AppEnterPoint>();
            if (found == nullptr)
                return Fail(progress, Engine::Format("the scene {0} has no entry point", kStartScene));
            enterPoint = Engine::Ref<AppEnterPoint>(found);
            steps = static_cast<int32_t>(found->_steps.size());
            sawEnterPoint = true;
        }
        if (const auto& failure = AppEnterPoint::initFailure()) {
            return Fail(progress, failure->step.empty()
                                      ? failure->reason
                                      : Engine::Format("step \"{0}\": {1}", failure->step, failure->reason));
        }
        if (AppEnterPoint* point = enterPoint.get()) {
            const int32_t current = point->currentStep();
            progress.Show(current < 0 ? 0 : (current >= steps ? steps : current + 1), steps, Seconds(launched));
        } else if (AppEnterPoint::initProgress() >= 1.0f) {
            break;  // the entry point finished and went
        } else {
            return Fail(progress, "the entry point went before start-up ended");
        }
    }
    const double wall = Seconds(launched);
    progress.Close();
    if (stopRequested != 0) {
        std::printf("Interrupted during start-up\n");
        return 1;
    }
    std::printf("Start-up finished: %d steps in %.2f s\n", steps, wall);
    std::printf("First scene ready: %s\n", Engine::SceneManager::GetActiveScene().name().c_str());
    std::fflush(stdout);

    // The start-up flow connects and logs in: the login line comes at the login; the game
    // goes on once the flow has ended.
    if (Corvel::Brolt::GameServer::instance() == nullptr) {
        return Fail(progress, "the game has no game server module to log in with");
    }
    if (!flows.hasStartup()) return Fail(progress, "the game has no Startup flow to log in with");
    while (stopRequested == 0 && !flows.startupEnded()) {
        if (!window && flows.reconnectFailed()) {
            progress.Close();
            std::printf("Game server: not connected\n");
            std::fflush(stdout);
            return Fail(progress, Engine::Format("no connection to the game server at {0}:{1} (is its gate there?)",
                                                 gate.host, gate.port));
        }
        if (!frame()) return closed();
    }
    if (stopRequested != 0) {
        std::printf("Interrupted during the login\n");
        return 1;
    }
    if (!options.buy.empty() && !BuyShopItemOnce(options.buy, frame)) return 1;
    if (!options.watchAdvert.empty()) WatchAdvertOnce(options.watchAdvert, *sink, frame);
    if (!options.race && !options.rig && !PrintLeaderboard(frame)) return 0;
    if (options.startupStats) {
        std::printf("Start-up wall time: %.3f s\n", wall);
        std::printf("Peak memory: %.1f MB\n", PeakMegabytes());
    }
    std::fflush(stdout);

    // From here on a closed window is an ordinary way out.
    if (!options.visitScene.empty()) {
        bool open = true;
        if (!VisitScene(options.visitScene, [&] { open = open && frame(); })) return open ? 1 : 0;
    }
    if (options.rig) {
        // A script of the developer's own replaces the built-in drive.
        auto play = [&](std::shared_ptr<Engine::ScriptedInputBackend> played) {
            if (windowPlayer) {
                windowPlayer->set_inputBackend(played);
            } else {
                script = std::move(played);
            }
        };
        return RunRig(options, window != nullptr, std::move(rigScript), backToBack, frame, play);
    }
    if (options.race && options.visitScene.empty() && options.frames == 0) {
        const int32_t raced = RaceLevel(
            options, context, *sink, backToBack, windowPlayer.get(), frame, starts, playerInput.get(),
            [&clock](double leadSeconds) {
                if (clock == nullptr) return;
                // Headless, frames ran back to back: wait until the machine's clock is within
                // `leadSeconds` of them.
                const auto lead =
                    static_cast<int64_t>(leadSeconds * static_cast<double>(Engine::TimeSpan::TicksPerSecond));
                while (stopRequested == 0) {
                    const int64_t ahead = clock->UtcTicks() - Engine::SystemTimeSource().UtcTicks() - lead;
                    if (ahead <= 0) break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<int64_t>(ahead / 10000 + 1, 100)));
                }
            });
        if (raced != 0) return raced;
    } else if (options.frames > 0) {
        for (int32_t i = 0; i < options.frames && stopRequested == 0; ++i) {
            if (!frame()) break;
        }
    }
    if (keepRunning && (options.frames == 0)) {
        while (stopRequested == 0 && !Engine::Application::isQuitRequested()) {
            if (!frame()) break;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Clock::time_point launched = Clock::now();
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--keep-running") {
            options.keepRunning = true;
        } else if (arg == "--startup-stats") {
            options.startupStats = true;
        } else if (arg == "--window") {
            options.window = WindowChoice::Required;
        } else if (arg == "--headless") {
            options.window = WindowChoice::Never;
        } else if (arg == "--frames" && i + 1 < argc) {
            const std::string_view count = argv[++i];
            int32_t frames = 0;
            for (const char c : count) {
                if (c < '0' || c > '9' || frames > 100000000) {
                    frames = 0;
                    break;
                }
                frames = frames * 10 + (c - '0');
            }
            if (frames <= 0) {
                std::fprintf(stderr, "corvel_game: --frames wants a count above 0, not %s\n", argv[i]);
                return 2;
            }
            options.frames = frames;
        } else if (arg == "--screenshot" && i + 1 < argc) {
            options.screenshot = argv[++i];
        } else if (arg == "--screenshot-frame" && i + 1 < argc) {
            const std::string_view count = argv[++i];
            int32_t frame = 0;
            for (const char c : count) {
                if (c < '0' || c > '9' || frame > 100000000) {
                    frame = 0;
                    break;
                }
                frame = frame * 10 + (c - '0');
            }
            if (frame <= 0) {
                std::fprintf(stderr, "corvel_game: --screenshot-frame wants a count above 0, not %s\n", argv[i]);
                return 2;
            }
            options.screenshotFrame = frame;
        } else if (arg == "--input-script" && i + 1 < argc) {
            options.inputScript = argv[++i];
        } else if (arg == "--visit" && i + 1 < argc) {
            options.visitScene = argv[++i];
        } else if (arg == "--server" && i + 1 < argc) {
            options.server = argv[++i];
            GateAddress parsed;
            if (!ParseAddress(options.server, parsed)) {
                std::fprintf(stderr, "corvel_game: --server wants HOST:PORT, not %s\n", options.server.c_str());
                return 2;
            }
        } else if (arg == "--buy" && i + 1 < argc) {
            options.buy = argv[++i];
        } else if (arg == "--watch-advert" && i + 1 < argc) {
            options.watchAdvert = argv[++i];
        } else if (arg == "--no-race") {
            options.race = false;
        } else if (arg == "--flow-log") {
            options.flowLog = true;
        } else if (arg == "--level" && i + 1 < argc) {
            options.level = argv[++i];
        } else if (arg == "--online") {
            options.online = true;
        } else if (arg == "--room-server" && i + 1 < argc) {
            options.roomServer = argv[++i];
            GateAddress parsed;
            if (!ParseAddress(options.roomServer, parsed)) {
                std::fprintf(stderr, "corvel_game: --room-server wants HOST:PORT, not %s\n",
                             options.roomServer.c_str());
                return 2;
            }
        } else if (arg == "--room-ticket-key-file" && i + 1 < argc) {
            options.roomTicketKeyFile = argv[++i];
        } else if (arg == "--throttle-delay" && i + 1 < argc) {
            const std::string_view text = argv[++i];
            double delay = -1;
            const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), delay);
            if (failure != std::errc{} || end != text.data() + text.size() || !(delay >= 0 && delay <= 600)) {
                std::fprintf(stderr, "corvel_game: --throttle-delay wants seconds from 0 to 600, not %s\n", argv[i]);
                return 2;
            }
            options.throttleDelay = delay;
        } else if ((arg == "--seed" || arg == "--login-delay-ms") && i + 1 < argc) {
            const std::string_view text = argv[++i];
            int32_t value = 0;
            bool ok = !text.empty();
            for (const char c : text) {
                if (c < '0' || c > '9' || value > 100000000) {
                    ok = false;
                    break;
                }
                value = value * 10 + (c - '0');
            }
            if (!ok) {
                std::fprintf(stderr, "corvel_game: %.*s wants a number, not %s\n", static_cast<int>(arg.size()),
                             arg.data(), argv[i]);
                return 2;
            }
            (arg == "--seed" ? options.seed : options.loginDelayMs) = value;
        } else if (arg == "--race-trace" && i + 1 < argc) {
            options.raceTrace = argv[++i];
        } else if (arg == "--refuse-finish") {
            options.refuseFinish = true;
        } else if (arg == "--sound") {
            options.sound = true;
        } else if (arg == "--no-sound") {
            options.noSound = true;
        } else if (arg == "--debug-gui") {
            options.debugGui = true;
        } else if (arg == "--rig") {
            options.rig = true;
        } else if (arg == "--rig-seconds" && i + 1 < argc) {
            const std::string_view text = argv[++i];
            int32_t value = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 3600) {
                std::fprintf(stderr, "corvel_game: --rig-seconds wants whole seconds from 1 to 3600, not %s\n",
                             argv[i]);
                return 2;
            }
            options.rigSeconds = value;
        } else if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "corvel_game: unknown option %.*s\n", static_cast<int>(arg.size()), arg.data());
            PrintUsage(stderr);
            return 2;
        }
    }
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    if (options.online && options.level.empty()) options.level = kOnlineLevel;
    if (!options.roomServer.empty()) {
        Corvel::Brolt::RealtimeGameNetwork::SetRegionsOverride({{"local", options.roomServer}});
    }

    // Before anything formats or parses a number.
    Corvel::FixCultureRuntime::FixCulture();
    Corvel::RegisterCorvelTypes();
    std::printf("corvel engine %s\n", Engine::Version());
    std::fflush(stdout);
    try {
        GateAddress gate;
        // Only on loopback, on ports of its own; stopped when main returns, after the game.
        std::unique_ptr<Tools::GameServer::GameServerHost> embedded;
        ProgressLine progress;
        if (!options.server.empty()) {
            ParseAddress(options.server, gate);
        } else {
            Tools::GameServer::GameServerConfig config;
            const std::filesystem::path folder = UserDataFolder();
            std::error_code ignored;
            std::filesystem::create_directories(folder, ignored);
            config.databasePath = (folder / "local_server.db").string();
            config.roomTicketKeyFile = options.roomTicketKeyFile;
            // The catalogue reads the game's own item files.
            config.dataPath = Engine::ResourceStore::DefaultDataRoot().string();
            // The shop's picture offer shows a placeholder picture of the data's.
            config.picturesPath = (Engine::ResourceStore::DefaultDataRoot() / "Pictures").string();
            // Seeded runs repeat the server's reward draws too.
            config.randomSeed = static_cast<uint32_t>(options.seed);
            // Headless the placeholder advert is instant: its views complete at once.
            const bool displayNamed = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
            if (options.window == WindowChoice::Never || (options.window == WindowChoice::Auto && !displayNamed))
                config.adsMinViewSeconds = 0;
            embedded =
                std::make_unique<Tools::GameServer::GameServerHost>(config, [&progress](const std::string& line) {
                    progress.Close();
                    std::fprintf(stderr, "Game server: %s\n", line.c_str());
                });
            if (options.loginDelayMs > 0) {
                embedded->SetReplyDelay("connector.entryHandler.login",
                                        std::chrono::milliseconds(options.loginDelayMs));
            }
            if (options.refuseFinish) {
                embedded->handlers().Add("ride.rideHandler.finishRide",
                                         [](Tools::GameServer::Session&, const Tools::GameServer::Json&,
                                            Tools::GameServer::Reply& reply) { reply.Fail(403, "Finish refused"); });
            }
            std::string error;
            if (!embedded->Start(error)) {
                std::fprintf(stderr, "Start-up failed: the local game server did not start: %s\n", error.c_str());
                return 1;
            }
            gate.host = "127.0.0.1";
            gate.port = embedded->gatePort();
            gate.httpRoot = "http://127.0.0.1:" + std::to_string(embedded->httpPort());
            // The country lookup asks the same local server (the data's root is the fallback).
            Corvel::Brolt::CountryDetection::SetGeolocationRoot("http://127.0.0.1:" +
                                                                std::to_string(embedded->httpPort()));
            // Players' pictures may come from the same face.
            Corvel::Brolt::PictureAddressPolicy::AddAllowedOrigin("http://127.0.0.1:" +
                                                                  std::to_string(embedded->httpPort()));
            std::printf("Local game server: gate 127.0.0.1:%d\n", gate.port);
            std::fflush(stdout);
        }
        return Run(options, gate, progress, launched);
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "Start-up failed: %s\n", e.what());
        return 1;
    }
}
