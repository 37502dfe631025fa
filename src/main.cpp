#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "app/app_enter_point.h"
#include "app/app_modules.h"
#include "app/scenes/scenes.h"
#include "core/fix_culture_runtime.h"
#include "engine/audio/sound_device.h"
#include "engine/core/application.h"
#include "engine/core/log_sink.h"
#include "engine/core/logger.h"
#include "engine/core/player_context.h"
#include "engine/core/ref.h"
#include "engine/core/routine_handle.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time_source.h"
#include "engine/device/device_info.h"
#include "engine/device/device_services.h"
#include "engine/engine.h"
#include "engine/lang/format.h"
#include "engine/resources/scene_load_operation.h"
#include "server/country_detection.h"
#include "server/game_server.h"
#include "server/server_profile.h"
#include "services/tables/google_spreadsheets_utils.h"
#include "tools/game_server/game_server_host.h"
#include "utility/reflection/corvel_types.h"

namespace {

using Clock = std::chrono::steady_clock;
using Corvel::Brolt::AppEnterPoint;

// The scene that holds the entry point and its start-up steps.
constexpr std::string_view kStartScene = "Start";
constexpr int32_t kDefaultFrameRate = 60;

volatile std::sig_atomic_t stopRequested = 0;
void RequestStop(int) { stopRequested = 1; }

struct Options {
    bool keepRunning = false;
    bool startupStats = false;
    // A scene to load after the first one and then go back from (smoke runs).
    std::string visitScene;
    // "host:port" of a game server's gate; empty: the embedded local server.
    std::string server;
    // The sound device is opened when asked for; --no-sound keeps the run silent whatever
    // else asks.
    bool sound = false;
    bool noSound = false;
};

// Where the game server's gate is, once known.
struct GateAddress {
    std::string host;
    int32_t port = 0;
};

void PrintUsage(std::FILE* to) {
    std::fprintf(to,
                 "usage: corvel_game [--keep-running] [--startup-stats] [--server HOST:PORT] [--visit SCENE]\n"
                 "                   [--sound] [--no-sound]\n"
                 "  --keep-running      go on running frames after the first scene is ready (until interrupted)\n"
                 "  --startup-stats     print the start-up's wall time and the peak memory at the end\n"
                 "  --server HOST:PORT  log in to the game server whose gate is there instead of starting the\n"
                 "                      embedded local server\n"
                 "  --visit SCENE       then load the scene SCENE through the scene loader and go back\n"
                 "  --sound             play sound on the device CORVEL_AUDIO_DEVICE names (the default one\n"
                 "                      when unset); without a device the run goes on silent\n"
                 "  --no-sound          stay silent\n");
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
    std::printf("Game server: logged in, profile %s\n", profile->serverId().c_str());
    return std::nullopt;
}

// The console log, ending an in-place progress line before each entry.
class ConsoleSinkAfterProgress final : public Engine::LogSink {
public:
    explicit ConsoleSinkAfterProgress(ProgressLine& progress) : progress_(progress) {}
    void Write(const Engine::LogEntry& entry) override {
        progress_.Close();
        console_.Write(entry);
    }

private:
    ProgressLine& progress_;
    Engine::ConsoleLogSink console_;
};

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
        while (stopRequested == 0 && loader != nullptr && loader->sceneLoading()) {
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

// Runs frames on the machine's clock at the target frame rate until the first scene is
// ready (or, when asked, until interrupted).
int Run(const Options& options, const GateAddress& gate, ProgressLine& progress, Clock::time_point launched) {
    Engine::PlayerContext context;
    context.logger().set_sink(std::make_shared<ConsoleSinkAfterProgress>(progress));
    // The desktop's preferences and data folder; CORVEL_DATA_DIR names the game's data here,
    // not the player's.
    const Engine::EnvironmentReader process = Engine::ProcessEnvironment();
    context.set_device(Engine::DeviceServices::ForDesktop("corvel", [process](std::string_view name) {
        return name == "CORVEL_DATA_DIR" ? std::nullopt : process(name);
    }));
    // The design tables' spreadsheet service: configuration only, none built in.
    if (const std::optional<std::string> root = process("CORVEL_SPREADSHEETS_ROOT")) {
        Corvel::GoogleDocs::GoogleSpreadsheetsUtils::SetServiceRoot(*root);
    }
    if (options.sound && !options.noSound) {
        std::printf("%s\n",
                    Engine::OpenSoundDevice(context.audio(), process("CORVEL_AUDIO_DEVICE").value_or("")).c_str());
    }
    // A desktop has no pause: every way out (window close, SIGINT, SIGTERM, the end of a
    // run) sends the quit once, which saves the local stores.
    struct QuitOnExit {
        Engine::PlayerContext& context;
        ~QuitOnExit() { context.SendQuit(); }
    } quitOnExit{context};
    const int32_t rate =
        Engine::Application::targetFrameRate() > 0 ? Engine::Application::targetFrameRate() : kDefaultFrameRate;
    const auto frameLength = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));

    const std::shared_ptr<Engine::SceneLoadOperation> load = Engine::SceneManager::LoadSceneAsync(kStartScene);
    Engine::Ref<AppEnterPoint> enterPoint;
    bool sawEnterPoint = false;
    int32_t steps = 0;
    auto nextFrame = Clock::now();
    // Waits for the next frame's time; behind time, runs it at once (no burst to catch up).
    auto pace = [&nextFrame, frameLength] {
        nextFrame += frameLength;
        const auto now = Clock::now();
        if (nextFrame > now) {
            std::this_thread::sleep_until(nextFrame);
        } else {
            nextFrame = now;
        }
    };
    for (bool first = true; stopRequested == 0; first = false) {
        if (!first) pace();
        context.RunFrame();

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

    // Stands in for the application flow's reconnect step: one connect and login, run to
    // its end.
    if (Corvel::Brolt::GameServer* server = Corvel::Brolt::GameServer::instance()) {
        if (server->serverInfo) {
            server->serverInfo->host = gate.host;
            server->serverInfo->port = gate.port;
        }
        const Engine::RoutineHandle reconnect = server->Reconnect();
        while (stopRequested == 0 && !reconnect.isDone()) {
            pace();
            context.RunFrame();
        }
        const std::optional<std::string> notLoggedIn = PrintLogin(Corvel::Brolt::GameServer::instance(), gate);
        if (stopRequested != 0) {
            std::printf("Interrupted during the login\n");
            return 1;
        }
        if (notLoggedIn) return Fail(progress, *notLoggedIn);
    } else {
        return Fail(progress, "the game has no game server module to log in with");
    }
    if (options.startupStats) {
        std::printf("Start-up wall time: %.3f s\n", wall);
        std::printf("Peak memory: %.1f MB\n", PeakMegabytes());
    }
    std::fflush(stdout);

    if (!options.visitScene.empty()) {
        if (!VisitScene(options.visitScene, [&] {
                pace();
                context.RunFrame();
            }))
            return 1;
    }
    if (options.keepRunning) {
        while (stopRequested == 0 && !Engine::Application::isQuitRequested()) {
            pace();
            context.RunFrame();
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
        } else if (arg == "--visit" && i + 1 < argc) {
            options.visitScene = argv[++i];
        } else if (arg == "--server" && i + 1 < argc) {
            options.server = argv[++i];
            GateAddress parsed;
            if (!ParseAddress(options.server, parsed)) {
                std::fprintf(stderr, "corvel_game: --server wants HOST:PORT, not %s\n", options.server.c_str());
                return 2;
            }
        } else if (arg == "--sound") {
            options.sound = true;
        } else if (arg == "--no-sound") {
            options.noSound = true;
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
            embedded =
                std::make_unique<Tools::GameServer::GameServerHost>(config, [&progress](const std::string& line) {
                    progress.Close();
                    std::fprintf(stderr, "Game server: %s\n", line.c_str());
                });
            std::string error;
            if (!embedded->Start(error)) {
                std::fprintf(stderr, "Start-up failed: the local game server did not start: %s\n", error.c_str());
                return 1;
            }
            gate.host = "127.0.0.1";
            gate.port = embedded->gatePort();
            // The country lookup asks the same local server (the data's root is the fallback).
            Corvel::Brolt::CountryDetection::SetGeolocationRoot("http://127.0.0.1:" +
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
